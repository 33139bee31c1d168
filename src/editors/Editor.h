// The editors' shared state: the scenario editor's mode flag.
#pragma once
#include "ui/ScreenActions.h"  // gScenarioSettingsMode

#include <cstdint>

// Window procedure of the map editor (39).
int32_t MapEditorWndProc(uint32_t msg, uint32_t wParam, int32_t lParam);
