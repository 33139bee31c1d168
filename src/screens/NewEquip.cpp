/*
 * Shows the equipment that came into service for one country between two dates, and goes on to
 * start the game when the player leaves or when there is nothing to show. ShowNewEquipment builds
 * a date-ordered list of equipment ids and switches mode; the enter function then resets the
 * scroll position and selects the first row. Rows, scroll bar and drawing all work from the shared
 * list, its count and gEquipmentListTop, so a visible row means list top plus row. Selecting a row
 * sets the chosen record, which the picture and the statistics are drawn from.
 */
#include "screens/NewEquip.h"

#include <cstring>

#include "base/Debug.h"
#include "drawlib/Gfx.h"
#include "net/Replay.h"
#include "screens/Purchase.h"
#include "ui/Display.h"
#include "ui/Hotspot.h"
#include "ui/MapObject.h"
#include "ui/Modal.h"
#include "ui/Text.h"
#include "world/Equip.h"
#include "world/Phase.h"
#include "world/Prices.h"
#include "world/ShapeNames.h"
#include "world/Strings.h"
#include "world/Unit.h"

u8 gNewEquipCountry = 0;
// The period last passed to ShowNewEquipment: the from month itself is excluded, the to month
// included.
i16 gNewEquipFromYear = 0, gNewEquipFromMonth = 0, gNewEquipToYear = 0, gNewEquipToMonth = 0;
i16 gNewEquipChosenId = 0;
// Set together with gNewEquipChosenId, and null when that id is 0.
const EquipmentRecord* gNewEquipChosen = nullptr;

namespace {

enum : i16 { TEXT_NEW_EQUIPMENT_TITLE = 355 };

// Row names take one text slot each from kFirstNameSlot up, so a row's slot is 248 plus its
// number.
constexpr i16 kTitleSlot = 2, kHelpSlot = 247, kFirstNameSlot = 248;
constexpr u8 kValueColour = 227, kShadowColour = 15;
// The panel's picture has its hot spot at (111, 64).
constexpr i16 kPanelX = 111, kPanelY = 64;
// The scroll bar's range, which must agree with the y range of the track record in the table
// below.
constexpr i16 kTrackTop = 110, kTrackBottom = 354;

// The labels show the purchase screen's statistics icons: the demo panel has none painted.
constexpr u16 kLabel = HS_VISIBLE;
constexpr u16 kButton = HS_ENABLED | HS_VISIBLE | HS_PRE_DRAW;

// The click function fills two neighbouring callback fields. Records that pass no hover function
// get the one that shows their help text.
constexpr HotspotRecord Rec(u16 flags, i16 x1, i16 y1, i16 x2, i16 y2, i16 shape, i16 text, HotspotProc click,
                            HotspotProc hover = NewEquipmentHover) {
    return HotspotRecord{
        flags, x1,    y1,   x2, y2, shape, text, 0, NewEquipmentButtonBackground, DrawNewEquipmentIcon,
        click, click, hover};
}

// The statistics labels of rows 3 to 5: 24 x 24 at x 141, 184, 226, 268, each just above
// its figures.
constexpr HotspotRecord StatLabel(int column, i16 y, i16 shape, i16 text) {
    constexpr i16 xs[4] = {141, 184, 226, 268};
    return Rec(kLabel, xs[column], y, static_cast<i16>(xs[column] + 24), static_cast<i16>(y + 24), shape,
               text, nullptr);
}

// Rows are 79 pixels apart and 50 high: row 2 runs from y 86 + 158 = 244 to 294.
constexpr HotspotRecord Row(int k) {
    return Rec(HS_VISIBLE | HS_CUSTOM_DRAW | HS_PRE_DRAW, 329, static_cast<i16>(86 + 79 * k), 417,
               static_cast<i16>(136 + 79 * k), 124, -1, NewEquipmentRowClick);
}

}  // namespace

// The position in this table is the record number that the callbacks receive. Record 0 is the
// chosen item's picture, the rows start at 16 and the thumb is 22, so inserting or moving a record
// means changing the NEQ_ constants with it.
HotspotRecord NewEquipmentHotspots[kNewEquipRecords + 1] = {
    Rec(HS_VISIBLE | HS_CUSTOM_DRAW, 174, 103, 266, 154, -1, -1, nullptr),
    Rec(kLabel, 141, 202, 165, 226, 101, 68, nullptr),
    Rec(HS_GREYED, 190, 188, 252, 227, -1, -1, nullptr),
    Rec(kLabel, 268, 202, 292, 226, 102, 69, nullptr),
    StatLabel(0, 246, 103, 70),
    StatLabel(1, 246, 104, 71),
    StatLabel(2, 246, 105, 72),
    StatLabel(3, 246, 53, 185),
    StatLabel(0, 300, 107, 81),
    StatLabel(1, 300, 108, 82),
    StatLabel(2, 300, 109, 83),
    StatLabel(3, 300, 110, 84),
    StatLabel(0, 354, 111, 85),
    StatLabel(1, 354, 112, 86),
    StatLabel(2, 354, 113, 87),
    StatLabel(3, 354, 114, 88),
    Row(0),
    Row(1),
    Row(2),
    Row(3),
    Rec(kButton | HS_FIRE_ON_PRESS, 450, 86, 474, 110, 120, -1, NewEquipmentScrollUp),
    Rec(kButton | HS_FIRE_ON_PRESS, 450, 355, 474, 379, 121, -1, NewEquipmentScrollDown),
    Rec(kButton | HS_CAPTURE, 450, 110, 474, 134, 122, -1, nullptr, NewEquipmentDragThumb),
    Rec(HS_ENABLED, 450, 110, 474, 354, -1, -1, NewEquipmentTrackClick, NewEquipmentDragThumb),
    Rec(kButton, 486, 354, 510, 378, 63, 104, LeaveNewEquipment),
    HotspotRecord{HS_END, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

namespace {

bool OnThisScreen() { return gHotspotTable == NewEquipmentHotspots; }

// Returns 0 for an index outside the list, and callers read 0 as an empty row, so they need no
// bounds check of their own.
u16 ListEntry(i32 index) {
    return index >= 0 && index < gNewEquipmentCount && index < kMaxEquipment ? gNewEquipment[index] : 0;
}

// The shown rows follow the list top: enabled where the list has an entry.
void EnableRows() {
    for (i16 k = 0; k < kNewEquipRows; ++k)
        SetTableButtonEnabled(NewEquipmentHotspots, NEQ_FIRST_ROW + k, ListEntry(gEquipmentListTop + k) != 0);
}

// Does nothing while another hotspot table is current.
void PlaceThumb() {
    if (!OnThisScreen()) return;
    ScrollBarSetThumb(&gScrollStep, &gScrollPositions, static_cast<i16>(gNewEquipmentCount), kNewEquipRows,
                      kTrackTop, kTrackBottom, NEQ_THUMB, gEquipmentListTop,
                      static_cast<i16>(gNewEquipmentCount));
}

void Redraw() {
    EnableRows();
    if (OnThisScreen()) InvalidateScreen(true);
}

// Centres frame 4 of the icon in the record's box, then shifts it down 10 for fighters and
// tactical bombers or up 7 for the rest. In record 0 (x 174 to 266) a 40 wide frame starts at 174
// + 46 - 20 = 200. A shape number beyond the name capacity draws nothing.
void DrawIcon(const EquipmentRecord& e, const HotspotRecord& r) {
    if (e.shape >= kShapeNameCapacity) return;
    const ShapeTable* icons = &gIconShapes[e.shape];
    u16 w = 0, h = 0;
    GetShapeFrameSize(4, icons, &w, &h);
    const i32 shift = e.eqClass == CLASS_FIGHTER || e.eqClass == CLASS_TAC_BOMBER ? 10 : -7;
    DrawShape(&gScreenBuffer, icons, 4, r.x1 + (r.x2 - r.x1 + 1) / 2 - w / 2,
              r.y1 + (r.y2 - r.y1 + 1) / 2 - h / 2 + shift);
}

// One figure centred in its box, in the panel's colour over a shadow.
void Figure(i16 x1, i16 y1, i16 x2, i16 y2, const char* format, i32 value) {
    // Slot 0 is scratch space: each call overwrites its box, so it has to be set right before
    // drawing.
    TextSlot& s = gTextSlots[0];
    s = TextSlot{x1, y1, x2, y2, 291, 14, ALIGN_CENTRED};
    DrawTextSlot(0, kShadowColour, kValueColour, format, value);
}

void Text(i16 x1, i16 y1, i16 x2, i16 y2, const char* text) {
    TextSlot& s = gTextSlots[0];
    s = TextSlot{x1, y1, x2, y2, 291, 14, ALIGN_CENTRED};
    // The name goes through "%s" so that a percent sign in it is not taken as a format; null
    // prints as empty text.
    DrawTextSlot(0, kShadowColour, kValueColour, "%s", text ? text : "");
}

}  // namespace

bool EquipmentIntroducedIn(const EquipmentRecord& e, i16 fromYear, i16 fromMonth, i16 toYear, i16 toMonth) {
    // Dates compare as month counts. From 5/1940 (23285) to 6/1940 (23286) only June passes, so
    // periods that follow each other never list an item twice.
    const i32 date = e.year * 12 + e.month;
    return date > fromYear * 12 + fromMonth && date <= toYear * 12 + toMonth;
}

void BuildNewEquipmentList(u8 country, i16 fromYear, i16 fromMonth, i16 toYear, i16 toMonth) {
    gNewEquipmentCount = 0;
    std::memset(gNewEquipment, 0, sizeof gNewEquipment);
    for (i32 id = 0; id < kMaxEquipment && id < gNumEquipment; ++id) {
        const EquipmentRecord& e = gEquipmentTable[id];
        if ((e.flags & EQUIP_NOT_FOR_HUMANS) || !EquipHasCountry(e, country) ||
            !EquipmentIntroducedIn(e, fromYear, fromMonth, toYear, toMonth))
            continue;
        // A new id goes before the first entry with a later date.
        const i32 date = e.year * 12 + e.month;
        // Equal dates are stepped over, so items of the same month stay in id order. With dates
        // 100, 103 and 103 listed, a new 101 goes to index 1 and a new 103 to index 3.
        int at = 0;
        while (at < gNewEquipmentCount) {
            const EquipmentRecord& o = gEquipmentTable[gNewEquipment[at]];
            if (o.year * 12 + o.month > date) break;
            ++at;
        }
        // Shifts from the end backwards, so no entry is overwritten before it has been copied.
        for (int i = gNewEquipmentCount; i > at; --i) gNewEquipment[i] = gNewEquipment[i - 1];
        gNewEquipment[at] = static_cast<u16>(id);
        ++gNewEquipmentCount;
    }
}

void ShowNewEquipment(u8 country, i16 fromYear, i16 fromMonth, i16 toYear, i16 toMonth) {
    gNewEquipFromYear = fromYear;
    gNewEquipFromMonth = fromMonth;
    gNewEquipToYear = toYear;
    gNewEquipToMonth = toMonth;
    gNewEquipCountry = country;
    BuildNewEquipmentList(country, fromYear, fromMonth, toYear, toMonth);
    // With nothing new the screen is skipped and the game starts at once.
    if (gNewEquipmentCount == 0) {
        LeaveNewEquipment();
        return;
    }
    SetGameMode(MODE_NEW_EQUIPMENT, true);
}

// The row counts from the list top, not from the start of the list. An empty row clears the
// choice, while a row number out of range leaves it as it was.
void SelectNewEquipment(i16 row, bool redraw) {
    if (row < 0 || row >= kNewEquipRows) return;
    const u16 id = ListEntry(gEquipmentListTop + row);
    gNewEquipChosenId = static_cast<i16>(id);
    gNewEquipChosen = id ? GetEquipment(id) : nullptr;
    if (redraw) Redraw();
}

void EnterNewEquipmentMode() {
    SetHotspotTable(NewEquipmentHotspots);
    // Coming back from a pause or an entry field keeps the choice and the scroll position; only a
    // fresh entry resets them.
    if (gPrevGameMode == MODE_PAUSE || gPrevGameMode == MODE_ENTRY_FIELD) return;
    gNewEquipChosenId = 0;
    gNewEquipChosen = nullptr;
    gEquipmentListTop = 0;
    for (i16 k = 0; k < kNewEquipRows; ++k)
        SetTableButtonEnabled(NewEquipmentHotspots, NEQ_FIRST_ROW + k, k < gNewEquipmentCount);
    SelectNewEquipment(0, false);
    SetHoverButton(-1);
}

bool DrawNewEquipmentScreen() {
    // Each flip page remembers the scroll position it was drawn at, so the map is copied again
    // only when a redraw is asked for or this page is out of date.
    if (gNeedRedraw || gPageScrollX[gFlipPage] != gScrollX || gPageScrollY[gFlipPage] != gScrollY) {
        BltMapView(gScrollX, gScrollY);
        gPageScrollX[gFlipPage] = gScrollX;
        gPageScrollY[gFlipPage] = gScrollY;
    }
    if (!DrawObjects()) DebugLog("DrawMainScreen : failed to draw active object \n");
    DrawTextSlot(kTitleSlot, kShadowColour, kValueColour, "%s", GetString(STR_GUI, TEXT_NEW_EQUIPMENT_TITLE));
    DrawShape(&gScreenBuffer, &gNewEquipShapes, 0, kPanelX, kPanelY);
    // The check mark follows the chosen id, not the row, so it moves with the item when the list
    // scrolls. The flags must be set before DrawButtons uses them.
    for (i16 k = 0; k < kNewEquipRows; ++k) {
        HotspotRecord& r = NewEquipmentHotspots[NEQ_FIRST_ROW + k];
        const u16 id = ListEntry(gEquipmentListTop + k);
        r.flags = static_cast<u16>(id != 0 && id == gNewEquipChosenId ? r.flags | HS_CHECKED
                                                                      : r.flags & ~HS_CHECKED);
    }
    PlaceThumb();
    DrawButtons(NewEquipmentHotspots);
    // Comes after the panel picture, which would otherwise cover the figures.
    DrawNewEquipmentStats();
    gRedrawFrame = 0;
    return true;
}

void DrawNewEquipmentIcon(i16 record) {
    if (record < 0 || record >= kNewEquipRecords) return;
    const HotspotRecord& r = NewEquipmentHotspots[record];
    if (record == 0) {
        if (gNewEquipChosen) DrawIcon(*gNewEquipChosen, r);
        return;
    }
    if (record < NEQ_FIRST_ROW || record >= NEQ_FIRST_ROW + kNewEquipRows) return;
    const i16 row = static_cast<i16>(record - NEQ_FIRST_ROW);
    const u16 id = ListEntry(gEquipmentListTop + row);
    const EquipmentRecord* e = id ? GetEquipment(id) : nullptr;
    if (!e) {
        // Clears the slot so that the name of an item shown here earlier does not stay beside an
        // empty row.
        ClearTextSlot(static_cast<i16>(kFirstNameSlot + row));
        return;
    }
    DrawIcon(*e, r);
    DrawTextSlot(static_cast<i16>(kFirstNameSlot + row), kShadowColour, kValueColour, "%s",
                 GetString(STR_EQUIPMENT, e->name));
}

void DrawNewEquipmentStats() {
    const EquipmentRecord* e = gNewEquipChosen;
    if (!e) return;
    // The flag frame is the country number plus 25, so country 3 uses frame 28; country 0 gets no
    // flag.
    if (gNewEquipCountry > 0) DrawShape(&gScreenBuffer, &gFlagShapes, gNewEquipCountry + 25, 193, 176);
    Text(145, 162, 295, 169, GetString(STR_EQUIPMENT, e->name));
    // An item with no fuel shows a dash; that format ignores the value passed with it.
    Figure(148, 229, 168, 237, e->maxFuel ? "%d" : "-", e->maxFuel);
    Figure(274, 229, 294, 237, "%d", e->maxAmmo);
    Figure(147, 273, 167, 280, "%d", e->gunRange);
    Figure(189, 273, 209, 280, "%d", e->initiative);
    Figure(231, 273, 251, 280, "%d", e->spotting);
    Figure(273, 273, 293, 280, "%d", 10);
    // An attack value whose flag is set is shown in brackets: 8 prints as [8].
    Figure(147, 331, 167, 338, (e->flags & EQUIP_NO_HARD_ATTACK) ? "[%d]" : "%d", e->hardAttack);
    Figure(189, 331, 209, 338, (e->flags & EQUIP_NO_SOFT_ATTACK) ? "[%d]" : "%d", e->softAttack);
    Figure(231, 331, 251, 338, (e->flags & EQUIP_NO_AIR_ATTACK) ? "[%d]" : "%d", e->airAttack);
    Figure(273, 331, 293, 338, "%d", e->navalAttack);
    Figure(147, 382, 167, 389, "%d", e->groundDefence);
    Figure(189, 382, 209, 389, "%d", e->airDefence);
    Figure(231, 382, 251, 389, "%d", e->closeDefence);
    Figure(273, 382, 293, 389, "%d", e->rangeDefenceBonus);
}

void NewEquipmentRowClick() {
    if (gActiveButton < NEQ_FIRST_ROW || gActiveButton >= NEQ_FIRST_ROW + kNewEquipRows) return;
    SelectNewEquipment(static_cast<i16>(gActiveButton - NEQ_FIRST_ROW), true);
}

void NewEquipmentScrollUp() {
    if (gEquipmentListTop <= 0) return;
    --gEquipmentListTop;
    Redraw();
}

void NewEquipmentScrollDown() {
    // Stops when the last entry is in the bottom row: with 10 items and four rows the top goes no
    // further than 6.
    if (gEquipmentListTop + kNewEquipRows >= gNewEquipmentCount) return;
    ++gEquipmentListTop;
    Redraw();
}

// Serves as the hover function of both thumb and track, so it must ignore movement without the
// left button held. It redraws only if the list top changed.
void NewEquipmentDragThumb() {
    if (!gLeftButtonDown) return;
    const i16 before = gEquipmentListTop;
    ScrollBarDragThumb(&gEquipmentListTop, &gScrollStep, &gScrollPositions,
                       static_cast<i16>(gNewEquipmentCount), kNewEquipRows, kTrackTop, kTrackBottom,
                       NEQ_THUMB, 1);
    if (gEquipmentListTop != before) Redraw();
}

void NewEquipmentTrackClick() {
    gEquipmentListTop =
        ScrollBarTrackClick(&gScrollStep, &gScrollPositions, static_cast<i16>(gNewEquipmentCount),
                            kNewEquipRows, kTrackTop, kTrackBottom, 0, NEQ_THUMB, 1);
    Redraw();
}

void NewEquipmentHover() {
    // Text is updated only when the pointer reaches a different record. The -1 set on entry makes
    // the first record count as a change.
    if (gActiveButton == gHoverButton || gActiveButton < 0 || gActiveButton >= kNewEquipRecords) return;
    const i16 text = NewEquipmentHotspots[gActiveButton].textId;
    if (text >= 0)
        DrawTextSlot(kHelpSlot, kShadowColour, kValueColour, "%s", GetString(STR_GUI, text));
    else
        ClearTextSlot(kHelpSlot);
    SetHoverButton(gActiveButton);
}

void NewEquipmentButtonBackground(i16 record) {
    if (record < 0 || record >= kNewEquipRecords) return;
    const HotspotRecord& r = NewEquipmentHotspots[record];
    DrawBuffer box;
    SetScreenRect(&box, r.x1, r.y1, r.x2, r.y2);
    // Draws the whole panel picture into a buffer limited to the record's box, offset so that it
    // lines up with the panel on screen. For the box at (141, 202) the offset is (-30, -138).
    DrawShape(&box, &gNewEquipShapes, 0, kPanelX - r.x1, kPanelY - r.y1);
}

// Reached from the closing button and from an empty list alike. The player's computer flag is set
// before StartGame runs, and NewReplay follows it.
void LeaveNewEquipment() {
    // Between campaign scenarios the second player is the computer again.
    if (!gMultiplayer) gPlayers[1].computer = 1;
    StartGame(1);
    NewReplay();
}
