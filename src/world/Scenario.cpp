#include "world/Scenario.h"

char gScenarioDescription[501];
