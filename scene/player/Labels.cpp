#include "scene/player/Labels.h"

#include <algorithm>
#include <cmath>

namespace player {

float textWidth(std::string_view text, float fontSize) {
    // Counted in code points, not bytes, so a name with accents is not twice as wide.
    std::size_t chars = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++chars;
    return static_cast<float>(chars) * fontSize * 0.62f;
}

namespace {

constexpr std::int64_t kCellLimit = std::int64_t{1} << 40;  // cell numbers stay far from overflow
constexpr std::int64_t kMaxCellsPerBox = 64;
constexpr float kCell = 32;  // a few lines of text high, a short name wide

std::uint64_t cellKey(std::int64_t cx, std::int64_t cy) {
    return (static_cast<std::uint64_t>(cx) << 32) ^ static_cast<std::uint64_t>(cy & 0xFFFFFFFF) ^
           (static_cast<std::uint64_t>(cy) >> 32) * 0x9E3779B97F4A7C15ull;
}

std::int64_t cellOf(float v, float cell) {
    const double c = std::floor(static_cast<double>(v) / cell);
    if (!(c > -kCellLimit)) return -kCellLimit;  // NaN too
    if (c > kCellLimit) return kCellLimit;
    return static_cast<std::int64_t>(c);
}

}  // namespace

std::int64_t LabelPlacer::cellX(float x) const { return cellOf(x, kCell); }
std::int64_t LabelPlacer::cellY(float y) const { return cellOf(y, kCell); }

bool LabelPlacer::huge(const LabelBox& b) const {
    return (cellX(b.x + b.w) - cellX(b.x) + 1) * (cellY(b.y + b.h) - cellY(b.y) + 1) > kMaxCellsPerBox;
}

template <class F>
void LabelPlacer::near(const LabelBox& b, F&& f) const {
    for (const std::uint32_t i : hugeBoxes_) f(i);
    if (cells_.empty()) return;
    const std::int64_t x1 = cellX(b.x + b.w), y1 = cellY(b.y + b.h);
    if (huge(b)) {  // a test box as big as that: every box
        for (std::uint32_t i = 0; i < boxes_.size(); ++i) f(i);
        return;
    }
    for (std::int64_t cx = cellX(b.x); cx <= x1; ++cx)
        for (std::int64_t cy = cellY(b.y); cy <= y1; ++cy)
            if (auto it = cells_.find(cellKey(cx, cy)); it != cells_.end())
                for (const std::uint32_t i : it->second) f(i);
}

void LabelPlacer::add(const LabelBox& b) {
    const auto index = static_cast<std::uint32_t>(boxes_.size());
    boxes_.push_back(b);
    top_ = std::min(top_, b.y);
    bottom_ = std::max(bottom_, b.y + b.h);
    if (huge(b)) {
        hugeBoxes_.push_back(index);
        return;
    }
    const std::int64_t x1 = cellX(b.x + b.w), y1 = cellY(b.y + b.h);
    for (std::int64_t cx = cellX(b.x); cx <= x1; ++cx)
        for (std::int64_t cy = cellY(b.y); cy <= y1; ++cy) cells_[cellKey(cx, cy)].push_back(index);
}

void LabelPlacer::clear() {
    // The cells' lists keep their storage unless the cells pile up over many frames.
    if (cells_.size() > 4 * boxes_.size() + 64) cells_.clear();
    for (auto& [key, list] : cells_) list.clear();
    boxes_.clear();
    hugeBoxes_.clear();
    top_ = 1e30f;
    bottom_ = -1e30f;
}

bool LabelPlacer::free(const LabelBox& b) const {
    if (b.x + b.w > right_) return false;
    bool taken = false;
    near(b, [&](std::uint32_t i) { taken = taken || boxes_[i].overlaps(b); });
    return !taken;
}

bool LabelPlacer::placeExactly(const LabelBox& b) {
    if (!free(b)) return false;
    add(b);
    return true;
}

LabelPlacer::Placed LabelPlacer::place(float ax, float ay, float w, float h, float gap) {
    // Right-above first (where readers look), then right-below, left-above, left-below, above, below.
    const float spots[][2] = {{ax + gap, ay - gap - h}, {ax + gap, ay + gap},       {ax - gap - w, ay - gap - h},
                              {ax - gap - w, ay + gap}, {ax - w / 2, ay - gap - h}, {ax - w / 2, ay + gap}};
    for (const auto& s : spots) {
        const LabelBox b{s[0], s[1], w, h};
        if (free(b)) {
            add(b);
            return {b, false};
        }
    }
    // Down from the first spot to the first free place, or, past the floor, up from the anchor:
    // there is always room beyond every placed box, where a label goes after kMaxSteps steps.
    LabelBox b{std::min(ax + gap, right_ - w), ay + gap, w, h};
    auto walk = [&](bool down) {
        for (int step = 0; !free(b); ++step) {
            if (down && b.y + h > floor_) return false;
            if (step == kMaxSteps) {
                b.y = down ? std::max(b.y, bottom_ + 1) : std::min(b.y, top_ - h - 1);
                return !down || b.y + h <= floor_;
            }
            float next = b.y;
            near(b, [&](std::uint32_t i) {
                const LabelBox& o = boxes_[i];
                if (!o.overlaps(b)) return;
                next = down ? std::max(next, o.y + o.h + 1) : std::min(next, o.y - h - 1);
            });
            b.y = next;
        }
        return !down || b.y + h <= floor_;
    };
    if (!walk(true)) {
        b.y = ay - gap - h;
        walk(false);
    }
    add(b);
    return {b, true};
}

}  // namespace player
