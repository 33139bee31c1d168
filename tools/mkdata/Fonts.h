// The game's font, designed here: 8 pixels high, proportional, every code 0 .. 255.
#pragma once
#include <cstdint>
#include <vector>

constexpr int kFontHeight = 8;

struct Glyph {
    int width = 0;            // advance, including the column of space after the ink
    uint8_t rows[kFontHeight] = {};  // ink bits, bit x set for column x (x < 8)
    bool Ink(int x, int y) const { return x >= 0 && x < 8 && y >= 0 && y < kFontHeight && (rows[y] >> x & 1); }
};

const Glyph& FontGlyph(uint8_t code);

// The font file: header, height, 256 offsets, glyphs of width x height bytes (0 ink,
// 255 none).
std::vector<uint8_t> EncodeFontFile();
