#pragma once
// Greedy placement of text labels that must not cover one another: each label goes to the first
// free spot around its anchor, nearer spots first; when the ring around the anchor is full it
// moves down until it is free (and the caller may draw a leader line back to the anchor). Used
// by the picture's top view and timeline and by the live window.
//
// Near-linear in the labels: placed boxes sit in a grid of cells, so a test looks only at the
// boxes near it (labels never cover one another, so a cell holds few); and a label walks past at
// most kMaxSteps boxes before it goes straight beyond all of them, so a crowd at one spot does not
// make each label walk past every earlier one.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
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
    // Steps of the walk away from a full ring before a label goes beyond every placed box.
    static constexpr int kMaxSteps = 32;

    LabelPlacer() = default;
    // Labels that must move away from their anchor go no lower than `floor` (they go up instead),
    // and no label reaches right of `right` (it shifts left).
    explicit LabelPlacer(float floor, float right = 1e30f) : floor_(floor), right_(right) {}
    // Forgets every placed label (keeps the storage, so a per-frame placer allocates little).
    void clear();
    // Keeps labels off an area that is not a label (a strip's title column, say).
    void reserve(const LabelBox& b) { add(b); }
    // A label of w x h for a point at (ax, ay), `gap` away from it.
    Placed place(float ax, float ay, float w, float h, float gap);
    // Only where it fits as given (a state name inside its band); false, and nothing kept, otherwise.
    bool placeExactly(const LabelBox& b);
    const std::vector<LabelBox>& boxes() const { return boxes_; }

private:
    bool free(const LabelBox& b) const;
    void add(const LabelBox& b);
    // Calls f(index) for every placed box in the cells `b` touches (a box may come more than once).
    template <class F>
    void near(const LabelBox& b, F&& f) const;
    std::int64_t cellX(float x) const;
    std::int64_t cellY(float y) const;
    bool huge(const LabelBox& b) const;  // spans too many cells to be filed in each

    float floor_ = 1e30f;
    float right_ = 1e30f;
    std::vector<LabelBox> boxes_;
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> cells_;
    std::vector<std::uint32_t> hugeBoxes_;  // looked at by every test
    float top_ = 1e30f, bottom_ = -1e30f;   // of every placed box
};

}  // namespace player
