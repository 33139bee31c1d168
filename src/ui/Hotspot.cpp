#include "ui/Hotspot.h"

i32 gGameMode = MODE_NONE;
i32 gPrevGameMode = MODE_NONE;

void SetGameMode(i32 mode, bool /*redraw*/) {
    // STANDIN(mode table): The enter functions, cursor, tooltip and redraw come with the mode table.
    if (mode == gGameMode) return;
    gPrevGameMode = gGameMode;
    gGameMode = mode;
}

HotspotRecord* gHotspotTable = nullptr;
i16 gHotspotCount = 0;
i16 gActiveButton = -1;

void SetHotspotTable(HotspotRecord* table) {
    gHotspotTable = table;
    gHotspotCount = 0;
    if (!table) return;
    while (!(table[gHotspotCount].flags & HS_END)) ++gHotspotCount;
}
