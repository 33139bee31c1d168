/*
 * Runs two screens for the active player's units: a full roster with cards, statistics and
 * commands, and a side panel that slides over the map to place reserve units on hexes. Each has a
 * hotspot table whose records name the functions for click, hover, draw and erase, and the click
 * and hover handlers read gActiveButton to learn which record was meant. The roster sorts units
 * into gRosterList and shows a window of it from gRosterTop. The panel shows gPlaceTable from
 * gPlaceListTop, and a map click places the chosen unit or takes one back. The Enter functions
 * must run first: they install the table and build the list.
 */
#include "screens/Deploy.h"

#include <algorithm>
#include <cstring>

#include "base/Debug.h"
#include "net/Message.h"
#include "screens/Inspect.h"
#include "screens/LoadSave.h"
#include "screens/MapScreen.h"
#include "screens/Panels.h"
#include "screens/Purchase.h"
#include "ui/Animate.h"
#include "ui/Cursor.h"
#include "ui/Display.h"
#include "ui/Effects.h"
#include "ui/Hex.h"
#include "ui/Hotspot.h"
#include "ui/MapObject.h"
#include "ui/Modal.h"
#include "ui/Shade.h"
#include "ui/Text.h"
#include "world/Hex.h"
#include "world/Map.h"
#include "world/Mount.h"
#include "world/Move.h"
#include "world/Phase.h"
#include "world/Prices.h"
#include "world/Scenario.h"
#include "world/ShapeNames.h"
#include "world/Strings.h"
#include "world/Unit.h"
#include "world/Upkeep.h"
#include "world/Weather.h"

namespace {

// Numbers of strings in the STR_GUI group. A class name is found by adding: class 2 has string
// 135.
enum : i16 {
    TEXT_CLASS_NAME_BASE = 133,  // + the class: its name
    TEXT_PRESTIGE = 107,
    TEXT_CARRY_BY_AIR = 401,
    TEXT_DISBAND_UNIT = 407,
};

// The run from SLOT_ROSTER_NAME to SLOT_ROSTER_RANGE_DEFENCE must stay unbroken, because
// ShowRosterUnitStats clears it with a loop. Help and prestige stand before it, so they survive
// when no unit is chosen.
enum : i16 {
    SLOT_ROSTER_HELP = 129,
    SLOT_ROSTER_PRESTIGE = 130,
    SLOT_ROSTER_NAME = 131,
    SLOT_ROSTER_EQUIPMENT = 132,
    SLOT_ROSTER_FUEL = 133,
    SLOT_ROSTER_AMMO = 134,
    SLOT_ROSTER_RANGE = 135,
    SLOT_ROSTER_INITIATIVE = 136,
    SLOT_ROSTER_SPOTTING = 137,
    SLOT_ROSTER_STRENGTH = 138,
    SLOT_ROSTER_HARD_ATTACK = 139,
    SLOT_ROSTER_SOFT_ATTACK = 140,
    SLOT_ROSTER_AIR_ATTACK = 141,
    SLOT_ROSTER_NAVAL_ATTACK = 142,
    SLOT_ROSTER_GROUND_DEFENCE = 143,
    SLOT_ROSTER_AIR_DEFENCE = 144,
    SLOT_ROSTER_CLOSE_DEFENCE = 145,
    SLOT_ROSTER_RANGE_DEFENCE = 146,
};

constexpr u8 kIgnoreNone = 255;  // move ranges that look past no unit
constexpr u8 kTextColour = 227;
constexpr u8 kShadowColour = 15;
constexpr u8 kLowFuelColour = 122;
constexpr i16 kRosterTrackTop = 64, kRosterTrackBottom = 371;
constexpr i16 kDeployTrackTop = 62, kDeployTrackBottom = 412;
// Lowest place of the thumb's top: the track's bottom at 412 less the 24 pixels of the thumb.
constexpr i16 kDeployThumbLowest = 388;
// The panel on the screen, 133 columns by 404 rows. SlideDeployPanel's last step is that same 133.
constexpr i16 kPanelLeft = 467, kPanelTop = 35, kPanelRight = 599, kPanelBottom = 438;
constexpr i32 kPanelFrame = 13;  // of "mainbutn.shp"

// Flags shared by the roster's records. A card shows what DrawRosterButton paints for it; a label
// is a greyed picture with hover text and no click.
constexpr u16 kCard = HS_ENABLED | HS_VISIBLE | HS_CUSTOM_DRAW | HS_PRE_DRAW | HS_NO_HOVER;
constexpr u16 kCommand = HS_ENABLED | HS_VISIBLE | HS_PRE_DRAW;
constexpr u16 kLabel = HS_GREYED | HS_SHAPE_ONLY;

// One roster record. The two procedures after the drawing one are left and right click; the roster
// leaves the right click empty here.
#define ROSTER(flags, x1, y1, x2, y2, shape, text, click)                                                    \
    {                                                                                                        \
        static_cast<u16>(flags), x1, y1, x2, y2, shape, text, 0, EraseRosterButton, DrawRosterButton, click, \
            nullptr, HoverRosterButton                                                                       \
    }
#define ROSTER_CARD_AT(x, y) ROSTER(kCard, x, y, x + 114, y + 53, 220, -1, SelectRosterEntry)
#define ROSTER_LABEL(x, y, shape, text) ROSTER(kLabel, x, y, x + 23, y + 23, shape, text, nullptr)
#define ROSTER_COMMAND(y, shape, text, flags) \
    ROSTER(kCommand | (flags), 601, y, 625, y + 24, shape, text, RosterCommandClick)

}  // namespace

// ---- Class order and pictures ----

const i8 gClassRank[22] = {-1, 6, 0, 3, 1, 5, -1, -1, 2, 4, 7, 8, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
// Button picture by unit class, 0 for a class without one. Entry 0 also serves classes beyond the
// table.
const i16 gClassPicture[22] = {0,   307, 309, 308, 305, 304, 312, 0,   306, 304, 310,
                               311, 0,   313, 313, 313, 313, 313, 313, 313, 313, 313};

namespace {

// Place of the unit's class in the lists, or -1 for a class that is not listed; BuildRosterList
// leaves those out.
i8 ClassRankOf(const Unit* unit) {
    const u8 cls = GetUnitClass(unit);
    return cls < kNumClasses ? gClassRank[cls] : -1;
}

// Position of a nation among the active player's countries. A nation not found gives 0, which puts
// its units in the first nation's group.
i32 NationSlotOfActivePlayer(u8 nation) {
    if (!ValidPlayer(gActivePlayer)) return 0;
    for (i32 i = 0; i < kScenarioCountries; ++i)
        if (gScenario.players[gActivePlayer].country[i] == nation) return i;
    return 0;
}

Unit* ActiveUnitAt(i32 slot) {
    return ValidPlayer(gActivePlayer) ? GetUnit(static_cast<u8>(gActivePlayer), static_cast<i16>(slot))
                                      : nullptr;
}

}  // namespace

// Sort key: nations by tens, classes within them by rank. Class 4 has rank 1, so in the player's
// second country its key is 11. Ranks end at 8, which keeps one nation's units from running into
// the next ten. A null unit gets 255, the last place.
u8 UnitListKey(const Unit* unit) {
    if (!unit) return 0xFF;
    // A class outside the order sorts behind every listed one, as the byte holds it.
    return static_cast<u8>(ClassRankOf(unit) + 10 * NationSlotOfActivePlayer(unit->nation));
}

// Sorts the first count entries in place for the active player, after giving each entry with a
// unit a fresh key.
void SortUnitList(PlaceListEntry* list, i16 count) {
    if (!list || count <= 0) return;
    if (count > kPlaceListSize) count = kPlaceListSize;
    DebugLog("SORT %d \n", count);
    for (i16 i = 0; i < count; ++i) {
        const Unit* u = list[i].unit == kPlaceEmpty ? nullptr : ActiveUnitAt(list[i].unit);
        // An entry without a unit keeps the key it has and is sorted by that.
        if (!u) continue;
        list[i].key = UnitListKey(u);
        DebugLog("List[%d] = %d \n", i, list[i].key);
    }
    // Each pass carries the largest key left to the end. Equal keys are not swapped, so units of
    // one nation and class keep their order.
    for (i16 pass = static_cast<i16>(count - 1); pass >= 1; --pass)
        for (i16 j = 0; j < pass; ++j)
            if (list[j + 1].key < list[j].key) std::swap(list[j], list[j + 1]);
}

// ---- Roster ----

PlaceListEntry gRosterList[kPlaceListSize];
u16 gRosterCount = 0;
// Index in gRosterList of the first card. It moves by two because the cards stand in two columns.
i16 gRosterTop = 0;
// Slot of the chosen unit in the player's units, not its place in the list; -1 when none is
// chosen.
i16 gRosterSelectedUnit = -1;

namespace {
i16 gRosterClassPicture = 0;  // button shape of the chosen unit's class, 0 none
// Thumb travel per position and number of positions, as the scroll bar last worked them out.
// PlaceRosterThumb, the track click and the drag pass the same pair.
i16 gRosterThumbStep = 0;
i16 gRosterThumbPositions = 0;
}  // namespace

// Record order matters: code addresses records by the ROSTER_ numbers, and the ten cards must stay
// together and in reading order, left then right. The HS_END record closes the table.
HotspotRecord RosterHotspots[] = {
    ROSTER(HS_VISIBLE | HS_CUSTOM_DRAW | HS_PRE_DRAW | HS_NO_HOVER, 115, 79, 204, 128, -1, -1, nullptr),
    ROSTER(HS_VISIBLE | HS_CUSTOM_DRAW | HS_PRE_DRAW, 140, 164, 180, 207, -1, -1, nullptr),
    ROSTER_LABEL(80, 189, 101, 68),
    ROSTER_LABEL(210, 189, 102, 69),
    ROSTER_LABEL(80, 232, 103, 70),
    ROSTER_LABEL(126, 232, 104, 71),
    ROSTER_LABEL(168, 232, 105, 72),
    ROSTER_LABEL(210, 232, 53, 185),
    ROSTER_LABEL(80, 274, 107, 81),
    ROSTER_LABEL(126, 274, 108, 82),
    ROSTER_LABEL(168, 274, 109, 83),
    ROSTER_LABEL(210, 274, 110, 84),
    ROSTER_LABEL(80, 332, 111, 85),
    ROSTER_LABEL(126, 332, 112, 86),
    ROSTER_LABEL(168, 332, 113, 87),
    ROSTER_LABEL(210, 332, 114, 88),
    ROSTER_CARD_AT(280, 41),
    ROSTER_CARD_AT(408, 41),
    ROSTER_CARD_AT(280, 116),
    ROSTER_CARD_AT(408, 116),
    ROSTER_CARD_AT(280, 191),
    ROSTER_CARD_AT(408, 191),
    ROSTER_CARD_AT(280, 266),
    ROSTER_CARD_AT(408, 266),
    ROSTER_CARD_AT(280, 340),
    ROSTER_CARD_AT(408, 340),
    ROSTER(HS_ENABLED | HS_VISIBLE | HS_PRE_DRAW | HS_FIRE_ON_PRESS | HS_NO_HOVER, 539, 39, 563, 63, 120, -1,
           RosterScrollUp),
    ROSTER(HS_ENABLED | HS_VISIBLE | HS_PRE_DRAW | HS_FIRE_ON_PRESS | HS_NO_HOVER, 539, 372, 563, 396, 121,
           -1, RosterScrollDown),
    {HS_ENABLED | HS_VISIBLE | HS_PRE_DRAW | HS_CAPTURE, 539, 64, 563, 88, 122, -1, 0, EraseRosterButton,
     nullptr, nullptr, nullptr, RosterDragThumb},
    {HS_ENABLED | HS_NO_HOVER, 539, 64, 564, 371, -1, -1, 0, nullptr, nullptr, RosterTrackClick,
     RosterTrackClick, nullptr},
    ROSTER(HS_ENABLED | HS_VISIBLE | HS_CUSTOM_DRAW | HS_PRE_DRAW, 599, 47, 627, 60, -1, -1, nullptr),
    ROSTER(kCommand, 601, 72, 625, 96, 115, 192, RosterNextNation),
    ROSTER_COMMAND(110, 34, 48, 0),
    ROSTER_COMMAND(145, 35, 57, 0),
    ROSTER_COMMAND(180, 54, 58, 0),
    ROSTER_COMMAND(215, 36, 101, 0),
    ROSTER_COMMAND(250, 53, 59, HS_GREYED),
    ROSTER_COMMAND(285, 52, 60, HS_GREYED),
    ROSTER_COMMAND(320, 215, 61, 0),
    ROSTER(kCommand, 601, 355, 625, 379, 38, 43, RosterOpenGameMenu),
    ROSTER(kCommand, 601, 420, 625, 444, 63, 104, RosterDone),
    {HS_GREYED, 0, 0, 640, 480, -1, 429, 0, nullptr, nullptr, nullptr, nullptr, HoverRosterButton},
    {HS_END, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

namespace {

constexpr i16 kRosterRecordCount = 42;
// Adding or removing a record without changing the count stops the build. Drawing, erasing and
// hovering use the count as their bound.
static_assert(sizeof RosterHotspots / sizeof RosterHotspots[0] == kRosterRecordCount + 1);

// Looked up from the slot on each call, so no unit pointer is kept while the list changes.
Unit* RosterSelection() { return gRosterSelectedUnit < 0 ? nullptr : ActiveUnitAt(gRosterSelectedUnit); }

// The unit on a card, or null for an empty card or a record that is no card. With gRosterTop at 4
// the third card shows entry 4 + 2 = 6.
Unit* RosterEntryUnit(i16 record) {
    const i32 at = gRosterTop + (record - kRosterFirstCard);
    if (record < kRosterFirstCard || record >= kRosterFirstCard + kRosterShown || at < 0 ||
        at >= gRosterCount)
        return nullptr;
    const u16 slot = gRosterList[at].unit;
    return slot == kPlaceEmpty ? nullptr : ActiveUnitAt(slot);
}

// The record is changed even while another table is installed. It is redrawn only when the
// roster's table is the current one, since RedrawButton gets nothing but a number.
void SetRosterEnabled(i16 record, bool on) {
    SetTableButtonEnabled(RosterHotspots, record, on);
    if (gHotspotTable == RosterHotspots) RedrawButton(record);
}

bool RosterTableShown() { return gHotspotTable == RosterHotspots; }

void RedrawRosterRecord(i16 record) {
    if (RosterTableShown()) RedrawButton(record);
}

void WritePrestige() {
    const char* label = GetString(STR_GUI, TEXT_PRESTIGE);
    DrawTextSlot(SLOT_ROSTER_PRESTIGE, kShadowColour, kTextColour, "%s : %d", label ? label : "",
                 ValidPlayer(gActivePlayer) ? gPrestige[gActivePlayer] : 0);
}

// Brackets mark an attack value whose EQUIP_NO_ flag is set on the equipment.
void WriteAttack(i16 slot, u8 value, bool bracket) {
    DrawTextSlot(slot, kShadowColour, kTextColour, bracket ? "[%d]" : "%d", value);
}

void PlaceRosterThumb() {
    if (!RosterTableShown()) return;
    ScrollBarSetThumb(&gRosterThumbStep, &gRosterThumbPositions, static_cast<i16>(gRosterCount), kRosterShown,
                      kRosterTrackTop, kRosterTrackBottom, ROSTER_THUMB, gRosterTop,
                      static_cast<i16>(gRosterCount));
}

// The equipment's icon centred in a record: lower for the aircraft, higher for the rest.
void DrawIconInRecord(const HotspotRecord& r, u16 equipmentId) {
    const EquipmentRecord* e = GetEquipment(equipmentId);
    // The shape number indexes gIconShapes, so one past the table draws nothing.
    if (!e || e->shape >= kShapeNameCapacity) return;
    const ShapeTable* icons = &gIconShapes[e->shape];
    u16 w = 0, h = 0;
    GetShapeFrameSize(4, icons, &w, &h);
    const i32 lift = (e->eqClass == CLASS_FIGHTER || e->eqClass == CLASS_TAC_BOMBER) ? 10 : -7;
    // The contents of a pressed or checked card move one pixel right and down with it.
    const i32 p = (r.flags & (HS_CHECKED | HS_PRESSED)) ? 1 : 0;
    // On the card from 280 to 394 an icon 60 wide starts at 280 + 57 - 30 = 307.
    DrawShape(&gScreenBuffer, icons, 4, r.x1 + (r.x2 - r.x1 + 1) / 2 - w / 2 + p,
              r.y1 + (r.y2 - r.y1 + 1) / 2 - h / 2 + lift + p);
}

// Paints a piece of the roster's background picture over an area, cut to the screen.
void RestoreRosterArea(i32 x1, i32 y1, i32 x2, i32 y2) {
    DrawShapeInBox(static_cast<i16>(std::max(0, x1)), static_cast<i16>(std::max(0, y1)),
                   static_cast<i16>(std::min(kScreenW - 1, x2)), static_cast<i16>(std::min(kScreenH - 1, y2)),
                   0, &gForcesShapes);
}

// Draws the flag of a country at (x, y), cut to the flag's place on the screen.
void DrawFlagClipped(u8 country, i32 x, i32 y) {
    // Country 0 means none. Countries count from 1 and flag frames from 0, hence the minus one.
    if (country == 0) return;
    DrawBuffer b;
    SetScreenRect(&b, 603, 51, 622, 63);
    // Coordinates count from the corner of the clipped buffer, so a flag at x = 593 is drawn at
    // -10 and loses its left half.
    DrawShape(&b, &gFlagShapes, country - 1, x - 603, y - 51);
}

}  // namespace

// Collects the player's units by insertion, so the list is sorted at every step. It puts the list
// back to its top but leaves the chosen unit alone; FillRosterEntries resets that.
void BuildRosterList() {
    gRosterTop = 0;
    gRosterCount = 0;
    std::memset(gRosterList, 0xFF, sizeof gRosterList);
    if (!ValidPlayer(gActivePlayer)) return;
    for (u16 slot = 0; slot < kMaxUnits; ++slot) {
        const Unit& u = gUnits[gActivePlayer][slot];
        // Free slots and units with an arrival still set are not shown.
        if (u.state == UNIT_FREE || u.arrival != 0) continue;
        // Auxiliary units stay out of the roster as long as the deployment waits.
        if (gDeploymentPending && (u.flags & UNIT_AUXILIARY)) continue;
        if (ClassRankOf(&u) < 0) continue;
        const u8 key = UnitListKey(&u);
        // The search passes entries with an equal key, so units of the same nation and class stay
        // in slot order.
        u16 at = 0;
        while (at < gRosterCount && gRosterList[at].key <= key) ++at;
        // Opens a gap at the insertion place. With 5 entries and place 2, entries 2 to 4 move to 3
        // to 5.
        std::memmove(&gRosterList[at + 1], &gRosterList[at], (gRosterCount - at) * sizeof(PlaceListEntry));
        gRosterList[at] = {slot, key};
        ++gRosterCount;
    }
}

// Enables the commands that suit the chosen unit and the phase. To be called after either changes.
void UpdateRosterCommands() {
    const Unit* u = RosterSelection();
    SetRosterEnabled(ROSTER_INSPECT, u != nullptr);
    // Needs a unit that stands on the map, and a battle past its deployment.
    SetRosterEnabled(ROSTER_SHOW_ON_MAP, u && u->state >= UNIT_ON_MAP && !gDeploymentPending);
    bool reinforce = false;
    if (u && gDeploymentPending) {
        // The question is asked of a copy, so that working out the reinforcement cannot alter the
        // real unit.
        Unit probe = *u;
        u16 experience = 0, cost = 0;
        reinforce = ComputeReinforcement(&probe, 0, &experience, &cost, 1, 1) > 0;
    }
    SetRosterEnabled(ROSTER_REINFORCE, reinforce);
    // Depends on the deployment alone: the button is usable with no unit chosen.
    SetRosterEnabled(ROSTER_UPGRADE, gDeploymentPending != 0);
    SetRosterEnabled(ROSTER_DISBAND, u && gDeploymentPending);
}

// Fills the left half of the screen from the chosen unit, or empties it. The two picture records
// are redrawn here as well, because they draw whatever is chosen at that moment.
void ShowRosterUnitStats() {
    const Unit* u = RosterSelection();
    HotspotRecord& picture = RosterHotspots[ROSTER_CLASS_PICTURE];
    if (!u) {
        gRosterClassPicture = 0;
        picture.textId = -1;
        for (i16 s = SLOT_ROSTER_NAME; s <= SLOT_ROSTER_RANGE_DEFENCE; ++s) ClearTextSlot(s);
        RedrawRosterRecord(ROSTER_CARD);
        RedrawRosterRecord(ROSTER_CLASS_PICTURE);
        return;
    }
    const EquipmentRecord* e = GetEquipment(u->base);
    const u8 cls = GetUnitClass(u);
    gRosterClassPicture = gClassPicture[cls < kNumClasses ? cls : 0];
    // The class name becomes the hover text of the class picture.
    picture.textId = static_cast<i16>(cls + TEXT_CLASS_NAME_BASE);
    RedrawRosterRecord(ROSTER_CARD);
    RedrawRosterRecord(ROSTER_CLASS_PICTURE);
    DrawTextSlot(SLOT_ROSTER_NAME, kShadowColour, kTextColour, "%s", GetUnitName(u));
    // A unit with a name of its own also shows what equipment it is; for others that line is
    // cleared so an earlier unit's text does not remain.
    if (u->flags & (UNIT_CUSTOM_NAME | UNIT_SCENARIO_NAME))
        DrawTextSlot(SLOT_ROSTER_EQUIPMENT, kShadowColour, kTextColour, "%s",
                     GetEquipSlotName(u, EQUIP_SLOT_BASE));
    else
        ClearTextSlot(SLOT_ROSTER_EQUIPMENT);
    if (!e) return;
    // Equipment without a tank shows a dash. For the rest the colour changes below half, rounded
    // down: with a maximum of 55 the limit is 27, so 26 is drawn in the low colour.
    if (e->maxFuel == 0)
        DrawTextSlot(SLOT_ROSTER_FUEL, kShadowColour, kTextColour, "-");
    else
        DrawTextSlot(SLOT_ROSTER_FUEL, kShadowColour, u->fuel < e->maxFuel / 2 ? kLowFuelColour : kTextColour,
                     "%d", u->fuel);
    // Shown halved and rounded down: a stored 7 reads as 3.
    DrawTextSlot(SLOT_ROSTER_AMMO, kShadowColour, kTextColour, "%d", u->ammo / 2);
    DrawTextSlot(SLOT_ROSTER_RANGE, kShadowColour, kTextColour, "%d", GetUnitRange(u));
    DrawTextSlot(SLOT_ROSTER_INITIATIVE, kShadowColour, kTextColour, "%d", e->initiative);
    DrawTextSlot(SLOT_ROSTER_SPOTTING, kShadowColour, kTextColour, "%d", e->spotting);
    DrawTextSlot(SLOT_ROSTER_STRENGTH, kShadowColour, kTextColour, "%d/%d", u->strength, u->fullStrength);
    WriteAttack(SLOT_ROSTER_HARD_ATTACK, e->hardAttack, e->flags & EQUIP_NO_HARD_ATTACK);
    WriteAttack(SLOT_ROSTER_SOFT_ATTACK, e->softAttack, e->flags & EQUIP_NO_SOFT_ATTACK);
    WriteAttack(SLOT_ROSTER_AIR_ATTACK, e->airAttack, e->flags & EQUIP_NO_AIR_ATTACK);
    DrawTextSlot(SLOT_ROSTER_NAVAL_ATTACK, kShadowColour, kTextColour, "%d", e->navalAttack);
    DrawTextSlot(SLOT_ROSTER_GROUND_DEFENCE, kShadowColour, kTextColour, "%d", e->groundDefence);
    DrawTextSlot(SLOT_ROSTER_AIR_DEFENCE, kShadowColour, kTextColour, "%d", e->airDefence);
    DrawTextSlot(SLOT_ROSTER_CLOSE_DEFENCE, kShadowColour, kTextColour, "%d", e->closeDefence);
    DrawTextSlot(SLOT_ROSTER_RANGE_DEFENCE, kShadowColour, kTextColour, "%d", e->rangeDefenceBonus);
}

// Matches the cards to gRosterTop after the list or the scroll position has changed. It also drops
// the choice, so a caller that wants a unit chosen must set it afterwards.
void FillRosterEntries() {
    for (i16 k = 0; k < kRosterShown; ++k) {
        HotspotRecord& r = RosterHotspots[kRosterFirstCard + k];
        r.flags &= ~(HS_PRESSED | HS_CHECKED);
        const Unit* u = RosterEntryUnit(static_cast<i16>(kRosterFirstCard + k));
        SetTableButtonEnabled(RosterHotspots, kRosterFirstCard + k, u != nullptr);
        r.textId = u ? static_cast<i16>(u->name) : -1;
        // The name stands below the card, outside the record's rectangle, so erasing the record
        // would leave the old name there.
        if (!u && RosterTableShown()) RestoreRosterArea(r.x1, r.y2 + 2, r.x2, r.y2 + 10);
        RedrawRosterRecord(static_cast<i16>(kRosterFirstCard + k));
    }
    PlaceRosterThumb();
    // Cleared before the two calls below, which read it to settle the buttons and the statistics.
    gRosterSelectedUnit = -1;
    UpdateRosterCommands();
    ShowRosterUnitStats();
}

// Entered from an overlay, the screen gets its hotspot table back and keeps its list, scroll
// position and choice. Otherwise everything is rebuilt and the map's active unit is chosen if it
// is listed.
void EnterRosterScreen() {
    SetHotspotTable(RosterHotspots);
    // Overlays (the pause, a question, an entry field, a text box) leave the screen as it was.
    if (gPrevGameMode == MODE_PAUSE || gPrevGameMode == MODE_QUESTION || gPrevGameMode == MODE_ENTRY_FIELD ||
        gPrevGameMode == MODE_TEXT_BOX)
        return;
    // A campaign battle that waits for its deployment has no active player yet: the roster
    // is the first present player's, who deploys.
    if (gDeploymentPending && !ValidPlayer(gActivePlayer))
        for (i16 p = 0; p < kMaxPlayers; ++p)
            if (gPlayers[p].present && !gPlayers[p].computer) {
                gActivePlayer = p;
                break;
            }
    BuildRosterList();
    gPurchaseNationIndex = 0;
    gPurchaseNation = ValidPlayer(gActivePlayer) ? gScenario.players[gActivePlayer].country[0] : 0;
    FillRosterEntries();
    SetTableButtonEnabled(RosterHotspots, ROSTER_UPGRADE, gDeploymentPending != 0);
    SetTableButtonEnabled(RosterHotspots, ROSTER_DISBAND, gDeploymentPending != 0);
    if (gActiveUnit >= 0 && gPrevGameMode == MODE_MAP) {
        i32 at = -1;
        for (i32 i = 0; i < gRosterCount; ++i)
            if (gRosterList[i].unit == static_cast<u16>(gActiveUnit)) at = i;
        // Scrolls by rows until the unit's card is in view. With ten cards, entry 13 moves the top
        // from 0 to 4 and lands on the tenth card.
        if (at >= 0) {
            while (at >= gRosterTop + kRosterShown && gRosterTop + 2 < gRosterCount) gRosterTop += 2;
            FillRosterEntries();
            const i16 record = static_cast<i16>(kRosterFirstCard + at - gRosterTop);
            if (record < kRosterFirstCard + kRosterShown) {
                // Set after FillRosterEntries, which clears both the card marks and the choice.
                RosterHotspots[record].flags |= HS_PRESSED;
                gRosterSelectedUnit = gActiveUnit;
                UpdateRosterCommands();
            }
        }
    }
    gRedrawFrame = 1;
}

// Paints the whole screen when gRedrawFrame asks for it, and otherwise does nothing. The
// background comes first because it covers everything, and the texts come last.
bool DrawRosterScreen() {
    if (!gRedrawFrame) return true;
    DrawShape(&gScreenBuffer, &gForcesShapes, 0, 0, 0);
    DrawButtons(RosterHotspots);
    WritePrestige();
    ShowRosterUnitStats();
    gRedrawFrame = 0;
    return true;
}

// Click on a card: takes the mark off the card chosen before, marks this one and refreshes buttons
// and statistics. A click on an empty card leaves the choice as it was.
void SelectRosterEntry() {
    const i16 record = gActiveButton;
    Unit* u = RosterEntryUnit(record);
    if (!u) return;
    for (i16 k = 0; k < kRosterShown; ++k) {
        HotspotRecord& r = RosterHotspots[kRosterFirstCard + k];
        // Only cards that carry a mark are redrawn.
        if (r.flags & (HS_PRESSED | HS_CHECKED)) {
            r.flags &= ~(HS_PRESSED | HS_CHECKED);
            RedrawRosterRecord(static_cast<i16>(kRosterFirstCard + k));
        }
    }
    RosterHotspots[record].flags |= HS_PRESSED;
    RedrawRosterRecord(record);
    gRosterSelectedUnit = static_cast<i16>(SlotOfUnit(u));
    UpdateRosterCommands();
    ShowRosterUnitStats();
}

// Buys a single strength point for the chosen unit. False means that nothing was chosen or no
// point can be added, and nothing has changed.
bool ReinforceUnit() {
    Unit* u = RosterSelection();
    if (!u) return false;
    u16 experience = 0, cost = 0;
    const u8 n = ComputeReinforcement(u, 0, &experience, &cost, 1, 1);
    // Zero points leave nothing to buy, and would be a division by zero below.
    if (n == 0) return false;
    // The price of one point out of the whole offer, rounded down: 3 points for 100 cost 33 each.
    const u16 price = static_cast<u16>(cost / n);
    // The other machines and the replay add the same point at the same price.
    MessageReplacements(u, 1, price);
    u->strength = static_cast<u8>(u->strength + 1);
    i16& prestige = gPrestige[u->player < kMaxPlayers ? u->player : 0];
    // Prestige stops at 0: with 20 left and a price of 33 it becomes 0, not -13.
    prestige = price > prestige ? 0 : static_cast<i16>(prestige - price);
    WritePrestige();
    ShowRosterUnitStats();
    // The point just added may have been the last one possible, and the button then greys out.
    UpdateRosterCommands();
    return true;
}

namespace {

// Makes the unit the map's active one and opens the map. If it cannot be made active, the roster
// stays.
void ShowSelectionOnMap(Unit* u) {
    const u16 slot = SlotOfUnit(u);
    if (!SetUnitActive(static_cast<u16>(gActivePlayer), slot, 0)) return;
    const bool air = EquipMedium(UnitEquipment(u)) == 1;
    // Aircraft and ground units are on separate layers; the map is switched to the layer of this
    // unit.
    if ((gAirLayer != 0) != air) SetAirLayer(air);
    ComputeMoveRange(u, kIgnoreNone, kIgnoreNone);
    SetGameMode(MODE_MAP, true);
}

// Asks first, then refunds the unit's cost, destroys it and rebuilds the list at about the same
// scroll position.
void DisbandSelection() {
    Unit* u = RosterSelection();
    if (!u) return;
    const char* text = GetString(STR_GUI, TEXT_DISBAND_UNIT);
    char question[kQuestionTextSize];
    std::snprintf(question, sizeof question, "%s", text ? text : "?");
    if (AskYesNo(question, 1)) {
        // Cost, owner and slot are read while the unit still exists; the message and the refund
        // both need them.
        const u16 value = GetUnitCost(u);
        const u8 player = PlayerOfUnit(u);
        const u16 slot = SlotOfUnit(u);
        // The other machines and the replay refund and remove the same unit.
        MessageSellUnit(player, static_cast<i16>(slot), static_cast<i16>(value > 32767 ? 32767 : value));
        // Added in 32 bits and then capped: 32000 + 1500 gives 32767, where a 16-bit sum would
        // turn negative.
        const i32 prestige = gPrestige[player] + value;
        gPrestige[player] = static_cast<i16>(prestige > 32767 ? 32767 : prestige);
        DestroyUnit(u, 0);
        // BuildRosterList goes back to the top, so the position is kept and restored. If the list
        // became too short it steps back by rows: with 10 units left a top of 10 becomes 8.
        const i16 top = gRosterTop;
        BuildRosterList();
        gRosterTop = top;
        while (gRosterTop > 0 && gRosterTop >= gRosterCount) gRosterTop -= 2;
        FillRosterEntries();
    }
    // Done after a refusal as well, because the question was drawn over the screen.
    InvalidateScreen(true);
}

}  // namespace

// One handler for the column of command buttons, told apart by gActiveButton. Inspecting and
// showing on the map check for a chosen unit here; reinforcing and disbanding check for
// themselves.
void RosterCommandClick() {
    Unit* u = RosterSelection();
    switch (gActiveButton) {
    case ROSTER_DOSSIER:
        gSelectedHighScore = kOwnDossier;
        SetGameMode(MODE_DOSSIER, true);
        break;
    case ROSTER_INSPECT:
        if (!u) break;
        gInspectUnitPtr = u;
        SetGameMode(MODE_INSPECT, true);
        break;
    case ROSTER_SHOW_ON_MAP:
        if (u) ShowSelectionOnMap(u);
        break;
    case ROSTER_PURCHASE: SetGameMode(MODE_PURCHASE, true); break;
    case ROSTER_REINFORCE: ReinforceUnit(); break;
    case ROSTER_UPGRADE: OpenUpgradeScreen(gRosterSelectedUnit); break;
    case ROSTER_DISBAND: DisbandSelection(); break;
    default: break;
    }
}

// Turns to the player's next country, slides its flag in and scrolls the roster to its first unit.
void RosterNextNation() {
    if (!ValidPlayer(gActivePlayer)) return;
    const ScenarioPlayer& sp = gScenario.players[gActivePlayer];
    const u8 old = gPurchaseNationIndex < kScenarioCountries ? sp.country[gPurchaseNationIndex] : 0;
    u8 next = static_cast<u8>(gPurchaseNationIndex + 1);
    // Wraps at the end of the table or at the first empty entry: with two countries the index goes
    // 0, 1, 0.
    if (next >= kScenarioCountries || sp.country[next] == 0) next = 0;
    gPurchaseNationIndex = next;
    gPurchaseNation = sp.country[next];
    // With one country there is nothing to slide or scroll.
    if (sp.country[next] == old) return;
    // Twenty steps of one pixel and 10 ms. The old flag leaves to the left while the new one
    // follows 20 pixels behind, which is the width of the flag's place.
    for (i32 step = 1; step <= 20; ++step) {
        RestoreRosterArea(603, 51, 622, 63);
        DrawFlagClipped(old, 603 - step, 51);
        DrawFlagClipped(sp.country[next], 623 - step, 51);
        WaitMilliseconds(10, true);
    }
    RosterHotspots[ROSTER_FLAG].shape = -1;
    RedrawRosterRecord(ROSTER_FLAG);
    for (i32 i = 0; i < gRosterCount; ++i)
        if (gRosterList[i].key >= 10 * next) {
            // Rounded down to an even index so that rows stay whole: a first unit at 7 gives a top
            // of 6, with that unit in the right column.
            gRosterTop = static_cast<i16>(i & ~1);
            break;
        }
    FillRosterEntries();
}

// Outside deployment this just returns to the map. With deployment pending it starts the battle:
// weather, turn 1 and the full start of a turn.
void RosterDone() {
    if (!gDeploymentPending) {
        SetGameMode(MODE_MAP, true);
        return;
    }
    // Cleared before StartNewTurn, so that the turn begins with the deployment over.
    gDeploymentPending = 0;
    InitWeather();
    gTurn = 1;
    gFirstTurn = 1;
    StartNewTurn(TURN_FULL, TURN_SENT);
}

void RosterOpenGameMenu() {
    // Set before the change of mode, so that leaving the menu can lead back here.
    gLoadSaveReturnMode = MODE_ROSTER;
    SetGameMode(MODE_GAME_MENU, true);
}

void RosterScrollUp() {
    if (gRosterTop > 1) {
        gRosterTop = static_cast<i16>(gRosterTop - 2);
        FillRosterEntries();
    }
}

// Goes on while a unit lies below the last card. With 11 units and ten cards the top goes from 0
// to 2 and stops, the last row half full.
void RosterScrollDown() {
    if (gRosterTop + kRosterShown < gRosterCount) {
        gRosterTop = static_cast<i16>(gRosterTop + 2);
        FillRosterEntries();
    }
}

// The scroll bar turns the pointer's place into a new top; refilling the cards then puts the thumb
// at the position for it.
void RosterTrackClick() {
    gRosterTop =
        ScrollBarTrackClick(&gRosterThumbStep, &gRosterThumbPositions, static_cast<i16>(gRosterCount),
                            kRosterShown, kRosterTrackTop, kRosterTrackBottom, 0, ROSTER_THUMB, 2);
    FillRosterEntries();
}

// Runs while the thumb is held. The scroll bar works on a copy of the top, so the cards are
// refilled only when the drag reaches another position.
void RosterDragThumb() {
    i16 top = gRosterTop;
    ScrollBarDragThumb(&top, &gRosterThumbStep, &gRosterThumbPositions, static_cast<i16>(gRosterCount),
                       kRosterShown, kRosterTrackTop, kRosterTrackBottom, ROSTER_THUMB, 2);
    if (top != gRosterTop) {
        gRosterTop = top;
        // The thumb stays where the pointer put it while the cards follow.
        const i16 y = RosterHotspots[ROSTER_THUMB].y1;
        FillRosterEntries();
        // FillRosterEntries has just moved the thumb to the exact place for the new top, away from
        // the pointer, so the dragged place is put back.
        RosterHotspots[ROSTER_THUMB].y1 = y;
        RosterHotspots[ROSTER_THUMB].y2 = static_cast<i16>(y + kScrollThumbHeight);
        RedrawRosterRecord(ROSTER_THUMB);
    }
}

void EraseRosterButton(i16 record) {
    if (record < 0 || record >= kRosterRecordCount) return;
    const HotspotRecord& r = RosterHotspots[record];
    RestoreRosterArea(r.x1, r.y1, r.x2, r.y2);
}

// Draws the records that paint themselves: flag, class picture, large card and list cards. A
// record without a unit falls out at the null test.
void DrawRosterButton(i16 record) {
    if (record < 0 || record >= kRosterRecordCount) return;
    const HotspotRecord& r = RosterHotspots[record];
    if (record == ROSTER_FLAG) {
        if (gPurchaseNation > 0) DrawShape(&gScreenBuffer, &gFlagShapes, gPurchaseNation - 1, 603, 51);
        return;
    }
    if (record == ROSTER_CLASS_PICTURE) {
        // Drawn here alone, in the middle of its place, not again as the record's look.
        i16 index = gRosterClassPicture;
        if (index <= 0 || !RosterSelection()) return;
        // The index goes in by address and is used afterwards as a frame number within the
        // returned sheet, so it must be read after this call.
        const ShapeTable* sheet = GetButtonShape(&index);
        if (!sheet) return;
        u16 w = 0, h = 0;
        GetShapeFrameSize(index + gButtonFrameUp, sheet, &w, &h);
        DrawShape(&gScreenBuffer, sheet, index + gButtonFrameUp, (r.x1 + r.x2 + 1 - w) / 2,
                  (r.y1 + r.y2 + 1 - h) / 2);
        return;
    }
    const Unit* u = record == ROSTER_CARD ? RosterSelection() : RosterEntryUnit(record);
    if (!u) return;
    // The strip for the name is cleared first, or a new name would be written over the old one.
    RestoreRosterArea(r.x1, r.y2 + 2, r.x2, r.y2 + 10);
    if (record == ROSTER_CARD) {
        DrawIconInRecord(r, u->base);
        return;
    }
    DrawTextCentered(r.x1, r.y2 + 2, r.x2, r.y2 + 10, &gScreenBuffer, "%s", GetUnitName(u));
    const i32 p = (r.flags & (HS_CHECKED | HS_PRESSED)) ? 1 : 0;
    const i32 x1 = r.x1 + p, y1 = r.y1 + p;
    // Level 0 has a picture of its own. Levels 1 to 5 use frames 5 down to 1, and a higher level
    // stays at frame 1.
    if (u->level == 0)
        DrawShape(&gScreenBuffer, &gForcesShapes, 15, x1 + 3, y1 + 5);
    else
        DrawShape(&gScreenBuffer, &gViewUnitShapes, std::max(1, 6 - u->level), x1 + 3, y1 + 5);
    // Marks in the card's corners: leader at the lower left, moved at the upper right, organic at
    // the lower right. The icon is drawn after them and lies on top.
    if (u->leader) DrawShape(&gScreenBuffer, &gViewUnitShapes, 6, x1 + 3, y1 + 30);
    if (u->flags & UNIT_MOVED) DrawShape(&gScreenBuffer, &gViewUnitShapes, 7, x1 + 94, y1 + 4);
    if (u->organic) DrawShape(&gScreenBuffer, &gViewUnitShapes, 8, x1 + 94, y1 + 30);
    DrawIconInRecord(r, u->base);
}

// Writes the record's help text. A record without text leaves the line as it is.
void HoverRosterButton() {
    if (gActiveButton < 0 || gActiveButton >= kRosterRecordCount) return;
    const HotspotRecord& r = RosterHotspots[gActiveButton];
    const char* text = r.textId >= 0 ? GetString(STR_GUI, r.textId) : nullptr;
    if (text) DrawTextSlot(SLOT_ROSTER_HELP, kShadowColour, kTextColour, "%s", text);
}

// ---- Deployment panel ----

u8 gDeployPanelShown = 0;
// Slot of the unit placed last in this deployment, -1 for none. LeaveDeployMode makes it the
// active unit.
i16 gLastPlacedUnit = -1;
i16 gDeployThumbStep = 0;
i16 gDeployThumbPositions = 0;

namespace {

constexpr u16 kPanelButton = HS_ENABLED | HS_VISIBLE | HS_PRE_DRAW;
// A slot starts neither enabled nor visible; RefreshDeployList switches on those that hold a unit.
constexpr u16 kSlot = HS_PRE_DRAW | HS_CUSTOM_DRAW;

// The same procedure stands for left and right click, so either button works.
#define DEPLOY_BUTTON(y, shape, text, proc)                                                        \
    {                                                                                              \
        kPanelButton, 610, y, 632, y + 22, shape, text, 0, EraseDeployButton, nullptr, proc, proc, \
            ShowButtonTooltip                                                                      \
    }
// Slots are 50 rows apart: slot 3 covers rows 187 to 235. A left click chooses the unit, a right
// click opens its panel.
#define DEPLOY_SLOT(k)                                                                               \
    {                                                                                                \
        kSlot, 478, 37 + 50 * (k), 565, 85 + 50 * (k), 80, -1, 0, EraseDeployButton, DrawDeploySlot, \
            PlaceListClick, InspectDeploySlot, HoverDeployPanel                                      \
    }

// The value of gPanelFlags from before the panel slid in, put back when it slides out.
u16 gSavedPanelFlags = 0;
// Record whose name was last shown, so that resting on a slot does not bring up the popup again
// and again.
i16 gHoveredSlot = -1;

bool InPlacementMode() {
    return gGameMode == MODE_DEPLOY || gGameMode == MODE_HEX_EDITOR_DEPLOY ||
           gGameMode == MODE_SCENARIO_EDITOR_DEPLOY;
}

bool InEditorPlacement() {
    return gGameMode == MODE_HEX_EDITOR_DEPLOY || gGameMode == MODE_SCENARIO_EDITOR_DEPLOY;
}

// The unit at a list position, or null beyond the end or at an empty entry, so callers may ask for
// slots below the last unit.
Unit* DeployEntryUnit(i32 at) {
    if (at < 0 || at >= gPlaceCount || at >= kPlaceListSize) return nullptr;
    const u16 slot = gPlaceTable[at].unit;
    return slot == kPlaceEmpty ? nullptr : ActiveUnitAt(slot);
}

bool DeployTableShown() { return gHotspotTable == DeployPanelHotspots; }

// Nothing is drawn while gDeployPanelShown is 0, which includes the slide, when DrawPanelAt does
// the drawing.
void RedrawDeployRecord(i16 record) {
    if (DeployTableShown() && gDeployPanelShown) RedrawButton(record);
}

// Erases at the old place before changing the record, because EraseDeployButton takes its area
// from the record.
void MoveDeployThumb(i32 y) {
    HotspotRecord& t = DeployPanelHotspots[DEPLOY_THUMB];
    if (DeployTableShown() && gDeployPanelShown) EraseDeployButton(DEPLOY_THUMB);
    t.y1 = static_cast<i16>(y);
    t.y2 = static_cast<i16>(y + kScrollThumbHeight);
    RedrawDeployRecord(DEPLOY_THUMB);
}

// Draws the panel picture with the list's records at its left edge x, for one step of the slide.
void DrawPanelAt(i32 x) {
    DrawBuffer b;
    // The buffer starts at the panel's moving edge and ends at its final right side, so a picture
    // drawn at 0, 0 shows just the part that has come in.
    SetScreenRect(&b, static_cast<i16>(x), kPanelTop, kPanelRight, kPanelBottom);
    DrawShape(&b, &gUiShapes, kPanelFrame, 0, 0);
    for (i16 rec = DEPLOY_FIRST_SLOT; rec <= DEPLOY_THUMB; ++rec) {
        const HotspotRecord& r = DeployPanelHotspots[rec];
        // Empty slots are left out; the arrows and the thumb after them are drawn in any case.
        if (rec < DEPLOY_SCROLL_UP && !DeployEntryUnit(gPlaceListTop + rec - DEPLOY_FIRST_SLOT)) continue;
        DrawButtonTo(&b, rec, static_cast<i16>(r.x1 - kPanelLeft), static_cast<i16>(r.y1 - kPanelTop));
        if (rec < DEPLOY_SCROLL_UP)
            if (const Unit* u = DeployEntryUnit(gPlaceListTop + rec - DEPLOY_FIRST_SLOT)) {
                // The card goes with the panel: drawn through a shifted copy of its record.
                HotspotRecord moved = r;
                // How far the panel still is from its place. At x = 561 that is 94, so a card at
                // 478 is drawn at 572.
                const i32 dx = x - kPanelLeft;
                moved.x1 = static_cast<i16>(r.x1 + dx);
                moved.x2 = static_cast<i16>(r.x2 + dx);
                if (moved.x1 <= kPanelRight) DrawUnitCard(u, &moved);
            }
    }
}

// The next-player and edit-mode buttons belong to the scenario editor's deployment.
void ShowEditorButtons() {
    const bool editor = gGameMode == MODE_SCENARIO_EDITOR_DEPLOY;
    for (i16 rec : {DEPLOY_NEXT_PLAYER, DEPLOY_EDIT_MODE}) {
        HotspotRecord& r = DeployPanelHotspots[rec];
        if (editor)
            r.flags = static_cast<u16>((r.flags | HS_ENABLED | HS_VISIBLE) & ~HS_GREYED);
        else
            r.flags = static_cast<u16>((r.flags | HS_GREYED) & ~(HS_ENABLED | HS_VISIBLE));
    }
}

// Puts one step of the slide on the screen from inside SlideDeployPanel's loop, which does not
// return to its caller between steps.
void ShowStepAtOnce() {
    if (NeedRedraw()) {
        if (gNeedRedraw) gPageScrollX[0] = gPageScrollX[1] = gPageScrollY[0] = gPageScrollY[1] = -1;
        RedrawScreen();
    } else {
        DrawMouseCursor();
        UpdateScreen(false);
    }
}

// Covers the slots, both arrows and the thumb, which must therefore stay next to each other in the
// table.
void SetListRecordsVisible(bool on) {
    for (i16 rec = DEPLOY_FIRST_SLOT; rec <= DEPLOY_THUMB; ++rec) {
        HotspotRecord& r = DeployPanelHotspots[rec];
        if (on)
            r.flags |= HS_VISIBLE;
        else
            r.flags &= ~HS_VISIBLE;
    }
}

}  // namespace

// Code addresses these records by the DEPLOY_ numbers, so their order matters: the map, seven
// buttons, eight slots, two arrows, the thumb and its track. EraseDeployButton treats those before
// the first slot as standing outside the panel.
HotspotRecord DeployPanelHotspots[] = {
    {HS_ENABLED, 40, 35, 599, 438, -1, -1, 0, nullptr, nullptr, DeployMapClick, PlaceRightClickOnMap,
     ShowHexInfo},
    DEPLOY_BUTTON(31, 22, 33, NextPlacingPlayer),
    DEPLOY_BUTTON(61, 25, 131, TogglePlaceEditMode),
    DEPLOY_BUTTON(271, 36, 39, OpenPurchaseScreen),
    DEPLOY_BUTTON(301, 31, 41, ToggleAirLayer),
    {kPanelButton | HS_PRESS_ANIM, 610, 331, 632, 353, 30, 42, 0, EraseDeployButton, nullptr,
     DeployToggleStrategicMap, DeployToggleStrategicMap, ShowButtonTooltip},
    DEPLOY_BUTTON(361, 37, 49, ToggleGridButton),
    DEPLOY_BUTTON(421, 63, 109, LeaveDeployMode),
    DEPLOY_SLOT(0),
    DEPLOY_SLOT(1),
    DEPLOY_SLOT(2),
    DEPLOY_SLOT(3),
    DEPLOY_SLOT(4),
    DEPLOY_SLOT(5),
    DEPLOY_SLOT(6),
    DEPLOY_SLOT(7),
    {HS_ENABLED | HS_PRE_DRAW, 573, 38, 597, 62, 81, -1, 0, EraseDeployButton, nullptr, DeployListScrollUp,
     nullptr, HoverDeployPanel},
    {HS_ENABLED | HS_PRE_DRAW, 573, 412, 597, 436, 82, -1, 0, EraseDeployButton, nullptr,
     DeployListScrollDown, nullptr, HoverDeployPanel},
    {HS_ENABLED | HS_PRE_DRAW | HS_CAPTURE, 573, 62, 597, 86, 83, -1, 0, EraseDeployButton, nullptr, nullptr,
     nullptr, HoverDeployPanel},
    {HS_ENABLED, 573, 62, 597, 412, -1, -1, 0, nullptr, nullptr, DeployListTrackClick, DeployListTrackClick,
     HoverDeployPanel},
    {HS_END, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

namespace {
constexpr i16 kDeployRecordCount = 20;
// Keeps the count, which bounds EraseDeployButton, in step with the table.
static_assert(sizeof DeployPanelHotspots / sizeof DeployPanelHotspots[0] == kDeployRecordCount + 1);
}  // namespace

// Matches the slots to the list after it, its top or the choice has changed. Empty slots are
// switched off and wiped.
void RefreshDeployList() {
    for (i16 k = 0; k < kPlaceListShown; ++k) {
        const i16 rec = static_cast<i16>(DEPLOY_FIRST_SLOT + k);
        HotspotRecord& r = DeployPanelHotspots[rec];
        const Unit* u = DeployEntryUnit(gPlaceListTop + k);
        if (!u) {
            r.flags = static_cast<u16>((r.flags | HS_GREYED) &
                                       ~(HS_ENABLED | HS_CHECKED | HS_VISIBLE | HS_PRESSED));
            if (DeployTableShown() && gDeployPanelShown) EraseDeployButton(rec);
            continue;
        }
        r.flags = static_cast<u16>((r.flags | HS_ENABLED) & ~HS_GREYED);
        // Without the panel a slot becomes enabled but not visible; SlideDeployPanel shows the
        // records when it has finished.
        if (gDeployPanelShown) r.flags |= HS_VISIBLE;
        // The mark follows the unit and not the slot, so it moves along when the list scrolls.
        if (static_cast<i16>(SlotOfUnit(u)) == gPlaceSelectedUnit)
            r.flags |= HS_CHECKED;
        else
            r.flags &= ~HS_CHECKED;
        RedrawDeployRecord(rec);
    }
}

void PlaceDeployThumb() {
    // Number of positions the list can scroll to beyond the first. With 15 units and 8 slots it is
    // 7, each worth 350 / 7 = 50 pixels, and a top of 3 puts the thumb at 62 + 150 = 212.
    const i32 p = gPlaceCount - kPlaceListShown;
    const i32 t = p >= 1 ? (kDeployTrackBottom - kDeployTrackTop) / p : 0;
    gDeployThumbStep = static_cast<i16>(t);
    gDeployThumbPositions = static_cast<i16>(p >= 1 ? p : 0);
    i32 y;
    // Both ends are set outright because the step is rounded down: with 100 positions of 3 pixels
    // the last would come to 362, short of 388.
    if (gPlaceListTop <= 0)
        y = kDeployTrackTop;
    else if (gPlaceListTop + kPlaceListShown >= gPlaceCount)
        y = kDeployThumbLowest;
    else
        y = kDeployTrackTop + gPlaceListTop * t;
    MoveDeployThumb(std::clamp<i32>(y, kDeployTrackTop, kDeployThumbLowest));
}

// Slides the panel in or out, whichever it is not, by narrowing or widening the map view step by
// step. It returns when the slide is over.
void SlideDeployPanel() {
    const bool in = !gDeployPanelShown;
    ShowEditorButtons();
    if (in) {
        // The flags are saved and cleared for as long as the panel is in; the slide out restores
        // them.
        gSavedPanelFlags = gPanelFlags;
        gPanelFlags = 0;
    } else {
        SetListRecordsVisible(false);
    }
    // Kept at 0 during the slide in both directions, so that the redraw helpers do not paint
    // records at their final places.
    gDeployPanelShown = 0;
    // A copy, as SetMapViewRect is called in the loop; only the right edge is to change.
    const ScreenRect view = gViewRect;
    for (i32 i = 0; i < 24; ++i) {
        // Steps of 6 pixels, then one last pixel from 132 to 133. Sliding in, the view's right
        // edge goes from 599 to 466, just left of the panel at 467.
        const i32 s = i < 23 ? 6 * i : 133;
        // Out, the view ends where it began (599), not a column further.
        const i32 x = in ? kPanelRight - s : kPanelLeft - 1 + s;
        SetMapViewRect(view.x1, view.y1, static_cast<i16>(x), view.y2, false);
        // Without a display the view still takes its final size; only the drawing is left out.
        if (DisplayIsUp()) {
            BltMapView(gScrollX, gScrollY);
            DrawObjects();
            if (x < kPanelRight) DrawPanelAt(x);
            ShowStepAtOnce();
        }
    }
    // The map's hotspot ends where the view ends, so that clicks on the panel do not count as
    // clicks on the hexes under it.
    DeployPanelHotspots[DEPLOY_MAP].x2 = gViewRect.x2;
    if (in) {
        SetListRecordsVisible(true);
        // Set before RefreshDeployList, which makes slots visible and draws them only when the
        // panel is shown.
        gDeployPanelShown = 1;
        RefreshDeployList();
    } else {
        for (i16 rec = DEPLOY_FIRST_SLOT; rec < DEPLOY_FIRST_SLOT + kPlaceListShown; ++rec)
            SetTableButtonEnabled(DeployPanelHotspots, rec, false);
        gPanelFlags = gSavedPanelFlags;
    }
    InvalidateScreen(false);
}

// Installs the table and the hex shading on every entry, but builds the list and slides the panel
// in only on a fresh one.
void EnterDeployMode(i16 player) {
    if (gFullMap) ToggleFullMap();
    SetHotspotTable(DeployPanelHotspots);
    SetHexShadeCallback(ShowPlacementArea);
    // Back from the unit panel or an overlay the panel and its list stay as they were.
    if (gPrevGameMode == MODE_UNIT_PANEL || gPrevGameMode == MODE_QUESTION || gPrevGameMode == MODE_PAUSE ||
        gPrevGameMode == MODE_ENTRY_FIELD || gPrevGameMode == MODE_TEXT_BOX)
        return;
    BuildPlaceList(player);
    ShowEditorButtons();
    if (!gDeployPanelShown) SlideDeployPanel();
    if (Unit* first = DeployEntryUnit(0)) CenterViewOnPlaceableHex(first);
    gLastPlacedUnit = -1;
    gPlaceListTop = 0;
    RefreshDeployList();
    // The first unit is chosen as if its slot had been clicked: PlaceListClick finds the slot
    // through gActiveButton.
    if (gPlaceCount > 0) {
        gActiveButton = DEPLOY_FIRST_SLOT;
        PlaceListClick();
    }
    // With the list at its top this scrolls nothing; it places the thumb and draws the list again.
    DeployListScrollUp();
}

// Ends placement and goes back to the map or to the editor it was opened from.
void LeaveDeployMode() {
    gInitialDeployment = 0;
    // Before the change of mode, since the slide reads gGameMode to decide on the editor buttons.
    if (gDeployPanelShown) SlideDeployPanel();
    const i32 next = gGameMode == MODE_HEX_EDITOR_DEPLOY        ? MODE_HEX_DATA_EDITOR
                     : gGameMode == MODE_SCENARIO_EDITOR_DEPLOY ? MODE_SCENARIO_EDITOR
                                                                : MODE_MAP;
    SetGameMode(next, false);
    if (ValidPlayer(gActivePlayer)) {
        const u8 side = gPlayers[gActivePlayer].side;
        // PlaceChosenUnitAt places units without spotting, so what the units on the map can see is
        // worked out here for all of them.
        for (Unit& u : gUnits[gActivePlayer])
            if (u.state >= UNIT_ON_MAP)
                SpotAround(GetSpottingRange(&u), static_cast<i16>(u.x), static_cast<i16>(u.y), side);
        MarkSpottedEnemies(side);
        // On the way to the map the unit placed last becomes active and has its move range ready.
        if (next == MODE_MAP && gLastPlacedUnit >= 0 &&
            SetUnitActive(static_cast<u16>(gActivePlayer), static_cast<u16>(gLastPlacedUnit), 0))
            ComputeMoveRange(&gUnits[gActivePlayer][gLastPlacedUnit], kIgnoreNone, kIgnoreNone);
    }
    InvalidateScreen(true);
}

// Puts the chosen reserve unit on a hex, aboard a transport if the hex is ocean. It sets the unit
// up first and tests afterwards, so every refusal past this point goes through undo and returns
// false.
bool PlaceChosenUnitAt(u16 x, u16 y) {
    Unit* unit = gPlaceSelectedUnit >= 0 ? ActiveUnitAt(gPlaceSelectedUnit) : nullptr;
    if (!unit || unit->state != UNIT_IN_RESERVE) return false;
    // Everything the attempt changes, to put back when the unit cannot stand there.
    const Unit before = *unit;
    // The object index is tested before use, as a unit need not have a map object.
    const bool hasObject = unit->object >= 0 && unit->object < kMaxMapObjects;
    const MapObject objectBefore = hasObject ? gMapObjects[unit->object] : MapObject{};
    ScenarioPlayer& owner = gScenario.players[unit->player < kMaxPlayers ? unit->player : 0];
    const u8 seaBefore = owner.seaTransMax, airBefore = owner.airTransMax;
    // Restores the unit, its map object and both transport allowances in one go. A new change made
    // by the attempt has to be added here as well.
    auto undo = [&]() {
        *unit = before;
        if (hasObject) gMapObjects[unit->object] = objectBefore;
        owner.seaTransMax = seaBefore;
        owner.airTransMax = airBefore;
    };

    unit->facing = gPlaceFacing;
    i16 transport = -1;
    const EquipmentRecord* base = GetEquipment(unit->base);
    // A unit of a class below CLASS_FIGHTER cannot stand on ocean by itself, so it needs a
    // transport there.
    if (InPlacementMode() && GetHexTerrain(static_cast<i16>(x), static_cast<i16>(y)) == TERRAIN_OCEAN &&
        base && base->eqClass < CLASS_FIGHTER) {
        u8 air = 0;
        // 1 and 2 leave air at 0 without asking, 3 lets the player choose, and any other value
        // refuses the hex.
        switch (base->transportable) {
        case 1:
        case 2: break;
        case 3: air = AskYesNo(GetString(STR_GUI, TEXT_CARRY_BY_AIR), 1); break;
        default:
            DebugLog("equip is not transportable \n");
            undo();
            return false;
        }
        transport = FindTransport(unit->nation, unit->side, air);
        if (transport < 0) {
            undo();
            return false;
        }
        if (base->transportable == 3) {
            // Only a transport found is taken from the allowance, and an empty one stays empty.
            u8& allowance = air ? owner.airTransMax : owner.seaTransMax;
            // Tested first because the allowance is unsigned: taking one from 0 would make it 255.
            if (allowance > 0) --allowance;
            DebugLog(air ? "got air = %d \n" : "got sea = %d \n", allowance);
        }
        unit->carrier = static_cast<u16>(transport);
        SwitchUnitEquipment(unit, EQUIP_SLOT_CARRIER, 0);
    }
    unit->flags &= ~(UNIT_ACTED | UNIT_MOVED | UNIT_ATTACKED);
    unit->flags |= UNIT_CAN_ATTACK | UNIT_CAN_MOVE;
    // Read after the switch to the transport, so that the change of equipment is taken into
    // account.
    if (const EquipmentRecord* e = UnitEquipment(unit)) unit->moves = e->maxMove;
    DebugLog("num transport sea = %d  air = %d \n", owner.seaTransMax, owner.airTransMax);
    // Asked only now, because the test needs the unit as it would stand there, transport and
    // facing included.
    if (!CanPlaceUnitAt(static_cast<i16>(x), static_cast<i16>(y), unit)) {
        DebugLog("ERROR PlaceUnit Failed \n");
        undo();
        return false;
    }
    // Sent only now that the unit will stand there: first its transport, then the place.
    if (transport >= 0) MessageChangeMount(unit, EQUIP_SLOT_CARRIER, transport);
    if (!PlaceUnitUnder(x, y, unit, PLACE_CHECKED, PLACE_SENT, PLACE_NO_SPOTTING, ScreenPlaceRules())) {
        undo();
        return false;
    }
    // Noted before the unit leaves the list.
    gLastPlacedUnit = gPlaceSelectedUnit;
    RemoveFromPlaceList(SlotOfUnit(unit));
    PlaceDeployThumb();
    RebuildUnitMap();
    RefreshObjectVisibility(kRebuildMapImage, kRunShadeCallback);
    InvalidateScreen();
    return true;
}

// Click on the map in placement: takes back a unit standing there or places the chosen one. In an
// editor's entrench mode it digs the unit in by one step instead.
void DeployMapClick() {
    if (gMoveAnimState) {
        DebugLog("gTankIsMoving \n");
        return;
    }
    // The strategic map takes the click first. If it accepts the place, it closes and its button
    // loses the mark; no unit is placed by that click.
    if (gStrategicMap) {
        if (StrategicMapClick(static_cast<i16>(gMouseX), static_cast<i16>(gMouseY))) {
            ToggleStrategicMap();
            DeployPanelHotspots[DEPLOY_STRATEGIC].flags &= ~HS_CHECKED;
            InvalidateScreen();
        }
        return;
    }
    u16 x = 0, y = 0;
    if (!ScreenToHex(static_cast<i16>(gMouseX), static_cast<i16>(gMouseY), &x, &y)) return;
    u8 player = 0, slot = 0;
    if (GetUnitAtHex(static_cast<i16>(x), static_cast<i16>(y), false, true, &player, &slot)) {
        Unit* there = GetUnit(player, slot);
        if (InEditorPlacement() && gPlaceEntrenchMode) {
            // Held at 255, the most the byte can count, since one more would start again at 0.
            if (there->entrenchment < 255) ++there->entrenchment;
            ShowUnitInfo(there, false, false);
            return;
        }
        // A unit is taken back when nothing is chosen or the chosen one moves in the same medium.
        // Otherwise the click goes on to placement, so an aircraft can be put over a ground unit.
        const Unit* chosen = gPlaceSelectedUnit >= 0 ? ActiveUnitAt(gPlaceSelectedUnit) : nullptr;
        if (player == gActivePlayer &&
            (!chosen || EquipMedium(UnitEquipment(chosen)) == EquipMedium(UnitEquipment(there)))) {
            // Outside the editors just the units marked as listed for deployment can be taken
            // back.
            if (!InEditorPlacement() && !(there->flags & UNIT_DEPLOY_LISTED)) {
                DebugLog("can't pick up unit \n");
                return;
            }
            if (!ReturnUnitToPlaceList(there, 0)) return;
            // Scrolls so that the last entry is in view: with 12 units and 8 slots the top is 4
            // and the unit taken back is in the eighth slot.
            gPlaceListTop = static_cast<i16>(std::max(0, gPlaceCount - kPlaceListShown));
            // The unit taken back is the last entry: its slot is clicked to choose it.
            const i16 last = static_cast<i16>(DEPLOY_FIRST_SLOT + (gPlaceCount - 1 - gPlaceListTop));
            gPlaceSelectedUnit = -1;
            RefreshDeployList();
            PlaceDeployThumb();
            gActiveButton = last;
            PlaceListClick();
            RebuildUnitMap();
            RefreshObjectVisibility(kRebuildMapImage, kRunShadeCallback);
            InvalidateScreen();
            return;
        }
    }
    // Reached for an empty hex and for one whose unit was not taken back; PlaceChosenUnitAt
    // decides whether the unit fits.
    if (gPlaceSelectedUnit >= 0) PlaceChosenUnitAt(x, y);
}

// At the top it moves nothing, but still places the thumb and redraws, which EnterDeployMode uses.
void DeployListScrollUp() {
    if (gPlaceListTop > 0) --gPlaceListTop;
    PlaceDeployThumb();
    RefreshDeployList();
}

// One unit at a time, and no further than the position that shows the last unit in the last slot.
void DeployListScrollDown() {
    if (gPlaceListTop + kPlaceListShown < gPlaceCount) ++gPlaceListTop;
    PlaceDeployThumb();
    RefreshDeployList();
}

namespace {

// The list position whose band on the track holds the thumb's top.
i16 DeployTopFromThumb(i32 thumbTop) {
    const i32 p = gPlaceCount - kPlaceListShown;
    if (p < 1) return 0;
    const i32 t = (kDeployTrackBottom - kDeployTrackTop) / p;
    // Each position owns half a step on either side. With 7 positions of 50 pixels, position 3
    // covers 187 to 237, so 212 gives 3. An edge shared by two bands goes to the lower position.
    for (i32 k = 0; k <= p; ++k) {
        const i32 lo = std::max<i32>(kDeployTrackTop, kDeployTrackTop + k * t - t / 2);
        const i32 hi = std::min<i32>(kDeployTrackBottom, kDeployTrackTop + k * t + t / 2);
        if (thumbTop >= lo && thumbTop <= hi) return static_cast<i16>(k);
    }
    return 0;
}

}  // namespace

void DeployListTrackClick() {
    // The pointer's row is taken as the wanted top of the thumb and held to where a thumb can
    // stand.
    const i32 y = std::clamp<i32>(gMouseY, kDeployTrackTop, kDeployThumbLowest);
    gPlaceListTop = DeployTopFromThumb(y);
    PlaceDeployThumb();
    RefreshDeployList();
}

// Serves two purposes: with the left button down on the thumb it drags the list, and over a slot
// it shows the unit's name.
void HoverDeployPanel() {
    const i16 rec = gActiveButton;
    if (rec == DEPLOY_THUMB) {
        if (!gLeftButtonDown) return;
        const i32 y = std::clamp<i32>(gMouseY, kDeployTrackTop, kDeployThumbLowest);
        // The thumb follows the pointer pixel by pixel, while the list is refreshed only when
        // another position is reached.
        MoveDeployThumb(y);
        const i16 top = DeployTopFromThumb(y);
        if (top != gPlaceListTop) {
            gPlaceListTop = top;
            RefreshDeployList();
        }
        InvalidateScreen();
        return;
    }
    if (rec < DEPLOY_FIRST_SLOT || rec >= DEPLOY_FIRST_SLOT + kPlaceListShown) {
        // Off the slots the memory is cleared, so coming back to the same slot shows its name
        // again.
        gHoveredSlot = -1;
        return;
    }
    if (rec == gHoveredSlot) return;
    gHoveredSlot = rec;
    const Unit* u = DeployEntryUnit(gPlaceListTop + rec - DEPLOY_FIRST_SLOT);
    if (!u) return;
    const HotspotRecord& r = DeployPanelHotspots[rec];
    const char* name = GetUnitName(u);
    // Placed to the left of the slot, outside the panel: a name 80 pixels wide by the first slot
    // starts at 478 - 80 - 15 = 383, at row 56.
    ShowPopupText(static_cast<i16>(r.x1 - GetTextWidth(name) - 15),
                  static_cast<i16>(r.y1 + (r.y2 - r.y1) / 2 - 5), 0, "%s", name);
}

void DrawDeploySlot(i16 record) {
    if (record < DEPLOY_FIRST_SLOT || record >= DEPLOY_FIRST_SLOT + kPlaceListShown) return;
    if (const Unit* u = DeployEntryUnit(gPlaceListTop + record - DEPLOY_FIRST_SLOT))
        DrawUnitCard(u, &DeployPanelHotspots[record]);
}

// Repaints the background behind a record. Buttons before the first slot lie on the screen's
// frame; the rest lie on the panel picture.
void EraseDeployButton(i16 record) {
    if (record < 0 || record >= kDeployRecordCount) return;
    const HotspotRecord& r = DeployPanelHotspots[record];
    DrawBuffer b;
    if (record < DEPLOY_FIRST_SLOT) {
        const i16 x1 = static_cast<i16>(std::max(0, r.x1 - 2)), y1 = static_cast<i16>(std::max(0, r.y1 - 4));
        const i16 x2 = static_cast<i16>(std::min(kScreenW - 1, r.x2 + 6)),
                  y2 = static_cast<i16>(std::min(kScreenH - 1, r.y2 + 3));
        SetScreenRect(&b, x1, y1, x2, y2);
        // The buffer covers just the button's surroundings, so the pictures are shifted by its
        // corner and the buffer cuts off everything else.
        DrawShape(&b, &gUiShapes, 0, -x1, -y1);
        DrawShape(&b, &gUiShapes, 2, 600 - x1, 35 - y1);
        return;
    }
    // A little wider than the record, but no further than the panel's right edge, so that nothing
    // outside the panel is painted over.
    const i16 x1 = static_cast<i16>(r.x1 - 2), x2 = static_cast<i16>(std::min<i32>(kPanelRight, r.x2 + 6));
    SetScreenRect(&b, x1, r.y1, x2, r.y2);
    DrawShape(&b, &gUiShapes, kPanelFrame, kPanelLeft - x1, kPanelTop - r.y1);
}

// The button's mark and the map are switched together. DeployMapClick takes the mark off itself
// when a click closes the strategic map.
void DeployToggleStrategicMap() {
    ToggleButtonChecked(DEPLOY_STRATEGIC);
    ToggleStrategicMap();
    InvalidateScreen();
}

// Right click on a slot: chooses its unit and opens the unit panel for it.
void InspectDeploySlot() {
    const i16 rec = gActiveButton;
    if (rec < DEPLOY_FIRST_SLOT || rec >= DEPLOY_FIRST_SLOT + kPlaceListShown) return;
    SelectPlaceListSlot(static_cast<i16>(rec - DEPLOY_FIRST_SLOT));
    RefreshDeployList();
    // The shading is run again because the choice may have changed.
    if (InPlacementMode()) RefreshObjectVisibility(kRebuildMapImage, kRunShadeCallback);
    // Looked up anew after the selection, so an empty slot or a refused choice opens no panel for
    // a missing unit.
    if (Unit* u = gPlaceSelectedUnit >= 0 ? ActiveUnitAt(gPlaceSelectedUnit) : nullptr) OpenUnitPanel(u);
}
