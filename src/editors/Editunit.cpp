#include "editors/Editunit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/Debug.h"
#include "platform/MessageBox.h"
#include "screens/Deploy.h"  // the roster list the unit editor shows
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
#include "world/Scenario.h"
#include "world/Strings.h"
#include "world/Unit.h"
#include "world/Upkeep.h"

namespace {

constexpr i32 kMaxFullStrength = 10;
constexpr i32 kMaxLevel = 5;
constexpr i32 kMaxArrivalTurn = 255;
constexpr i32 kExperiencePerLevel = 100;
// A name typed in "Create Army" takes a string of 20 bytes; one typed in the unit editor 21.
constexpr i16 kArmyNameSize = 20;
constexpr i16 kUnitEditNameSize = 21;

bool PlayerValid(i16 player) { return player >= 0 && player < kMaxPlayers; }

Unit* UnitInUse(i16 player, i16 slot) {
    Unit* u = PlayerValid(player) ? GetUnit(static_cast<u8>(player), slot) : nullptr;
    return u && u->state != UNIT_FREE ? u : nullptr;
}

// A heap text of at most n characters of text in a new scenario string of size bytes, or
// into the given slot when it is not -1. The slot, or -1 when none is free.
i16 StoreScenarioName(i16 slot, i16 size, const char* text) {
    if (slot < 0) slot = AllocStringSlot(STR_SCENARIO, size);
    if (slot < 0) return -1;
    char name[kUnitEditNameSize + 1] = {};
    std::snprintf(name, static_cast<size_t>(size), "%s", text);
    return SetString(STR_SCENARIO, slot, name) ? slot : -1;
}

}  // namespace

// ---- The army list ----

void RebuildArmyList() {
    ClearArmyList();
    for (i16 p = 0; p < kMaxPlayers; ++p) {
        int next = 0;
        for (i16 slot = 0; slot < kMaxUnits; ++slot)
            if (gUnits[p][slot].state != UNIT_FREE) gArmyList[p][next++].unit = slot;
    }
}

i16 ArmyUnitAtLine(i16 player, u8 auxiliary, i32 position) {
    if (!PlayerValid(player) || position < 0 || position >= kNoListPosition) return -1;
    for (const ArmyListEntry& e : gArmyList[player])
        if (e.unit != -1 && e.position == position && e.auxiliary == auxiliary) return e.unit;
    return -1;
}

i32 ArmyLineOfUnit(i16 player, i16 slot) {
    if (!PlayerValid(player) || slot < 0) return -1;
    for (const ArmyListEntry& e : gArmyList[player])
        if (e.unit == slot) return e.position == kNoListPosition ? -1 : e.position;
    return -1;
}

i32 ArmyLineCount(i16 player, u8 auxiliary) {
    if (!PlayerValid(player)) return 0;
    i32 n = 0;
    for (const ArmyListEntry& e : gArmyList[player])
        if (e.unit != -1 && e.position != kNoListPosition && e.auxiliary == auxiliary) ++n;
    return n;
}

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
        const u8 aux = (u->flags & UNIT_AUXILIARY) ? 1 : 0;
        e.auxiliary = aux;
        e.position = lines[aux]++;
        if (sink) {
            char text[kMaxStringLength + 40];
            ArmyLineText(u, text, sizeof text);
            sink(aux, text);
        }
    }
}

const char* ArmyFieldsFault(const ArmyUnitFields& f) {
    if (f.fullStrength < 1 || f.fullStrength > kMaxFullStrength) return "Under Strength must be 1 to 10.";
    if (f.level < 0 || f.level > kMaxLevel) return "Exp Level must be 0 to 5.";
    if (f.arrival < 0 || f.arrival > kMaxArrivalTurn) return "Replacement Turn must be 0 to 255.";
    if (f.arrival != 0 && (f.x < 0 || f.x >= gGameMap.width || f.y < 0 || f.y >= gGameMap.height))
        return "The arrival hex must lie on the map.";
    return nullptr;
}

void ApplyArmyFields(Unit* unit, const ArmyUnitFields& f) {
    if (!unit || ArmyFieldsFault(f)) return;
    unit->fullStrength = static_cast<u8>(f.fullStrength);
    SetUnitLevel(unit, f.level);
    unit->arrival = static_cast<u8>(f.arrival);
    if (f.arrival != 0) {
        unit->x = static_cast<u16>(f.x);
        unit->y = static_cast<u16>(f.y);
    }
}

ArmyUnitFields ArmyFieldsOf(const Unit* unit) {
    if (!unit) return {kMaxFullStrength, 0, 0, 0, 0};
    const bool arrives = unit->arrival != 0;
    return {unit->fullStrength, unit->level, unit->arrival, arrives ? unit->x : 0, arrives ? unit->y : 0};
}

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
        if (e.unit != -1 && e.auxiliary == auxiliary && e.position != kNoListPosition && e.position > position)
            --e.position;
    gActiveUnit = -1;
    return true;
}

void ArmyDeleteAll(i16 player) {
    if (!PlayerValid(player)) return;
    gActiveUnit = -1;
    for (Unit& u : gUnits[player])
        if (u.state != UNIT_FREE) DestroyUnit(&u, 0);
    for (ArmyListEntry& e : gArmyList[player]) e = ArmyListEntry{};
}

bool ArmyRenameUnit(Unit* unit, const char* text) {
    if (!unit || !text || !*text) return false;
    const i16 slot = StoreScenarioName(-1, kArmyNameSize, text);
    if (slot < 0) return false;
    unit->name = static_cast<u16>(slot);
    unit->flags = (unit->flags | UNIT_SCENARIO_NAME) & ~UNIT_CUSTOM_NAME;
    return true;
}

void SetUnitTransport(Unit* unit, u16 organic) {
    if (!unit) return;
    if (unit->current == unit->organic && unit->current != unit->base) {
        unit->current = unit->base;
        ShowCurrentIcon(unit);
    }
    unit->organic = organic;
}

bool ReplaceUnitEquipment(Unit* unit, i16 equipment) {
    const EquipmentRecord* e = equipment > 0 ? GetEquipment(equipment) : nullptr;
    if (!unit || !e) return false;
    unit->base = unit->current = static_cast<u16>(equipment);
    unit->equipment = 0;
    // A name given to the unit stays; one taken from its equipment follows the new one.
    if (!(unit->flags & (UNIT_SCENARIO_NAME | UNIT_CUSTOM_NAME))) unit->name = e->name;
    unit->fuel = e->maxFuel;
    unit->ammo = FullAmmo(e);
    if (unit->organic != 0 && !CanHaveOrganicTransport(PlayerOfUnit(unit), static_cast<i16>(SlotOfUnit(unit))))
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
constexpr i16 kTrackTop = 105, kTrackBottom = 356;
constexpr i16 kFirstNameSlot = 209;
constexpr i16 kExperienceTitleSlot = 206, kStrengthTitleSlot = 207;
constexpr i16 TEXT_EXPERIENCE = 253, TEXT_STRENGTH = 254;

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

constexpr u16 kCellFlags = HS_VISIBLE | HS_CUSTOM_DRAW | HS_PRE_DRAW;
constexpr u16 kButtonFlags = HS_ENABLED | HS_VISIBLE | HS_PRE_DRAW;
constexpr u16 kRepeatFlags = kButtonFlags | HS_FIRE_ON_PRESS;

}  // namespace

// Right clicks reach no record of this screen: none of its buttons act on them.
#define UEDIT(flags, x1, y1, x2, y2, shape, click) \
    {flags, x1, y1, x2, y2, shape, -1, 0, EraseUnitEditButton, DrawUnitEditButton, click, nullptr, nullptr}
#define ROWS(flags, x1, y1, x2, y2, shape, click)                                                         \
    UEDIT(flags, x1, y1, x2, y2, shape, click), UEDIT(flags, x1, y1 + 25, x2, y2 + 25, shape, click),      \
        UEDIT(flags, x1, y1 + 50, x2, y2 + 50, shape, click),                                              \
        UEDIT(flags, x1, y1 + 75, x2, y2 + 75, shape, click),                                              \
        UEDIT(flags, x1, y1 + 100, x2, y2 + 100, shape, click),                                            \
        UEDIT(flags, x1, y1 + 125, x2, y2 + 125, shape, click),                                            \
        UEDIT(flags, x1, y1 + 150, x2, y2 + 150, shape, click),                                            \
        UEDIT(flags, x1, y1 + 175, x2, y2 + 175, shape, click),                                            \
        UEDIT(flags, x1, y1 + 200, x2, y2 + 200, shape, click),                                            \
        UEDIT(flags, x1, y1 + 225, x2, y2 + 225, shape, click),                                            \
        UEDIT(flags, x1, y1 + 250, x2, y2 + 250, shape, click),                                            \
        UEDIT(flags, x1, y1 + 275, x2, y2 + 275, shape, click)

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
static_assert(sizeof UnitEditHotspots / sizeof UnitEditHotspots[0] == UEDIT_RECORDS + 1);

Unit* UnitEditRowUnit(i16 row) {
    if (row < 0 || row >= kUnitEditRows || !PlayerValid(gActivePlayer)) return nullptr;
    const i32 at = gUnitEditTop + row;
    if (at < 0 || at >= gRosterCount || at >= kPlaceListSize) return nullptr;
    return UnitInUse(gActivePlayer, static_cast<i16>(gRosterList[at].unit));
}

u8 NextUnitLevel(u8 level) { return level >= kMaxLevel ? 1 : static_cast<u8>(level + 1); }
u8 PreviousUnitLevel(u8 level) { return level == 0 || level > kMaxLevel ? kMaxLevel : static_cast<u8>(level - 1); }
u8 NextDefaultLevel(u8 level) { return level >= kMaxLevel ? 0 : static_cast<u8>(level + 1); }
u8 NextUnitStrength(u8 strength) { return strength >= kMaxFullStrength ? 1 : static_cast<u8>(strength + 1); }
u8 PreviousUnitStrength(u8 strength) {
    return strength <= 1 || strength > kMaxFullStrength ? kMaxFullStrength : static_cast<u8>(strength - 1);
}

void SetDefaultExperience(i16 player, u8 level) {
    if (!PlayerValid(player)) return;
    gScenario.players[player].defaultExperience = level;
    for (Unit& u : gUnits[player])
        if (u.state != UNIT_FREE) SetUnitLevel(&u, level);
}

void SetDefaultStrength(i16 player, u8 strength) {
    if (!PlayerValid(player)) return;
    gScenario.players[player].defaultStrength = strength;
    for (Unit& u : gUnits[player])
        if (u.state != UNIT_FREE) u.strength = u.fullStrength = strength;
}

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
            const u16 on = first == UEDIT_EXPERIENCE || first == UEDIT_STRENGTH ? u16{HS_VISIBLE}
                                                                                : u16{HS_VISIBLE | HS_ENABLED};
            r.flags = listed ? static_cast<u16>(r.flags | on) : static_cast<u16>(r.flags & ~on);
        }
    }
}

void RefreshUnitEditList() {
    ShowUnitEditRows();
    DrawUnitEditNames();
    PlaceUnitEditThumb();
    if (gHotspotTable == UnitEditHotspots) RedrawButtons();
    InvalidateScreen();
}

i16 RowOf(i16 record, i16 first) {
    const i16 row = static_cast<i16>(record - first);
    return row >= 0 && row < kUnitEditRows ? row : static_cast<i16>(-1);
}

void EraseUnitEditButton(i16 record) {
    if (record < 0 || record >= UEDIT_RECORDS) return;
    const HotspotRecord& r = UnitEditHotspots[record];
    DrawShapeInBox(r.x1, r.y1, r.x2, r.y2, kBackgroundFrame, &gEditScenShapes);
}

void DrawCellNumber(const HotspotRecord& r, i32 value) {
    SetTextColor(kShadowColour);
    DrawTextCentered(r.x1 + 1, r.y1 + 1, r.x2 + 1, r.y2 + 1, &gScreenBuffer, "%d", value);
    SetTextColor(kTextColour);
    DrawTextCentered(r.x1, r.y1, r.x2, r.y2, &gScreenBuffer, "%d", value);
}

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
    SetDefaultExperience(gActivePlayer, PreviousUnitLevel(gScenario.players[gActivePlayer].defaultExperience));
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

void UnitEditListUp() {
    if (gUnitEditTop > 0) --gUnitEditTop;
    RefreshUnitEditList();
}

void UnitEditListDown() {
    if (gUnitEditTop + kUnitEditRows < gRosterCount) ++gUnitEditTop;
    RefreshUnitEditList();
}

void UnitEditTrackClick() {
    gUnitEditTop = ScrollBarTrackClick(&gUnitEditStep, &gUnitEditPositions, static_cast<i16>(gRosterCount),
                                       kUnitEditRows, kTrackTop, kTrackBottom, 0, UEDIT_THUMB, 1);
    ClampUnitEditTop();
    RefreshUnitEditList();
}

void UnitEditDragThumb() {
    if (!gLeftButtonDown) return;
    ScrollBarDragThumb(&gUnitEditTop, &gUnitEditStep, &gUnitEditPositions, static_cast<i16>(gRosterCount),
                       kUnitEditRows, kTrackTop, kTrackBottom, UEDIT_THUMB, 1);
    ClampUnitEditTop();
    RefreshUnitEditList();
}

void UnitEditDone() { SetGameMode(MODE_HEX_DATA_EDITOR, true); }

i16 gRenameRow = -1;

void DrawRenamePrompt(char* text) {
    if (gRenameRow < 0) return;
    const i16 slot = static_cast<i16>(kFirstNameSlot + gRenameRow);
    DrawTextSlotWithCaret(slot, "%s", text ? text : "");
}

void UnitEditRenameRow() {
    const i16 row = RowOf(gActiveButton, UEDIT_NAME);
    Unit* u = UnitEditRowUnit(row);
    if (!u) return;
    gRenameRow = row;
    const char* name = GetUnitName(u);
    const bool ran = EditTextField(kUnitEditNameSize - 1, 0, name ? name : "", DrawRenamePrompt);
    gRenameRow = -1;
    if (!ran) return;
    if (!gEditCancelled && gEditText[0] && !UnitEditRename(u, gEditText))
        platform::ShowMessageBox("No free name is left in this scenario: the unit keeps its name.", "Error",
                                 platform::MB_OK);
    ReplayDeferredClick();
    InvalidateScreen(true);
}

}  // namespace

void EnterUnitEdit() {
    SetHotspotTable(UnitEditHotspots);
    if (ReturningFromOverlay()) return;
    BuildRosterList();
    gUnitEditTop = 1;
    UnitEditListUp();
}

bool DrawUnitEdit() {
    if (!gRedrawFrame) return true;
    if (!DrawShape(&gScreenBuffer, &gEditScenShapes, kBackgroundFrame, 0, 0)) return false;
    gRedrawFrame = 0;
    ShowUnitEditRows();
    DrawButtons(UnitEditHotspots);
    DrawUnitEditNames();
    const char* experience = GetString(STR_GUI, TEXT_EXPERIENCE);
    const char* strength = GetString(STR_GUI, TEXT_STRENGTH);
    DrawTextSlot(kExperienceTitleSlot, kShadowColour, kTextColour, "%s", experience ? experience : "");
    DrawTextSlot(kStrengthTitleSlot, kShadowColour, kTextColour, "%s", strength ? strength : "");
    return true;
}

// STANDIN(army dialog): the scenario editor's army button opens nothing until the "Create
// Army" dialog is built on the dialog toolkit.
void DoCreateArmyDialog() {}
