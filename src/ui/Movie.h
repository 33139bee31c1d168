// Movie playback (mode 29) and screenshots.
#pragma once
#include <cstdint>

#include "base/Types.h"
#include "platform/Display.h"
#include "platform/Video.h"

// The open movie (null when none), where its top left goes, the loop's end flag, and whether
// a frame of it is on the screen (for repaints).
extern platform::Video* gSmack;
extern i16 gMovieLeft;
extern i16 gMovieTop;
extern u8 gMovieDone;
extern u8 gMovieFrameShown;
extern platform::PaletteEntry gMoviePalette[256];

// Plays one movie full screen (mode 29) until its last frame, a key or a released mouse
// button. With returnToPrevious the previous mode comes back afterwards; without it the
// mode stays 29 and the palette black for the caller to change. A movie that cannot be
// opened, is larger than the screen or has a frame that cannot be decoded is not shown.
void PlaySmack(const char* path, bool returnToPrevious);
// Shows the next frame, only while the game window has the focus.
void DoAdvance();
int32_t MovieWndProc(uint32_t msg, uint32_t wParam, int32_t lParam);
// Shows the frame on the screen again.
void MoviePaint();
void MovieFlip();
// Both pages black.
void MovieClearScreen();
void MovieSetPalette();
// Copies a rectangle of the screen onto the back buffer at the same place.
void MovieBlit(i32 x, i32 y, i32 w, i32 h);

// Writes a 640 x 480 screen as "screen%d.bmp" in the game folder, numbered on from the
// screenshots already there; a null pointer does nothing, a file that cannot be made is
// skipped.
void SaveScreenshot(const u8* pixels);
// F11: a shot of the back buffer as it stands, whatever the page's pitch.
void SaveScreenshotOfBackBuffer();
// Writes a 640 x 480 screen (rows pitch bytes apart) with its palette as that 8-bit bitmap;
// false when the file cannot be written.
bool WriteScreenshotFile(const char* path, const u8* pixels, i32 pitch,
                         const platform::PaletteEntry* palette);
// The numbering starts again, as at the start of a run.
void ResetScreenshotCounter();
