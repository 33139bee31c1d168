// showpicture: opens the game's window and shows a test picture (colour bars, the whole
// palette, a grid and a keyed pointer that follows the mouse) until a key, a click or the
// time runs out. Checks the display path on a real screen or a virtual X display.
//
//   showpicture [--seconds N] [--ppm FILE]
//
// --ppm writes the last presented frame as a PPM picture before it ends.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Platform.h"
#include "platform/Window.h"

using namespace platform;

namespace {

// Set by Proc while main dispatches a message, and read by main's loop before each pass.
bool gDone = false;

// Ending on WM_DESTROY as well as on input stops main's loop once the window is gone. Messages not
// handled here go on to DefWindowProc.
int32_t Proc(uint32_t message, uint32_t wParam, int32_t lParam) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        gDone = true;
        return 0;
    case WM_DESTROY:
        gDone = true;
        return 0;
    default:
        return DefWindowProc(message, wParam, lParam);
    }
}

// Index = 36 * red + 6 * green + blue with each step 0..5, so 210 is 5, 5, 0 and gives 255, 255,
// 0, yellow. DrawPicture and DrawPointer write these indices directly, so a change of layout here
// must be carried into both.
void MakePalette(PaletteEntry* p) {
    // 0..215 a 6 x 6 x 6 colour cube, 216..254 greys, 255 the key colour (magenta).
    for (int i = 0; i < 216; ++i)
        p[i] = {uint8_t(i / 36 * 51), uint8_t(i / 6 % 6 * 51), uint8_t(i % 6 * 51), 0};
    for (int i = 216; i < 255; ++i) {
        // The 39 greys run from black at 216 to 38 * 255 / 38 = 255, white, at 254.
        uint8_t v = uint8_t((i - 216) * 255 / 38);
        p[i] = {v, v, v, 0};
    }
    p[255] = {255, 0, 255, 0};
}

void DrawPicture(Surface* s) {
    LockedSurface l;
    if (LockSurface(s, &l) != Result::Ok) return;
    // Rows are pitch bytes apart, which may be more than the width, so an offset is never computed
    // from kScreenWidth.
    auto put = [&](int x, int y, uint8_t c) { l.pixels[static_cast<size_t>(y) * l.pitch + x] = c; };
    const uint8_t bars[8] = {215, 210, 35, 30, 185, 180, 5, 0};  // white, yellow, cyan, ... black
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < kScreenWidth; ++x) put(x, y, bars[x / 80]);
    for (int i = 0; i < 256; ++i) {
        // 32 cells a row and 8 rows: the last cell starts at 560, 332 and ends above the grid at y
        // 360. Its index would be the key colour 255, so it is drawn as 254.
        int cx = 64 + (i % 32) * 16, cy = 220 + (i / 32) * 16;
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 15; ++x) put(cx + x, cy + y, i == 255 ? 254 : uint8_t(i));
    }
    for (int y = 360; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            put(x, y, (x % 40 == 0 || y % 40 == 0) ? 215 : uint8_t(216 + (x * 38) / kScreenWidth));
    // The frame goes on last, over the bars and the grid, so a picture cut off or shifted at an
    // edge shows.
    for (int x = 0; x < kScreenWidth; ++x) {
        put(x, 0, 215);
        put(x, kScreenHeight - 1, 215);
    }
    for (int y = 0; y < kScreenHeight; ++y) {
        put(0, y, 215);
        put(kScreenWidth - 1, y, 215);
    }
    UnlockSurface(s);
}

void DrawPointer(Surface* s) {
    // Whatever the loop below leaves untouched keeps index 255, which main sets as the colour key,
    // so it is not copied to the screen.
    FillRect(s, nullptr, 255);
    LockedSurface l;
    if (LockSurface(s, &l) != Result::Ok) return;
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j <= i / 2; ++j) {
            l.pixels[static_cast<size_t>(i) * l.pitch + j] = 0;
            if (j < i / 2 - 1) l.pixels[static_cast<size_t>(i) * l.pitch + j + 1] = 215;
        }
    UnlockSurface(s);
}

bool WritePpm(const char* path) {
    PresentedFrame f;
    if (!ReadPresentedFrame(&f)) return false;
    FILE* out = std::fopen(path, "wb");
    if (!out) return false;
    std::fprintf(out, "P6\n%d %d\n255\n", kScreenWidth, kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            uint32_t rgb = f.Rgb(x, y);
            // The packed value holds red in the high byte: 0x112233 is written as 11, 22, 33, the
            // order P6 wants.
            unsigned char px[3] = {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)};
            std::fwrite(px, 1, 3, out);
        }
    // fclose writes out what is still buffered, so its result counts as part of the writing.
    return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = 5;
    const char* ppm = nullptr;
    for (int i = 1; i < argc; ++i) {
        // An option that comes last without its value fails this test and ends in the usage
        // message.
        if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) {
            seconds = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--ppm") && i + 1 < argc) {
            ppm = argv[++i];
        } else {
            std::fprintf(stderr, "usage: showpicture [--seconds N] [--ppm FILE]\n");
            return 2;
        }
    }
    PlatformOptions options;
    options.backend = Backend::Sdl;
    if (!InitPlatform(options)) {
        std::fprintf(stderr, "showpicture: no display\n");
        return 1;
    }
    if (!CreateMainWindow("Tolvar2 test picture", Proc) || !InitDisplay()) {
        std::fprintf(stderr, "showpicture: cannot open the window\n");
        ShutdownPlatform();
        return 1;
    }
    ShowMainWindow();
    ShowCursor(false);
    PaletteEntry palette[256];
    MakePalette(palette);
    SetPaletteEntries(0, 256, palette);

    Surface* picture = CreateSurface(kScreenWidth, kScreenHeight);
    Surface* pointer = CreateSurface(16, 16);
    if (!picture || !pointer) {
        ShutdownPlatform();
        return 1;
    }
    DrawPicture(picture);
    DrawPointer(pointer);
    SetColorKey(pointer, 255);
    WarpPointer(320, 240);

    // The loop tests the signed difference from this end time, so it still works when the 32-bit
    // clock wraps: now 0xFFFFFF00 and end 0x100 give -512, not yet over. With 0 seconds no frame
    // is drawn.
    uint32_t end = Milliseconds() + static_cast<uint32_t>(seconds) * 1000;
    int frames = 0;
    while (!gDone && static_cast<int32_t>(Milliseconds() - end) < 0) {
        Message m;
        // The peek leaves the message queued and GetMessage takes it. Through the continue,
        // waiting messages are handled before the next frame is drawn.
        if (PeekMessage(&m, false)) {
            if (!GetMessage(&m)) break;
            TranslateMessage(&m);
            DispatchMessage(&m);
            continue;
        }
        BltFast(BackBuffer(), 0, 0, picture, nullptr, 0);
        int x, y;
        GetPointerPosition(&x, &y);
        // Near the right and bottom edges just the part that fits is copied: at x 630 the width is
        // min(16, 10) = 10.
        Rect src{0, 0, std::min(16, kScreenWidth - x), std::min(16, kScreenHeight - y)};
        BltFast(BackBuffer(), x, y, pointer, &src, kBltSourceKey);
        if (Flip() == Result::Ok) ++frames;
    }
    // The frame is read back from the display, so this has to come before ShutdownPlatform.
    if (ppm && !WritePpm(ppm)) std::fprintf(stderr, "showpicture: cannot write %s\n", ppm);
    std::printf("showpicture: %d frames shown\n", frames);
    ShutdownPlatform();
    return 0;
}
