// A canvas for drawing tests: a bitmap whose rows are wider than the picture (as a locked
// surface's pitch is), so that writes past a clip edge show.
#pragma once
#include <cstdint>
#include <vector>

#include "drawlib/Gfx.h"

struct Canvas {
    std::vector<uint8_t> pixels;
    Bitmap bitmap{};
    int32_t stride;
    int32_t rows;

    Canvas(int32_t stride_, int32_t rows_, uint8_t fill)
        : pixels(size_t(stride_) * rows_, fill), stride(stride_), rows(rows_) {
        bitmap = Bitmap{pixels.data(), stride - 1, rows - 1, 0, 0};
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    DrawBuffer Buffer(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        return DrawBuffer{&bitmap, x1, y1, x2, y2};
    }
    uint8_t& at(int32_t x, int32_t y) { return pixels[size_t(y) * stride + x]; }
};

// The clip rectangle a buffer draws into, in bitmap coordinates.
struct ClipRect {
    int32_t left, top, right, bottom;
    bool Inside(int64_t x, int64_t y) const {
        return x >= left && x <= right && y >= top && y <= bottom;
    }
};

inline ClipRect ClipOf(const DrawBuffer& b) {
    return ClipRect{b.x1 > 0 ? b.x1 : 0, b.y1 > 0 ? b.y1 : 0,
                    b.x2 < b.bitmap->maxX ? b.x2 : b.bitmap->maxX,
                    b.y2 < b.bitmap->maxY ? b.y2 : b.bitmap->maxY};
}

// A small deterministic generator, so that every run draws the same cases.
struct TestRandom {
    uint64_t state;
    explicit TestRandom(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint32_t Next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t(state >> 33);
    }
    // A value in lo .. hi.
    int32_t In(int32_t lo, int32_t hi) { return lo + int32_t(Next() % uint32_t(hi - lo + 1)); }
};
