// Multiplayer set-up: the staging room's settings that the game reads.
#pragma once
#include "world/Types.h"

// Minutes per player turn in network games; 0 none.
extern u16 gTurnTimeLimit;
