// The turn-start and result panels that slide over the map.
#pragma once
#include "world/Types.h"

// The turn/result panel is slid in.
extern u8 gInfoPanelShown;
// After the turn-start panel, go on to the deployment panel when units wait.
extern u8 gDeployAfterPanel;
// The flag the last panel was shown with (stored, not used).
extern u8 gInfoPanelFlag;

void ShowTurnPanelThenDeploy(u8 flag);
void ShowResultPanel(u8 flag);
