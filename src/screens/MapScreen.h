// The main map screen: its command bar and map clicks.
#pragma once
#include "base/Types.h"
#include "ui/ScreenActions.h"  // UpdateMainButtons, ResetHexInfo, AddGameChatLine

// The hex last described by the hover information, -1 none.
extern i16 gInfoHexX;
extern i16 gInfoHexY;
