// Movie playback.
#pragma once
#include <cstdint>

#include "base/Types.h"
#include "platform/Display.h"

// Plays one movie full screen (mode 29). With returnToPrevious the previous mode comes back
// afterwards; without it the mode stays 29 and the palette black for the caller to change.
void PlaySmack(const char* path, bool returnToPrevious);

// Window procedure of the movie mode (29).
int32_t MovieWndProc(uint32_t msg, uint32_t wParam, int32_t lParam);
// Validates the window and shows the current movie frame again when a movie is open.
void MoviePaint();

// Writes a 640 x 480 screen (rows pitch bytes apart) with its palette as an 8-bit BMP file;
// false when the file cannot be written.
bool WriteScreenshotFile(const char* path, const u8* pixels, i32 pitch,
                         const platform::PaletteEntry* palette);
// Saves the screen as "screen%d.bmp" in the game folder, counting from 0 in each run, with
// the game's palette; a null screen does nothing and a file that cannot be made is skipped.
void SaveScreenshot(const u8* pixels, i32 pitch = 640);
