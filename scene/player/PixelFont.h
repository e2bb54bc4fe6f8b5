#pragma once
// A 5 x 7 pixel font of capitals, digits and punctuation for the live window (lower case is drawn
// in capitals), so the window needs no font package.
#include <cstdint>
#include <string_view>

namespace player {

struct PixelFont {
    static constexpr int kWidth = 5, kHeight = 7, kAdvance = 6;  // pixels, before scaling
    // Seven rows, top first; bit 4 is the leftmost pixel. A character the font lacks is a box.
    static const std::uint8_t* glyph(char c);
    static int width(std::string_view text, int scale) {
        return text.empty() ? 0 : (static_cast<int>(text.size()) * kAdvance - 1) * scale;
    }
};

}  // namespace player
