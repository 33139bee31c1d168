/*
 * Lets the active player choose a nation, class, equipment and transport, then buys a unit or
 * upgrades one, depending on gGameMode. Choices flow downwards: nation and class build the
 * equipment list, the equipment decides which transports are offered, and both set the price and
 * the buy button. Each callback reads its record from gActiveButton, clears the choices below the
 * one changed, and ends by refreshing price and button where these may have changed. The unit
 * column shows gPlaceTable, which the deployment mode uses too, so leaving after an upgrade
 * rebuilds it. Rows are redrawn from the lists and globals, which must therefore be updated before
 * a redraw.
 */
#include "screens/Purchase.h"

#include <cstring>

#include "base/Debug.h"
#include "drawlib/Gfx.h"
#include "net/Message.h"
#include "ui/Cursor.h"
#include "ui/Display.h"
#include "ui/Effects.h"
#include "ui/Hotspot.h"
#include "ui/Modal.h"
#include "ui/Text.h"
#include "world/Equip.h"
#include "world/Mount.h"
#include "world/Place.h"
#include "world/Prices.h"
#include "world/Scenario.h"
#include "world/ShapeNames.h"
#include "world/Strings.h"
#include "world/Unit.h"
#include "world/Upkeep.h"

// The country id whose equipment is listed, 0 for none. gPurchaseNationIndex is its place in the
// scenario player's country list, and the two are changed together.
i32 gPurchaseNation = 0;
u8 gPurchaseNationIndex = 0;
i32 gPurchaseClass = 0;
// First list entry shown. It moves in twos because the rows stand in pairs.
i16 gEquipmentListTop = 0;
// Equipment id of the choice, where 0 means nothing is chosen; gSelectedTransport follows the same
// rule.
i16 gSelectedEquipment = 0;
i16 gSelectedTransport = 0;
u8 gPurchaseAuxiliary = 0;
i16 gPurchaseUnitTop = 0;
// A unit slot of the active player, not a row or list index, so it is unaffected by the order of
// the list; -1 is no unit.
i16 gPurchaseSelectedUnit = -1;
// The mode PurchaseDone goes back to. Visits to the unit panel or the inspection leave it
// unchanged.
u8 gPurchaseReturnMode = MODE_MAP;

// In the order of the class buttons, since PurchaseClassClick indexes it by button. Entry 5 is the
// tank, the button EnterPurchaseScreen presses.
const u8 gPurchaseClassOf[8] = {CLASS_AIR_DEFENSE, CLASS_ANTITANK, CLASS_ARTILLERY, CLASS_INFANTRY,
                                CLASS_RECON,       CLASS_TANK,     CLASS_FIGHTER,   CLASS_TAC_BOMBER};

namespace {

enum : i16 {
    TEXT_HARD_TARGET = 310,
    TEXT_SOFT_TARGET = 311,
    TEXT_BUY_BUTTON = 101,
    TEXT_UPGRADE_BUTTON = 60,
    TEXT_PRESTIGE_LABEL = 107,
    TEXT_DISBAND_QUESTION = 407,
    TEXT_PURCHASE_TITLE = 428,
    TEXT_UPGRADE_TITLE = 431,
    TEXT_EDITOR_PURCHASE_TITLE = 432,
};

// Text slots of the screen.
enum : i16 {
    SLOT_HELP = 9,
    SLOT_PRESTIGE_LABEL = 17,
    SLOT_PRESTIGE = 18,
    SLOT_PRICE = 19,
    SLOT_NAME = 25,
    SLOT_FIRST_STAT = 26,            // 26..41, one under each statistics icon
    SLOT_FIRST_TRANSPORT_STAT = 42,  // 42..49
};

constexpr u8 kValueColour = 227, kShadowColour = 15, kPrestigeColour = 232;
// The equipment list's track and the unit list's.
constexpr i16 kEquipTrackTop = 72, kEquipTrackBottom = 265;
constexpr i16 kUnitTrackTop = 53, kUnitTrackBottom = 419;
// The statistics grids: cells of 44 x 49 (the transport's 44 x 47) from their corners.
constexpr i16 kStatX = 315, kStatY = 103, kStatW = 44, kStatH = 49;
constexpr i16 kTransportStatY = 336, kTransportStatH = 47;

constexpr u16 kButton = HS_ENABLED | HS_VISIBLE | HS_PRE_DRAW;
constexpr u16 kRow = kButton | HS_CUSTOM_DRAW;
// Labels lack HS_ENABLED: they are drawn and can explain themselves in the help line, but take no
// clicks.
constexpr u16 kLabel = HS_VISIBLE | HS_PRE_DRAW;

// Gives every record built with it the same erase and draw callbacks. Hover defaults to the help
// line; rows pass null for it, since their text is an equipment name and not an interface string.
constexpr HotspotRecord Rec(u16 flags, i16 x1, i16 y1, i16 x2, i16 y2, i16 shape, i16 text, HotspotProc click,
                            HotspotProc right, HotspotProc hover = HoverPurchaseButton) {
    return HotspotRecord{flags, x1,    y1,   x2, y2, shape, text, 0, ErasePurchaseButton, DrawPurchaseButton,
                         click, right, hover};
}

// A statistics label in its grid cell: the 24 x 24 icons stand in the cell's middle, the
// price icon fills it.
constexpr HotspotRecord StatLabel(int k, i16 top, i16 cellH, i16 shape, i16 text) {
    const i16 cx = static_cast<i16>(kStatX + (k % 4) * kStatW), cy = static_cast<i16>(top + (k / 4) * cellH);
    if (shape == 99)
        return Rec(kLabel, cx, cy, static_cast<i16>(cx + 40), static_cast<i16>(cy + 47), shape, text, nullptr,
                   nullptr);
    return Rec(kLabel, static_cast<i16>(cx + 10), static_cast<i16>(cy + 2), static_cast<i16>(cx + 33),
               static_cast<i16>(cy + 25), shape, text, nullptr, nullptr);
}

// Even k gives the left column and odd k the right; the line comes from y0 alone, so the caller
// has to give both rows of a pair the same y0.
constexpr HotspotRecord EquipRow(int k, i16 y0, HotspotProc click) {
    const i16 x1 = k % 2 == 0 ? 77 : 177;
    return Rec(kRow, x1, static_cast<i16>(y0), static_cast<i16>(x1 + 88), static_cast<i16>(y0 + 48), 124, -1,
               click, nullptr, nullptr);
}

}  // namespace

// A record's position here is the PR_ number the code reaches it by, so inserting or moving one
// shifts everything after it. The invisible track records follow their thumbs and share their drag
// callbacks. The last but one holds the title text shown when nothing is hovered, and the HS_END
// record closes the table.
HotspotRecord PurchaseHotspots[kPurchaseRecords + 1] = {
    Rec(HS_VISIBLE | HS_CUSTOM_DRAW | HS_PRE_DRAW, 13, 34, 41, 57, -1, -1, nullptr, nullptr),
    Rec(kButton, 15, 59, 39, 83, 115, 192, PurchaseNextNation, PurchaseNextNation),
    Rec(kButton, 6, 131, 50, 170, 127, 89, PurchaseClassClick, nullptr),
    Rec(kButton, 6, 171, 50, 210, 128, 91, PurchaseClassClick, nullptr),
    Rec(kButton, 6, 211, 50, 250, 129, 92, PurchaseClassClick, nullptr),
    Rec(kButton, 6, 251, 50, 290, 130, 93, PurchaseClassClick, nullptr),
    Rec(kButton, 6, 291, 50, 330, 131, 94, PurchaseClassClick, nullptr),
    Rec(kButton, 6, 331, 50, 370, 132, 95, PurchaseClassClick, nullptr),
    Rec(kButton, 6, 371, 50, 410, 133, 96, PurchaseClassClick, nullptr),
    Rec(kButton, 6, 411, 50, 450, 134, 98, PurchaseClassClick, nullptr),
    EquipRow(0, 51, PurchaseEquipmentClick),
    EquipRow(1, 51, PurchaseEquipmentClick),
    EquipRow(2, 115, PurchaseEquipmentClick),
    EquipRow(3, 115, PurchaseEquipmentClick),
    EquipRow(4, 179, PurchaseEquipmentClick),
    EquipRow(5, 179, PurchaseEquipmentClick),
    Rec(kLabel, 188, 249, 228, 296, 99, 193, nullptr, nullptr),
    Rec(kButton, 238, 266, 262, 290, 36, TEXT_BUY_BUTTON, PurchaseBuyClick, nullptr),
    EquipRow(0, 333, PurchaseTransportClick),
    EquipRow(1, 333, PurchaseTransportClick),
    EquipRow(2, 397, PurchaseTransportClick),
    EquipRow(3, 397, PurchaseTransportClick),
    Rec(kButton | HS_FIRE_ON_PRESS, 281, 46, 305, 70, 120, -1, EquipmentListScrollUp, nullptr),
    Rec(kButton | HS_FIRE_ON_PRESS, 281, 266, 305, 290, 121, -1, EquipmentListScrollDown, nullptr),
    Rec(kButton | HS_CAPTURE, 281, 71, 305, 95, 122, -1, nullptr, nullptr, EquipmentListDragThumb),
    Rec(HS_ENABLED, 281, 72, 305, 265, -1, -1, EquipmentListTrackClick, EquipmentListTrackClick,
        EquipmentListDragThumb),
    Rec(HS_VISIBLE | HS_CUSTOM_DRAW | HS_PRE_DRAW | HS_NO_HOVER, 318, 37, 471, 98, 93, -1, nullptr, nullptr,
        nullptr),
    StatLabel(0, kStatY, kStatH, 99, 194),
    StatLabel(1, kStatY, kStatH, 183, TEXT_HARD_TARGET),
    StatLabel(2, kStatY, kStatH, 101, 68),
    StatLabel(3, kStatY, kStatH, 102, 69),
    StatLabel(4, kStatY, kStatH, 103, 70),
    StatLabel(5, kStatY, kStatH, 104, 71),
    StatLabel(6, kStatY, kStatH, 105, 72),
    StatLabel(7, kStatY, kStatH, 182, 80),
    StatLabel(8, kStatY, kStatH, 107, 81),
    StatLabel(9, kStatY, kStatH, 108, 82),
    StatLabel(10, kStatY, kStatH, 109, 83),
    StatLabel(11, kStatY, kStatH, 110, 84),
    StatLabel(12, kStatY, kStatH, 111, 85),
    StatLabel(13, kStatY, kStatH, 112, 86),
    StatLabel(14, kStatY, kStatH, 113, 87),
    StatLabel(15, kStatY, kStatH, 114, 88),
    StatLabel(0, kTransportStatY, kTransportStatH, 99, 194),
    StatLabel(1, kTransportStatY, kTransportStatH, 184, TEXT_SOFT_TARGET),
    StatLabel(2, kTransportStatY, kTransportStatH, 101, 68),
    StatLabel(3, kTransportStatY, kTransportStatH, 176, 74),
    StatLabel(4, kTransportStatY, kTransportStatH, 111, 85),
    StatLabel(5, kTransportStatY, kTransportStatH, 112, 86),
    StatLabel(6, kTransportStatY, kTransportStatH, 113, 87),
    StatLabel(7, kTransportStatY, kTransportStatH, 114, 88),
    Rec(kRow, 503, 53, 591, 101, 124, -1, PurchaseUnitClick, PurchaseUnitRightClick, nullptr),
    Rec(kRow, 503, 117, 591, 165, 124, -1, PurchaseUnitClick, PurchaseUnitRightClick, nullptr),
    Rec(kRow, 503, 181, 591, 229, 124, -1, PurchaseUnitClick, PurchaseUnitRightClick, nullptr),
    Rec(kRow, 503, 245, 591, 293, 124, -1, PurchaseUnitClick, PurchaseUnitRightClick, nullptr),
    Rec(kRow, 503, 309, 591, 357, 124, -1, PurchaseUnitClick, PurchaseUnitRightClick, nullptr),
    Rec(kRow, 503, 373, 591, 421, 124, -1, PurchaseUnitClick, PurchaseUnitRightClick, nullptr),
    Rec(kButton, 504, 442, 528, 466, 215, 309, DisbandUnit, DisbandUnit),
    Rec(kButton, 565, 442, 589, 466, 63, 104, PurchaseDone, nullptr),
    Rec(kButton | HS_FIRE_ON_PRESS, 603, 28, 627, 52, 120, -1, PurchaseUnitScrollUp, nullptr),
    Rec(kButton | HS_FIRE_ON_PRESS, 603, 420, 627, 444, 121, -1, PurchaseUnitScrollDown, nullptr),
    Rec(kButton | HS_CAPTURE, 603, 53, 627, 77, 122, -1, nullptr, nullptr, PurchaseUnitDragThumb),
    Rec(HS_ENABLED, 603, 53, 627, 419, -1, -1, PurchaseUnitTrackClick, PurchaseUnitTrackClick,
        PurchaseUnitDragThumb),
    Rec(HS_GREYED, 0, 0, 640, 480, -1, TEXT_PURCHASE_TITLE, nullptr, nullptr),
    HotspotRecord{HS_END, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

namespace {

HotspotRecord& Record(i16 index) { return PurchaseHotspots[index]; }

// Set while the draw function runs: an overlay over the screen draws it with its own table.
bool gDrawingScreen = false;

// The screen's records and texts are drawn while it is the current screen or being drawn
// under an overlay; its callbacks run from other tables draw nothing.
bool OnThisScreen() { return gHotspotTable == PurchaseHotspots || gDrawingScreen; }

// Changes to a record made under another table are kept in its flags and appear when this screen
// is next drawn.
void Redraw(i16 index) {
    if (OnThisScreen()) DrawButton(PurchaseHotspots, index);
}

void SetEnabled(i16 index, bool on) { SetTableButtonEnabled(PurchaseHotspots, index, on); }

// Changes the flag only; the caller redraws the row.
void SetChecked(i16 index, bool on) {
    HotspotRecord& r = Record(index);
    r.flags = static_cast<u16>(on ? r.flags | HS_CHECKED : r.flags & ~HS_CHECKED);
}

bool ActivePlayerValid() { return ValidPlayer(gActivePlayer); }

const ScenarioPlayer* ActiveScenarioPlayer() {
    return ActivePlayerValid() ? &gScenario.players[gActivePlayer] : nullptr;
}

i16 ActivePrestige() { return ActivePlayerValid() ? gPrestige[gActivePlayer] : 0; }

// Null when there is no valid player, no choice, or the chosen slot has been freed in the
// meantime, so callers need only one test.
Unit* SelectedUnit() {
    if (!ActivePlayerValid() || gPurchaseSelectedUnit < 0 || gPurchaseSelectedUnit >= kMaxUnits)
        return nullptr;
    Unit* u = &gUnits[gActivePlayer][gPurchaseSelectedUnit];
    return u->state == UNIT_FREE ? nullptr : u;
}

// Axis is also the answer when no valid player is active.
u8 ActiveSide() {
    return ActivePlayerValid() && gPlayers[gActivePlayer].side == SIDE_ALLIED ? SIDE_ALLIED : SIDE_AXIS;
}

// Texts are written through a copy of the slot, so the rows can use one for their names.
void WriteSlot(i16 slot, u8 colour, const char* text) {
    // Drawing is dropped silently off this screen, so callbacks may write figures without asking
    // where they run. The text goes through "%s" so that a percent sign in a name is not read as a
    // format.
    if (!OnThisScreen() || !text) return;
    DrawTextSlot(slot, kShadowColour, colour, "%s", text);
}

void WriteNumber(i16 slot, i32 value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    WriteSlot(slot, kValueColour, text);
}

// Square brackets mark an attack value whose equipment carries the matching no-attack flag; the
// number itself is still shown.
void WriteAttack(i16 slot, i32 value, bool bracketed) {
    char text[16];
    std::snprintf(text, sizeof text, bracketed ? "[%d]" : "%d", value);
    WriteSlot(slot, kValueColour, text);
}

void WriteFuel(i16 slot, i32 fuel) {
    if (fuel == 0)
        WriteSlot(slot, kValueColour, "-");
    else
        WriteNumber(slot, fuel);
}

void Clear(i16 slot) {
    if (OnThisScreen()) ClearTextSlot(slot);
}

// The movement and target-type icons follow the equipment shown.
void SetTargetIcon(i16 record, const EquipmentRecord* e) {
    // Anything but target type 1 counts as soft, no equipment included. The text changes with the
    // icon so that the help line explains the one on show.
    const bool hard = e && e->targetType == 1;
    Record(record).shape = hard ? 183 : 184;
    Record(record).textId = hard ? TEXT_HARD_TARGET : TEXT_SOFT_TARGET;
}

void SetMoveIcon(i16 record, const EquipmentRecord* e) {
    // Movement icons and their help texts run in parallel, 102 apart: icon 182 has text 80 and
    // icon 176 has text 74.
    const u16 icon = GetMoveClassIcon(e);
    Record(record).shape = static_cast<i16>(icon);
    Record(record).textId = static_cast<i16>(icon - 102);
}

// ---- Statistics ----

void ShowEquipmentStats(i16 id) {
    // An id that gives no record leaves the old figures standing, so callers that want them gone
    // use ClearStats. The picture is drawn from gSelectedEquipment and not from id, so the choice
    // must be stored before this is called.
    const EquipmentRecord* e = id > 0 ? GetEquipment(id) : nullptr;
    if (!e) return;
    SetTargetIcon(PR_FIRST_STAT + 1, e);
    SetMoveIcon(PR_FIRST_STAT + 7, e);
    Redraw(PR_FIRST_STAT + 1);
    Redraw(PR_FIRST_STAT + 7);
    Redraw(PR_PICTURE);
    WriteSlot(SLOT_NAME, kValueColour, GetString(STR_EQUIPMENT, e->name));
    // The price of the equipment alone; the sum with its transport stands in SLOT_PRICE.
    WriteNumber(SLOT_FIRST_STAT + 0, GetEquipCost(id, 0, gPurchaseAuxiliary));
    WriteFuel(SLOT_FIRST_STAT + 2, e->maxFuel);
    WriteNumber(SLOT_FIRST_STAT + 3, e->maxAmmo);
    WriteNumber(SLOT_FIRST_STAT + 4, e->gunRange);
    WriteNumber(SLOT_FIRST_STAT + 5, e->initiative);
    WriteNumber(SLOT_FIRST_STAT + 6, e->spotting);
    WriteNumber(SLOT_FIRST_STAT + 7, e->maxMove);
    WriteAttack(SLOT_FIRST_STAT + 8, e->hardAttack, e->flags & EQUIP_NO_HARD_ATTACK);
    WriteAttack(SLOT_FIRST_STAT + 9, e->softAttack, e->flags & EQUIP_NO_SOFT_ATTACK);
    WriteAttack(SLOT_FIRST_STAT + 10, e->airAttack, e->flags & EQUIP_NO_AIR_ATTACK);
    WriteNumber(SLOT_FIRST_STAT + 11, e->navalAttack);
    WriteNumber(SLOT_FIRST_STAT + 12, e->groundDefence);
    WriteNumber(SLOT_FIRST_STAT + 13, e->airDefence);
    WriteNumber(SLOT_FIRST_STAT + 14, e->closeDefence);
    WriteNumber(SLOT_FIRST_STAT + 15, e->rangeDefenceBonus);
}

void ShowTransportStats(i16 id) {
    const EquipmentRecord* e = id > 0 ? GetEquipment(id) : nullptr;
    if (!e) return;
    SetTargetIcon(PR_FIRST_TRANSPORT_STAT + 1, e);
    SetMoveIcon(PR_FIRST_TRANSPORT_STAT + 3, e);
    Redraw(PR_FIRST_TRANSPORT_STAT + 1);
    Redraw(PR_FIRST_TRANSPORT_STAT + 3);
    // Equipment 0 leaves only the transport's share of the price.
    WriteNumber(SLOT_FIRST_TRANSPORT_STAT + 0, GetEquipCost(0, id, gPurchaseAuxiliary));
    WriteFuel(SLOT_FIRST_TRANSPORT_STAT + 2, e->maxFuel);
    WriteNumber(SLOT_FIRST_TRANSPORT_STAT + 3, e->maxMove);
    WriteNumber(SLOT_FIRST_TRANSPORT_STAT + 4, e->groundDefence);
    WriteNumber(SLOT_FIRST_TRANSPORT_STAT + 5, e->airDefence);
    WriteNumber(SLOT_FIRST_TRANSPORT_STAT + 6, e->closeDefence);
    WriteNumber(SLOT_FIRST_TRANSPORT_STAT + 7, e->rangeDefenceBonus);
}

void ClearTransportStats() {
    for (i16 s = SLOT_FIRST_TRANSPORT_STAT; s < SLOT_FIRST_TRANSPORT_STAT + 8; ++s) Clear(s);
}

// No equipment chosen: the picture and the figures are empty.
void ClearStats() {
    // The choice is zeroed before the picture is redrawn, since the drawing reads it and with 0
    // leaves only the background.
    gSelectedEquipment = 0;
    Clear(SLOT_NAME);
    for (i16 s = SLOT_FIRST_STAT; s < SLOT_FIRST_STAT + 16; ++s) Clear(s);
    Redraw(PR_PICTURE);
}

// No transport is offered or chosen.
void ClearTransportChoice() {
    // The count goes to 0 before the rows are redrawn: RowEquipment then finds nothing for them
    // and they come out empty.
    gSelectedTransport = 0;
    gTransportCount = 0;
    for (i16 k = 0; k < kTransportRowsShown; ++k) {
        HotspotRecord& r = Record(static_cast<i16>(PR_FIRST_TRANSPORT + k));
        r.textId = -1;
        SetChecked(static_cast<i16>(PR_FIRST_TRANSPORT + k), false);
        SetEnabled(static_cast<i16>(PR_FIRST_TRANSPORT + k), false);
        Redraw(static_cast<i16>(PR_FIRST_TRANSPORT + k));
    }
    ClearTransportStats();
}

void DrawPrestige() {
    WriteSlot(SLOT_PRESTIGE_LABEL, kPrestigeColour, GetString(STR_GUI, TEXT_PRESTIGE_LABEL));
    char text[16];
    std::snprintf(text, sizeof text, "%d", ActivePrestige());
    WriteSlot(SLOT_PRESTIGE, kPrestigeColour, text);
}

void DrawPrice() { WriteNumber(SLOT_PRICE, GetChoiceCost()); }

// Has to run after any change of equipment, transport, unit or prestige, since CanBuyChoice
// depends on all four.
void UpdateBuyButton() {
    SetEnabled(PR_BUY, CanBuyChoice());
    Redraw(PR_BUY);
}

// ---- The lists' scroll bars ----

// The scroll bar functions move records of the current table.
void PlaceEquipmentThumb() {
    // Both bars hand the same gScrollStep and gScrollPositions to the scroll functions, each with
    // its own list length and track, so neither should count on values left by the other.
    if (gHotspotTable != PurchaseHotspots) return;
    ScrollBarSetThumb(&gScrollStep, &gScrollPositions, static_cast<i16>(gNewEquipmentCount), kEquipRowsShown,
                      kEquipTrackTop, kEquipTrackBottom, PR_EQUIP_THUMB, gEquipmentListTop,
                      static_cast<i16>(gNewEquipmentCount));
}

void PlaceUnitThumb() {
    if (gHotspotTable != PurchaseHotspots) return;
    ScrollBarSetThumb(&gScrollStep, &gScrollPositions, gPlaceCount, kUnitRowsShown, kUnitTrackTop,
                      kUnitTrackBottom, PR_UNIT_THUMB, gPurchaseUnitTop, gPlaceCount);
}

// Id 0 stands for an empty row, so positions past the end of the list need no separate test by
// callers.
u16 EquipmentEntry(i32 index) {
    return index >= 0 && index < gNewEquipmentCount && index < kMaxEquipment ? gNewEquipment[index] : 0;
}

i16 UnitEntry(i32 index) {
    if (index < 0 || index >= gPlaceCount || index >= kPlaceListSize) return -1;
    const u16 slot = gPlaceTable[index].unit;
    // Entries that BuildUpgradeList has filled with 0xFF bytes read as slot 65535 and fail this
    // test, giving -1 like a position outside the list.
    return slot < kMaxUnits ? static_cast<i16>(slot) : -1;
}

Unit* UnitOfRow(i16 record) {
    // With the list scrolled to 3, the second unit row shows entry 3 + 1 = 4.
    const i16 slot = UnitEntry(gPurchaseUnitTop + record - PR_FIRST_UNIT);
    return slot >= 0 && ActivePlayerValid() ? &gUnits[gActivePlayer][slot] : nullptr;
}

// ---- Lists ----

void BuildListForChoice() {
    // The scenario's own year and month decide which equipment is on offer.
    BuildPurchaseList(static_cast<u8>(gPurchaseClass), static_cast<u8>(gPurchaseNation),
                      gScenario.header.year, gScenario.header.month, 0);
}

// Shows the transports the chosen equipment may ride in the transport rows.
void OfferTransports() {
    // Building a new list makes any earlier transport choice meaningless, so it is dropped here
    // with its check marks and figures. Rows beyond the list are emptied and disabled.
    BuildTransportList(static_cast<u8>(gPurchaseNation), gScenario.header.year, gScenario.header.month);
    gSelectedTransport = 0;
    for (i16 k = 0; k < kTransportRowsShown; ++k) {
        const i16 rec = static_cast<i16>(PR_FIRST_TRANSPORT + k);
        const u16 id = k < gTransportCount ? gTransportList[k] : 0;
        const EquipmentRecord* e = id ? GetEquipment(id) : nullptr;
        Record(rec).textId = e ? static_cast<i16>(e->name) : -1;
        SetChecked(rec, false);
        SetEnabled(rec, e != nullptr);
        Redraw(rec);
    }
    ClearTransportStats();
}

void ChooseTransportRow(i16 record) {
    const u16 id =
        record - PR_FIRST_TRANSPORT < gTransportCount ? gTransportList[record - PR_FIRST_TRANSPORT] : 0;
    // A click on an empty row changes nothing, and the choice the caller has already cleared stays
    // cleared.
    if (id == 0) return;
    SetChecked(record, true);
    Redraw(record);
    gSelectedTransport = static_cast<i16>(id);
    ShowTransportStats(gSelectedTransport);
}

// Flag frames of "flags1.shp" stand at (17, 38) and fit 20 x 13.
constexpr i16 kFlagX = 17, kFlagY = 38, kFlagRight = 36, kFlagBottom = 50, kFlagSlide = 20;

// Frames count from 0 and countries from 1; country 0 draws nothing. The box cuts off whatever dx
// moves outside the flag's place.
void DrawFlagFrame(i32 country, i16 dx) {
    DrawBuffer box;
    SetScreenRect(&box, kFlagX, kFlagY, kFlagRight, kFlagBottom);
    if (country > 0) DrawShape(&box, &gFlagShapes, country - 1, dx, 0);
}

// The old flag leaves to the left while the new one comes in from the right.
void SlideFlag(i32 from, i32 to) {
    // The two flags stay exactly one flag width, 20 pixels, apart: at step 5 the old one is at -5
    // and the new one at 15. The background is drawn first at each step, and 20 waits of 10 ms
    // make the slide last at least a fifth of a second.
    if (!OnThisScreen() || !DisplayIsUp()) return;
    for (i16 step = 1; step <= kFlagSlide; ++step) {
        DrawShapeInBox(kFlagX, kFlagY, kFlagRight, kFlagBottom, 0, &gPurchaseShapes);
        DrawFlagFrame(from, static_cast<i16>(-step));
        DrawFlagFrame(to, static_cast<i16>(kFlagSlide - step));
        WaitMilliseconds(10, true);
    }
}

// Draws the name under a row into the strip below it.
void DrawRowName(const HotspotRecord& r, const char* name) {
    // Text slot 0 is moved under the row at each call, so no row has a slot of its own and nothing
    // may rely on where slot 0 stands.
    TextSlot& s = gTextSlots[0];
    s = TextSlot{r.x1, static_cast<i16>(r.y2 + 2), r.x2, static_cast<i16>(r.y2 + 10), 92, 2, ALIGN_CENTRED};
    char text[40] = {};
    if (name) std::strncpy(text, name, sizeof text - 1);
    // A long name is cut to the row's width.
    for (size_t n = std::strlen(text); n > 0 && GetTextWidth(text) > r.x2 - r.x1; --n) text[n - 1] = 0;
    DrawTextSlot(0, kShadowColour, kValueColour, "%s", text);
}

// The equipment's icon (frame 4 of its icon file) centred in the rectangle, raised by lift.
void DrawEquipmentIcon(const EquipmentRecord& e, i32 x1, i32 y1, i32 x2, i32 y2, i32 lift) {
    // An icon number outside the shape table draws nothing.
    if (e.shape >= kShapeNameCapacity) return;
    const ShapeTable* icons = &gIconShapes[e.shape];
    u16 w = 0, h = 0;
    GetShapeFrameSize(4, icons, &w, &h);
    // Centres the icon in the inclusive rectangle: for x from 77 to 165 and an icon 60 wide, 77 +
    // 44 - 30 = 91. A positive lift moves it up and a negative one down.
    DrawShape(&gScreenBuffer, icons, 4, x1 + (x2 - x1 + 1) / 2 - w / 2,
              y1 + (y2 - y1 + 1) / 2 - h / 2 - lift);
}

// Aircraft are lowered by 10 pixels in their rows while other classes are raised, infantry less
// than the rest.
i32 RowLift(u8 eqClass) {
    if (eqClass == CLASS_INFANTRY) return 3;
    if (eqClass == CLASS_FIGHTER || eqClass == CLASS_TAC_BOMBER) return -10;
    return 7;
}

u16 RowEquipment(i16 record) {
    // Equipment rows follow the scroll position; transport rows are fixed to the first entries of
    // their list, so transports beyond the rows shown cannot be reached.
    if (record >= PR_FIRST_EQUIP && record < PR_FIRST_EQUIP + kEquipRowsShown)
        return EquipmentEntry(gEquipmentListTop + record - PR_FIRST_EQUIP);
    if (record >= PR_FIRST_TRANSPORT && record < PR_FIRST_TRANSPORT + kTransportRowsShown)
        return record - PR_FIRST_TRANSPORT < gTransportCount ? gTransportList[record - PR_FIRST_TRANSPORT]
                                                             : 0;
    return 0;
}

void ChooseNation(i32 country) { gPurchaseNation = country; }

}  // namespace

// ---- Lists and rows ----

void BuildUpgradeList() {
    // Fills the table the deployment list also uses, so whatever waited there is lost until
    // BuildPlaceList runs again, as PurchaseDone sees to.
    std::memset(gPlaceTable, 0xFF, sizeof gPlaceTable);
    gPlaceCount = 0;
    gPlaceListTop = 0;
    gPlaceSelectedUnit = -1;
    if (!ActivePlayerValid()) return;
    for (u16 slot = 0; slot < kMaxUnits; ++slot) {
        const Unit& u = gUnits[gActivePlayer][slot];
        // Units still to arrive and auxiliary units cannot be upgraded and are left out, as are
        // free slots.
        if (u.state == UNIT_FREE || (u.flags & UNIT_AUXILIARY) || u.arrival != 0) continue;
        gPlaceTable[gPlaceCount++] = {slot, 0};
    }
    SortUnitList(gPlaceTable, gPlaceCount);
}

void RefreshEquipmentRows(bool reset) {
    // With reset false the check mark follows gSelectedEquipment to whatever row now shows it, or
    // disappears while it is scrolled out of view; the choice itself remains. With reset true no
    // row is checked.
    for (i16 k = 0; k < kEquipRowsShown; ++k) {
        const i16 rec = static_cast<i16>(PR_FIRST_EQUIP + k);
        const u16 id = EquipmentEntry(gEquipmentListTop + k);
        const EquipmentRecord* e = id ? GetEquipment(id) : nullptr;
        Record(rec).textId = e ? static_cast<i16>(e->name) : -1;
        SetEnabled(rec, e != nullptr);
        SetChecked(rec, !reset && e && id == gSelectedEquipment);
        Redraw(rec);
    }
    // Every refresh, scrolling included, drops the chosen transport and its check mark.
    gSelectedTransport = 0;
    for (i16 k = 0; k < kTransportRowsShown; ++k) SetChecked(static_cast<i16>(PR_FIRST_TRANSPORT + k), false);
    Redraw(PR_PICTURE);
    Redraw(PR_EQUIP_THUMB);
}

void RefreshPurchaseUnitRows(bool reset) {
    // The check mark belongs to the row here, not to the unit. Without reset, the chosen unit is
    // read back from the checked row, so a caller can choose a unit by checking its row first.
    // With reset, marks and choice are both cleared.
    i16 checked = -1;
    for (i16 k = 0; k < kUnitRowsShown; ++k) {
        const i16 rec = static_cast<i16>(PR_FIRST_UNIT + k);
        const Unit* u = UnitOfRow(rec);
        const EquipmentRecord* e = u ? GetEquipment(u->base) : nullptr;
        Record(rec).textId = e ? static_cast<i16>(e->name) : -1;
        SetEnabled(rec, u != nullptr);
        // A mark on a row that has become empty is removed, as it would point to no unit.
        if (reset || !u) SetChecked(rec, false);
        if (Record(rec).flags & HS_CHECKED) checked = rec;
        Redraw(rec);
    }
    if (reset) {
        gPurchaseSelectedUnit = -1;
    } else {
        const Unit* u = checked >= 0 ? UnitOfRow(checked) : nullptr;
        gPurchaseSelectedUnit = u ? static_cast<i16>(SlotOfUnit(u)) : -1;
    }
    // An upgrade makes sense only for a chosen unit, so without one the equipment and transport
    // choices go too.
    if (gGameMode == MODE_UPGRADE && gPurchaseSelectedUnit < 0) {
        ClearStats();
        ClearTransportChoice();
    }
}

// ---- Choices and prices ----

i16 GetChoiceCost() {
    // An upgrade is priced against the unit as it is now; with no unit chosen, the plain purchase
    // price is given.
    if (gGameMode == MODE_UPGRADE) {
        if (const Unit* u = SelectedUnit())
            return GetUpgradeCost(u, static_cast<u16>(gSelectedEquipment > 0 ? gSelectedEquipment : 0),
                                  static_cast<u16>(gSelectedTransport > 0 ? gSelectedTransport : 0));
    }
    return GetEquipCost(gSelectedEquipment, gSelectedTransport, gPurchaseAuxiliary);
}

bool CanBuyChoice() {
    if (!ActivePlayerValid() || gSelectedEquipment <= 0) return false;
    i32 price;
    if (gGameMode == MODE_PURCHASE) {
        price = GetEquipCost(gSelectedEquipment, gSelectedTransport, gPurchaseAuxiliary);
    } else if (gGameMode == MODE_UPGRADE) {
        const Unit* u = SelectedUnit();
        if (!u) return false;
        price = GetUpgradeCost(u, static_cast<u16>(gSelectedEquipment), static_cast<u16>(gSelectedTransport));
    } else {
        // Outside purchase and upgrade the price is set to 32000, so in practice the buy button
        // depends on gScenarioSettingsMode, which lifts the prestige limit below.
        price = 32000;
    }
    if (price > gPrestige[gActivePlayer] && !gScenarioSettingsMode) return false;
    // An upgrade keeps the unit's slot; only a purchase needs a free one.
    return gGameMode == MODE_UPGRADE || AllocUnitSlot(gActivePlayer) >= 0;
}

bool UpgradeUnit(i16 equipmentId, i16 transportId) {
    // Rejects 0, which stands for no choice, along with ids beyond the equipment table.
    if (equipmentId < 1 || equipmentId >= kMaxEquipment) return false;
    Unit* u = SelectedUnit();
    if (!u) return false;
    return UpgradeUnitEquipment(u, equipmentId, transportId, 0);
}

// ---- Callbacks ----

void PurchaseClassClick() {
    // Also called by EnterPurchaseScreen, which sets gActiveButton as a click would.
    const i16 rec = gActiveButton;
    if (rec < PR_FIRST_CLASS || rec >= PR_FIRST_CLASS + 8) return;
    if (!(Record(rec).flags & HS_CHECKED)) {
        for (i16 k = PR_FIRST_CLASS; k < PR_FIRST_CLASS + 8; ++k) {
            SetChecked(k, k == rec);
            Redraw(k);
        }
    }
    // This part runs even if the class was already checked, because the nation or list may have
    // changed since. The new list is built before the rows are refreshed from it, and the button
    // comes last, when all choices are cleared.
    gEquipmentListTop = 0;
    gPurchaseClass = gPurchaseClassOf[rec - PR_FIRST_CLASS];
    BuildListForChoice();
    ClearStats();
    RefreshEquipmentRows(true);
    ClearTransportChoice();
    PlaceEquipmentThumb();
    DrawPrice();
    UpdateBuyButton();
}

void PurchaseEquipmentClick() {
    const i16 rec = gActiveButton;
    if (rec < PR_FIRST_EQUIP || rec >= PR_FIRST_EQUIP + kEquipRowsShown) return;
    const u16 id = RowEquipment(rec);
    const EquipmentRecord* e = id ? GetEquipment(id) : nullptr;
    // A row past the end of the list leaves the present choice alone.
    if (!e) return;
    for (i16 k = PR_FIRST_EQUIP; k < PR_FIRST_EQUIP + kEquipRowsShown; ++k) {
        SetChecked(k, k == rec);
        Redraw(k);
    }
    gSelectedEquipment = static_cast<i16>(id);
    ShowEquipmentStats(gSelectedEquipment);
    // Equipment that cannot ride must also lose the transports offered for the previous choice, or
    // one of them would be counted in the price.
    if (CanRide(*e)) {
        OfferTransports();
        // Equipment that cannot move by itself gets the first transport at once.
        if (e->maxMove == 0 && gTransportCount > 0) ChooseTransportRow(PR_FIRST_TRANSPORT);
    } else {
        ClearTransportChoice();
    }
    DrawPrice();
    UpdateBuyButton();
}

void PurchaseTransportClick() {
    const i16 rec = gActiveButton;
    if (rec < PR_FIRST_TRANSPORT || rec >= PR_FIRST_TRANSPORT + kTransportRowsShown) return;
    // Read before the marks are cleared: a second click on the chosen transport takes it back,
    // since a transport is optional.
    const bool wasChecked = Record(rec).flags & HS_CHECKED;
    for (i16 k = PR_FIRST_TRANSPORT; k < PR_FIRST_TRANSPORT + kTransportRowsShown; ++k) {
        SetChecked(k, false);
        Redraw(k);
    }
    if (wasChecked) {
        gSelectedTransport = 0;
        ClearTransportStats();
    } else {
        ChooseTransportRow(rec);
    }
    DrawPrice();
    UpdateBuyButton();
}

void PurchaseBuyClick() {
    // Undo is given up as soon as the button is pressed, whether or not the purchase then
    // succeeds.
    gUndoAvailable = 0;
    if (!ActivePlayerValid()) return;
    if (gGameMode == MODE_UPGRADE) {
        if (UpgradeUnit(gSelectedEquipment, gSelectedTransport)) {
            DrawPrestige();
            RefreshPurchaseUnitRows(false);
            const i16 equipment = gSelectedEquipment;
            // After an upgrade the equipment stays chosen, but the transport does not: its rows
            // are cleared and offered afresh. The price is then worked out against the changed
            // unit.
            ShowEquipmentStats(equipment);
            ClearTransportChoice();
            RefreshEquipmentRows(false);
            if (const EquipmentRecord* e = GetEquipment(equipment); e && CanRide(*e)) OfferTransports();
            DrawPrice();
        }
    } else {
        const i16 slot =
            BuyUnit(gSelectedEquipment, gSelectedTransport, gActivePlayer, gPurchaseAuxiliary, BUY_PAID);
        if (slot >= 0) {
            // The new unit joins the end of the list, so rows above it do not move and the checked
            // row still shows the same unit. The equipment choice remains too, and another of the
            // kind can be bought at once.
            if (gPlaceCount < kPlaceListSize) gPlaceTable[gPlaceCount++] = {static_cast<u16>(slot), 0};
            DrawPrestige();
            RefreshPurchaseUnitRows(false);
        }
    }
    // Prestige and free slots have changed, so the button may have to go grey, and a longer list
    // needs its thumb placed anew.
    UpdateBuyButton();
    PlaceUnitThumb();
}

void PurchaseUnitClick() {
    const i16 rec = gActiveButton;
    if (rec < PR_FIRST_UNIT || rec >= PR_FIRST_UNIT + kUnitRowsShown) return;
    const Unit* u = UnitOfRow(rec);
    if (!u) return;
    // A click on the chosen unit releases it.
    if (Record(rec).flags & HS_CHECKED) {
        SetChecked(rec, false);
        Redraw(rec);
        gPurchaseSelectedUnit = -1;
    } else {
        for (i16 k = PR_FIRST_UNIT; k < PR_FIRST_UNIT + kUnitRowsShown; ++k) {
            SetChecked(k, k == rec);
            Redraw(k);
        }
        gPurchaseSelectedUnit = static_cast<i16>(SlotOfUnit(u));
        if (gGameMode == MODE_UPGRADE) {
            // The unit's own class and first country are listed to choose from.
            gEquipmentListTop = 0;
            // The class comes from the unit rather than from the class buttons, which are disabled
            // during an upgrade.
            gPurchaseClass = ClassOf(u->base);
            const ScenarioPlayer* sp = ActiveScenarioPlayer();
            ChooseNation(sp ? sp->country[0] : 0);
            gPurchaseNationIndex = 0;
            Redraw(PR_FLAG);
            BuildListForChoice();
            // The old equipment choice belongs to another unit's list, so it goes before the rows
            // of the new list are drawn.
            ClearStats();
            ClearTransportChoice();
            RefreshEquipmentRows(true);
            PlaceEquipmentThumb();
        }
    }
    if (gGameMode == MODE_UPGRADE && gPurchaseSelectedUnit < 0) {
        ClearStats();
        ClearTransportChoice();
    }
    DrawPrice();
    UpdateBuyButton();
}

void PurchaseUnitRightClick() {
    const i16 rec = gActiveButton;
    if (rec < PR_FIRST_UNIT || rec >= PR_FIRST_UNIT + kUnitRowsShown) return;
    // An unchosen unit is chosen first. Without the test, a right click on the chosen unit would
    // release it, and no panel would open.
    if (!(Record(rec).flags & HS_CHECKED)) PurchaseUnitClick();
    Unit* u = SelectedUnit();
    if (!u) return;
    // Set before the panel opens, so that the panel can tell from the start where it was called
    // from.
    gPanelFromPurchase = 1;
    OpenUnitPanel(u);
}

// Sells the chosen unit after a question, credits its value and passes the choice to the unit that
// moves up into its row. The value has to be taken before DestroyUnit, while the unit still
// exists.
void DisbandUnit() {
    Unit* u = SelectedUnit();
    if (!u) return;
    const i16 slot = gPurchaseSelectedUnit;
    // The row the unit was in, so that the unit moving up into it becomes the choice.
    i16 row = -1;
    for (i16 k = PR_FIRST_UNIT; k < PR_FIRST_UNIT + kUnitRowsShown; ++k)
        if (UnitEntry(gPurchaseUnitTop + k - PR_FIRST_UNIT) == slot) row = k;
    if (!AskYesNo(GetString(STR_GUI, TEXT_DISBAND_QUESTION), 1)) {
        InvalidateScreen();
        return;
    }
    RemoveFromPlaceList(static_cast<u16>(slot));
    const u16 value = GetUnitCost(u);
    const u8 player = static_cast<u8>(gActivePlayer);
    // The hex-data editor's purchases are not the player's to sell.
    if (gGameMode != MODE_EDITOR_PURCHASE) {
        MessageSellUnit(player, slot, static_cast<i16>(value > 0x7FFF ? 0x7FFF : value));
        // Summed in 32 bits and held at 32767, the most an i16 can take: 32000 + 1000 becomes
        // 32767 instead of turning negative.
        const i32 prestige = gPrestige[player] + value;
        gPrestige[player] = static_cast<i16>(prestige > 0x7FFF ? 0x7FFF : prestige);
    }
    DestroyUnit(u, 0);
    // Keeps the last page full after the list has shrunk: with 9 units left and six rows, a top of
    // 4 goes back to 3. A list shorter than the rows starts at 0.
    if (gPurchaseUnitTop + kUnitRowsShown > gPlaceCount)
        gPurchaseUnitTop =
            static_cast<i16>(gPlaceCount - kUnitRowsShown < 0 ? 0 : gPlaceCount - kUnitRowsShown);
    // The mark is set before the refresh because that reads the choice from it. If the unit was
    // not in view, row is -1 and nothing is chosen; the same holds if no unit moved up into the
    // row.
    for (i16 k = PR_FIRST_UNIT; k < PR_FIRST_UNIT + kUnitRowsShown; ++k)
        SetChecked(k, k == row && UnitOfRow(k));
    RefreshPurchaseUnitRows(false);
    PlaceUnitThumb();
    DrawPrestige();
    DrawPrice();
    UpdateBuyButton();
    InvalidateScreen();
}

void PurchaseNextNation() {
    const ScenarioPlayer* sp = ActiveScenarioPlayer();
    if (!sp) return;
    u8 next = static_cast<u8>(gPurchaseNationIndex + 1);
    // The country list ends at its first 0 or at its full length, and the round then starts again:
    // with two countries the index goes 0, 1, 0.
    if (next >= kScenarioCountries || sp->country[next] == 0) next = 0;
    const i32 from = gPurchaseNation;
    gPurchaseNationIndex = next;
    // With nothing to change to, the list and the present choices are kept.
    if (sp->country[next] == from) return;
    // The slide is shown first; the flag record then draws the new nation, so gPurchaseNation has
    // to be set before its redraw.
    SlideFlag(from, sp->country[next]);
    ChooseNation(sp->country[next]);
    Redraw(PR_FLAG);
    gEquipmentListTop = 0;
    ClearStats();
    BuildListForChoice();
    RefreshEquipmentRows(true);
    ClearTransportChoice();
    PlaceEquipmentThumb();
    DrawPrice();
    UpdateBuyButton();
}

void EquipmentListScrollUp() {
    if (gEquipmentListTop <= 0) return;
    // Two entries make one line of rows. An even top keeps every entry in its own column.
    gEquipmentListTop = static_cast<i16>(gEquipmentListTop - 2 < 0 ? 0 : gEquipmentListTop - 2);
    RefreshEquipmentRows(false);
    PlaceEquipmentThumb();
}

void EquipmentListScrollDown() {
    // With 9 entries and six rows the top goes 0, 2, 4 and stops there, leaving the last row
    // empty.
    if (gEquipmentListTop + kEquipRowsShown >= gNewEquipmentCount) return;
    gEquipmentListTop = static_cast<i16>(gEquipmentListTop + 2);
    RefreshEquipmentRows(false);
    PlaceEquipmentThumb();
}

void EquipmentListDragThumb() {
    const i16 before = gEquipmentListTop;
    ScrollBarDragThumb(&gEquipmentListTop, &gScrollStep, &gScrollPositions,
                       static_cast<i16>(gNewEquipmentCount), kEquipRowsShown, kEquipTrackTop,
                       kEquipTrackBottom, PR_EQUIP_THUMB, 2);
    // This runs as a hover callback while the pointer moves, so the rows are redrawn only if the
    // list has moved.
    if (gEquipmentListTop != before) RefreshEquipmentRows(false);
}

void EquipmentListTrackClick() {
    gEquipmentListTop =
        ScrollBarTrackClick(&gScrollStep, &gScrollPositions, static_cast<i16>(gNewEquipmentCount),
                            kEquipRowsShown, kEquipTrackTop, kEquipTrackBottom, 0, PR_EQUIP_THUMB, 2);
    RefreshEquipmentRows(false);
}

void PurchaseUnitScrollUp() {
    if (gPurchaseUnitTop <= 0) return;
    --gPurchaseUnitTop;
    // The marks belong to rows, so after a scroll they would stand on other units. The choice is
    // therefore dropped, and price and button are worked out again. Dragging and track clicks do
    // the same.
    RefreshPurchaseUnitRows(true);
    PlaceUnitThumb();
    DrawPrice();
    UpdateBuyButton();
}

void PurchaseUnitScrollDown() {
    if (gPurchaseUnitTop + kUnitRowsShown >= gPlaceCount) return;
    ++gPurchaseUnitTop;
    RefreshPurchaseUnitRows(true);
    PlaceUnitThumb();
    DrawPrice();
    UpdateBuyButton();
}

void PurchaseUnitDragThumb() {
    const i16 before = gPurchaseUnitTop;
    ScrollBarDragThumb(&gPurchaseUnitTop, &gScrollStep, &gScrollPositions, gPlaceCount, kUnitRowsShown,
                       kUnitTrackTop, kUnitTrackBottom, PR_UNIT_THUMB, 1);
    if (gPurchaseUnitTop != before) {
        RefreshPurchaseUnitRows(true);
        DrawPrice();
        UpdateBuyButton();
    }
}

void PurchaseUnitTrackClick() {
    gPurchaseUnitTop = ScrollBarTrackClick(&gScrollStep, &gScrollPositions, gPlaceCount, kUnitRowsShown,
                                           kUnitTrackTop, kUnitTrackBottom, 0, PR_UNIT_THUMB, 1);
    RefreshPurchaseUnitRows(true);
    DrawPrice();
    UpdateBuyButton();
}

void PurchaseDone() {
    if (gPurchaseReturnMode == MODE_MAP) {
        // The upgrade list took the deployment list's place: the waiting units come back.
        if (gGameMode == MODE_UPGRADE) BuildPlaceList(gActivePlayer);
        // Units bought here or still waiting lead on to deployment; with none, the map comes back
        // directly.
        if (gPlaceCount == 0) {
            SetGameMode(MODE_MAP, true);
        } else {
            gInitialDeployment = 0;
            SetGameMode(MODE_DEPLOY, true);
        }
        return;
    }
    SetGameMode(gPurchaseReturnMode, true);
}

void OpenPurchaseScreen() { SetGameMode(MODE_PURCHASE, true); }

void OpenUpgradeScreen(i16 unitSlot) {
    SetGameMode(MODE_UPGRADE, false);
    // If the mode did not change, the unit table and records below are not this screen's, so
    // nothing more is done.
    if (gGameMode != MODE_UPGRADE) return;
    if (unitSlot != -1) {
        for (i16 i = 0; i < gPlaceCount; ++i) {
            if (gPlaceTable[i].unit != static_cast<u16>(unitSlot)) continue;
            // The unit is put in the top row unless that would leave empty rows at the end. With
            // 10 units and six rows the last top is 4: entry 2 gives top 2 and row 0, entry 7
            // gives top 4 and row 3.
            i16 top = static_cast<i16>(gPlaceCount - kUnitRowsShown < 0 ? 0 : gPlaceCount - kUnitRowsShown);
            if (i < top) top = i;
            gPurchaseUnitTop = top;
            // The reset clears all marks, so the click made below is sure to choose the unit
            // rather than release it.
            RefreshPurchaseUnitRows(true);
            gActiveButton = static_cast<i16>(PR_FIRST_UNIT + i - top);
            PurchaseUnitClick();
            break;
        }
    }
    PlaceUnitThumb();
    InvalidateScreen(true);
}

// ---- Enter and draw ----

void EnterPurchaseScreen() {
    SetHotspotTable(PurchaseHotspots);
    // Coming back from the pause or a question only needs the table; the player's choices and
    // scroll positions stay.
    if (gPrevGameMode == MODE_PAUSE || gPrevGameMode == MODE_QUESTION) return;
    const i32 mode = gGameMode;
    Record(PR_BACKGROUND).textId = mode == MODE_UPGRADE           ? TEXT_UPGRADE_TITLE
                                   : mode == MODE_EDITOR_PURCHASE ? TEXT_EDITOR_PURCHASE_TITLE
                                                                  : TEXT_PURCHASE_TITLE;
    Record(PR_BUY).textId = mode == MODE_UPGRADE ? TEXT_UPGRADE_BUTTON : TEXT_BUY_BUTTON;
    gEquipmentListTop = 0;
    gPurchaseUnitTop = 0;
    gSelectedTransport = 0;
    // The unit panel and the inspection are opened from here and lead back here. Recording them
    // would make the done button return to them instead of to where the player came from.
    if (gPrevGameMode != MODE_UNIT_PANEL && gPrevGameMode != MODE_INSPECT)
        gPurchaseReturnMode = static_cast<u8>(gPrevGameMode);
    const ScenarioPlayer* sp = ActiveScenarioPlayer();
    ChooseNation(sp ? sp->country[0] : 0);
    gPurchaseNationIndex = 0;
    // The button is of use only to a player with a second country.
    SetEnabled(PR_NEXT_NATION, sp && sp->country[1] != 0);
    if (mode == MODE_UPGRADE)
        BuildUpgradeList();
    else
        BuildPlaceList(gActivePlayer);
    // During an upgrade the class follows the chosen unit, so the class buttons are disabled.
    for (i16 k = PR_FIRST_CLASS; k < PR_FIRST_CLASS + 8; ++k) {
        SetEnabled(k, mode != MODE_UPGRADE);
        SetChecked(k, false);
    }
    for (i16 k = PR_FIRST_EQUIP; k < PR_FIRST_EQUIP + kEquipRowsShown; ++k) SetChecked(k, false);
    // Tanks are listed first.
    gActiveButton = PR_FIRST_CLASS + 5;
    PurchaseClassClick();
    // Set after the class click, which builds the equipment list. The refresh then clears the unit
    // marks left from an earlier visit.
    gPurchaseSelectedUnit = -1;
    RefreshPurchaseUnitRows(true);
    ClearStats();
    ClearTransportChoice();
    PlaceUnitThumb();
    UpdateBuyButton();
    SetHoverButton(-1);
}

bool DrawPurchaseScreen() {
    // Lets the drawing helpers work even when an overlay's table is the current one. It must be
    // cleared on the way out, or callbacks would go on drawing over other screens.
    gDrawingScreen = true;
    // The full picture wipes all text, so everything on it is written again in this branch;
    // otherwise only price and prestige are renewed.
    if (gRedrawFrame) {
        DrawShape(&gScreenBuffer, &gPurchaseShapes, 0, 0, 0);
        DrawButtons(PurchaseHotspots);
        gRedrawFrame = 0;
        // The help line keeps the text of the record under the pointer, else the title.
        const i16 hover = gHoverButton;
        const i16 help = hover >= 0 && hover < kPurchaseRecords && Record(hover).textId >= 0
                             ? Record(hover).textId
                             : Record(PR_BACKGROUND).textId;
        WriteSlot(SLOT_HELP, kValueColour, GetString(STR_GUI, help));
        // The figures stand on the frame just drawn.
        if (gSelectedEquipment > 0) ShowEquipmentStats(gSelectedEquipment);
        if (gSelectedTransport > 0) ShowTransportStats(gSelectedTransport);
    }
    DrawPrice();
    DrawPrestige();
    gDrawingScreen = false;
    return true;
}

void ErasePurchaseButton(i16 record) {
    if (record < 0 || record >= kPurchaseRecords) return;
    const HotspotRecord& r = Record(record);
    // Puts back the part of the background that lies under the record, so that a new icon or name
    // is not drawn over the old one.
    DrawShapeInBox(r.x1, r.y1, r.x2, r.y2, 0, &gPurchaseShapes);
}

void DrawPurchaseButton(i16 record) {
    if (record < 0 || record >= kPurchaseRecords) return;
    const HotspotRecord& r = Record(record);
    // A pressed or checked row shows its icon one pixel lower and to the right.
    const i32 press = (r.flags & (HS_PRESSED | HS_CHECKED)) ? 1 : 0;
    if (record == PR_FLAG) {
        if (gPurchaseNation > 0) DrawShape(&gScreenBuffer, &gFlagShapes, gPurchaseNation - 1, kFlagX, kFlagY);
        return;
    }
    if (record == PR_PICTURE) {
        const EquipmentRecord* e = gSelectedEquipment > 0 ? GetEquipment(gSelectedEquipment) : nullptr;
        if (!e) return;
        // The backdrop follows the active player's side, not the nation whose equipment is shown.
        const i32 backdrop = ActiveSide() == SIDE_AXIS ? 2 : 3;
        DrawBuffer box;
        SetScreenRect(&box, r.x1, r.y1, r.x2, r.y2);
        // The side's backdrop fills the middle of the picture.
        u16 w = 0, h = 0;
        GetShapeFrameSize(backdrop, &gPurchaseShapes, &w, &h);
        DrawShape(&box, &gPurchaseShapes, backdrop, (r.x2 - r.x1 + 1 - w) / 2, 2);
        DrawEquipmentIcon(*e, r.x1, r.y1, r.x2, r.y2, e->eqClass == CLASS_INFANTRY ? 5 : 10);
        return;
    }
    if (record >= PR_FIRST_UNIT && record < PR_FIRST_UNIT + kUnitRowsShown) {
        const Unit* u = UnitOfRow(record);
        // The name is written even for an empty row, as empty text, and lies in the strip below
        // the record, outside what ErasePurchaseButton restores.
        DrawRowName(r, u ? GetUnitName(u) : nullptr);
        if (u) DrawUnitCard(u, &r);
        return;
    }
    const u16 id = RowEquipment(record);
    if ((record >= PR_FIRST_EQUIP && record < PR_FIRST_EQUIP + kEquipRowsShown) ||
        (record >= PR_FIRST_TRANSPORT && record < PR_FIRST_TRANSPORT + kTransportRowsShown)) {
        const EquipmentRecord* e = id ? GetEquipment(id) : nullptr;
        DrawRowName(r, e ? GetString(STR_EQUIPMENT, e->name) : nullptr);
        if (e)
            DrawEquipmentIcon(*e, r.x1 + press, r.y1 + press, r.x2 + press, r.y2 + press,
                              RowLift(e->eqClass));
    }
}

void HoverPurchaseButton() {
    // Stops at the record already hovered, so that moving inside it does not write the help line
    // again.
    if (gActiveButton < 0 || gActiveButton >= kPurchaseRecords || gActiveButton == gHoverButton) return;
    SetHoverButton(gActiveButton);
    const i16 text = Record(gActiveButton).textId;
    // A record without text leaves the previous help line standing.
    if (text >= 0) WriteSlot(SLOT_HELP, kValueColour, GetString(STR_GUI, text));
}
