#pragma once
// The immediate-mode GUI: components draw labels from their onGUI hook, in GUI pixel coordinates
// with the origin at the top-left corner of the screen (world.screen() gives its size). Nothing is
// drawn here: the GUI keeps the labels of the frame, and notes a label as an effect when its
// text differs from what the previous drawing frame showed in the same rectangle.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/World.h"

namespace engine {

enum class TextAnchor : std::int32_t {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
const char* textAnchorName(TextAnchor a);

struct GUIStyleState {
    Color textColor{0, 0, 0, 1};
};

struct GUIStyle {
    TextAnchor alignment = TextAnchor::UpperLeft;
    int fontSize = 0;  // 0: the default size
    GUIStyleState normal;
};

struct GuiLabel {
    Rect rect;
    std::string text;
    GUIStyle style;
    long frame = 0;
};

class Gui : public WorldService {
public:
    explicit Gui(World& world) : world_(world) {}

    void label(const Rect& rect, std::string_view text, const GUIStyle& style);

    // The labels of the last frame that drew any, in drawing order.
    std::span<const GuiLabel> labels() const { return {current_.data(), count_}; }
    // Those labels if they were drawn in `frame`, else none.
    std::vector<GuiLabel> labelsOfFrame(long frame) const;

private:
    World& world_;
    long frame_ = -1;
    // Labels of the frame are the first count_ of current_, those of the frame before the first
    // previousCount_ of previous_; entries behind them are spare, kept for their text's room.
    std::size_t count_ = 0;
    std::vector<GuiLabel> current_;
    std::vector<GuiLabel> previous_;
    std::size_t previousCount_ = 0;
};

inline Gui& gui(World& world) { return world.service<Gui>(); }

}  // namespace engine
