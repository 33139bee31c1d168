// The hex-data screen (mode 36): the scenario editor's map for the per-player hex flags
// (supply source, victory hex, owner, deployment hex), with its button column to the free
// purchase, the unit editor, the deployment panel, prestige per turn, the settings and the
// game menu; and the prestige-per-turn screen (mode 34).
#pragma once
#include "base/Types.h"
#include "ui/ScreenActions.h"  // the enter and draw functions, gHexEditMode

struct HotspotRecord;

// The edit modes of gHexEditMode.
enum : i32 {
    HEX_EDIT_SUPPLY = 1,
    HEX_EDIT_VICTORY = 2,
    HEX_EDIT_OWNER = 3,
    HEX_EDIT_DEPLOY = 4,
    HEX_EDIT_NONE = 5
};

constexpr int kHexEditRecords = 15;
extern HotspotRecord HexEditHotspots[kHexEditRecords + 1];
enum : i16 {
    HEXED_MAP = 0,
    HEXED_NEXT_PLAYER = 1,
    HEXED_PREVIOUS_PLAYER = 2,
    HEXED_PLAYER_MARK = 3,
    HEXED_MODE_SUPPLY = 4,  // 4..7: the edit modes 1..4
    HEXED_PURCHASE = 8,
    HEXED_UNIT_EDITOR = 9,
    HEXED_STRATEGIC_MAP = 10,
    HEXED_DEPLOY = 11,
    HEXED_PRESTIGE = 12,
    HEXED_SETTINGS = 13,
    HEXED_GAME_MENU = 14,
};

constexpr int kPrestigeRecords = 94;
extern HotspotRecord PrestigeHotspots[kPrestigeRecords + 1];
enum : i16 {
    PREST_CELL0 = 0,  // 0..29: turn t + 1
    PREST_ALL_CELL = 30,
    PREST_PLUS0 = 31,  // 31..60
    PREST_ALL_PLUS = 61,
    PREST_MINUS0 = 62,  // 62..91
    PREST_ALL_MINUS = 92,
    PREST_OK = 93,
};
constexpr i16 kPrestigeStep = 10;
constexpr i16 kMaxTurnPrestige = 9990;

// The player whose flags are edited, and the number of players the editor has (counted
// from gPlayers on entering; the network game's gNumPlayers is left alone).
extern u8 gHexEditPlayer;
extern u8 gHexEditPlayerCount;
// The all-turns value of the prestige screen (0 on each visit).
extern i16 gAllTurnsPrestige;

// The hex flags of a left click (set or toggle) and of a right click (clear) in an edit mode
// for a player; the left click answers whether something was taken off the map, so that
// the map picture must be built again.
bool ApplyHexFlag(i16 x, i16 y, i32 mode, u8 player);
void ClearHexFlag(i16 x, i16 y, i32 mode, u8 player);
// The flag of the edit mode is set on the hex for the player.
bool HexHasFlag(i16 x, i16 y, i32 mode, u8 player);

// The shading of mode 36: hexes that carry the current flag in normal colours, the others
// shaded.
void ShadeFlaggedHexes();
// Chooses an edit mode as its button does.
void SelectHexEditMode(i32 mode);

// Callbacks.
void HexEditMapClick();
void HexEditMapRightClick();
void HexEditButtonClick();
void EraseHexEditButton(i16 record);
void DrawHexEditMark(i16 record);
void PrestigeClick();
void ErasePrestigeButton(i16 record);
void DrawPrestigeCell(i16 record);
