// Any bytes as a shape file: checking and drawing every frame stays inside the data and the
// clip rectangle.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "drawlib/Gfx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr int W = 64, H = 48, Margin = 16;
    std::vector<uint8_t> pixels((W + 2 * Margin) * (H + 2 * Margin), 0xAA);
    Bitmap bitmap{pixels.data(), W + 2 * Margin - 1, H + 2 * Margin - 1, 0, 0};
    DrawBuffer target{&bitmap, Margin, Margin, Margin + W - 1, Margin + H - 1};
    std::vector<uint8_t> scratch(640 * 480);
    const uint32_t n = static_cast<uint32_t>(size);
    GfxShapeCheck(data, n);
    int32_t frames = GfxShapeCount(data, n);
    for (int32_t f = 0; f < frames && f < 64; ++f) {
        GfxShape(&target, data, n, f, W / 2, H / 2);
        GfxShape(&target, data, n, f, -3, H - 2);
        GfxShapeXform(&target, data, n, f, W / 2, H / 2, scratch.data(),
                      static_cast<uint32_t>(scratch.size()), 0, -65536, 65536, 0);
    }
    // The margin around the clip rectangle is never written.
    for (int y = 0; y < H + 2 * Margin; ++y)
        for (int x = 0; x < W + 2 * Margin; ++x) {
            bool inside = x >= Margin && x < Margin + W && y >= Margin && y < Margin + H;
            if (!inside && pixels[y * (W + 2 * Margin) + x] != 0xAA) std::abort();
        }
    return 0;
}
