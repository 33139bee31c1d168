#include "screens/Panels.h"

#include "net/Mplay.h"
#include "screens/MapScreen.h"
#include "ui/Cursor.h"
#include "ui/Display.h"
#include "ui/Hex.h"
#include "ui/Hotspot.h"
#include "ui/MapObject.h"
#include "ui/Text.h"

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
u8 gPanelFromPurchase = 0;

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

// ---- The main map screen's panels ----

u16 gPanelFlags = 0;
u8 gTerrainView = 0;
u8 gGotChatMessage = 0;
u8 gUnitTooltips = 0;
u8 gFullMap = 0;

void AddGameChatLine(const char* text, u8 senderSlot, bool redraw) {
    // STANDIN(main map panels): the chat panel draws the log once it is built.
    AddChatLine(text, senderSlot);
    if (redraw) InvalidateScreen();
}

// STANDIN(main map panels): the panels open and close without sliding and without their
// records until the panels are built; the map view and the frame follow.
void SlideSidePanel(u8 which) {
    const u16 bit = which == 0 ? PANEL_OPTIONS : which == 1 ? PANEL_SOUND : PANEL_THIRD;
    if (gPanelFlags & bit)
        gPanelFlags &= static_cast<u16>(which == 0 ? ~(PANEL_OPTIONS | PANEL_SOUND) : ~bit);
    else
        gPanelFlags |= bit;
    gRedrawFrame = 1;
    InvalidateScreen();
}

void SlideChatPanel() {
    gPanelFlags ^= PANEL_CHAT;
    if (gPanelFlags & PANEL_CHAT) gGotChatMessage = 0;
    gRedrawFrame = 1;
    InvalidateScreen();
}

void ToggleChatPanel() { SlideChatPanel(); }

void CloseSidePanels() {
    if (gPanelFlags & (PANEL_OPTIONS | PANEL_SOUND)) SlideSidePanel(0);
}

void ShowTurnPanel() {
    // STANDIN(panel screens): the panel's mode comes with the panel screens.
    gDeployAfterPanel = 0;
}

void ToggleMapOverlay() {
    // STANDIN(main map panels): the terrain view's drawing comes with the panels.
    gTerrainView = gTerrainView ? 0 : 1;
}

void ToggleUnitTips() { gUnitTooltips = gUnitTooltips ? 0 : 1; }

namespace {

// The map pixel under a screen point of the strategic overview; false outside it.
bool StrategicMapPixel(i16 x, i16 y, i32* px, i32* py) {
    const i32 x1 = gStrategicRect[0], y1 = gStrategicRect[1], x2 = gStrategicRect[2], y2 = gStrategicRect[3];
    if (x < x1 || x > x2 || y < y1 || y > y2) return false;
    *px = gMapPixelWidth * (x - x1) / (x2 - x1 + 1);
    *py = gMapPixelHeight * (y - y1) / (y2 - y1 + 1);
    return true;
}

}  // namespace

bool StrategicMapClick(i16 x, i16 y) {
    i32 px = 0, py = 0;
    if (!StrategicMapPixel(x, y, &px, &py)) return false;
    CenterViewOnPixel(static_cast<i16>(px), static_cast<i16>(py));
    return true;
}

bool StrategicMapToHex(i16 x, i16 y, u16* hx, u16* hy) {
    i32 px = 0, py = 0;
    if (!StrategicMapPixel(x, y, &px, &py)) return false;
    return MapPixelToHex(static_cast<i16>(px), static_cast<i16>(py), hx, hy);
}

void RefreshHover() {
    gInfoHexX = -1;
    gInfoHexY = -1;
    SetHoverButton(-1);
    if (!scanbuttons(platform::WM_MOUSEMOVE, static_cast<i16>(gMouseX), static_cast<i16>(gMouseY)))
        HidePopupText();
}

// STANDIN(main map panels): the panel records' pictures and actions come with the panels.
void EraseButtonBackground(i16 /*record*/) {}
void VolumeSliderClick() {}
void VolumeSliderDrag() {}
void GameChatScrollUp() {}
void GameChatScrollDown() {}
void ToggleChatRecipient() {}
void MainMenuGetChat() {}

void ToggleSoundEffects() {
    // STANDIN(main map panels): the switches come with the settings and the volume panel.
}

void ToggleMusic() {
    // As ToggleSoundEffects.
}

void ToggleFullMap() {
    // STANDIN(main map panels): the full-screen map comes with the panels.
}

void LeaveFinishedGame() {
    // STANDIN(main map panels): comes with the panels.
}
