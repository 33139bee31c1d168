// The army editors: the "Create Army" dialog (units added from the equipment list, deleted,
// renamed, given an organic transport, re-equipped, their strength, experience and arrival
// set), the "Choose Transport" dialog, and the unit experience and strength editor (mode 35).
// The list logic works on the units and the army list alone, so the dialogs only mirror it
// into their list boxes.
#pragma once
#include "base/Types.h"

struct HotspotRecord;
struct Unit;

// ---- The army list ----
// Empties every entry, then gives each player's units in use the entries from 0 on, in slot
// order (no list positions yet).
void RebuildArmyList();
// The unit slot on a line of a player's list box, -1 when no entry holds that line.
i16 ArmyUnitAtLine(i16 player, u8 auxiliary, i32 position);
// The line of a unit in its list box, -1 when it is not listed.
i32 ArmyLineOfUnit(i16 player, i16 slot);
// The lines of a player's list box.
i32 ArmyLineCount(i16 player, u8 auxiliary);
// A unit's line: its name, and its organic transport's name in brackets.
void ArmyLineText(const Unit* unit, char* out, i32 size);
// Gives every entry of the player that holds a unit its line, in entry order, in the list box
// its flag 0x4 chooses; sink (may be null) receives each line as it is placed.
using ArmyLineSink = void (*)(u8 auxiliary, const char* text);
void FillArmyLines(i16 player, ArmyLineSink sink);

// The values the dialog's edits give a unit.
struct ArmyUnitFields {
    i32 fullStrength;  // 1 .. 10
    i32 level;         // experience level 0 .. 5
    i32 arrival;       // turn 0 .. 255, 0 present at the start
    i32 x, y;          // the arrival hex, inside the map; read only when arrival is not 0
};
// The message for the first value outside its field's range, or null when all fit.
const char* ArmyFieldsFault(const ArmyUnitFields& fields);
// Stores checked values into a unit (the experience points follow the level).
void ApplyArmyFields(Unit* unit, const ArmyUnitFields& fields);
// The values a unit shows (x and y are 0 for a unit present at the start).
ArmyUnitFields ArmyFieldsOf(const Unit* unit);

// Adds a unit of the equipment as the next line of the player's list box: -1, with no line
// and no entry, when it cannot be created; else the new unit's slot, its full strength and
// level (with the experience points) set from the fields.
i16 ArmyAddUnit(i16 player, i16 equipment, u8 auxiliary, i32 fullStrength, i32 level);
// Deletes the unit on a line of the player's list box: the unit is destroyed and its entry
// emptied, then the lines below move up one. False when no entry holds that line.
bool ArmyDeleteLine(i16 player, u8 auxiliary, i32 position);
// Destroys every unit of the player and empties all the player's entries.
void ArmyDeleteAll(i16 player);
// A scenario-string name for a unit (at most 19 characters kept). False, changing nothing,
// for an empty text or when no scenario string slot is free.
bool ArmyRenameUnit(Unit* unit, const char* text);
// The unit's organic transport (0 none); the unit rides its own equipment afterwards.
void SetUnitTransport(Unit* unit, u16 organic);
// The unit becomes equipment id: base and current, the equipment's name unless it carries a
// name of its own, full fuel and ammunition; an organic transport it can no longer have goes.
bool ReplaceUnitEquipment(Unit* unit, i16 equipment);
// Experience level and the points that go with it (100 a level).
void SetUnitLevel(Unit* unit, i32 level);

// ---- The unit experience and strength editor (mode 35) ----
constexpr int kUnitEditRows = 12;
extern HotspotRecord UnitEditHotspots[];
enum : i16 {
    UEDIT_EXPERIENCE = 0,
    UEDIT_EXPERIENCE_UP = 12,
    UEDIT_EXPERIENCE_DOWN = 24,
    UEDIT_STRENGTH = 36,
    UEDIT_STRENGTH_UP = 48,
    UEDIT_STRENGTH_DOWN = 60,
    UEDIT_DEFAULT_EXPERIENCE = 72,
    UEDIT_DEFAULT_EXPERIENCE_UP = 73,
    UEDIT_DEFAULT_EXPERIENCE_DOWN = 74,
    UEDIT_DEFAULT_STRENGTH = 75,
    UEDIT_DEFAULT_STRENGTH_UP = 76,
    UEDIT_DEFAULT_STRENGTH_DOWN = 77,
    UEDIT_LIST_UP = 78,
    UEDIT_LIST_DOWN = 79,
    UEDIT_THUMB = 80,
    UEDIT_TRACK = 81,
    UEDIT_DONE = 82,
    UEDIT_NAME = 83,
    UEDIT_RECORDS = 95,
};
extern i16 gUnitEditTop;
// The unit on a row of the editor, null when the row lists no unit in use.
Unit* UnitEditRowUnit(i16 row);
// The steps of the editor's buttons, with their wraps.
u8 NextUnitLevel(u8 level);            // 5 -> 1
u8 PreviousUnitLevel(u8 level);        // 0 -> 5
u8 NextDefaultLevel(u8 level);         // 5 -> 0
u8 NextUnitStrength(u8 strength);      // 10 -> 1
u8 PreviousUnitStrength(u8 strength);  // 1 -> 10
// The player's default experience or strength, given to every unit of the player in use.
void SetDefaultExperience(i16 player, u8 level);
void SetDefaultStrength(i16 player, u8 strength);
// A new name from the editor's entry field: into the unit's own scenario string when it has
// one, else a new one (at most 20 characters kept). False, changing nothing, for an empty
// text or when no slot is free.
bool UnitEditRename(Unit* unit, const char* text);

// EnterUnitEdit and DrawUnitEdit, the mode's enter and draw functions: ui/ScreenActions.h.

// ---- The dialogs ----
void DoCreateArmyDialog();
void DoChooseTransportDialog(i16 unit);
