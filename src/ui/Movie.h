// Movie playback.
#pragma once

// Plays one movie full screen (mode 29). With returnToPrevious the previous mode comes back
// afterwards; without it the mode stays 29 and the palette black for the caller to change.
void PlaySmack(const char* path, bool returnToPrevious);
