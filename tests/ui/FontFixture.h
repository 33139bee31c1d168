// A small font made in code: every glyph but the space a solid block of ink, with widths that tell the
// characters apart, so that where a text was drawn can be read back from the pixels.
#pragma once
#include <cstring>
#include <vector>

#include "ui/Text.h"

constexpr int kTestFontHeight = 8;

// Glyph widths of the test font: letters 5, digits 4, space 3, '|' 2, code 233 6; the control
// codes (line feed included) 7, so that a text that let them take room would show it.
inline int TestGlyphWidth(int code) {
    if (code < 32) return 7;
    if (code == ' ') return 3;
    if (code == '|') return 2;
    if (code == 233) return 6;
    if (code >= '0' && code <= '9') return 4;
    return 5;
}

inline std::vector<u8> TestFontFile() {
    std::vector<u8> out(16 + 4 * 256, 0);
    const u32 height = kTestFontHeight;
    std::memcpy(&out[8], &height, 4);
    for (int code = 0; code < 256; ++code) {
        const u32 at = static_cast<u32>(out.size());
        std::memcpy(&out[16 + 4 * code], &at, 4);
        const u32 w = static_cast<u32>(TestGlyphWidth(code));
        out.resize(out.size() + 4);
        std::memcpy(&out[at], &w, 4);
        // All ink, but a space is blank.
        out.insert(out.end(), size_t(w) * kTestFontHeight, code == ' ' ? 255 : 0);
    }
    return out;
}

// Installs the test font as the current one for the life of the object.
class TestFont {
public:
    TestFont() : file_(TestFontFile()) {
        font_ = {file_.data(), static_cast<u32>(file_.size())};
        std::memset(gGlyphColors, 255, sizeof gGlyphColors);
        SetFont(&font_);
    }
    ~TestFont() { SetFont(nullptr); }
    TestFont(const TestFont&) = delete;
    TestFont& operator=(const TestFont&) = delete;

private:
    std::vector<u8> file_;
    Font font_;
};

// A memory bitmap to draw into, filled with one colour.
struct Canvas8 {
    int w, h;
    std::vector<u8> px;
    Bitmap bitmap;
    DrawBuffer buffer;
    Canvas8(int width, int height, u8 fill = 0)
        : w(width),
          h(height),
          px(size_t(width) * height, fill),
          bitmap{px.data(), width - 1, height - 1, 0, 0},
          buffer{&bitmap, 0, 0, width - 1, height - 1} {}
    u8 at(int x, int y) const { return px[size_t(y) * w + x]; }
    // The columns of row y holding the colour, as [first, last]; {-1, -1} when none.
    std::pair<int, int> Span(int y, u8 colour) const {
        int first = -1, last = -1;
        for (int x = 0; x < w; ++x)
            if (at(x, y) == colour) {
                if (first < 0) first = x;
                last = x;
            }
        return {first, last};
    }
};
