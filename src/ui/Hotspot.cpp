#include "ui/Hotspot.h"

#include "ui/Cursor.h"
#include "ui/Display.h"
#include "ui/ScreenActions.h"
#include "ui/Text.h"

i32 gGameMode = MODE_NONE;
i32 gPrevGameMode = MODE_NONE;

void SetGameMode(i32 mode, bool redraw) {
    if (mode == gGameMode) return;
    gFullScreenDirty = 1;
    SetMouseShape(0);
    HidePopupText();
    gPrevGameMode = gGameMode;
    gGameMode = mode;
    // STANDIN(mode table): only the intro at start-up has its enter function yet.
    if (mode == MODE_INTRO_MOVIE) PlayIntroMovie();
    if (redraw) InvalidateScreen(true);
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

// STANDIN(hotspot protocol, accelerator table): no record takes a
// message and no key has a command.
bool scanbuttons(u32 /*msg*/, i16 /*x*/, i16 /*y*/) {
    gActiveButton = -1;
    return false;
}

bool ScanHotKeys(u32 /*msg*/, u32 /*key*/) {
    gActiveButton = -1;
    return false;
}

void HandleAcceleratorCommand(u32 /*command*/) {}

const platform::Accelerator* LoadAccelerators(i32 /*id*/, i32* count) {
    if (count) *count = 0;
    return nullptr;
}
