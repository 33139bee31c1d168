#include "ui/Hotspot.h"

i32 gGameMode = 0;
i32 gPrevGameMode = 0;

void SetGameMode(i32 mode, bool /*redraw*/) {
    // The enter functions, cursor, tooltip and redraw come with the mode table.
    if (mode == gGameMode) return;
    gPrevGameMode = gGameMode;
    gGameMode = mode;
}
