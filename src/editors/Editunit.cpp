/*
 * Edits the units of a scenario in two ways: a dialog that builds each player's army, and a screen
 * that steps the level and strength of listed units. gArmyList carries the dialog: RebuildArmyList
 * gathers the units in use, FillArmyLines numbers them while filling two list boxes, and a
 * selected line is turned back into a unit through that number. RebuildArmyList must therefore run
 * before FillArmyLines, and the lookups by line work only after it. The screen maps a row through
 * gUnitEditTop and gRosterList to a unit, and a click finds its row from the index of the pressed
 * record. Both ways share gActivePlayer and write straight into gUnits and gScenario.
 */
#include "editors/Editunit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/Debug.h"
#include "editors/EditMenu.h"
#include "editors/EquipEditor.h"
#include "platform/MessageBox.h"
#include "screens/Deploy.h"  // the roster list the unit editor shows
#include "ui/Dialog.h"
#include "ui/Display.h"
#include "ui/Effects.h"
#include "ui/Hotspot.h"
#include "ui/MapObject.h"
#include "ui/Modal.h"
#include "ui/ScreenActions.h"
#include "ui/Text.h"
#include "world/Equip.h"
#include "world/Map.h"
#include "world/Mount.h"
#include "world/Move.h"
#include "world/Scenario.h"
#include "world/Strings.h"
#include "world/Unit.h"
#include "world/Upkeep.h"

namespace {

constexpr i32 kMaxFullStrength = 10;
constexpr i32 kMaxLevel = 5;
// The arrival turn is stored in a u8, so 255 is the largest value that survives the cast in
// ApplyArmyFields.
constexpr i32 kMaxArrivalTurn = 255;
// A level stands for this many experience points at its start: level 3 is stored with 300 points,
// level 5 with 500.
constexpr i32 kExperiencePerLevel = 100;
// A name typed in "Create Army" takes a string of 20 bytes; one typed in the unit editor 21.
constexpr i16 kArmyNameSize = 20;
constexpr i16 kUnitEditNameSize = 21;

bool PlayerValid(i16 player) { return player >= 0 && player < kMaxPlayers; }

// Returns null for a bad player, for a slot GetUnit does not give, and for a unit whose state is
// UNIT_FREE, so callers need a single null check before they touch the unit.
Unit* UnitInUse(i16 player, i16 slot) {
    Unit* u = PlayerValid(player) ? GetUnit(static_cast<u8>(player), slot) : nullptr;
    return u && u->state != UNIT_FREE ? u : nullptr;
}

// A heap text of at most n characters of text in a new scenario string of size bytes, or
// into the given slot when it is not -1. The slot, or -1 when none is free.
i16 StoreScenarioName(i16 slot, i16 size, const char* text) {
    // A negative slot asks for a new string; a slot of 0 or more is overwritten in place and uses
    // up no further slot.
    if (slot < 0) slot = AllocStringSlot(STR_SCENARIO, size);
    if (slot < 0) return -1;
    char name[kUnitEditNameSize + 1] = {};
    // snprintf cuts the text to size - 1 characters and ends it with a zero: 19 characters for a
    // size of 20, 20 for a size of 21. The size must not exceed the local buffer's 22 bytes.
    std::snprintf(name, static_cast<size_t>(size), "%s", text);
    return SetString(STR_SCENARIO, slot, name) ? slot : -1;
}

}  // namespace

// ---- The army list ----

void RebuildArmyList() {
    // Packs each player's units in use to the front of the list in slot order: with slots 0, 4 and
    // 7 in use, entries 0, 1 and 2 hold them. Only the unit is written here; the list box and the
    // line number of each entry are set later by FillArmyLines.
    ClearArmyList();
    for (i16 p = 0; p < kMaxPlayers; ++p) {
        int next = 0;
        for (i16 slot = 0; slot < kMaxUnits; ++slot)
            if (gUnits[p][slot].state != UNIT_FREE) gArmyList[p][next++].unit = slot;
    }
}

// The reverse of ArmyLineOfUnit. Core and auxiliary units are numbered separately, so a position
// names a unit only together with the auxiliary flag. Positions from kNoListPosition up are
// refused, so an entry that is on no line cannot be found by its marker value.
i16 ArmyUnitAtLine(i16 player, u8 auxiliary, i32 position) {
    if (!PlayerValid(player) || position < 0 || position >= kNoListPosition) return -1;
    for (const ArmyListEntry& e : gArmyList[player])
        if (e.unit != -1 && e.position == position && e.auxiliary == auxiliary) return e.unit;
    return -1;
}

i32 ArmyLineOfUnit(i16 player, i16 slot) {
    // Empty entries hold unit -1, so a negative slot must be turned away here or it would match
    // the first empty one.
    if (!PlayerValid(player) || slot < 0) return -1;
    for (const ArmyListEntry& e : gArmyList[player])
        if (e.unit == slot) return e.position == kNoListPosition ? -1 : e.position;
    return -1;
}

// Counts the entries that have a line in the given list. As lines are numbered from 0 without
// gaps, the result is also the number of the next free line, which is how ArmyAddUnit uses it.
i32 ArmyLineCount(i16 player, u8 auxiliary) {
    if (!PlayerValid(player)) return 0;
    i32 n = 0;
    for (const ArmyListEntry& e : gArmyList[player])
        if (e.unit != -1 && e.position != kNoListPosition && e.auxiliary == auxiliary) ++n;
    return n;
}

// Gives the unit's name, followed by its organic transport in square brackets when it has one. A
// null unit or a missing name gives a placeholder text, and a text too long for the buffer is cut.
void ArmyLineText(const Unit* unit, char* out, i32 size) {
    if (!out || size <= 0) return;
    const char* name = unit ? GetUnitName(unit) : nullptr;
    if (!name) name = "no unit name\n";
    const char* transport = unit && unit->organic != 0 ? GetEquipSlotName(unit, EQUIP_SLOT_ORGANIC) : nullptr;
    if (transport)
        std::snprintf(out, static_cast<size_t>(size), "%s [%s]", name, transport);
    else
        std::snprintf(out, static_cast<size_t>(size), "%s", name);
}

// Walks the army list once and deals its units into two separately numbered lists: core,
// auxiliary, core get positions 0, 0 and 1. The sink receives each line in that same order, so a
// list box that appends its lines ends up with indexes equal to the stored positions. A null sink
// just renumbers.
void FillArmyLines(i16 player, ArmyLineSink sink) {
    if (!PlayerValid(player)) return;
    u16 lines[2] = {0, 0};
    for (ArmyListEntry& e : gArmyList[player]) {
        const Unit* u = UnitInUse(player, e.unit);
        if (!u) {
            // An entry whose unit went is empty, so that no line can lead to it.
            e = ArmyListEntry{};
            continue;
        }
        // The unit's own flag decides the list, and the entry is brought into line with it on each
        // fill.
        const u8 aux = (u->flags & UNIT_AUXILIARY) ? 1 : 0;
        e.auxiliary = aux;
        e.position = lines[aux]++;
        if (sink) {
            // The text is a local buffer, valid for the sink only until its call returns.
            char text[kMaxStringLength + 40];
            ArmyLineText(u, text, sizeof text);
            sink(aux, text);
        }
    }
}

// Checks the fields in a fixed order and returns the message for the first one out of range, or
// null when all can be stored. The values are still 32-bit here, so a typed 300 is caught before
// it is narrowed to a byte.
const char* ArmyFieldsFault(const ArmyUnitFields& f) {
    if (f.fullStrength < 1 || f.fullStrength > kMaxFullStrength) return "Under Strength must be 1 to 10.";
    if (f.level < 0 || f.level > kMaxLevel) return "Exp Level must be 0 to 5.";
    if (f.arrival < 0 || f.arrival > kMaxArrivalTurn) return "Replacement Turn must be 0 to 255.";
    // An arrival of 0 means the unit has no arrival turn, and the hex is then not looked at. On a
    // map 40 wide, x may be 0 to 39.
    if (f.arrival != 0 && (f.x < 0 || f.x >= gGameMap.width || f.y < 0 || f.y >= gGameMap.height))
        return "The arrival hex must lie on the map.";
    return nullptr;
}

// All or nothing: the whole set is checked before the first write, so a refused value leaves the
// unit as it was. Just fullStrength is written, the current strength is not touched.
void ApplyArmyFields(Unit* unit, const ArmyUnitFields& f) {
    if (!unit || ArmyFieldsFault(f)) return;
    unit->fullStrength = static_cast<u8>(f.fullStrength);
    SetUnitLevel(unit, f.level);
    unit->arrival = static_cast<u8>(f.arrival);
    // Without an arrival turn the unit keeps its present hex; the zeros that TypedFields puts in x
    // and y must not overwrite it.
    if (f.arrival != 0) {
        unit->x = static_cast<u16>(f.x);
        unit->y = static_cast<u16>(f.y);
    }
}

// Null gives the values shown while no unit is selected: strength 10 and zeros. A unit without an
// arrival turn reports hex 0, 0 whatever its real position, which matches what TypedFields
// produces for it.
ArmyUnitFields ArmyFieldsOf(const Unit* unit) {
    if (!unit) return {kMaxFullStrength, 0, 0, 0, 0};
    const bool arrives = unit->arrival != 0;
    return {unit->fullStrength, unit->level, unit->arrival, arrives ? unit->x : 0, arrives ? unit->y : 0};
}

// Level and experience are set together so that they agree. The experience goes to the start of
// the level, so points above it are dropped: a unit with 250 points set to level 2 has 200. Values
// outside 0 to 5 are clamped.
void SetUnitLevel(Unit* unit, i32 level) {
    if (!unit) return;
    level = std::clamp(level, 0, kMaxLevel);
    unit->level = static_cast<u8>(level);
    unit->experience = static_cast<u16>(level * kExperiencePerLevel);
}

i16 ArmyAddUnit(i16 player, i16 equipment, u8 auxiliary, i32 fullStrength, i32 level) {
    if (!PlayerValid(player)) return -1;
    // The unit takes the line after the last one, and only once it exists.
    const i16 slot = CreateUnit(player, equipment, static_cast<i16>(ArmyLineCount(player, auxiliary)),
                                static_cast<i8>(auxiliary));
    if (slot < 0) return -1;
    Unit& u = gUnits[player][slot];
    u.fullStrength = static_cast<u8>(std::clamp(fullStrength, 1, kMaxFullStrength));
    SetUnitLevel(&u, level);
    return slot;
}

// Removes a line together with its unit. The entry's unit number is needed to destroy the unit, so
// the entry is cleared after that. False means that no unit is on the line and nothing changed.
bool ArmyDeleteLine(i16 player, u8 auxiliary, i32 position) {
    if (!PlayerValid(player) || position < 0 || position >= kNoListPosition) return false;
    ArmyListEntry* gone = nullptr;
    for (ArmyListEntry& e : gArmyList[player])
        if (e.unit != -1 && e.position == position && e.auxiliary == auxiliary) gone = &e;
    if (!gone) return false;
    // The unit on the removed line goes first, before the lines below it take its number.
    if (gActivePlayer == player && gActiveUnit == gone->unit) gActiveUnit = -1;
    if (Unit* u = UnitInUse(player, gone->unit)) DestroyUnit(u, 0);
    *gone = ArmyListEntry{};
    for (ArmyListEntry& e : gArmyList[player])
        if (e.unit != -1 && e.auxiliary == auxiliary && e.position != kNoListPosition &&
            e.position > position)
            --e.position;
    gActiveUnit = -1;
    return true;
}

// Destroys both core and auxiliary units of the player. The selection is dropped first, so
// gActiveUnit does not name a unit that is being destroyed.
void ArmyDeleteAll(i16 player) {
    if (!PlayerValid(player)) return;
    gActiveUnit = -1;
    for (Unit& u : gUnits[player])
        if (u.state != UNIT_FREE) DestroyUnit(&u, 0);
    for (ArmyListEntry& e : gArmyList[player]) e = ArmyListEntry{};
}

// Stores the text in a newly allocated scenario string, even when the unit already has one, and
// points the unit at it. At most 19 characters are kept. An empty text or a full string table
// returns false and leaves name and flags alone.
bool ArmyRenameUnit(Unit* unit, const char* text) {
    if (!unit || !text || !*text) return false;
    const i16 slot = StoreScenarioName(-1, kArmyNameSize, text);
    if (slot < 0) return false;
    unit->name = static_cast<u16>(slot);
    // The flags say which table the name index belongs to, so they must change together with it.
    unit->flags = (unit->flags | UNIT_SCENARIO_NAME) & ~UNIT_CUSTOM_NAME;
    return true;
}

// An organic value of 0 takes the transport away.
void SetUnitTransport(Unit* unit, u16 organic) {
    if (!unit) return;
    // A unit whose current equipment is its transport is riding in it. It is put back on its base
    // equipment, with the matching icon, before organic is overwritten; afterwards the comparison
    // would no longer recognise it. When base and transport are the same equipment there is
    // nothing to switch.
    if (unit->current == unit->organic && unit->current != unit->base) {
        unit->current = unit->base;
        ShowCurrentIcon(unit);
    }
    unit->organic = organic;
}

// Turns the unit into another type while keeping its slot, level, strength and arrival. Equipment
// 0 or below, an unknown id or a null unit returns false before anything is written. Fuel and
// ammunition are refilled to the new type's full amounts.
bool ReplaceUnitEquipment(Unit* unit, i16 equipment) {
    const EquipmentRecord* e = equipment > 0 ? GetEquipment(equipment) : nullptr;
    if (!unit || !e) return false;
    unit->base = unit->current = static_cast<u16>(equipment);
    unit->equipment = 0;
    // A name given to the unit stays; one taken from its equipment follows the new one.
    if (!(unit->flags & (UNIT_SCENARIO_NAME | UNIT_CUSTOM_NAME))) unit->name = e->name;
    unit->fuel = e->maxFuel;
    unit->ammo = FullAmmo(e);
    // The check receives just a player and a slot, so it can judge nothing but the stored unit; it
    // has to follow the writes to base and current above. A transport the new type may not have is
    // removed.
    if (unit->organic != 0 &&
        !CanHaveOrganicTransport(PlayerOfUnit(unit), static_cast<i16>(SlotOfUnit(unit))))
        unit->organic = 0;
    ShowCurrentIcon(unit);
    return true;
}

// ---- The unit experience and strength editor (mode 35) ----

i16 gUnitEditTop = 0;

namespace {

constexpr u8 kTextColour = 227;
constexpr u8 kShadowColour = 15;
constexpr i16 kBackgroundFrame = 4;
// The thumb's travel, equal to the top and bottom of the track record in the table below. The
// scroll bar calls all take this pair.
constexpr i16 kTrackTop = 105, kTrackBottom = 356;
// Text slot of the first row's name; the rows follow one by one, so row 3 is drawn in slot 212.
constexpr i16 kFirstNameSlot = 209;
constexpr i16 kExperienceTitleSlot = 206, kStrengthTitleSlot = 207;
constexpr i16 TEXT_EXPERIENCE = 253, TEXT_STRENGTH = 254;

// The scroll bar's measures, shared by the calls that set the thumb, answer a track click and drag
// the thumb. They depend on the roster's length, so PlaceUnitEditThumb passes them on every
// refresh.
i16 gUnitEditStep = 0, gUnitEditPositions = 0;

void EraseUnitEditButton(i16 record);
void DrawUnitEditButton(i16 record);
void UnitEditExperienceUp();
void UnitEditExperienceDown();
void UnitEditStrengthUp();
void UnitEditStrengthDown();
void UnitEditDefaultExperienceUp();
void UnitEditDefaultExperienceDown();
void UnitEditDefaultStrengthUp();
void UnitEditDefaultStrengthDown();
void UnitEditListUp();
void UnitEditListDown();
void UnitEditTrackClick();
void UnitEditDragThumb();
void UnitEditDone();
void UnitEditRenameRow();

// Number cells are visible but not enabled, so they take no clicks. HS_CUSTOM_DRAW is what makes
// DrawUnitEditButton write a number into them.
constexpr u16 kCellFlags = HS_VISIBLE | HS_CUSTOM_DRAW | HS_PRE_DRAW;
constexpr u16 kButtonFlags = HS_ENABLED | HS_VISIBLE | HS_PRE_DRAW;
constexpr u16 kRepeatFlags = kButtonFlags | HS_FIRE_ON_PRESS;

}  // namespace

// Right clicks reach no record of this screen: none of its buttons act on them.
#define UEDIT(flags, x1, y1, x2, y2, shape, click) \
    { flags, x1, y1, x2, y2, shape, -1, 0, EraseUnitEditButton, DrawUnitEditButton, click, nullptr, nullptr }
// Expands to twelve records of one column, 25 pixels apart: a first row at y 89 puts the last at
// 89 + 275 = 364. The records of a column stay adjacent, which lets a handler get the row by
// subtracting the column's first index.
#define ROWS(flags, x1, y1, x2, y2, shape, click)                                                     \
    UEDIT(flags, x1, y1, x2, y2, shape, click), UEDIT(flags, x1, y1 + 25, x2, y2 + 25, shape, click), \
        UEDIT(flags, x1, y1 + 50, x2, y2 + 50, shape, click),                                         \
        UEDIT(flags, x1, y1 + 75, x2, y2 + 75, shape, click),                                         \
        UEDIT(flags, x1, y1 + 100, x2, y2 + 100, shape, click),                                       \
        UEDIT(flags, x1, y1 + 125, x2, y2 + 125, shape, click),                                       \
        UEDIT(flags, x1, y1 + 150, x2, y2 + 150, shape, click),                                       \
        UEDIT(flags, x1, y1 + 175, x2, y2 + 175, shape, click),                                       \
        UEDIT(flags, x1, y1 + 200, x2, y2 + 200, shape, click),                                       \
        UEDIT(flags, x1, y1 + 225, x2, y2 + 225, shape, click),                                       \
        UEDIT(flags, x1, y1 + 250, x2, y2 + 250, shape, click),                                       \
        UEDIT(flags, x1, y1 + 275, x2, y2 + 275, shape, click)

// The order of the records must follow the UEDIT_ indexes, because handlers and drawing code find
// a record's purpose and row from its index alone. Moving a column here without moving its index
// would make its buttons act on other rows or values.
HotspotRecord UnitEditHotspots[] = {
    ROWS(kCellFlags, 390, 89, 408, 97, -1, nullptr),
    ROWS(kRepeatFlags, 365, 86, 389, 96, 231, UnitEditExperienceUp),
    ROWS(kRepeatFlags, 416, 86, 440, 96, 232, UnitEditExperienceDown),
    ROWS(kCellFlags, 481, 89, 499, 97, -1, nullptr),
    ROWS(kButtonFlags, 456, 86, 480, 96, 231, UnitEditStrengthUp),
    ROWS(kButtonFlags, 510, 86, 534, 96, 232, UnitEditStrengthDown),
    UEDIT(kCellFlags, 390, 401, 408, 409, -1, nullptr),
    UEDIT(kButtonFlags, 365, 398, 389, 408, 231, UnitEditDefaultExperienceUp),
    UEDIT(kButtonFlags, 416, 398, 440, 408, 232, UnitEditDefaultExperienceDown),
    UEDIT(kCellFlags, 481, 401, 499, 409, -1, nullptr),
    UEDIT(kButtonFlags, 456, 398, 480, 408, 231, UnitEditDefaultStrengthUp),
    UEDIT(kButtonFlags, 507, 398, 531, 408, 232, UnitEditDefaultStrengthDown),
    UEDIT(kRepeatFlags, 551, 80, 575, 104, 224, UnitEditListUp),
    UEDIT(kRepeatFlags, 551, 357, 575, 381, 225, UnitEditListDown),
    {kButtonFlags | HS_CAPTURE, 551, 105, 575, 129, 226, -1, 0, EraseUnitEditButton, DrawUnitEditButton,
     nullptr, nullptr, UnitEditDragThumb},
    {HS_ENABLED | HS_PRE_DRAW, 551, 105, 575, 356, -1, -1, 0, EraseUnitEditButton, DrawUnitEditButton,
     UnitEditTrackClick, nullptr, UnitEditDragThumb},
    UEDIT(kButtonFlags, 551, 430, 575, 454, 63, UnitEditDone),
    ROWS(HS_ENABLED | HS_VISIBLE, 77, 89, 342, 96, -1, UnitEditRenameRow),
    {HS_END, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};
#undef ROWS
#undef UEDIT
// Compares the number of records, plus the end mark, with the index list. It catches an added or
// lost record, but not two that were swapped.
static_assert(sizeof UnitEditHotspots / sizeof UnitEditHotspots[0] == UEDIT_RECORDS + 1);

// The one way from a screen row to a unit: with gUnitEditTop at 5, row 2 shows roster entry 7.
// Null for a row past the roster's end, for a unit no longer in use, and for the -1 that RowOf
// returns, so the click handlers need no row check of their own.
Unit* UnitEditRowUnit(i16 row) {
    if (row < 0 || row >= kUnitEditRows || !PlayerValid(gActivePlayer)) return nullptr;
    const i32 at = gUnitEditTop + row;
    if (at < 0 || at >= gRosterCount || at >= kPlaceListSize) return nullptr;
    return UnitInUse(gActivePlayer, static_cast<i16>(gRosterList[at].unit));
}

// Stepping up wraps from 5 to 1 and leaves out 0, which is reached by stepping down from 1.
u8 NextUnitLevel(u8 level) { return level >= kMaxLevel ? 1 : static_cast<u8>(level + 1); }
u8 PreviousUnitLevel(u8 level) {
    // Wraps from 0 to 5. A stored level above the limit also becomes 5.
    return level == 0 || level > kMaxLevel ? kMaxLevel : static_cast<u8>(level - 1);
}
// The default level, unlike a unit's own, wraps from 5 to 0.
u8 NextDefaultLevel(u8 level) { return level >= kMaxLevel ? 0 : static_cast<u8>(level + 1); }
// Strength runs in the ring 1 to 10 and does not give 0: up from 10 is 1, down from 1 is 10.
// Values outside the ring are brought back into it by either step.
u8 NextUnitStrength(u8 strength) { return strength >= kMaxFullStrength ? 1 : static_cast<u8>(strength + 1); }
u8 PreviousUnitStrength(u8 strength) {
    return strength <= 1 || strength > kMaxFullStrength ? kMaxFullStrength : static_cast<u8>(strength - 1);
}

// The new default is also applied at once to all of the player's units in use, replacing levels
// that were set one by one.
void SetDefaultExperience(i16 player, u8 level) {
    if (!PlayerValid(player)) return;
    gScenario.players[player].defaultExperience = level;
    for (Unit& u : gUnits[player])
        if (u.state != UNIT_FREE) SetUnitLevel(&u, level);
}

void SetDefaultStrength(i16 player, u8 strength) {
    if (!PlayerValid(player)) return;
    gScenario.players[player].defaultStrength = strength;
    // Current and full strength are set to the same value, so a changed default also restores
    // losses.
    for (Unit& u : gUnits[player])
        if (u.state != UNIT_FREE) u.strength = u.fullStrength = strength;
}

// A unit that already has a scenario string gets it rewritten in place, so repeated renaming takes
// no more slots. A unit named from another source, or with an index outside the table, gets a new
// slot. At most 20 characters are kept; on failure the unit is unchanged.
bool UnitEditRename(Unit* unit, const char* text) {
    if (!unit || !text || !*text) return false;
    const i16 own = (unit->flags & UNIT_SCENARIO_NAME) ? static_cast<i16>(unit->name) : -1;
    const i16 slot = StoreScenarioName(own < kStringSlots ? own : -1, kUnitEditNameSize, text);
    if (slot < 0) return false;
    unit->name = static_cast<u16>(slot);
    // The scenario string is the name now: a custom name would hide it.
    unit->flags = (unit->flags | UNIT_SCENARIO_NAME) & ~UNIT_CUSTOM_NAME;
    return true;
}

namespace {

// The pause and text entry modes lie on top of this screen, so coming back from them must not
// reset it.
bool ReturningFromOverlay() { return gPrevGameMode == MODE_PAUSE || gPrevGameMode == MODE_ENTRY_FIELD; }

void DrawUnitEditNames() {
    for (i16 row = 0; row < kUnitEditRows; ++row) {
        const Unit* u = UnitEditRowUnit(row);
        const char* name = u ? GetUnitName(u) : nullptr;
        if (name)
            DrawTextSlot(static_cast<i16>(kFirstNameSlot + row), kShadowColour, kTextColour, "%s", name);
        else
            ClearTextSlot(static_cast<i16>(kFirstNameSlot + row));
    }
}

void PlaceUnitEditThumb() {
    ScrollBarSetThumb(&gUnitEditStep, &gUnitEditPositions, static_cast<i16>(gRosterCount), kUnitEditRows,
                      kTrackTop, kTrackBottom, UEDIT_THUMB, gUnitEditTop, static_cast<i16>(gRosterCount));
}

// The last page is the lowest the list may go: 20 units in twelve rows allow a top of 0 to 8. A
// roster shorter than a page always gives 0.
void ClampUnitEditTop() {
    const i32 most = std::max<i32>(0, gRosterCount - kUnitEditRows);
    gUnitEditTop = static_cast<i16>(std::clamp<i32>(gUnitEditTop, 0, most));
}

// The rows' buttons show only beside a unit.
void ShowUnitEditRows() {
    for (i16 row = 0; row < kUnitEditRows; ++row) {
        const bool listed = UnitEditRowUnit(row) != nullptr;
        for (i16 first : {UEDIT_EXPERIENCE, UEDIT_EXPERIENCE_UP, UEDIT_EXPERIENCE_DOWN, UEDIT_STRENGTH,
                          UEDIT_STRENGTH_UP, UEDIT_STRENGTH_DOWN, UEDIT_NAME}) {
            HotspotRecord& r = UnitEditHotspots[first + row];
            // The number cells are only shown or hidden. Setting HS_ENABLED on them too would make
            // them clickable.
            const u16 on = first == UEDIT_EXPERIENCE || first == UEDIT_STRENGTH
                               ? u16{HS_VISIBLE}
                               : u16{HS_VISIBLE | HS_ENABLED};
            r.flags = listed ? static_cast<u16>(r.flags | on) : static_cast<u16>(r.flags & ~on);
        }
    }
}

// Brings the screen in line with gUnitEditTop and the roster. The row flags are set first, because
// the redraw of the buttons depends on them. The buttons are redrawn only while this screen's
// table is the installed one.
void RefreshUnitEditList() {
    ShowUnitEditRows();
    DrawUnitEditNames();
    PlaceUnitEditThumb();
    if (gHotspotTable == UnitEditHotspots) RedrawButtons();
    InvalidateScreen();
}

// Turns a record index into a row of the column that starts at first: the fourth record of the
// column gives 3. A record of another column gives -1.
i16 RowOf(i16 record, i16 first) {
    const i16 row = static_cast<i16>(record - first);
    return row >= 0 && row < kUnitEditRows ? row : static_cast<i16>(-1);
}

// Erases by copying the record's rectangle out of the background frame, so a new number is not
// drawn over the old one.
void EraseUnitEditButton(i16 record) {
    if (record < 0 || record >= UEDIT_RECORDS) return;
    const HotspotRecord& r = UnitEditHotspots[record];
    DrawShapeInBox(r.x1, r.y1, r.x2, r.y2, kBackgroundFrame, &gEditScenShapes);
}

// The dark copy, one pixel right and down, is drawn first so that the light digits lie on top of
// it.
void DrawCellNumber(const HotspotRecord& r, i32 value) {
    SetTextColor(kShadowColour);
    DrawTextCentered(r.x1 + 1, r.y1 + 1, r.x2 + 1, r.y2 + 1, &gScreenBuffer, "%d", value);
    SetTextColor(kTextColour);
    DrawTextCentered(r.x1, r.y1, r.x2, r.y2, &gScreenBuffer, "%d", value);
}

// Called for all records of the table, but just the number cells have something to draw here. The
// column is found by testing the index against each range. Strength cells show fullStrength, the
// value the arrows step from.
void DrawUnitEditButton(i16 record) {
    if (record < 0 || record >= UEDIT_RECORDS) return;
    const HotspotRecord& r = UnitEditHotspots[record];
    if (!(r.flags & HS_CUSTOM_DRAW)) return;
    if (const i16 row = RowOf(record, UEDIT_EXPERIENCE); row >= 0) {
        if (const Unit* u = UnitEditRowUnit(row)) DrawCellNumber(r, u->level);
    } else if (const i16 srow = RowOf(record, UEDIT_STRENGTH); srow >= 0) {
        if (const Unit* u = UnitEditRowUnit(srow)) DrawCellNumber(r, u->fullStrength);
    } else if (PlayerValid(gActivePlayer)) {
        const ScenarioPlayer& sp = gScenario.players[gActivePlayer];
        if (record == UEDIT_DEFAULT_EXPERIENCE) DrawCellNumber(r, sp.defaultExperience);
        if (record == UEDIT_DEFAULT_STRENGTH) DrawCellNumber(r, sp.defaultStrength);
    }
}

void RedrawCell(i16 record) {
    RedrawButton(record);
    InvalidateScreen();
}

// gActiveButton is the arrow that was pressed. Its row leads to the unit and also to the number
// cell of the same row, which is the one that must be redrawn.
void UnitEditExperienceUp() {
    const i16 row = RowOf(gActiveButton, UEDIT_EXPERIENCE_UP);
    Unit* u = UnitEditRowUnit(row);
    if (!u) return;
    SetUnitLevel(u, NextUnitLevel(u->level));
    RedrawCell(static_cast<i16>(UEDIT_EXPERIENCE + row));
}

void UnitEditExperienceDown() {
    const i16 row = RowOf(gActiveButton, UEDIT_EXPERIENCE_DOWN);
    Unit* u = UnitEditRowUnit(row);
    if (!u) return;
    SetUnitLevel(u, PreviousUnitLevel(u->level));
    RedrawCell(static_cast<i16>(UEDIT_EXPERIENCE + row));
}

void UnitEditStrengthUp() {
    const i16 row = RowOf(gActiveButton, UEDIT_STRENGTH_UP);
    Unit* u = UnitEditRowUnit(row);
    if (!u) return;
    // The current strength follows the full strength, so stepping a damaged unit also brings it to
    // the number shown.
    u->strength = u->fullStrength = NextUnitStrength(u->fullStrength);
    RedrawCell(static_cast<i16>(UEDIT_STRENGTH + row));
}

void UnitEditStrengthDown() {
    const i16 row = RowOf(gActiveButton, UEDIT_STRENGTH_DOWN);
    Unit* u = UnitEditRowUnit(row);
    if (!u) return;
    u->strength = u->fullStrength = PreviousUnitStrength(u->fullStrength);
    RedrawCell(static_cast<i16>(UEDIT_STRENGTH + row));
}

// A changed default rewrites all units of the player, so each listed number is redrawn along with
// the two defaults.
void RedrawUnitEditCells() {
    for (i16 row = 0; row < kUnitEditRows; ++row) {
        RedrawButton(static_cast<i16>(UEDIT_EXPERIENCE + row));
        RedrawButton(static_cast<i16>(UEDIT_STRENGTH + row));
    }
    RedrawButton(UEDIT_DEFAULT_EXPERIENCE);
    RedrawButton(UEDIT_DEFAULT_STRENGTH);
    InvalidateScreen();
}

void UnitEditDefaultExperienceUp() {
    if (!PlayerValid(gActivePlayer)) return;
    SetDefaultExperience(gActivePlayer, NextDefaultLevel(gScenario.players[gActivePlayer].defaultExperience));
    RedrawUnitEditCells();
}

void UnitEditDefaultExperienceDown() {
    if (!PlayerValid(gActivePlayer)) return;
    SetDefaultExperience(gActivePlayer,
                         PreviousUnitLevel(gScenario.players[gActivePlayer].defaultExperience));
    RedrawUnitEditCells();
}

void UnitEditDefaultStrengthUp() {
    if (!PlayerValid(gActivePlayer)) return;
    SetDefaultStrength(gActivePlayer, NextUnitStrength(gScenario.players[gActivePlayer].defaultStrength));
    RedrawUnitEditCells();
}

void UnitEditDefaultStrengthDown() {
    if (!PlayerValid(gActivePlayer)) return;
    SetDefaultStrength(gActivePlayer, PreviousUnitStrength(gScenario.players[gActivePlayer].defaultStrength));
    RedrawUnitEditCells();
}

// Refreshes even when the list is already at the top; EnterUnitEdit makes use of this for its
// first display.
void UnitEditListUp() {
    if (gUnitEditTop > 0) --gUnitEditTop;
    RefreshUnitEditList();
}

void UnitEditListDown() {
    // Stops once the last unit stands on the bottom row.
    if (gUnitEditTop + kUnitEditRows < gRosterCount) ++gUnitEditTop;
    RefreshUnitEditList();
}

void UnitEditTrackClick() {
    gUnitEditTop = ScrollBarTrackClick(&gUnitEditStep, &gUnitEditPositions, static_cast<i16>(gRosterCount),
                                       kUnitEditRows, kTrackTop, kTrackBottom, 0, UEDIT_THUMB, 1);
    // The new top comes from the thumb's position, so it is limited to the last page before rows
    // are looked up with it.
    ClampUnitEditTop();
    RefreshUnitEditList();
}

void UnitEditDragThumb() {
    // Movement without the left button held must not scroll the list.
    if (!gLeftButtonDown) return;
    ScrollBarDragThumb(&gUnitEditTop, &gUnitEditStep, &gUnitEditPositions, static_cast<i16>(gRosterCount),
                       kUnitEditRows, kTrackTop, kTrackBottom, UEDIT_THUMB, 1);
    ClampUnitEditTop();
    RefreshUnitEditList();
}

void UnitEditDone() { SetGameMode(MODE_HEX_DATA_EDITOR, true); }

// The row being renamed, -1 outside text entry. The prompt callback receives nothing but the text,
// so it learns from here which text slot to draw in.
i16 gRenameRow = -1;

void DrawRenamePrompt(char* text) {
    if (gRenameRow < 0) return;
    const i16 slot = static_cast<i16>(kFirstNameSlot + gRenameRow);
    DrawTextSlotWithCaret(slot, "%s", text ? text : "");
}

// Edits the name in place on the clicked row. The entry allows 20 characters, which with the final
// zero fill the 21 bytes UnitEditRename stores. A cancelled or empty entry keeps the old name, and
// the message box appears only when a real text could not be stored.
void UnitEditRenameRow() {
    const i16 row = RowOf(gActiveButton, UEDIT_NAME);
    Unit* u = UnitEditRowUnit(row);
    if (!u) return;
    gRenameRow = row;
    const char* name = GetUnitName(u);
    const bool ran = EditTextField(kUnitEditNameSize - 1, 0, name ? name : "", DrawRenamePrompt);
    // Reset before the result is looked at, so that it is cleared on the early return as well.
    gRenameRow = -1;
    if (!ran) return;
    if (!gEditCancelled && gEditText[0] && !UnitEditRename(u, gEditText))
        platform::ShowMessageBox("No free name is left in this scenario: the unit keeps its name.", "Error",
                                 platform::MB_OK);
    ReplayDeferredClick();
    InvalidateScreen(true);
}

}  // namespace

// The table is installed on each entry, since another screen may have replaced it. Roster and
// scroll position are set up only on a fresh entry, so they survive a pause or a text entry.
void EnterUnitEdit() {
    SetHotspotTable(UnitEditHotspots);
    if (ReturningFromOverlay()) return;
    BuildRosterList();
    // Starting at 1 and then scrolling up once ends at top 0 with the whole list refreshed.
    gUnitEditTop = 1;
    UnitEditListUp();
}

// Does its work only when a redraw was requested. If the background cannot be drawn it returns
// false with gRedrawFrame still set, so the request is not lost.
bool DrawUnitEdit() {
    if (!gRedrawFrame) return true;
    if (!DrawShape(&gScreenBuffer, &gEditScenShapes, kBackgroundFrame, 0, 0)) return false;
    gRedrawFrame = 0;
    // The row flags must be current before the buttons are drawn, or arrows would appear beside
    // empty rows.
    ShowUnitEditRows();
    DrawButtons(UnitEditHotspots);
    DrawUnitEditNames();
    const char* experience = GetString(STR_GUI, TEXT_EXPERIENCE);
    const char* strength = GetString(STR_GUI, TEXT_STRENGTH);
    DrawTextSlot(kExperienceTitleSlot, kShadowColour, kTextColour, "%s", experience ? experience : "");
    DrawTextSlot(kStrengthTitleSlot, kShadowColour, kTextColour, "%s", strength ? strength : "");
    return true;
}

// ---- The dialogs ----

namespace {

// "Create Army" (116) and "Choose Transport" (121).
enum : u16 {
    IDD_CREATE_ARMY = 116,
    IDD_CHOOSE_TRANSPORT = 121,
    IDC_ARMY_EQUIPMENT = 1015,
    IDC_ARMY_NATIONALITY = 1017,
    IDC_ARMY_CLASS = 1019,
    IDC_ARMY_QUIT = 1056,
    IDC_ARMY_AUX_LIST = 1101,
    IDC_ARMY_LIST = 1102,
    IDC_ARMY_ADD = 1104,
    IDC_ARMY_DELETE = 1105,
    IDC_ARMY_UP = 1106,
    IDC_ARMY_DOWN = 1107,
    IDC_ARMY_ALLIED = 1108,
    IDC_ARMY_AUX_MODE = 1109,
    IDC_ARMY_DELETE_TRANSPORT = 1110,
    IDC_ARMY_DELETE_ARMY = 1111,
    IDC_ARMY_ADD_TRANSPORT = 1112,
    IDC_ARMY_RENAME = 1113,
    IDC_ARMY_COPY = 1114,
    IDC_ARMY_REPLACE = 1115,
    IDC_ARMY_TRANSPORT_NAME = 1137,
    IDC_ARMY_ARRIVAL = 1140,
    IDC_ARMY_Y = 1142,
    IDC_ARMY_STRENGTH = 1143,
    IDC_ARMY_X = 1144,
    IDC_ARMY_LEVEL = 1145,
    // The four player ids are consecutive: CreateArmyProc gets the player by subtracting this one,
    // so 3002 is player 2 counted from 0.
    IDC_ARMY_PLAYER1 = 3000,
    IDC_ARMY_PLAYER4 = 3003,
    // The same number as the QUIT button of the other dialog. Each dialog has its own procedure,
    // so the two do not meet.
    IDC_TRANSPORT_OK = 1056,
    IDC_TRANSPORT_CANCEL = 1136,
    IDC_LABEL = 0xFFFF,  // labels no one addresses
};

using K = DialogControlKind;
constexpr u16 kGroupStart = kDialogGroupStart;

// The four numbers after the kind are the control's left, top, right and bottom. The first player
// button starts the radio group, and its three followers must stay directly behind it in id order.
const DialogControl kCreateArmyControls[] = {
    {IDC_LABEL, K::Group, 4, 2, 346, 34, "Player", -1, 0, 0},
    {IDC_ARMY_PLAYER1, K::Radio, 12, 16, 92, 28, "Player 1", -1, 0, kGroupStart},
    {3001, K::Radio, 96, 16, 176, 28, "Player 2", -1, 0, 0},
    {3002, K::Radio, 180, 16, 260, 28, "Player 3", -1, 0, 0},
    {IDC_ARMY_PLAYER4, K::Radio, 264, 16, 342, 28, "Player 4", -1, 0, 0},
    {IDC_ARMY_ALLIED, K::Check, 358, 6, 480, 18, "Allied Army", -1, 0, 0},
    {IDC_ARMY_AUX_MODE, K::Check, 358, 22, 480, 34, "Auxillary Units", -1, 0, 0},
    {IDC_LABEL, K::Static, 4, 42, 200, 52, "Core units", -1, 0, 0},
    {IDC_ARMY_LIST, K::List, 4, 54, 300, 222, "", -1, 0, 0},
    {IDC_LABEL, K::Static, 4, 230, 200, 240, "Auxiliary units", -1, 0, 0},
    {IDC_ARMY_AUX_LIST, K::List, 4, 242, 300, 404, "", -1, 0, 0},
    {IDC_LABEL, K::Static, 312, 42, 420, 52, "Equipment", -1, 0, 0},
    {IDC_ARMY_EQUIPMENT, K::Combo, 312, 54, 616, 68, "", -1, 0, 0},
    {IDC_LABEL, K::Static, 312, 76, 460, 86, "Show Nationality", -1, 0, 0},
    {IDC_ARMY_NATIONALITY, K::Combo, 312, 88, 460, 102, "", -1, 0, 0},
    {IDC_LABEL, K::Static, 468, 76, 616, 86, "Show Equipment Type", -1, 0, 0},
    {IDC_ARMY_CLASS, K::Combo, 468, 88, 616, 102, "", -1, 0, 0},
    {IDC_ARMY_ADD, K::Button, 312, 112, 384, 130, "Add", -1, 0, 0},
    {IDC_ARMY_DELETE, K::Button, 388, 112, 460, 130, "Delete", -1, 0, 0},
    {IDC_ARMY_REPLACE, K::Button, 464, 112, 538, 130, "Replace", -1, 0, 0},
    {IDC_ARMY_COPY, K::Button, 542, 112, 616, 130, "Copy Unit", -1, 0, 0},
    {IDC_ARMY_UP, K::Button, 312, 136, 384, 154, "Up", -1, 0, 0},
    {IDC_ARMY_DOWN, K::Button, 388, 136, 460, 154, "Down", -1, 0, 0},
    {IDC_ARMY_RENAME, K::Button, 464, 136, 538, 154, "Rename Unit", -1, 0, 0},
    {IDC_ARMY_DELETE_ARMY, K::Button, 542, 136, 616, 154, "Delete Army", -1, 0, 0},
    {IDC_LABEL, K::Group, 312, 164, 616, 320, "Selected unit", -1, 0, 0},
    {IDC_LABEL, K::Static, 322, 182, 470, 192, "Under Strength", -1, 0, 0},
    {IDC_ARMY_STRENGTH, K::Number, 480, 180, 530, 194, "", -1, 3, 0},
    {IDC_LABEL, K::Static, 322, 202, 470, 212, "Exp Level", -1, 0, 0},
    {IDC_ARMY_LEVEL, K::Number, 480, 200, 530, 214, "", -1, 3, 0},
    {IDC_LABEL, K::Static, 322, 222, 470, 232, "Replacement Turn", -1, 0, 0},
    {IDC_ARMY_ARRIVAL, K::Number, 480, 220, 530, 234, "", -1, 3, 0},
    {IDC_LABEL, K::Static, 322, 242, 340, 252, "X", -1, 0, 0},
    {IDC_ARMY_X, K::Number, 344, 240, 394, 254, "", -1, 3, 0},
    {IDC_LABEL, K::Static, 410, 242, 428, 252, "Y", -1, 0, 0},
    {IDC_ARMY_Y, K::Number, 432, 240, 482, 254, "", -1, 3, 0},
    {IDC_LABEL, K::Static, 322, 264, 420, 274, "Name Of Transport", -1, 0, 0},
    {IDC_ARMY_TRANSPORT_NAME, K::Static, 428, 264, 610, 274, "None ", -1, 0, 0},
    {IDC_ARMY_ADD_TRANSPORT, K::Button, 322, 288, 462, 306, "Add Transport", -1, 0, 0},
    {IDC_ARMY_DELETE_TRANSPORT, K::Button, 468, 288, 608, 306, "Delete Transport", -1, 0, 0},
    {IDC_ARMY_QUIT, K::CancelButton, 536, 384, 616, 404, "QUIT", -1, 0, 0},
};

const DialogTemplate kCreateArmyDialog = {IDD_CREATE_ARMY,
                                          "Create Army",
                                          620,
                                          410,
                                          kCreateArmyControls,
                                          sizeof kCreateArmyControls / sizeof kCreateArmyControls[0]};

// The two combos carry the same ids as in the army dialog, so that helpers which take no control,
// such as RefillEquipment, work for either dialog.
const DialogControl kChooseTransportControls[] = {
    {IDC_LABEL, K::Static, 8, 6, 300, 16, "Transport", -1, 0, 0},
    {IDC_ARMY_EQUIPMENT, K::Combo, 8, 18, 300, 32, "", -1, 0, 0},
    {IDC_LABEL, K::Static, 8, 42, 300, 52, "Show Nationality", -1, 0, 0},
    {IDC_ARMY_NATIONALITY, K::Combo, 8, 54, 300, 68, "", -1, 0, 0},
    {IDC_TRANSPORT_OK, K::DefaultButton, 130, 84, 210, 104, "OK", -1, 0, 0},
    {IDC_TRANSPORT_CANCEL, K::CancelButton, 220, 84, 300, 104, "Cancel", -1, 0, 0},
};

const DialogTemplate kChooseTransportDialog = {
    IDD_CHOOSE_TRANSPORT,
    "Choose Transport",
    308,
    110,
    kChooseTransportControls,
    sizeof kChooseTransportControls / sizeof kChooseTransportControls[0]};

// Which list the buttons act on: 0 core, 1 auxiliary. The check box sets it, and so does using one
// of the list boxes.
u8 gArmyAuxMode = 0;
i16 gChosenTransport = 0;

u16 CurrentListId() { return gArmyAuxMode ? IDC_ARMY_AUX_LIST : IDC_ARMY_LIST; }

// The selected line of the current list, or LB_ERR when none is selected. It equals the position
// kept in gArmyList.
i32 CurrentLine() { return SendDlgItemMessage(CurrentListId(), LB_GETCURSEL, 0, 0); }

// The unit whose values stand in the edit fields; null when nothing is selected or the unit has
// since been destroyed.
Unit* ShownUnit() { return PlayerValid(gActivePlayer) ? UnitInUse(gActivePlayer, gActiveUnit) : nullptr; }

void ShowError(const char* text) { platform::ShowMessageBox(text, "Error", platform::MB_OK); }

// The id on a line of combo 1015, 0 when the line is outside the list.
i16 EquipmentOnLine(i32 line) {
    return line >= 0 && line < gNumDialog ? static_cast<i16>(gDialogEquipIds[line]) : static_cast<i16>(0);
}

// Refills combo 1015 from the filters and selects its entry `line` (the last when it is
// shorter); equipIx follows the selection, and an empty list leaves none.
void RefillEquipment(i32 line) {
    FillEquipmentList();
    if (gNumDialog <= 0) {
        equipIx = 0;
        return;
    }
    line = std::min<i32>(line, gNumDialog - 1);
    SendDlgItemMessage(IDC_ARMY_EQUIPMENT, CB_SETCURSEL, static_cast<uint32_t>(line), 0);
    equipIx = EquipmentOnLine(line);
}

// Kept apart from the number fields because the transport buttons change just this text, and
// numbers typed but not yet read back should remain.
void ShowTransportName(const Unit* u) {
    const char* name = u && u->organic != 0 ? GetEquipSlotName(u, EQUIP_SLOT_ORGANIC) : nullptr;
    SetDlgItemText(IDC_ARMY_TRANSPORT_NAME, name ? name : "None ");
}

void ShowUnitFields(const Unit* u) {
    const ArmyUnitFields f = ArmyFieldsOf(u);
    SetDlgItemInt(IDC_ARMY_STRENGTH, f.fullStrength, true);
    SetDlgItemInt(IDC_ARMY_LEVEL, f.level, true);
    SetDlgItemInt(IDC_ARMY_ARRIVAL, f.arrival, true);
    SetDlgItemInt(IDC_ARMY_X, f.x, true);
    SetDlgItemInt(IDC_ARMY_Y, f.y, true);
    ShowTransportName(u);
}

// The edits as numbers; a field that holds none reads as a value outside every range.
ArmyUnitFields TypedFields() {
    auto read = [](u16 id) {
        bool ok = false;
        const i32 v = GetDlgItemInt(id, &ok, true);
        return ok ? v : -1;
    };
    ArmyUnitFields f{read(IDC_ARMY_STRENGTH), read(IDC_ARMY_LEVEL), read(IDC_ARMY_ARRIVAL), 0, 0};
    // The hex is read only when an arrival turn was typed, so blank X and Y fields raise no
    // message for a unit without one.
    if (f.arrival != 0) {
        f.x = read(IDC_ARMY_X);
        f.y = read(IDC_ARMY_Y);
    }
    return f;
}

// The edits into the shown unit; false, with the message shown and the unit unchanged, when
// a value lies outside its field's range.
bool ReadBackShownUnit() {
    Unit* u = ShownUnit();
    // With no unit shown there is nothing that could be refused; returning true lets the dialog
    // close.
    if (!u) return true;
    const ArmyUnitFields f = TypedFields();
    if (const char* fault = ArmyFieldsFault(f)) {
        ShowError(fault);
        return false;
    }
    ApplyArmyFields(u, f);
    return true;
}

void AddLineToList(u8 auxiliary, const char* text) {
    SendDlgItemMessage(auxiliary ? IDC_ARMY_AUX_LIST : IDC_ARMY_LIST, LB_ADDSTRING, 0,
                       reinterpret_cast<intptr_t>(text));
}

// Both list boxes from the army list; the shown unit's line is selected again.
void RefillArmyLists() {
    SendDlgItemMessage(IDC_ARMY_LIST, LB_RESETCONTENT, 0, 0);
    SendDlgItemMessage(IDC_ARMY_AUX_LIST, LB_RESETCONTENT, 0, 0);
    if (!PlayerValid(gActivePlayer)) return;
    FillArmyLines(gActivePlayer, AddLineToList);
    const i32 line = ArmyLineOfUnit(gActivePlayer, gActiveUnit);
    if (line >= 0) SendDlgItemMessage(CurrentListId(), LB_SETCURSEL, static_cast<uint32_t>(line), 0);
}

// Sets the mode and its check box together, so that the box tells the truth when the mode changes
// through a click in a list.
void SetAuxMode(u8 on) {
    gArmyAuxMode = on;
    CheckDlgButton(IDC_ARMY_AUX_MODE, on ? BST_CHECKED : BST_UNCHECKED);
}

// Each player button is named after the player's first country. Country 0, or one outside the name
// table, shows as "None".
void ShowPlayerCaptions() {
    for (i16 p = 0; p < kMaxPlayers; ++p) {
        const u8 country = gScenario.players[p].country[0];
        char caption[40];
        std::snprintf(caption, sizeof caption, "%s",
                      country != 0 && country < kNumCountries ? gNationNames[country] : "None");
        SetDlgItemText(static_cast<u16>(IDC_ARMY_PLAYER1 + p), caption);
    }
}

// The order matters: a valid player is needed before the lists are filled, the filters before the
// equipment is listed, and RebuildArmyList before RefillArmyLists, which walks what it gathered.
// Clearing gActiveUnit first means that no line is selected at the start.
void InitCreateArmy() {
    gActiveUnit = -1;
    if (!PlayerValid(gActivePlayer)) gActivePlayer = 0;
    SetAuxMode(0);
    // The filter combos open on "All": the filters are off to match.
    SetNationalityFilter(0);
    SetClassFilter(0);
    FillNationalityCombo();
    FillClassFilterCombo();
    SendDlgItemMessage(IDC_ARMY_NATIONALITY, CB_SETCURSEL, 0, 0);
    SendDlgItemMessage(IDC_ARMY_CLASS, CB_SETCURSEL, 0, 0);
    RefillEquipment(1);
    RebuildArmyList();
    RefillArmyLists();
    ShowPlayerCaptions();
    CheckRadioButton(IDC_ARMY_PLAYER1, IDC_ARMY_PLAYER4, static_cast<u16>(IDC_ARMY_PLAYER1 + gActivePlayer));
    ShowUnitFields(nullptr);
}

// A notification from either box makes that box the current one, before CurrentLine and the lookup
// below depend on it.
void ArmyListNotified(u16 id, u16 code) {
    SetAuxMode(id == IDC_ARMY_AUX_LIST ? 1 : 0);
    if (code == LBN_SELCHANGE) {
        // What was typed still belongs to the unit shown so far, so it is stored before
        // gActiveUnit moves on. A value out of range is reported and not stored, and the new
        // selection goes ahead.
        ReadBackShownUnit();
        gActiveUnit = ArmyUnitAtLine(gActivePlayer, gArmyAuxMode, CurrentLine());
        ShowUnitFields(ShownUnit());
    } else if (code == LBN_DBLCLK && id == IDC_ARMY_LIST) {
        if (Unit* u = ShownUnit()) OpenUnitPanel(u);
    }
}

// The new unit takes the typed strength and level but no arrival turn; with arrival 0 the typed
// turn and hex play no part in the check. Its text is appended to the box, which matches the
// position after the last line that ArmyAddUnit gives it.
void ArmyAdd() {
    const ArmyUnitFields typed = TypedFields();
    const ArmyUnitFields f{typed.fullStrength, typed.level, 0, 0, 0};
    if (const char* fault = ArmyFieldsFault(f)) {
        ShowError(fault);
        return;
    }
    const i16 slot = ArmyAddUnit(gActivePlayer, equipIx, gArmyAuxMode, f.fullStrength, f.level);
    if (slot < 0) return;
    char text[kMaxStringLength + 40];
    ArmyLineText(&gUnits[gActivePlayer][slot], text, sizeof text);
    AddLineToList(gArmyAuxMode, text);
}

// The same index is removed from the box and from the army list, whose later positions move up as
// the box's lines do. Clearing the selection afterwards stops the old edit fields from being read
// back into another unit.
void ArmyDelete() {
    const i32 line = CurrentLine();
    if (line == LB_ERR) return;
    SendDlgItemMessage(CurrentListId(), LB_DELETESTRING, static_cast<uint32_t>(line), 0);
    ArmyDeleteLine(gActivePlayer, gArmyAuxMode, line);
    gActiveUnit = -1;
    ShowUnitFields(nullptr);
}

void ArmyDeleteArmy() {
    ArmyDeleteAll(gActivePlayer);
    SendDlgItemMessage(IDC_ARMY_LIST, LB_RESETCONTENT, 0, 0);
    SendDlgItemMessage(IDC_ARMY_AUX_LIST, LB_RESETCONTENT, 0, 0);
    ShowUnitFields(nullptr);
}

// The unit of the selected line of the current list, or null with the message shown.
Unit* SelectedUnitOrComplain() {
    Unit* u = CurrentLine() != LB_ERR ? ShownUnit() : nullptr;
    if (!u) ShowError("You must select a unit before choosing a transport.");
    return u;
}

void ArmyAddTransport() {
    Unit* u = SelectedUnitOrComplain();
    if (!u) return;
    if (!CanHaveOrganicTransport(gActivePlayer, gActiveUnit)) {
        ShowError("The selected unit can not have an organic unit assigned to it.");
        return;
    }
    // The transport dialog fills the same equipment list with trucks. The choice made here is kept
    // aside, the list is filled again under this dialog's filters, and the old entry is selected
    // again if it is still listed.
    const i16 shown = equipIx;
    RedrawDialog();  // the screen under the transport dialog shows this one as it is now
    DoChooseTransportDialog(gActiveUnit);
    ShowTransportName(u);
    // A line shows the transport in brackets, so the lists are rebuilt after it changed.
    RefillArmyLists();
    FillEquipmentList();
    equipIx = shown;
    const u16 line = FindEquipmentListIndex(static_cast<u16>(equipIx));
    if (line != 0xFFFF) SendDlgItemMessage(IDC_ARMY_EQUIPMENT, CB_SETCURSEL, line, 0);
}

void ArmyDeleteTransport() {
    Unit* u = CurrentLine() != LB_ERR ? ShownUnit() : nullptr;
    if (!u) return;
    SetUnitTransport(u, 0);
    ShowTransportName(u);
    RefillArmyLists();
}

void ArmyRename() {
    Unit* u = SelectedUnitOrComplain();
    if (!u) return;
    RedrawDialog();
    // The text is handed over to this function, which frees it after the rename. Null means that
    // no name was given.
    char* text = DoInputStringDialog();
    if (!text) return;
    if (!ArmyRenameUnit(u, text))
        ShowError("No free name is left in this scenario: the unit keeps its name.");
    std::free(text);
    RefillArmyLists();
}

void ArmyReplace() {
    // Without a selected line, or with equipIx at 0 because the equipment list is empty, the
    // button has no effect and shows no message.
    Unit* u = CurrentLine() != LB_ERR ? ShownUnit() : nullptr;
    if (!u || !ReplaceUnitEquipment(u, equipIx)) return;
    ShowTransportName(u);
    RefillArmyLists();
}

// The edits are read back while gActivePlayer and gActiveUnit still name the old unit. The
// selection is then dropped, because the same slot number would mean a different unit in the new
// player's army.
void ArmyChoosePlayer(i16 player) {
    if (player == gActivePlayer) return;
    ReadBackShownUnit();
    gActivePlayer = player;
    gActiveUnit = -1;
    RefillArmyLists();
    ShowUnitFields(nullptr);
}

// A command carries the control's id in the low half of wParam and the notification code in the
// high half. Returning true marks a message as handled.
bool CreateArmyProc(uint32_t msg, uint32_t wParam, int32_t) {
    if (msg == WM_INITDIALOG) {
        InitCreateArmy();
        return true;
    }
    if (msg != WM_COMMAND) return false;
    const u16 id = DialogLow(wParam), code = DialogHigh(wParam);
    switch (id) {
    case IDC_ARMY_QUIT:
        // What was typed for the shown unit is kept; a value out of range keeps the dialog.
        if (ReadBackShownUnit()) EndDialog(0);
        return true;
    case IDC_ARMY_AUX_LIST:
    case IDC_ARMY_LIST: ArmyListNotified(id, code); return true;
    case IDC_ARMY_EQUIPMENT:
        if (code == CBN_SELCHANGE)
            equipIx = EquipmentOnLine(SendDlgItemMessage(IDC_ARMY_EQUIPMENT, CB_GETCURSEL, 0, 0));
        return true;
    case IDC_ARMY_NATIONALITY:
    case IDC_ARMY_CLASS:
        if (code == CBN_SELCHANGE) {
            const i32 entry = SendDlgItemMessage(id, CB_GETCURSEL, 0, 0);
            if (id == IDC_ARMY_NATIONALITY)
                SetNationalityFilter(entry);
            else
                SetClassFilter(entry);
            // The filtered list has new contents, so equipIx must be taken from it again; the old
            // id might not be listed any more.
            RefillEquipment(1);
        }
        return true;
    case IDC_ARMY_ADD: ArmyAdd(); return true;
    case IDC_ARMY_DELETE: ArmyDelete(); return true;
    case IDC_ARMY_AUX_MODE: gArmyAuxMode = IsDlgButtonChecked(IDC_ARMY_AUX_MODE) == BST_CHECKED; return true;
    case IDC_ARMY_DELETE_TRANSPORT: ArmyDeleteTransport(); return true;
    case IDC_ARMY_ADD_TRANSPORT: ArmyAddTransport(); return true;
    case IDC_ARMY_RENAME: ArmyRename(); return true;
    case IDC_ARMY_DELETE_ARMY: ArmyDeleteArmy(); return true;
    case IDC_ARMY_REPLACE: ArmyReplace(); return true;
    case IDC_ARMY_ALLIED:
    case IDC_ARMY_UP:
    case IDC_ARMY_DOWN:
    case IDC_ARMY_COPY: return true;  // these do nothing
    default:
        if (id >= IDC_ARMY_PLAYER1 && id <= IDC_ARMY_PLAYER4 && code == BN_CLICKED) {
            ArmyChoosePlayer(static_cast<i16>(id - IDC_ARMY_PLAYER1));
            return true;
        }
        return false;
    }
}

// Runs with the class filter already set to trucks by DoChooseTransportDialog, so it offers only a
// nationality filter. The result is left in gChosenTransport for the caller to apply after the
// dialog has closed.
bool ChooseTransportProc(uint32_t msg, uint32_t wParam, int32_t) {
    if (msg == WM_INITDIALOG) {
        equipIx = 1;
        FillNationalityCombo();
        SendDlgItemMessage(IDC_ARMY_NATIONALITY, CB_SETCURSEL, 0, 0);
        FillEquipmentList();
        SendDlgItemMessage(IDC_ARMY_EQUIPMENT, CB_SETCURSEL, 0, 0);
        return true;
    }
    if (msg != WM_COMMAND) return false;
    const u16 id = DialogLow(wParam), code = DialogHigh(wParam);
    switch (id) {
    case IDC_ARMY_EQUIPMENT:
        if (code == CBN_SELCHANGE)
            equipIx = EquipmentOnLine(SendDlgItemMessage(IDC_ARMY_EQUIPMENT, CB_GETCURSEL, 0, 0));
        return true;
    case IDC_ARMY_NATIONALITY:
        if (code == CBN_SELCHANGE) {
            SetNationalityFilter(SendDlgItemMessage(id, CB_GETCURSEL, 0, 0));
            RefillEquipment(1);
        }
        return true;
    case IDC_TRANSPORT_OK: {
        // An empty list chooses nothing: the transport stays as it was.
        const i16 chosen = EquipmentOnLine(SendDlgItemMessage(IDC_ARMY_EQUIPMENT, CB_GETCURSEL, 0, 0));
        gChosenTransport = chosen > 0 ? chosen : static_cast<i16>(-1);
        EndDialog(1);
        return true;
    }
    case IDC_TRANSPORT_CANCEL:
        gChosenTransport = 0;
        EndDialog(0);
        return true;
    default: return false;
    }
}

}  // namespace

// The unit is looked up under gActivePlayer before any filter is changed, so an unused slot
// returns with nothing to restore.
void DoChooseTransportDialog(i16 unit) {
    Unit* u = PlayerValid(gActivePlayer) ? UnitInUse(gActivePlayer, unit) : nullptr;
    if (!u) return;
    // The filters and equipIx are shared with the army dialog, which is still open beneath. Each
    // filter is a switch and a value, and both are saved, since one alone would not bring the old
    // list back.
    const u8 nationOff = gNationFilterOff, classOff = gClassFilterOff;
    const i16 nation = gNationFilter, cls = gClassFilter, shown = equipIx;
    // Trucks of every nation.
    SetNationalityFilter(0);
    SetClassFilter(CLASS_TRUCK);
    // A negative value leaves the unit's transport alone. It is set before the dialog runs, so a
    // choice from an earlier run cannot be applied to this unit.
    gChosenTransport = -1;
    DialogBox(&kChooseTransportDialog, ChooseTransportProc);
    gNationFilterOff = nationOff;
    gNationFilter = nation;
    gClassFilterOff = classOff;
    gClassFilter = cls;
    equipIx = shown;
    if (gChosenTransport >= 0) SetUnitTransport(u, static_cast<u16>(gChosenTransport));
}

// Units may have been created, destroyed or given another hex in the dialog, so the map's record
// of units and the visible objects are brought up to date before the screen is redrawn. The
// selection ends with the dialog.
void DoCreateArmyDialog() {
    DialogBox(&kCreateArmyDialog, CreateArmyProc);
    gActiveUnit = -1;
    RebuildUnitMap();
    RefreshObjectVisibility(false, true);
    RequestFullRedraw();
}
