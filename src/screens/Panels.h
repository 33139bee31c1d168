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

// ---- The main map screen's panels, volume and chat ----
// Open panels: the options panel, the sound panel laid over it, a third side panel that no
// control opens, and the chat panel along the bottom.
enum : u16 { PANEL_OPTIONS = 0x1, PANEL_SOUND = 0x2, PANEL_THIRD = 0x4, PANEL_CHAT = 0x8 };
extern u16 gPanelFlags;
// The hex information shows terrain names in place of place names.
extern u8 gTerrainView;

// Pre-draw of the main screen's records: the picture that lies under the record.
void EraseButtonBackground(i16 record);
// Opens or closes side panel 0 (options), 1 (sound) or 2 (the third), the chat panel.
void SlideSidePanel(u8 which);
void SlideChatPanel();
void ToggleChatPanel();
// Closes the options panel and the sound panel laid on it when one is open.
void CloseSidePanels();
// The turn-start panel from the command bar: no deployment after it.
void ShowTurnPanel();
void ToggleMapOverlay();
void ToggleUnitTips();
// A click on the strategic overview at screen (x, y) centres the view there; false outside
// the overview. The hex under such a point.
bool StrategicMapClick(i16 x, i16 y);
bool StrategicMapToHex(i16 x, i16 y, u16* hx, u16* hy);
// Forgets the hovered record and hex and hovers again where the pointer is.
void RefreshHover();
// The panels' records: volume sliders, chat scrolling, recipients and the chat line.
void VolumeSliderClick();
void VolumeSliderDrag();
void GameChatScrollUp();
void GameChatScrollDown();
void ToggleChatRecipient();
void MainMenuGetChat();
