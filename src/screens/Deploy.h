// The roster and the deployment panel: the sorted unit lists they show.
#pragma once
#include "ui/ScreenActions.h"  // SortUnitList, RefreshDeployList
