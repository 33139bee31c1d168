#include "ui/Hotspot.h"

i32 gGameMode = MODE_NONE;
i32 gPrevGameMode = MODE_NONE;

void SetGameMode(i32 mode, bool /*redraw*/) {
    // The enter functions, cursor, tooltip and redraw come with the mode table.
    if (mode == gGameMode) return;
    gPrevGameMode = gGameMode;
    gGameMode = mode;
}
