#include "scene/player/Labels.h"

#include <algorithm>

namespace player {

float textWidth(std::string_view text, float fontSize) {
    // Counted in code points, not bytes, so a name with accents is not twice as wide.
    std::size_t chars = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++chars;
    return static_cast<float>(chars) * fontSize * 0.62f;
}

bool LabelPlacer::free(const LabelBox& b) const {
    return std::none_of(boxes_.begin(), boxes_.end(), [&](const LabelBox& o) { return o.overlaps(b); });
}

bool LabelPlacer::placeExactly(const LabelBox& b) {
    if (!free(b)) return false;
    boxes_.push_back(b);
    return true;
}

LabelPlacer::Placed LabelPlacer::place(float ax, float ay, float w, float h, float gap) {
    // Right-above first (where readers look), then right-below, left-above, left-below, above, below.
    const float spots[][2] = {{ax + gap, ay - gap - h}, {ax + gap, ay + gap},       {ax - gap - w, ay - gap - h},
                              {ax - gap - w, ay + gap}, {ax - w / 2, ay - gap - h}, {ax - w / 2, ay + gap}};
    for (const auto& s : spots) {
        const LabelBox b{s[0], s[1], w, h};
        if (free(b)) {
            boxes_.push_back(b);
            return {b, false};
        }
    }
    // Down from the first spot to the first free place, or, past the floor, up from the anchor:
    // there is always room beyond every placed box.
    LabelBox b{ax + gap, ay + gap, w, h};
    while (!free(b) && b.y + h <= floor_) {
        float below = b.y;
        for (const LabelBox& o : boxes_)
            if (o.overlaps(b)) below = std::max(below, o.y + o.h + 1);
        b.y = below;
    }
    if (b.y + h > floor_) {
        b.y = ay - gap - h;
        while (!free(b)) {
            float above = b.y;
            for (const LabelBox& o : boxes_)
                if (o.overlaps(b)) above = std::min(above, o.y - h - 1);
            b.y = above;
        }
    }
    boxes_.push_back(b);
    return {b, true};
}

}  // namespace player
