#include "ui/Movie.h"

#include "base/Debug.h"
#include "ui/Hotspot.h"

void PlaySmack(const char* path, bool returnToPrevious) {
    // Until the video player is in, a movie ends as soon as it starts: the modes change as
    // after a movie that was clicked away.
    DebugLog("play this smack = %s \n", path ? path : "");
    if (returnToPrevious) return;
    SetGameMode(MODE_MOVIE, false);
}

void SaveScreenshot(const u8* /*pixels*/) {
    // STANDIN(screenshots): nothing is written until the picture writer is in.
}
