/*
 * Shows one unit's card as a game mode and lets the player act on it. OpenUnitPanel stores the
 * unit in gPanelUnit and switches the mode; EnterUnitPanel fits the hotspot table to that unit and
 * to whose turn it is; DrawUnitPanel paints the card with the texts from FormatUnitPanelValues.
 * The table is shared state: its records give the click areas, the help texts and the places where
 * the values are drawn. gNewUnitPanel and gPanelFromPurchase change what is drawn behind the card
 * and where CloseUnitPanel leads.
 */
#include "screens/UnitPanel.h"

#include <cstdio>
#include <cstring>

#include "base/Debug.h"
#include "ui/Display.h"
#include "ui/Effects.h"
#include "ui/Hotspot.h"
#include "ui/MapObject.h"
#include "ui/Text.h"
#include "world/Campaign.h"
#include "world/Equip.h"
#include "world/Mount.h"
#include "world/Phase.h"
#include "world/Strings.h"
#include "world/Unit.h"

Unit* gPanelUnit = nullptr;
// While this is set, the action buttons are off, the top bar carries a message, and closing goes
// on to ShowCampaignNewEquipment instead of back to the previous mode.
u8 gNewUnitPanel = 0;
u8 gPanelFromPurchase = 0;

namespace {

enum : i16 {
    TEXT_NEW_UNIT_JOINS = 304,
    TEXT_MARK_LEVEL = 186,
    TEXT_MARK_LEADER = 187,
    TEXT_MARK_TRANSPORT = 188,
    TEXT_MARK_MOVED = 189,
};

// Equipment attribute bits that show an attack value in brackets.
constexpr u32 kBracketHard = 0x20, kBracketSoft = 0x10, kBracketAir = 0x40;
// The unit moved this turn.
constexpr u32 kUnitMovedMark = 0x20;
constexpr i16 kPanelX = 212, kPanelY = 48;
constexpr i16 kFlagX = 320, kFlagY = 194, kLargeFlagW = 40, kLargeFlagH = 26;
constexpr u8 kValueColour = 227, kFuelLowColour = 122, kNameColour = 0;
constexpr i16 kTopBarSlot = 2;

// The mode under the purchase screen, put back when the panel opened from it closes.
i32 gPurchasePrevMode = MODE_NONE;

constexpr u16 kButton = HS_ENABLED | HS_VISIBLE | HS_PRE_DRAW;
constexpr u16 kHelp = HS_ENABLED | HS_NO_HOVER;

#define BUTTON(x1, y1, x2, y2, shape, text, click)                                             \
    {                                                                                          \
        kButton, x1, y1, x2, y2, shape, text, 0, DrawUnitPanelButton, nullptr, click, nullptr, \
            ShowButtonTooltip                                                                  \
    }
// A help area has no shape and starts with its hover off; EnterUnitPanel turns the hover on where
// there is something to explain.
#define HELP(x1, y1, x2, y2, text) \
    { kHelp, x1, y1, x2, y2, -1, text, 0, nullptr, nullptr, nullptr, nullptr, ShowButtonTooltip }

}  // namespace

// The order must match the UNIT_PANEL_ constants, because the code indexes the table by them. The
// last fourteen records before HS_END also place the values, so moving one moves its number on the
// card. The table is not constant: EnterUnitPanel rewrites help texts and flags in it.
HotspotRecord UnitPanelHotspots[kUnitPanelRecords + 1] = {
    BUTTON(225, 384, 249, 408, 26, 35, PanelToggleMount),
    BUTTON(258, 384, 282, 408, 27, 36, PanelEmbark),
    BUTTON(291, 384, 315, 408, 28, 37, PanelResupply),
    BUTTON(324, 384, 348, 408, 29, 38, PanelReinforce),
    BUTTON(357, 384, 381, 408, 64, 408, RenamePanelUnit),
    BUTTON(390, 384, 414, 408, 63, 104, CloseUnitPanel),
    {HS_ENABLED | HS_VISIBLE | HS_CUSTOM_DRAW, 248, 168, 390, 178, -1, -1, 0, nullptr, UnitPanelHelp, nullptr,
     nullptr, nullptr},
    HELP(246, 87, 256, 105, -1),
    HELP(246, 136, 256, 156, -1),
    HELP(378, 87, 388, 105, -1),
    HELP(378, 136, 388, 156, -1),
    {HS_ENABLED | HS_VISIBLE | HS_CUSTOM_DRAW, 243, 82, 396, 159, 314, -1, 0, nullptr, UnitPanelHelp,
     PanelInspectUnit, nullptr, nullptr},
    HELP(234, 219, 281, 227, 68),
    HELP(375, 219, 389, 227, 69),
    HELP(249, 258, 269, 266, 70),
    HELP(291, 258, 311, 266, 71),
    HELP(333, 258, 353, 266, 72),
    HELP(375, 258, 395, 266, 185),
    HELP(249, 313, 269, 321, 81),
    HELP(291, 313, 311, 321, 82),
    HELP(333, 313, 353, 321, 83),
    HELP(375, 313, 395, 321, 84),
    HELP(249, 365, 269, 373, 85),
    HELP(291, 365, 311, 373, 86),
    HELP(333, 365, 353, 373, 87),
    HELP(375, 365, 395, 373, 88),
    {HS_END, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};
#undef BUTTON
#undef HELP

void FormatUnitPanelValues(const Unit* unit, UnitPanelValues* out) {
    // Cleared first, so that a null unit or one without equipment leaves fourteen empty strings
    // and no fuel warning.
    std::memset(out, 0, sizeof *out);
    const EquipmentRecord* e = UnitEquipment(unit);
    if (!unit || !e) return;
    const EquipmentRecord* organic = unit->organic ? GetEquipment(unit->organic) : nullptr;
    // A unit whose own equipment has no fuel maximum is measured by its organic equipment. When
    // neither has one, the fuel shows as "-" and never counts as low.
    const i32 maxFuel = e->maxFuel ? e->maxFuel : organic ? organic->maxFuel : 0;
    auto put = [&](int i, const char* format, i32 value) {
        std::snprintf(out->text[i], sizeof out->text[i], format, value);
    };
    // An attack whose attribute bit is set stands in brackets: 12 with the bit shows as "[12]",
    // without it as "12".
    auto attack = [&](int i, u32 bit, i32 value) { put(i, (e->flags & bit) ? "[%d]" : "%d", value); };
    if (maxFuel == 0) {
        std::snprintf(out->text[0], sizeof out->text[0], "-");
    } else {
        put(0, "%d", unit->fuel);
        // The half is rounded down: with a maximum of 55 the limit is 27, so 27 is low and 28 is
        // not.
        out->fuelLow = unit->fuel <= maxFuel / 2;
    }
    // The stored ammunition is shown halved and rounded down, so 7 reads as 3.
    put(1, "%d", unit->ammo / 2);
    put(2, "%d", e->gunRange);
    put(3, "%d", e->initiative);
    put(4, "%d", e->spotting);
    std::snprintf(out->text[5], sizeof out->text[5], "%d/%d", unit->strength, unit->fullStrength);
    attack(6, kBracketHard, e->hardAttack);
    attack(7, kBracketSoft, e->softAttack);
    attack(8, kBracketAir, e->airAttack);
    put(9, "%d", e->navalAttack);
    put(10, "%d", e->groundDefence);
    put(11, "%d", e->airDefence);
    put(12, "%d", e->closeDefence);
    put(13, "%d", e->rangeDefenceBonus);
}

void OpenUnitPanel(Unit* unit) {
    gPanelUnit = unit;
    if (!unit) return;
    if (!DisplayIsUp()) {
        // Without a display (the tools) nobody reads the panel: a campaign's grant goes on
        // as its closing would.
        if (gNewUnitPanel) CloseUnitPanel();
        return;
    }
    // Read before the mode switch; CloseUnitPanel puts it back into gPrevGameMode.
    if (gPanelFromPurchase) gPurchasePrevMode = gPrevGameMode;
    SetGameMode(MODE_UNIT_PANEL, true);
}

void EnterUnitPanel() {
    SetHotspotTable(UnitPanelHotspots);
    Unit* u = gPanelUnit;
    auto enable = [](i16 record, bool on) { SetButtonEnabled(record, on); };
    // The loops run from mount to rename and leave out the close button, so the panel can be
    // closed in each of the three cases. Outside the local player's turn the picture is off too;
    // for a new unit only the five actions are.
    if (!IsLocalPlayersTurn()) {
        for (i16 i = UNIT_PANEL_MOUNT; i <= UNIT_PANEL_RENAME; ++i) enable(i, false);
        enable(UNIT_PANEL_PICTURE, false);
    } else if (gNewUnitPanel) {
        for (i16 i = UNIT_PANEL_MOUNT; i <= UNIT_PANEL_RENAME; ++i) enable(i, false);
        enable(UNIT_PANEL_PICTURE, true);
    } else {
        enable(UNIT_PANEL_MOUNT, InspectButtonTest1(u));
        enable(UNIT_PANEL_EMBARK, InspectButtonTest2(u));
        enable(UNIT_PANEL_RESUPPLY, InspectButtonTest3(u));
        enable(UNIT_PANEL_REINFORCE, InspectButtonTest4(u));
        enable(UNIT_PANEL_RENAME, u && PlayerOfUnit(u) == gActivePlayer);
        enable(UNIT_PANEL_PICTURE, true);
    }
    UnitPanelHotspots[UNIT_PANEL_MARK_LEVEL].textId = u && u->level > 0 ? TEXT_MARK_LEVEL : -1;
    UnitPanelHotspots[UNIT_PANEL_MARK_LEADER].textId = u && u->leader ? TEXT_MARK_LEADER : -1;
    UnitPanelHotspots[UNIT_PANEL_MARK_MOVED].textId = u && (u->flags & kUnitMovedMark) ? TEXT_MARK_MOVED : -1;
    UnitPanelHotspots[UNIT_PANEL_MARK_TRANSPORT].textId = u && u->organic ? TEXT_MARK_TRANSPORT : -1;
    // The marks show their help only while they mean something.
    for (i16 i = UNIT_PANEL_MARK_LEVEL; i <= UNIT_PANEL_MARK_TRANSPORT; ++i) {
        // Both branches are needed because the table keeps its flags between openings: a mark
        // switched off for the last unit must come back for one that has it.
        if (UnitPanelHotspots[i].textId >= 0)
            UnitPanelHotspots[i].flags &= static_cast<u16>(~HS_NO_HOVER);
        else
            UnitPanelHotspots[i].flags |= HS_NO_HOVER;
    }
    for (i16 i = UNIT_PANEL_FIRST_VALUE; i < kUnitPanelRecords; ++i)
        UnitPanelHotspots[i].flags &= static_cast<u16>(~HS_NO_HOVER);
}

bool DrawUnitPanel() {
    Unit* u = gPanelUnit;
    if (!gPanelFromPurchase) {
        DrawShape(&gScreenBuffer, &gUiShapes, 0, 0, 0);
        DrawShape(&gScreenBuffer, &gUiShapes, 1, 0, 35);
        DrawShape(&gScreenBuffer, &gUiShapes, 2, 600, 35);
        DrawShape(&gScreenBuffer, &gUiShapes, 3, 0, 439);
        if (gNewUnitPanel) {
            const char* text = GetString(STR_GUI, TEXT_NEW_UNIT_JOINS);
            DrawTextSlot(kTopBarSlot, 15, kValueColour, "%s", text ? text : "");
        }
        if (gStrategicMap) {
            DrawStrategicMap();
        } else if (gNeedRedraw || gPageScrollX[gFlipPage] != gScrollX ||
                   gPageScrollY[gFlipPage] != gScrollY) {
            // The scroll position is remembered for each flip page, since a page may still hold an
            // older view. Recording it after the blit spares the next frame on that page, unless a
            // redraw is asked for.
            BltMapView(gScrollX, gScrollY);
            gPageScrollX[gFlipPage] = gScrollX;
            gPageScrollY[gFlipPage] = gScrollY;
        }
        if (!DrawObjects()) DebugLog("DrawObjects failed \n");
    }
    gRedrawFrame = 0;
    DrawShape(&gScreenBuffer, &gViewUnitShapes, 0, kPanelX, kPanelY);
    // Nation 0 has no flag. The flag is centred on its point: its left edge is 320 - 20 = 300 and
    // its top 194 - 13 = 181.
    if (u && u->nation)
        DrawShape(&gScreenBuffer, &gFlagShapes, u->nation + 25, kFlagX - kLargeFlagW / 2,
                  kFlagY - kLargeFlagH / 2);
    UnitPanelValues values;
    FormatUnitPanelValues(u, &values);
    for (i16 i = 0; i < 14; ++i) {
        // Value i goes into record 12 + i. Fuel is value 0, the only one that can take the low
        // colour.
        const HotspotRecord& r = UnitPanelHotspots[UNIT_PANEL_FIRST_VALUE + i];
        SetTextColor(i == 0 && values.fuelLow ? kFuelLowColour : kValueColour);
        DrawTextCentered(r.x1, r.y1, r.x2, r.y2, &gScreenBuffer, "%s", values.text[i]);
    }
    SetTextColor(kDefaultTextColor);
    RedrawButtons();
    // The equipment's name lies on the unit's picture, so it comes after the buttons.
    if (const char* base = u ? GetEquipSlotName(u, EQUIP_SLOT_BASE) : nullptr) {
        SetTextColor(kNameColour);
        DrawTextCentered(253, 141, 387, 148, &gScreenBuffer, "%s", base);
        SetTextColor(kDefaultTextColor);
    }
    // The rectangle runs from 212,48 to 427,419 and takes in every record of the table.
    AddDirtyRect(kPanelX, kPanelY, kPanelX + 215, kPanelY + 371);
    return true;
}

// Repaints the panel picture within the record's own rectangle, which removes the button's earlier
// look. The offsets keep the picture in its screen position: for the record at 225,384 they are
// 212 - 225 = -13 and 48 - 384 = -336.
void DrawUnitPanelButton(i16 record) {
    if (!gHotspotTable || record < 0 || record >= gHotspotCount) return;
    const HotspotRecord& r = gHotspotTable[record];
    DrawBuffer area = {&gMainBitmap, r.x1, r.y1, r.x2, r.y2};
    DrawShape(&area, &gViewUnitShapes, 0, kPanelX - r.x1, kPanelY - r.y1);
}

// Serves two records of the table: the name field gets the unit's name, and any other record gets
// the card.
void UnitPanelHelp(i16 record) {
    if (!gHotspotTable || record < 0 || record >= gHotspotCount || !gPanelUnit) return;
    const HotspotRecord& r = gHotspotTable[record];
    if (record != UNIT_PANEL_NAME) {
        DrawUnitCard(gPanelUnit, &r);
        return;
    }
    const char* name = GetUnitName(gPanelUnit);
    SetTextColor(kValueColour);
    DrawTextCentered(r.x1, r.y1, r.x2, r.y2, &gScreenBuffer, "%s", name ? name : "");
    SetTextColor(kDefaultTextColor);
}

void CloseUnitPanel() {
    if (gNewUnitPanel) {
        // Cleared before the call, so that a value set during the call is not wiped afterwards.
        gNewUnitPanel = 0;
        ShowCampaignNewEquipment();
        return;
    }
    RestorePrevGameMode();
    InvalidateScreen();
    // Comes after the restore, which still needs gPrevGameMode to lead back to the purchase
    // screen. Only then does that variable take the mode beneath it, ready for the purchase
    // screen's own closing.
    if (gPanelFromPurchase) {
        gPanelFromPurchase = 0;
        gPrevGameMode = gPurchasePrevMode;
    }
}
