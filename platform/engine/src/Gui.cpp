/*
 * Records the labels drawn in a frame and notes an effect for those that are new. Two buffers swap
 * roles at the first label of a new frame, and the counts say how many entries of each are in use.
 * A label repeated from the previous drawing frame with the same rectangle and text is not noted
 * again.
 */
#include "engine/Gui.h"

#include "engine/EffectText.h"

namespace engine {

const char* textAnchorName(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft:
            return "UpperLeft";
        case TextAnchor::UpperCenter:
            return "UpperCenter";
        case TextAnchor::UpperRight:
            return "UpperRight";
        case TextAnchor::MiddleLeft:
            return "MiddleLeft";
        case TextAnchor::MiddleCenter:
            return "MiddleCenter";
        case TextAnchor::MiddleRight:
            return "MiddleRight";
        case TextAnchor::LowerLeft:
            return "LowerLeft";
        case TextAnchor::LowerCenter:
            return "LowerCenter";
        case TextAnchor::LowerRight:
            return "LowerRight";
    }
    return "?";
}

void Gui::label(const Rect& rect, std::string_view text, const GUIStyle& style) {
    const long frame = world_.time().frameCount();
    if (frame != frame_) {
        // A new drawing frame: this frame's labels become the previous ones. Entries are reused,
        // so steady drawing allocates nothing once the texts have their room.
        current_.swap(previous_);
        previousCount_ = count_;
        count_ = 0;
        frame_ = frame;
    }
    // Entries past count_ are leftovers kept for reuse, so the vector's size is not the number of
    // labels.
    if (count_ == current_.size()) current_.emplace_back();
    GuiLabel& l = current_[count_++];
    l.rect = rect;
    l.text.assign(text);
    l.style = style;
    l.frame = frame;

    // The style is not compared, so a change of style alone is not noted.
    bool same = false;
    for (std::size_t i = 0; i < previousCount_ && !same; ++i)
        same = previous_[i].rect == rect && previous_[i].text == text;
    const Effects& fx = world_.effects();
    if (!same && fx.listened())
        fx.note("gui", "label \"" + std::string(text) + "\" at " + numberText(rect.x) + ", " + numberText(rect.y) +
                           " (" + numberText(rect.width) + " x " + numberText(rect.height) + ")");
}

std::vector<GuiLabel> Gui::labelsOfFrame(long frame) const {
    // Only the latest frame that drew a label can be asked for; other frames give an empty list.
    if (frame != frame_) return {};
    return {current_.begin(), current_.begin() + static_cast<std::ptrdiff_t>(count_)};
}

}  // namespace engine
