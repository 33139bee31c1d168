// The roster and the deployment panel: the sorted unit lists they show.
#pragma once
#include "ui/ScreenActions.h"  // SortUnitList, RefreshDeployList

// The deployment panel is slid in over the map: the main screen's frame shows its picture.
extern u8 gDeployPanelShown;
