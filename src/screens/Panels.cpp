#include "screens/Panels.h"

#include "world/Campaign.h"
#include "world/Mount.h"
#include "world/Scenario.h"
#include "world/Unit.h"
#include "world/Victory.h"

u8 gInfoPanelShown = 0;
u8 gDeployAfterPanel = 0;
u8 gInfoPanelFlag = 0;

// STANDIN(panel screens): The panels' drawing, slide and modes come with the panel screens; until then they
// only record that they are up.
void ShowTurnPanelThenDeploy(u8 flag) {
    gInfoPanelFlag = flag;
    gDeployAfterPanel = 1;
    gInfoPanelShown = 1;
}

void ShowResultPanel(u8 flag) {
    gInfoPanelFlag = flag;
    gInfoPanelShown = 1;
    // The panel tells the result of side 0, else of side 1.
    if (CheckVictory(0) == VICTORY_UNDECIDED) CheckVictory(1);
}

Unit* gPanelUnit = nullptr;
u8 gNewUnitPanel = 0;

void OpenUnitPanel(Unit* unit) {
    gPanelUnit = unit;
    // STANDIN(panel screens): The panel's mode (30) comes with the panel screens; until then it closes at
    // once, and a campaign grant goes on as its closing would.
    if (gNewUnitPanel) {
        gNewUnitPanel = 0;
        ShowCampaignNewEquipment();
    }
}

void SlideInfoPanel() {
    // STANDIN(panel screens): The slide is drawn with the panels; until then the panel only changes state.
    gInfoPanelShown = gInfoPanelShown ? 0 : 1;
}

// Least draw functions: the screens draw themselves once they are built.
bool DrawTurnPanel() { return true; }
bool DrawResultPanel() { return true; }
bool DrawUnitPanel() { return true; }

// STANDIN(panels): they do nothing until the screen is built.
void EnterTurnPanel() {}
void EnterResultPanel() {}
void EnterUnitPanel() {}
void AfterInfoPanel() {}
void CloseUnitPanel() {}

void InitVolumeSliders() {
    // STANDIN(volume panel): the thumbs are placed when it is drawn.
}
