/*
 * Plays a movie in a loop of its own and writes 8-bit BMP screenshots. PlaySmack opens the movie,
 * then handles waiting messages first and calls DoAdvance when a frame is due; the loop ends
 * through gMovieDone, which both DoAdvance and MovieWndProc set, or on a quit message. DoAdvance
 * decodes straight onto the visible page, so a repaint has to copy that page to the back buffer
 * before flipping. Screenshots share only the display with this: SaveScreenshot picks the file
 * name and WriteScreenshotFile builds the whole file in memory before writing it.
 */
#include "ui/Movie.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/Debug.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Window.h"
#include "ui/Display.h"
#include "ui/Hotspot.h"
#include "ui/Modal.h"
#include "ui/Modes.h"
#include "ui/ScreenActions.h"
#include "world/DataFiles.h"

platform::Video* gSmack = nullptr;
i16 gMovieLeft = 0;
i16 gMovieTop = 0;
u8 gMovieDone = 0;
u8 gMovieFrameShown = 0;
platform::PaletteEntry gMoviePalette[256] = {};

namespace {

// A flip or restore that keeps failing must not hold the game for ever.
constexpr int kMaxRetries = 100;

// Clearing the pointer and the flag matters as much as the close: MoviePaint, MovieSetPalette and
// DoAdvance test them and do nothing once the movie is gone.
void CloseMovie() {
    platform::VideoClose(gSmack);
    gSmack = nullptr;
    gMovieFrameShown = 0;
}

}  // namespace

// Retries only while the surface is busy, or lost and then restored; another error, or a failed
// restore, gives the flip up without telling the caller.
void MovieFlip() {
    for (int tries = 0; tries < kMaxRetries; ++tries) {
        platform::Result r = platform::Flip();
        if (r == platform::Result::Ok) return;
        DebugLog("movie flip failed: %s \n", platform::ResultName(r));
        if (r == platform::Result::SurfaceLost) {
            // Zero means that all surfaces came back, so only then is another flip worth trying.
            if (RestoreSurfaces() != 0) return;
            continue;
        }
        if (r != platform::Result::SurfaceBusy) return;
    }
}

// The flip swaps the pages, so the second fill reaches the page that was visible before. With one
// fill the old picture would return at the next flip.
void MovieClearScreen() {
    if (!gBackSurface) return;
    platform::FillRect(gBackSurface, nullptr, 0);
    MovieFlip();
    platform::FillRect(gBackSurface, nullptr, 0);
}

// The movie's palette is packed as three bytes a colour: entry 2 comes from bytes 6, 7 and 8. All
// 256 entries are replaced, the screen's own colours included.
void MovieSetPalette() {
    if (!gSmack) return;
    for (int i = 0; i < 256; ++i)
        gMoviePalette[i] = {gSmack->palette[i * 3], gSmack->palette[i * 3 + 1], gSmack->palette[i * 3 + 2],
                            0};
    platform::SetPaletteEntries(0, 256, gMoviePalette);
}

void MovieBlit(i32 x, i32 y, i32 w, i32 h) {
    if (!gBackSurface || !gPrimarySurface) return;
    const platform::Rect rect{x, y, x + w, y + h};
    for (int tries = 0; tries < kMaxRetries; ++tries) {
        platform::Result r = platform::BltFast(gBackSurface, x, y, gPrimarySurface, &rect, 0);
        if (r != platform::Result::SurfaceLost) return;
        if (platform::RestoreSurface(gBackSurface) != platform::Result::Ok) return;
        // The movie's palette is set again after a restore, before the copy is repeated.
        MovieSetPalette();
    }
}

void MoviePaint() {
    // Done even when there is no frame to show, because an area left invalid makes the system send
    // WM_PAINT again and again.
    platform::ValidateWindow();
    if (gMovieFrameShown && gSmack) {
        // The frame is on the visible page only. Flipping without this copy would bring up the
        // other page, which MovieClearScreen left black.
        MovieBlit(0, 0, gSmack->width, gSmack->height);
        MovieFlip();
    }
}

int32_t MovieWndProc(uint32_t msg, uint32_t wParam, int32_t lParam) {
    switch (msg) {
    // Reports the background as erased, so the default handling does not paint over the frame.
    case platform::WM_ERASEBKGND: return 1;
    case platform::WM_PAINT: MoviePaint(); return 0;
    case platform::WM_KEYDOWN:
    case platform::WM_LBUTTONUP:
    case platform::WM_RBUTTONUP: gMovieDone = 1; return 0;
    case platform::WM_QUERYNEWPALETTE:
    case platform::WM_PALETTECHANGED:
        // Our one palette stays attached to the pages; nothing to put back.
        return 0;
    default: return platform::DefWindowProc(msg, wParam, lParam);
    }
}

// Every early return leaves the movie at its current frame, so that frame is tried again at the
// next call.
void DoAdvance() {
    if (!gSmack || !platform::HasFocus()) return;
    if (gSmack->newPalette) MovieSetPalette();
    platform::LockedSurface locked;
    platform::Result r = platform::LockSurface(gPrimarySurface, &locked);
    // A lost surface must be restored before it can be locked again; other lock errors skip this
    // loop and end in the test below.
    for (int tries = 0; r == platform::Result::SurfaceLost && tries < kMaxRetries; ++tries) {
        if (platform::RestoreSurface(gPrimarySurface) != platform::Result::Ok) {
            DebugLog("could not lock in DoAdvance \n");
            return;
        }
        r = platform::LockSurface(gPrimarySurface, &locked);
    }
    if (r != platform::Result::Ok) {
        DebugLog("could not lock in DoAdvance \n");
        return;
    }
    if (platform::VideoToBuffer(gSmack, gMovieLeft, gMovieTop, locked.pitch, locked.width, locked.height,
                                locked.pixels) &&
        platform::VideoDoFrame(gSmack))
        gMovieFrameShown = 1;
    platform::UnlockSurface(gPrimarySurface);
    // Frames count from 0: in a movie of 100 the end flag is set at frame 99, and VideoNextFrame
    // is not called past it.
    if (gSmack->frame >= gSmack->frameCount - 1)
        gMovieDone = 1;
    else
        platform::VideoNextFrame(gSmack);
}

void PlaySmack(const char* path, bool returnToPrevious) {
    // The mode changes before the movie is opened, so the failure path has to restore the previous
    // one too.
    SetGameMode(MODE_MOVIE, false);
    DebugLog("play this smack = %s \n", path ? path : "");
    std::string why;
    // Without a screen and a window (a game played without a display) a movie could never
    // advance, so it is not started.
    const bool canShow = DisplayIsUp() && gBackSurface && platform::MainWindowExists();
    if (!canShow) why = "no display to show it on";
    gSmack = path && canShow ? platform::VideoOpen(path, &why) : nullptr;
    bool ok = gSmack != nullptr;
    if (!ok) DebugLog("we cant play this god dang smack %s \n", path ? path : "");
    if (!ok && !why.empty()) DebugLog("%s \n", why.c_str());
    // Nothing is drawn outside the screen: a larger movie is not shown at all.
    if (ok && (gSmack->width > kScreenW || gSmack->height > kScreenH)) {
        DebugLog("movie %d x %d is larger than the screen \n", gSmack->width, gSmack->height);
        CloseMovie();
        ok = false;
    }
    if (!ok) {
        DebugLog("ERROR in Smack \n");
        // No frame or palette of the movie has been put up yet, so this way back needs no fades,
        // unlike the normal end.
        if (returnToPrevious) {
            RestorePrevGameMode();
            InvalidateScreen(true);
        }
        return;
    }
    if (gSmack->width == kScreenW && gSmack->height == kScreenH) {
        gMovieLeft = 0;
        gMovieTop = 0;
    } else {
        // Centres a smaller movie: one of 320 x 200 on the 640 x 480 screen starts at 160, 140.
        gMovieLeft = static_cast<i16>(kScreenW / 2 - gSmack->width / 2);
        gMovieTop = static_cast<i16>(kScreenH / 2 - gSmack->height / 2);
    }
    MovieClearScreen();
    // Must be cleared before the loop, since the flag is still set from the movie played before.
    gMovieDone = 0;
    while (!gMovieDone) {
        platform::Message msg;
        if (platform::PeekMessage(&msg, true)) {
            if (msg.message == platform::WM_QUIT) {
                // The quit belongs to the main loop as well.
                platform::PostQuitMessage(static_cast<int32_t>(msg.wParam));
                break;
            }
            platform::TranslateMessage(&msg);
            platform::DispatchMessage(&msg);
        } else if (u32 wait = platform::VideoWait(gSmack); wait == 0) {
            DoAdvance();
        } else {
            // Not due yet: give the time back (the headless clock moves on only when waited on).
            platform::Sleep(wait < 5 ? wait : 5);
        }
    }
    // Closed before the fade, so a repaint arriving from here on finds no frame to show.
    CloseMovie();
    FadeToBlack();
    // Both pages are cleared while the palette is black, so the change cannot be seen.
    MovieClearScreen();
    if (returnToPrevious) {
        RestorePrevGameMode();
        InvalidateScreen(true);
        FadeToNormal();
        NormalPalette();
    }
}

// ---- Screenshots ----

namespace {

// File header, info header and 256 colours of four bytes: 1078 bytes, after which the pixels
// start.
constexpr u32 kBmpHeader = 14 + 40 + 256 * 4;
constexpr u32 kBmpSize = kBmpHeader + kScreenW * kScreenH;
int gScreenshotNumber = 0;
bool gScreenshotNumberFound = false;

void Put16(u8* p, u32 v) {
    p[0] = static_cast<u8>(v);
    p[1] = static_cast<u8>(v >> 8);
}

// Low half first, as BMP is little-endian: 0x4B436 is stored as 36 B4 04 00. Put16 drops the bits
// above its 16.
void Put32(u8* p, u32 v) {
    Put16(p, v);
    Put16(p + 2, v >> 16);
}

std::string ScreenshotPath(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "screen%d.bmp", number);
    char path[kPathSize];
    MakeGamePath(name, path);
    return path;
}

}  // namespace

void ResetScreenshotCounter() {
    gScreenshotNumber = 0;
    gScreenshotNumberFound = false;
}

void SaveScreenshotOfBackBuffer() {
    // A caller may already hold the lock; it is released at the end only if it was taken here.
    const bool wasLocked = gMainBufferLocked != 0;
    if (!LockMainBuffer()) return;
    // The shot takes rows 640 bytes apart; the page's rows may lie further apart.
    static u8 screen[kScreenW * kScreenH];
    const size_t pitch = static_cast<size_t>(gMainBitmap.maxX) + 1;
    for (int y = 0; y < kScreenH; ++y)
        std::memcpy(screen + static_cast<size_t>(y) * kScreenW, gMainBitmap.pixels + y * pitch, kScreenW);
    SaveScreenshot(screen);
    if (!wasLocked) UnlockMainBuffer();
}

void SaveScreenshot(const u8* pixels) {
    if (!pixels) return;
    // Shots of an earlier run are kept: the numbers go on past the files already there.
    if (!gScreenshotNumberFound) {
        // The folder is searched once a run, up to the first free number: with screen0 and screen1
        // present the next shot is screen2. The limit keeps the search finite.
        while (gScreenshotNumber < 100000 && platform::PathExists(ScreenshotPath(gScreenshotNumber).c_str()))
            ++gScreenshotNumber;
        gScreenshotNumberFound = true;
    }
    // The number is used up even when the write fails.
    const std::string path = ScreenshotPath(gScreenshotNumber++);
    if (!WriteScreenshotFile(path.c_str(), pixels, kScreenW, gGamePalette))
        DebugLog("could not write %s \n", path.c_str());
}

bool WriteScreenshotFile(const char* path, const u8* pixels, i32 pitch,
                         const platform::PaletteEntry* palette) {
    if (!path || !pixels || !palette || pitch < kScreenW) return false;
    // About 300 KB, kept off the stack; calls share this one buffer, so they must not overlap.
    static u8 file[kBmpSize];
    // Only the header needs clearing, since the pixel rows overwrite the rest. Fields not set
    // below stay 0, which in BMP means no compression and a full 256-colour table.
    std::memset(file, 0, kBmpHeader);
    file[0] = 'B';
    file[1] = 'M';
    Put32(file + 2, kBmpSize);
    Put32(file + 10, kBmpHeader);
    Put32(file + 14, 40);
    Put32(file + 18, kScreenW);
    // A positive height means rows stored from the bottom up, so file row 0 takes screen row 479.
    // Rows of 640 bytes are already a multiple of four and need no padding.
    Put32(file + 22, kScreenH);
    Put16(file + 26, 1);
    Put16(file + 28, 8);
    for (int i = 0; i < 256; ++i) {
        file[54 + i * 4 + 0] = palette[i].blue;
        file[54 + i * 4 + 1] = palette[i].green;
        file[54 + i * 4 + 2] = palette[i].red;
    }
    // The bottom row first.
    for (int row = 0; row < kScreenH; ++row)
        std::memcpy(file + kBmpHeader + static_cast<u32>(row) * kScreenW,
                    pixels + static_cast<size_t>(kScreenH - 1 - row) * static_cast<size_t>(pitch), kScreenW);
    return platform::WriteWholeFile(path, file, sizeof file);
}
