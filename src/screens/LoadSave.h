// The load/save screen (modes 8, 9, 10) and the game menu (mode 11).
#pragma once
#include "ui/ScreenActions.h"  // DrawLoadSaveScreen, DrawGameMenu
