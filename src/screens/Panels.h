// The turn-start and result panels that slide over the map.
#pragma once
#include "world/Types.h"

struct Unit;

// The turn/result panel is slid in.
extern u8 gInfoPanelShown;
// After the turn-start panel, go on to the deployment panel when units wait.
extern u8 gDeployAfterPanel;
// The flag the last panel was shown with (stored, not used).
extern u8 gInfoPanelFlag;

void ShowTurnPanelThenDeploy(u8 flag);
void ShowResultPanel(u8 flag);

// The unit shown by the unit panel.
extern Unit* gPanelUnit;
// The panel shows a unit granted by the campaign: its actions are off and closing it goes
// on to the new-equipment screen.
extern u8 gNewUnitPanel;
void OpenUnitPanel(Unit* unit);

// Takes a free leader slot of the player (0..3) and rolls its name; -1 when all are taken.
i16 AllocLeader(i16 player);
// Releases the leader slot leaderPlusOne - 1 of the player.
void FreeLeader(i16 player, i16 leaderPlusOne);

// Slides the turn-start or result panel in when it is not shown, else out.
void SlideInfoPanel();
