// The purchase and upgrade screens (modes 5, 6, 7): one screen that buys new units for the
// active player (5), upgrades the player's core units (6) or buys units for the hex-data
// editor to place (7). The prices and the lists behind it are world/Prices.
#pragma once
#include "base/Types.h"
#include "ui/ScreenActions.h"  // DrawPurchaseScreen, PurchaseDone

struct HotspotRecord;

// The country shown and its index (0..4) among the active player's countries; the roster
// shares both.
extern i32 gPurchaseNation;
extern u8 gPurchaseNationIndex;
// The equipment class listed.
extern i32 gPurchaseClass;
// The first equipment list entry shown (in record 10; a multiple of 2); the new-equipment
// screen shares it.
extern i16 gEquipmentListTop;
// The chosen equipment and transport, 0 none.
extern i16 gSelectedEquipment;
extern i16 gSelectedTransport;
// 0: the screen buys core units.
extern u8 gPurchaseAuxiliary;
// The right-hand list (gPlaceTable): its first entry shown and the unit slot chosen, -1 none.
extern i16 gPurchaseUnitTop;
extern i16 gPurchaseSelectedUnit;
// The mode Done goes back to.
extern u8 gPurchaseReturnMode;

// The screen's 64 records and the end record.
constexpr int kPurchaseRecords = 64;
extern HotspotRecord PurchaseHotspots[kPurchaseRecords + 1];

// Records of the table the code names.
enum : i16 {
    PR_FLAG = 0,
    PR_NEXT_NATION = 1,
    PR_FIRST_CLASS = 2,   // 2..9
    PR_FIRST_EQUIP = 10,  // 10..15
    PR_PRICE_ICON = 16,
    PR_BUY = 17,
    PR_FIRST_TRANSPORT = 18,  // 18..21
    PR_EQUIP_UP = 22,
    PR_EQUIP_DOWN = 23,
    PR_EQUIP_THUMB = 24,
    PR_EQUIP_TRACK = 25,
    PR_PICTURE = 26,
    PR_FIRST_STAT = 27,            // 27..42
    PR_FIRST_TRANSPORT_STAT = 43,  // 43..50
    PR_FIRST_UNIT = 51,            // 51..56
    PR_DISBAND = 57,
    PR_DONE = 58,
    PR_UNIT_UP = 59,
    PR_UNIT_DOWN = 60,
    PR_UNIT_THUMB = 61,
    PR_UNIT_TRACK = 62,
    PR_BACKGROUND = 63,
};
constexpr int kEquipRowsShown = 6;
constexpr int kTransportRowsShown = 4;
constexpr int kUnitRowsShown = 6;

// Equipment class listed by each class button (records 2..9).
extern const u8 gPurchaseClassOf[8];

// Mode 5 for the deployment panel's purchase button; mode 6 with the unit slot (-1 none)
// chosen, for the roster's upgrade command.
void OpenPurchaseScreen();
void OpenUpgradeScreen(i16 unitSlot);

// Upgrades gPurchaseSelectedUnit of the active player to the equipment and transport; false
// for an id outside 1..999 or no selected unit.
bool UpgradeUnit(i16 equipmentId, i16 transportId);
// The buy or upgrade button may act on the choice: affordable (or in the scenario editor)
// and a unit slot free.
bool CanBuyChoice();
// The price text slot 19 shows.
i16 GetChoiceCost();

// Callbacks of the records.
void PurchaseNextNation();
void PurchaseClassClick();
void PurchaseEquipmentClick();
void PurchaseBuyClick();
void PurchaseTransportClick();
void EquipmentListScrollUp();
void EquipmentListScrollDown();
void EquipmentListDragThumb();
void EquipmentListTrackClick();
void PurchaseUnitClick();
void PurchaseUnitRightClick();
void DisbandUnit();
void PurchaseUnitScrollUp();
void PurchaseUnitScrollDown();
void PurchaseUnitDragThumb();
void PurchaseUnitTrackClick();
void ErasePurchaseButton(i16 record);
void DrawPurchaseButton(i16 record);
void HoverPurchaseButton();

// Fills the equipment rows from the list top; with reset no row stays checked.
void RefreshEquipmentRows(bool reset);
// Fills the unit rows from the list top; with reset no row is checked and nothing chosen.
void RefreshPurchaseUnitRows(bool reset);
// Mode 6's list: the active player's core units in use that have arrived, sorted.
void BuildUpgradeList();
