// Game modes: the current screen and the one before the last switch.
#pragma once
#include "base/Types.h"

enum : i32 { MODE_DEPLOY = 25, MODE_HEX_EDITOR = 37, MODE_SCENARIO_EDITOR = 40 };

extern i32 gGameMode;
extern i32 gPrevGameMode;

// Switches to a game mode (nothing when it is the current one); the previous one is kept.
void SetGameMode(i32 mode, bool redraw);
