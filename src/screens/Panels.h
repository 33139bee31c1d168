// The main map screen's panels: the options and sound panels that slide in on the right,
// the chat panel along the bottom, the volume sliders and switches, the in-game chat, the
// full-screen map, the terrain view, the unit tooltips, leaving a finished game and clicks
// on the strategic overview. Their records live in the main screen's table.
#pragma once
#include "base/Types.h"
#include "ui/ScreenActions.h"  // ToggleMusic, ToggleSoundEffects, ToggleFullMap, LeaveFinishedGame

// Places the volume sliders' thumbs from the settings.
void InitVolumeSliders();

// ---- The main map screen's panels, volume and chat ----
// Open panels: the options panel, the sound panel laid over it, a third side panel that no
// control opens, and the chat panel along the bottom.
enum : u16 { PANEL_OPTIONS = 0x1, PANEL_SOUND = 0x2, PANEL_THIRD = 0x4, PANEL_CHAT = 0x8 };
extern u16 gPanelFlags;
// The hex information shows terrain names in place of place names.
extern u8 gTerrainView;

// Records of the main screen's table that belong to the panels.
enum : i16 {
    PANEL_REC_OPTIONS_FIRST = 14,
    PANEL_REC_OPTIONS_LAST = 19,
    PANEL_REC_TERRAIN = 17,
    PANEL_REC_GRID = 18,
    PANEL_REC_SOUND_FIRST = 20,
    PANEL_REC_MUSIC_THUMB = 21,
    PANEL_REC_MUSIC_TRACK = 22,
    PANEL_REC_EFFECTS_THUMB = 24,
    PANEL_REC_EFFECTS_TRACK = 25,
    PANEL_REC_SOUND_LAST = 26,
    PANEL_REC_CHAT_FIRST = 27,
    PANEL_REC_CHAT_UP = 27,
    PANEL_REC_CHAT_DOWN = 28,
    PANEL_REC_RECIPIENT_FIRST = 29,
    PANEL_REC_RECIPIENT_LAST = 31,
    PANEL_REC_CHAT_LOG = 32,
    PANEL_REC_CHAT_LINE = 33,
    PANEL_REC_CHAT_CLOSE = 34,
    PANEL_REC_CHAT_LAST = 34,
    PANEL_REC_THIRD_FIRST = 35,
    PANEL_REC_THIRD_LAST = 40,
};
// The recipient buttons' shapes are 84 + the player they send to.
constexpr i16 kRecipientShapeBase = 84;
// The map view's edges as the panels leave it: right edge with and without a side panel,
// bottom edge with and without the chat panel.
constexpr i16 kViewRightNarrow = 564, kViewRightWide = 599;
constexpr i16 kViewBottomChat = 334, kViewBottomWide = 438;
// The volume sliders' tracks (screen rows, inclusive).
constexpr i16 kMusicTrackTop = 74, kMusicTrackBottom = 183;
constexpr i16 kEffectsTrackTop = 249, kEffectsTrackBottom = 358;

// Pre-draw of the main screen's records (and of screens drawn on the same frame): the
// picture that lies under the record.
void EraseButtonBackground(i16 record);
// Opens or closes side panel 0 (options), 1 (sound) or 2 (the third), the chat panel.
void SlideSidePanel(u8 which);
void SlideChatPanel();
void ToggleChatPanel();
// Closes the options panel and the sound panel laid on it when one is open.
void CloseSidePanels();
// Ends a running chat entry and closes the chat panel when it is open.
void AbortChatInput();
// The panels' record states: enabled by the open panels, shown and hidden with them.
void EnablePanelButtons();
void ShowPanel0Buttons(bool show);
void ShowPanel1Buttons(bool show);
void ShowChatPanelButtons(bool show);
// The turn-start panel from the command bar: no deployment after it.
void ShowTurnPanel();
void ToggleMapOverlay();
void ToggleUnitTips();
// A click on the strategic overview at screen (x, y) centres the view there; false outside
// the overview. The hex under such a point.
bool StrategicMapClick(i16 x, i16 y);
// The map pixel under a screen point of the overview; false outside it.
bool StrategicMapPixel(i16 x, i16 y, i32* px, i32* py);
bool StrategicMapToHex(i16 x, i16 y, u16* hx, u16* hy);
// Forgets the hovered record and hex and hovers again where the pointer is.
void RefreshHover();

// ---- Volume ----
// The step 0..10 a thumb's top row gives on its track.
i16 SliderStepAt(i16 thumbTop, i16 trackTop, i16 trackBottom);
i16 MusicSliderStep();
i16 EffectsSliderStep();
void VolumeSliderClick();
void VolumeSliderDrag();

// ---- Chat ----
void GameChatScrollUp();
void GameChatScrollDown();
void ToggleChatRecipient();
void MainMenuGetChat();
// The entry field's redraw: the typed line with its caret in the chat line.
void DrawChatPromptBox2(char* text);
