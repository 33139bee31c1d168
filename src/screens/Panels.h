// The turn-start and result panels that slide over the map.
#pragma once
#include "base/Types.h"
#include "ui/ScreenActions.h"  // the panels' actions the rules start

// The turn/result panel is slid in.
extern u8 gInfoPanelShown;
// After the turn-start panel, go on to the deployment panel when units wait.
extern u8 gDeployAfterPanel;
// The flag the last panel was shown with (stored, not used).
extern u8 gInfoPanelFlag;

// Places the volume sliders' thumbs from the settings.
void InitVolumeSliders();
