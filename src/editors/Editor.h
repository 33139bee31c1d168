// The editors' shared state: the scenario editor's mode flag.
#pragma once
#include "ui/ScreenActions.h"  // gScenarioSettingsMode
