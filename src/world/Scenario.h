// The scenario state and its files.
#pragma once
#include "world/Types.h"

// The scenario's description as typed in the editor: 500 characters and a NUL.
extern char gScenarioDescription[501];
