#pragma once
// Greedy placement of text labels that must not cover one another: each label goes to the first
// free spot around its anchor, nearer spots first; when the ring around the anchor is full it
// moves down until it is free (and the caller may draw a leader line back to the anchor). Used
// by the picture's top view and timeline and by the live window.
#include <cstddef>
#include <string_view>
#include <vector>

namespace player {

struct LabelBox {
    float x = 0, y = 0, w = 0, h = 0;  // top-left corner, y down
    bool overlaps(const LabelBox& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};

// Width of a text in a proportional sans-serif face at that size: an estimate on the wide side, so
// boxes placed apart stay apart when drawn.
float textWidth(std::string_view text, float fontSize);

class LabelPlacer {
public:
    struct Placed {
        LabelBox box;
        bool displaced = false;  // away from the ring around the anchor: worth a leader line
    };
    LabelPlacer() = default;
    // Labels that must move away from their anchor go no lower than `floor` (they go up instead).
    explicit LabelPlacer(float floor) : floor_(floor) {}
    // Forgets every placed label (keeps the storage, so a per-frame placer allocates nothing).
    void clear() { boxes_.clear(); }
    // Keeps labels off an area that is not a label (a strip's title column, say).
    void reserve(const LabelBox& b) { boxes_.push_back(b); }
    // A label of w x h for a point at (ax, ay), `gap` away from it.
    Placed place(float ax, float ay, float w, float h, float gap);
    // Only where it fits as given (a state name inside its band); false, and nothing kept, otherwise.
    bool placeExactly(const LabelBox& b);
    const std::vector<LabelBox>& boxes() const { return boxes_; }

private:
    bool free(const LabelBox& b) const;
    float floor_ = 1e30f;
    std::vector<LabelBox> boxes_;
};

}  // namespace player
