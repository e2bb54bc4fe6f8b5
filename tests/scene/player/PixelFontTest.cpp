// The live window's pixel font.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "scene/player/PixelFont.h"

namespace {
// Compares glyphs as strings of seven bytes, one per row of pixels, so shapes can be put in a set.
// The length is passed explicitly because an empty row is a zero byte, which would otherwise end
// the string.
std::string rows(char c) { return std::string(reinterpret_cast<const char*>(player::PixelFont::glyph(c)), 7); }
}  // namespace

TEST(PixelFont, EveryCharacterItDrawsLooksDifferent) {
    const std::string drawn = " !\"#%&'()*+,-./0123456789:;<=>?ABCDEFGHIJKLMNOPQRSTUVWXYZ[]_";
    std::set<std::string> shapes;
    for (char c : drawn) {
        SCOPED_TRACE(std::string(1, c));
        for (std::uint8_t r : rows(c)) EXPECT_EQ(r & ~0x1F, 0);  // five pixels wide
        shapes.insert(rows(c));
    }
    // A set drops duplicates, so two characters with the same shape would make it smaller than the
    // string.
    EXPECT_EQ(shapes.size(), drawn.size());
    EXPECT_EQ(shapes.count(rows('~')), 0u);  // a missing character is not mistaken for one it has
}

TEST(PixelFont, LowerCaseIsDrawnInCapitalsAndWidthsScale) {
    const struct { char lower, upper; } pairs[] = {{'a', 'A'}, {'m', 'M'}, {'z', 'Z'}};
    for (const auto& p : pairs) EXPECT_EQ(rows(p.lower), rows(p.upper));
    EXPECT_EQ(player::PixelFont::width("", 2), 0);
    // Two glyphs of five pixels with one between them and none after the last: 5 + 1 + 5 = 11, or
    // 33 at scale 3.
    EXPECT_EQ(player::PixelFont::width("AB", 1), 11);
    EXPECT_EQ(player::PixelFont::width("AB", 3), 33);
}
