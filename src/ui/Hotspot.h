// Game modes: the current screen and the one before the last switch.
#pragma once
#include "base/Types.h"
#include "ui/Modes.h"  // the values of gGameMode

extern i32 gGameMode;
extern i32 gPrevGameMode;

// Switches to a game mode (nothing when it is the current one); the previous one is kept.
void SetGameMode(i32 mode, bool redraw);
