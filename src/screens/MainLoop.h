// The main window's procedures: the one registered for the window, which hands each message
// to the procedure of the current game mode, and the common one of the screens.
#pragma once
#include <cstdint>

#include "base/Types.h"
#include "ui/ScreenActions.h"  // NeedRedraw, gEdgeScrollStep

// Routes by game mode: the pause, the entry field and the movie have procedures of their
// own; every other mode goes to MainWndProc.
int32_t WndProc(uint32_t msg, uint32_t wParam, int32_t lParam);
// Mouse messages become hotspot scans, WM_COMMAND accelerator commands; activation is kept.
int32_t MainWndProc(uint32_t msg, uint32_t wParam, int32_t lParam);
