// Movie playback.
#pragma once
#include "base/Types.h"

// Plays one movie full screen (mode 29). With returnToPrevious the previous mode comes back
// afterwards; without it the mode stays 29 and the palette black for the caller to change.
void PlaySmack(const char* path, bool returnToPrevious);
// Writes a 640 x 480 screen as the next free "screen%d.bmp"; a null pointer does nothing.
void SaveScreenshot(const u8* pixels);
