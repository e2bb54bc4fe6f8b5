// Greedy label placement: labels never cover one another.
#include <gtest/gtest.h>

#include "scene/player/Labels.h"

namespace {
// Exercises greedy label placement with one label, with many at one anchor and with exact places.
// A placer keeps the boxes it has reserved or handed out, so each result depends on the calls
// before it, and clear starts afresh. This helper tests each pair once with the boxes' own
// overlaps.
bool anyOverlap(const std::vector<player::LabelBox>& boxes) {
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            if (boxes[i].overlaps(boxes[j])) return true;
    return false;
}
}  // namespace

TEST(Labels, TheFirstLabelSitsRightAboveItsAnchor) {
    player::LabelPlacer p;
    const auto placed = p.place(100, 100, 40, 10, 4);
    // The box starts 4 right of the anchor, and its top is at 100 - 10 - 4 = 86, since y grows
    // downwards.
    EXPECT_FLOAT_EQ(placed.box.x, 104);
    EXPECT_FLOAT_EQ(placed.box.y, 86);
    EXPECT_FALSE(placed.displaced);
}

TEST(Labels, ManyLabelsAtOnePointNeverOverlap) {
    const struct {
        int labels;
        // 1e9 is too far down to matter, while 130 leaves only 30 below the anchor.
        float floor;
    } cases[] = {{2, 1e9f}, {4, 1e9f}, {5, 1e9f}, {40, 1e9f}, {40, 130}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.labels);
        player::LabelPlacer p(c.floor);
        int displaced = 0;
        for (int i = 0; i < c.labels; ++i) {
            // Widths cycle through 50, 60 and 70, so the boxes are not all alike.
            const auto placed = p.place(100, 100, 50 + static_cast<float>(i % 3) * 10, 10, 4);
            displaced += placed.displaced;
            // Past the ring, labels go no lower than the floor.
            if (placed.displaced && c.floor < 1e9f) {
                EXPECT_LE(placed.box.y + placed.box.h, c.floor);
            }
        }
        EXPECT_EQ(p.boxes().size(), static_cast<std::size_t>(c.labels));
        EXPECT_FALSE(anyOverlap(p.boxes()));
        // Four corners around one anchor; the spots straight above and below it overlap them.
        EXPECT_EQ(displaced > 0, c.labels > 4);
    }
}

TEST(Labels, ExactPlacesAreRefusedWhenTaken) {
    player::LabelPlacer p;
    p.reserve({0, 0, 100, 20});
    EXPECT_FALSE(p.placeExactly({50, 10, 10, 10}));
    EXPECT_TRUE(p.placeExactly({100, 0, 10, 10}));  // touching is not covering
    // The reserved box and the accepted one; the refused box left nothing behind.
    EXPECT_EQ(p.boxes().size(), 2u);
    p.clear();
    EXPECT_TRUE(p.placeExactly({50, 10, 10, 10}));
}

TEST(Labels, TextWidthCountsCharactersNotBytes) {
    // In UTF-8 the ç takes two bytes, so counting bytes would give 9 against 8.
    EXPECT_FLOAT_EQ(player::textWidth("Français", 10), player::textWidth("Francais", 10));
    EXPECT_GT(player::textWidth("abcd", 10), player::textWidth("ab", 10));
    EXPECT_FLOAT_EQ(player::textWidth("", 10), 0);
}
