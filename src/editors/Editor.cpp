#include "editors/Editor.h"

u8 gScenarioSettingsMode = 0;
