// The main map screen (modes 3, 4 and 15): its frame, the command bar with the enable rules
// of its buttons and the command each one runs, and the map view's clicks and hover.
#pragma once
#include <cstddef>

#include "base/Types.h"
#include "ui/ScreenActions.h"  // UpdateMainButtons, MainButtonHandler, ResetHexInfo and the tests

struct HotspotRecord;
struct Unit;

// The screen's 42 records (the map view, the command bar, the side and chat panels' records
// and a catch-all) and the full-screen map's three.
constexpr int kMainScreenRecords = 42;
constexpr int kFullMapRecords = 3;
extern HotspotRecord MainScreenHotspots[kMainScreenRecords + 1];
extern HotspotRecord FullMapHotspots[kFullMapRecords + 1];

// Records of MainScreenHotspots by what they do (the record index is the command id).
enum : i16 {
    MAIN_MAP_VIEW = 0,
    MAIN_NEXT_UNIT = 1,
    MAIN_UNDO = 2,
    MAIN_PURCHASE = 3,
    MAIN_DEPLOY = 4,
    MAIN_ROSTER = 5,
    MAIN_AIR_LAYER = 6,
    MAIN_STRATEGIC_MAP = 7,
    MAIN_EMAIL_REPLAY = 8,
    MAIN_CHAT = 9,
    MAIN_OPTIONS = 10,
    MAIN_FULL_MAP = 11,
    MAIN_END_TURN = 12,
    MAIN_GAME_MENU = 13,
    MAIN_TURN_PANEL = 14,
    MAIN_INFO_SCREEN = 15,
    MAIN_SOUND_PANEL = 16,
    MAIN_TERRAIN_VIEW = 17,
    MAIN_HEX_GRID = 18,
    MAIN_CLOSE_OPTIONS = 19,
    MAIN_MUSIC = 20,
    MAIN_EFFECTS = 23,
    MAIN_CLOSE_SOUND = 26,
    MAIN_LOAD = 35,
    MAIN_REPLAY_PLAY = 36,
    MAIN_REPLAY_STOP = 37,
    MAIN_REPLAY_NEXT = 38,
    MAIN_REPLAY_PREV = 39,
    MAIN_CLOSE_THIRD = 40,
    MAIN_CATCH_ALL = 41,
    MAIN_UNIT_TIPS = 43,  // no record: the T key
};

// Armed by a right click beside a bridge: the next left click on it blows it. Cleared when
// the hovered hex changes and by the click.
extern u8 gBridgeArmed;
// The hex last described by the hover information, -1 none, and the unit shown (0xFFFF none).
extern i16 gInfoHexX;
extern i16 gInfoHexY;
extern u16 gInfoUnitPlayer;
extern u16 gInfoUnitIndex;
// Unit information is on screen; the hovered hex shows an attack prediction cursor.
extern u8 gInfoUnitShown;
extern u8 gAttackPreviewShown;

// Enter function of modes 3, 4, 15 and 32; draw function of the map modes.
void EnterMainScreen();
bool DrawMainScreen();
// The frame, its open panels and all buttons, when gRedrawFrame asks for it.
void DrawScreenFrameIfNeeded();
bool DrawScreenFrame();
// Frames whose pieces and command bar were copied from their last drawing (for tests and
// benchmarks).
extern u32 gScreenFramesKept;
// Custom draw of the chat-recipient records: the recipient's flag.
void DrawPlayerFlagButton(i16 index);

// Enable tests of the command bar.
bool IsEmailGame();
bool HasUnitsToPlace();

// The map view's callbacks: left click, right click and hover.
void HandleMapClick();
void HandleMapRightClick();
void ShowHexInfo();
// The hex information line of a hex: its place name, or its terrain with the transports an
// airfield or a port offers the active player.
constexpr int kHexLineSize = 160;
void FormatHexLine(u16 x, u16 y, char* out, size_t size);
