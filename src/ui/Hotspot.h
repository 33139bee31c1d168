// Game modes: the current screen and the one before the last switch.
#pragma once
#include "base/Types.h"
#include "platform/Window.h"
#include "ui/Modes.h"  // the values of gGameMode

extern i32 gGameMode;
extern i32 gPrevGameMode;

// Switches to a game mode (nothing when it is the current one); the previous one is kept.
void SetGameMode(i32 mode, bool redraw);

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
    u16 key;
    HotspotDrawProc preDraw;
    HotspotDrawProc customDraw;
    HotspotProc click;
    HotspotProc rightClick;
    HotspotProc hover;
};

// The current table and its records before the end record.
extern HotspotRecord* gHotspotTable;
extern i16 gHotspotCount;
// The record hit by the last scan, -1 none.
extern i16 gActiveButton;
// Makes a table (closed by an HS_END record) the current one.
void SetHotspotTable(HotspotRecord* table);

// Hit-tests the current table and runs the hit record's callbacks for a mouse message (or
// 1 auto-repeat, 2 hit test only); true when a record took it.
bool scanbuttons(u32 msg, i16 x, i16 y);
// Acts on no record; the window procedures call it for WM_SYSKEYUP.
bool ScanHotKeys(u32 msg, u32 key);
// The keyboard commands of the accelerator table.
void HandleAcceleratorCommand(u32 command);
// The accelerator table resource of its number and its entry count; null when none.
const platform::Accelerator* LoadAccelerators(i32 id, i32* count);
