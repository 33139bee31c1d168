// The editors' shared state: the scenario editor's mode flag.
#pragma once
#include "world/Types.h"

// Set while the scenario editor is open: purchases there cost nothing and are not sent.
extern u8 gScenarioSettingsMode;
