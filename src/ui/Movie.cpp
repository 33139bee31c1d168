#include "ui/Movie.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/Debug.h"
#include "platform/Files.h"
#include "platform/Window.h"
#include "ui/Display.h"
#include "ui/Hotspot.h"
#include "world/DataFiles.h"

void PlaySmack(const char* path, bool returnToPrevious) {
    // Until the video player is in, a movie ends as soon as it starts: the modes change as
    // after a movie that was clicked away.
    DebugLog("play this smack = %s \n", path ? path : "");
    if (returnToPrevious) return;
    SetGameMode(MODE_MOVIE, false);
}

int32_t MovieWndProc(uint32_t msg, uint32_t wParam, int32_t lParam) {
    // STANDIN(video player): no movie frame is ever on the screen.
    if (msg == platform::WM_PAINT) {
        MoviePaint();
        return 0;
    }
    return platform::DefWindowProc(msg, wParam, lParam);
}

void MoviePaint() {
    platform::ValidateWindow();
    // STANDIN(video player): no movie frame to show again.
}

namespace {

void PutU16(std::vector<u8>& out, size_t at, u32 v) {
    out[at] = static_cast<u8>(v);
    out[at + 1] = static_cast<u8>(v >> 8);
}
void PutU32(std::vector<u8>& out, size_t at, u32 v) {
    PutU16(out, at, v & 0xFFFF);
    PutU16(out, at + 2, v >> 16);
}

i32 gScreenshotCount = 0;

}  // namespace

bool WriteScreenshotFile(const char* path, const u8* pixels, i32 pitch,
                         const platform::PaletteEntry* palette) {
    if (!path || !pixels || !palette || pitch < kScreenW) return false;
    constexpr u32 kPixelOffset = 54 + 1024;
    constexpr u32 kFileSize = kPixelOffset + kScreenW * kScreenH;
    std::vector<u8> out(kFileSize, 0);
    out[0] = 'B';
    out[1] = 'M';
    PutU32(out, 2, kFileSize);
    PutU32(out, 10, kPixelOffset);
    PutU32(out, 14, 40);
    PutU32(out, 18, kScreenW);
    PutU32(out, 22, kScreenH);
    PutU16(out, 26, 1);
    PutU16(out, 28, 8);
    for (int i = 0; i < 256; ++i) {
        out[54 + 4 * i] = palette[i].blue;
        out[54 + 4 * i + 1] = palette[i].green;
        out[54 + 4 * i + 2] = palette[i].red;
    }
    // Bottom row first.
    for (int y = 0; y < kScreenH; ++y)
        std::memcpy(&out[kPixelOffset + static_cast<size_t>(kScreenH - 1 - y) * kScreenW],
                    pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch), kScreenW);
    return platform::WriteWholeFile(path, out.data(), out.size());
}

void SaveScreenshot(const u8* pixels, i32 pitch) {
    if (!pixels) return;
    char name[32];
    std::snprintf(name, sizeof name, "screen%d.bmp", gScreenshotCount++);
    char path[kPathSize];
    MakeGamePath(name, path);
    if (!WriteScreenshotFile(path, pixels, pitch, gGamePalette))
        DebugLog("screenshot %s not written \n", path);
}
