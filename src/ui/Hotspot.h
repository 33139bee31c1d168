// The hotspot framework: the button records of every screen, the hit test that turns mouse
// messages into their callbacks, the game-mode switch with the enter function of every mode,
// and the keyboard's accelerator table with its command handler.
#pragma once
#include <atomic>

#include "base/Types.h"
#include "platform/Window.h"
#include "ui/Modes.h"  // the values of gGameMode

namespace platform {
struct Accelerator;
}

extern i32 gGameMode;
extern i32 gPrevGameMode;

// Switches to a game mode (nothing when it is the current one): the whole screen is due, the
// cursor becomes the arrow, the tooltip goes, the mode's enter function runs, and with redraw
// the screen is drawn at once.
void SetGameMode(i32 mode, bool redraw);
// Returns from an overlay: the mode before it comes back and the overlay becomes the
// previous mode. Callers redraw themselves.
void RestorePrevGameMode();
// Runs the enter function of a mode (the main screen's for a mode outside 1..42).
void RunModeEnter(i32 mode);

// Hotspot record flags.
enum : u16 {
    HS_ENABLED = 0x0001,
    HS_LABEL = 0x0002,
    HS_VISIBLE = 0x0004,
    HS_CHECKED = 0x0008,
    HS_PRESSED = 0x0010,
    HS_GREYED = 0x0020,
    HS_BLINK_PHASE = 0x0040,
    HS_SHAPE_ONLY = 0x0080,
    HS_BLINK = 0x0100,
    HS_CAPTURE = 0x0200,
    HS_NO_HOVER = 0x0400,
    HS_CUSTOM_DRAW = 0x0800,
    HS_PRE_DRAW = 0x1000,
    HS_PRESS_ANIM = 0x2000,
    HS_FIRE_ON_PRESS = 0x4000,
    HS_END = 0x8000,
};

using HotspotProc = void (*)();
using HotspotDrawProc = void (*)(i16 index);

// One clickable or drawable area of a screen. Memory only: natural layout. Its shape is
// drawn with the hot spot at (x1, y1).
struct HotspotRecord {
    u16 flags;
    i16 x1, y1, x2, y2;  // inclusive
    i16 shape;           // button-shape index, -1 none
    i16 textId;          // interface text, -1 none
    u16 key;             // hot key character; nothing dispatches on it
    HotspotDrawProc preDraw;
    HotspotDrawProc customDraw;
    HotspotProc click;
    HotspotProc rightClick;
    HotspotProc hover;
};

// The current table and its records before the end record.
extern HotspotRecord* gHotspotTable;
extern i16 gHotspotCount;
// The record hit by the last scan, -1 none; callbacks read it.
extern i16 gActiveButton;
// The record the left button holds down, -1 none.
extern i16 gLastPressedButton;
// The mouse buttons as the window procedures last saw them. The helper thread reads the left
// one to time auto-repeat.
extern std::atomic<u32> gLeftButtonDown;
extern std::atomic<u32> gRightButtonDown;

// Makes a table (closed by an HS_END record) the current one; a record held down in the old
// table is let go. Installing the current table again changes nothing.
void SetHotspotTable(HotspotRecord* table);

// Synthetic scan codes beside the window messages.
enum : u32 { SCAN_AUTO_REPEAT = 1, SCAN_HIT_TEST = 2 };
// Hit-tests the current table at (x, y) and runs the hit record's callback for the message
// (mouse move, left down and up, right down, or a synthetic code). True when a callback took
// it (for the hit test: a record is there).
bool scanbuttons(u32 msg, i16 x, i16 y);
// Key releases with Alt: no record acts on them.
bool ScanHotKeys(u32 msg, u32 key);

// Record states of the current table, without redrawing unless said.
void ToggleButtonChecked(i32 index);  // redraws the record
void SetButtonEnabled(i32 index, bool on);
void SetTableButtonEnabled(HotspotRecord* table, i32 index, bool on);
void SetButtonVisible(i32 index, bool on);

// Accelerator table 138: the game's keys and their commands.
extern const platform::Accelerator kAcceleratorTable138[];
extern const int kAcceleratorTable138Count;
enum : u32 {
    CMD_NEXT_UNIT = 40008,
    CMD_ESCAPE = 40046,
    CMD_CHAT = 40019,
    CMD_QUIT = 40038,
    CMD_UP = 40042,
    CMD_DOWN = 40043,
    CMD_TURN_RIGHT = 40048,
    CMD_TURN_LEFT = 40049,
    CMD_EDIT_MODE = 40054,  // Ctrl+E: the edit mode from the start and hex-data screens
};
// The command of a key of table 138 (WM_COMMAND's low word).
void HandleAcceleratorCommand(u32 command);
