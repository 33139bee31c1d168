// The purchase, upgrade and new-equipment screens on the demo data, driven by clicks as a
// player drives them: buying against prestige, the transports of a unit that rides,
// upgrading, disbanding in each mode, the lists' scrolling and thumbs, and the
// new-equipment screen's rows. The pictures land in the build's shots folder.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "MessageTap.h"
#include "DemoScreenFixture.h"
#include "TestSupport.h"
#include "net/Message.h"
#include "net/Replay.h"
#include "platform/Display.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "screens/Init.h"
#include "screens/MainLoop.h"
#include "screens/NewEquip.h"
#include "screens/Purchase.h"
#include "ui/Cursor.h"
#include "ui/Display.h"
#include "ui/Hotspot.h"
#include "ui/Modal.h"
#include "ui/Movie.h"
#include "ui/Text.h"
#include "world/Archive.h"
#include "world/DataFiles.h"
#include "world/Equip.h"
#include "world/GameState.h"
#include "world/Place.h"
#include "world/Prices.h"
#include "world/Scenario.h"
#include "world/Strings.h"
#include "world/Unit.h"

namespace fs = std::filesystem;

namespace {

// Each test starts from the landing scenario freshly loaded, with player 0 active, 500 prestige
// and the map mode. The helpers work on the live tables of the screen that is open, so a record
// passed to Click has to belong to that screen's hotspot table.
class PurchaseScreenTest : public DemoScreens {
protected:
    void SetUp() override {
        DemoScreens::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the scenario would be loaded on a half-made fixture.
        if (HasFatalFailure()) return;
        platform::ShowMainWindow();
        ASSERT_TRUE(
            LoadScenario(DemoScenario("landing.scn").c_str(), SCENARIO_FRESH_ARMIES, SCENARIO_LOAD_MAP));
        gActivePlayer = 0;
        gPrestige[0] = 500;
        gGameMode = MODE_MAP;
        gGameMessageTap = TapMessage;
        // Emptied after the load, so that a test counts only the messages sent from here on.
        gSent.clear();
    }
    void TearDown() override {
        // The tap is a global pointer and would outlive the test if it were not taken off here.
        gGameMessageTap = nullptr;
        gSent.clear();
        DemoScreens::TearDown();
    }

    // Presses and releases the left button at the middle of the record's rectangle. It never looks
    // at HS_ENABLED, so a test can also click a grey button and show that nothing happens. The
    // mouse globals are set too, so that code reading them sees the same point as the button
    // messages.
    static void Click(i16 record) {
        const HotspotRecord& r = gHotspotTable[record];
        const i16 x = static_cast<i16>((r.x1 + r.x2) / 2), y = static_cast<i16>((r.y1 + r.y2) / 2);
        gMouseX = x;
        gMouseY = y;
        scanbuttons(platform::WM_LBUTTONDOWN, x, y);
        scanbuttons(platform::WM_LBUTTONUP, x, y);
    }
    // The answer to the question a click is about to ask: Yes or No of the box.
    static void Answer(bool yes) {
        // The input is queued, not handled here, so Answer has to come before the Click that opens
        // the box. Called after it, the box would have no answer waiting.
        const int x = yes ? 430 : 468, y = 123;
        platform::InjectMouseMove(x, y);
        platform::InjectMouseButton(platform::WM_LBUTTONDOWN, x, y);
        platform::InjectMouseButton(platform::WM_LBUTTONUP, x, y);
    }
    // The equipment row showing the id, -1 when none does.
    static i16 RowOf(u16 id) {
        // Row k shows entry gEquipmentListTop + k: with the top at 2, entry 4 is in row 2. The
        // test against the count keeps ids left beyond the end of the list from matching.
        for (i16 k = 0; k < kEquipRowsShown; ++k)
            if (gEquipmentListTop + k < gNewEquipmentCount && gNewEquipment[gEquipmentListTop + k] == id)
                return static_cast<i16>(PR_FIRST_EQUIP + k);
        return -1;
    }
    // Shows the class whose button is k (0..7) and picks the first equipment of it that fits.
    template <class Fits>
    static u16 Pick(int k, Fits fits) {
        // The class click comes first because the loop reads the list which that click puts up. An
        // id of 0 means that nothing fitted or that the entry never came into view, so callers
        // test for it.
        Click(static_cast<i16>(PR_FIRST_CLASS + k));
        for (u16 i = 0; i < gNewEquipmentCount; ++i) {
            const u16 id = gNewEquipment[i];
            if (!fits(gEquipmentTable[id])) continue;
            // Scrolls down until the id has a row. The second condition ends the loop once the
            // last entry is on show, and the check after it then gives 0.
            while (RowOf(id) < 0 && gEquipmentListTop + kEquipRowsShown < gNewEquipmentCount)
                Click(PR_EQUIP_DOWN);
            if (RowOf(id) < 0) return 0;
            Click(RowOf(id));
            return id;
        }
        return 0;
    }
    // Scrolls the unit list to the unit's row; that row.
    static i16 ShowInUnitList(i16 slot) {
        // The position in gPlaceTable is the position in the list, and the row is that position
        // less the top: entry 5 with the top at 2 is row 3. It only scrolls down, so the unit must
        // not lie above the current top.
        for (i16 i = 0; i < gPlaceCount; ++i) {
            if (gPlaceTable[i].unit != static_cast<u16>(slot)) continue;
            while (gPurchaseUnitTop + kUnitRowsShown <= i) Click(PR_UNIT_DOWN);
            return static_cast<i16>(PR_FIRST_UNIT + i - gPurchaseUnitTop);
        }
        // ASSERT macros return without a value and cannot be used in a function that returns one,
        // so the failure is recorded and the first row stands in.
        ADD_FAILURE() << "unit " << slot << " is not listed";
        return PR_FIRST_UNIT;
    }
    // Goes from a position in the waiting list to the slot in player 0's army. A unit just bought
    // is at gPlaceCount - 1.
    static Unit& Waiting(int k) { return gUnits[0][gPlaceTable[k].unit]; }
};

TEST_F(PurchaseScreenTest, BuysATankAgainstPrestigeIntoTheWaitingList) {
    // More than the 500 of SetUp, so that the price of the first tank is sure to fit; the
    // ASSERT_LE on the price below checks it.
    gPrestige[0] = 2000;
    OpenPurchaseScreen();
    ASSERT_EQ(gGameMode, MODE_PURCHASE);
    EXPECT_EQ(gPurchaseReturnMode, MODE_MAP);
    EXPECT_EQ(gPurchaseClass, CLASS_TANK);
    EXPECT_EQ(gPurchaseNation, COUNTRY_USA);
    ASSERT_GT(gNewEquipmentCount, 0);
    const i16 placedBefore = gPlaceCount;
    EXPECT_FALSE(gHotspotTable[PR_BUY].flags & HS_ENABLED) << "nothing chosen yet";
    Shot("purchase_open");

    const u16 tank = gNewEquipment[0];
    Click(PR_FIRST_EQUIP);
    EXPECT_EQ(gSelectedEquipment, tank);
    const i16 price = GetEquipCost(static_cast<i16>(tank), 0, 0);
    EXPECT_EQ(GetChoiceCost(), price);
    ASSERT_LE(price, 2000);
    EXPECT_TRUE(gHotspotTable[PR_BUY].flags & HS_ENABLED);
    Shot("purchase_tank_chosen");
    Click(PR_BUY);
    EXPECT_EQ(gPrestige[0], 2000 - price);
    ASSERT_EQ(gPlaceCount, placedBefore + 1);
    const Unit& bought = Waiting(gPlaceCount - 1);
    EXPECT_EQ(V(bought.base), tank);
    // The unary plus hands EXPECT_EQ a plain value, as the macro otherwise binds a reference to
    // the field itself.
    EXPECT_EQ(+bought.state, UNIT_IN_RESERVE);
    EXPECT_EQ(CountSent(MSG_PURCHASE), 1u);
    Shot("purchase_tank_bought");

    // Buying on until the prestige runs out: the button goes grey first.
    gPrestige[0] = static_cast<i16>(price - 1);
    // The prestige was changed behind the screen's back, so the row is clicked again before the
    // button is looked at.
    Click(PR_FIRST_EQUIP);
    EXPECT_FALSE(gHotspotTable[PR_BUY].flags & HS_ENABLED);
    // A click on the grey button must change neither the list nor the prestige.
    Click(PR_BUY);
    EXPECT_EQ(gPlaceCount, placedBefore + 1);
    EXPECT_EQ(gPrestige[0], price - 1);

    Click(PR_DONE);
    // The screen was opened from the map, yet Done leads to deployment because the bought unit
    // still waits. The return mode checked at the start does not decide here.
    EXPECT_EQ(gGameMode, MODE_DEPLOY) << "a unit waits to be placed";
    EXPECT_EQ(gInitialDeployment, 0);
}

TEST_F(PurchaseScreenTest, AGunRidesATransportChosenFromTheEarliest) {
    OpenPurchaseScreen();
    // An antitank gun (class button 1) rides; its own move does not matter for the list.
    const u16 gun = Pick(1, [](const EquipmentRecord& e) { return CanRide(e) && e.maxMove > 0; });
    ASSERT_NE(gun, 0) << "the demo data has a towed gun";
    ASSERT_GT(gTransportCount, 0);
    EXPECT_EQ(gSelectedTransport, 0) << "a gun that moves by itself chooses no transport";
    // One that cannot move takes the first transport at once.
    gEquipmentTable[gun].maxMove = 0;
    Click(RowOf(gun));
    EXPECT_EQ(gSelectedTransport, gTransportList[0]);
    EXPECT_TRUE(gHotspotTable[PR_FIRST_TRANSPORT].flags & HS_CHECKED);
    // Compares neighbours by months: February 43 gives 43 * 12 + 2 = 518 and December 42 gives
    // 516, so the year weighs more than the month. With a single transport there is no pair to
    // compare.
    for (int k = 1; k < gTransportCount; ++k) {
        const EquipmentRecord& a = gEquipmentTable[gTransportList[k - 1]];
        const EquipmentRecord& b = gEquipmentTable[gTransportList[k]];
        EXPECT_LE(a.year * 12 + a.month, b.year * 12 + b.month) << "earliest first";
    }
    // The price of the choice covers the gun and its transport together, not the gun alone.
    EXPECT_EQ(GetChoiceCost(), GetEquipCost(static_cast<i16>(gun), gSelectedTransport, 0));
    Shot("purchase_gun_with_transport");
    Click(PR_FIRST_TRANSPORT);  // the chosen row again: no transport
    EXPECT_EQ(gSelectedTransport, 0);
    // The click before this one took the transport off, so it is chosen again to be bought with
    // the gun.
    Click(PR_FIRST_TRANSPORT);
    Click(PR_BUY);
    const Unit& u = Waiting(gPlaceCount - 1);
    EXPECT_EQ(V(u.base), gun);
    EXPECT_EQ(V(u.organic), gTransportList[0]);
    // A tank has no transport to choose.
    Pick(5, [](const EquipmentRecord&) { return true; });
    EXPECT_EQ(gTransportCount, 0);
    EXPECT_FALSE(gHotspotTable[PR_FIRST_TRANSPORT].flags & HS_ENABLED);
}

TEST_F(PurchaseScreenTest, TheNextCountryListsItsOwnEquipment) {
    OpenPurchaseScreen();
    ASSERT_TRUE(gHotspotTable[PR_NEXT_NATION].flags & HS_ENABLED) << "the landing's Allies are two countries";
    Click(PR_NEXT_NATION);
    EXPECT_EQ(gPurchaseNationIndex, 1);
    EXPECT_EQ(gPurchaseNation, gScenario.players[0].country[1]);
    for (u16 i = 0; i < gNewEquipmentCount; ++i)
        EXPECT_TRUE(EquipHasCountry(gEquipmentTable[gNewEquipment[i]], gPurchaseNation));
    Shot("purchase_second_country");
    // With two countries the button goes round, from index 1 back to 0.
    Click(PR_NEXT_NATION);
    EXPECT_EQ(gPurchaseNationIndex, 0);
    EXPECT_EQ(gPurchaseNation, COUNTRY_USA);
}

TEST_F(PurchaseScreenTest, DisbandingRefundsTheValueOutsideTheEditorsPurchase) {
    // The three modes share one body and differ in the state of the unit, the refund and the
    // message. SCOPED_TRACE names the mode in a failure.
    for (const i32 mode : {MODE_PURCHASE, MODE_UPGRADE, MODE_EDITOR_PURCHASE}) {
        SCOPED_TRACE(mode);
        gGameMode = MODE_MAP;
        gPrestige[0] = 500;
        gScenarioSettingsMode = mode == MODE_EDITOR_PURCHASE;
        // A unit bought for the mode's list to hold it.
        const i16 slot = BuyUnit(1, 0, 0, BUY_CORE, BUY_FORCED);
        ASSERT_GE(slot, 0);
        // Set again after the buying, so that the refund is counted from 500 whatever the purchase
        // took.
        gPrestige[0] = 500;
        // The upgrade screen is tried with a unit on the map. The state is changed before
        // SetGameMode, so the screen opens with it.
        if (mode == MODE_UPGRADE) gUnits[0][slot].state = UNIT_ON_MAP;
        gSent.clear();
        SetGameMode(mode, true);
        Click(ShowInUnitList(slot));
        ASSERT_EQ(gPurchaseSelectedUnit, slot);
        // Read before disbanding, since the slot is free afterwards and no longer tells what the
        // unit was worth.
        const i16 value = static_cast<i16>(GetUnitCost(&gUnits[0][slot]));
        ASSERT_GT(value, 0);
        const i16 count = gPlaceCount;
        // First No and then Yes on the same unit, so the second click also shows that a refusal
        // leaves the unit chosen.
        Answer(false);
        Click(PR_DISBAND);
        EXPECT_EQ(+gUnits[0][slot].state, mode == MODE_UPGRADE ? UNIT_ON_MAP : UNIT_IN_RESERVE)
            << "No keeps it";
        Answer(true);
        Click(PR_DISBAND);
        EXPECT_EQ(+gUnits[0][slot].state, UNIT_FREE);
        EXPECT_EQ(gPlaceCount, count - 1);
        // A unit worth 120 brings 500 to 620 in the purchase and upgrade modes. In the editor's
        // purchase the prestige stays at 500 and no sale is sent.
        EXPECT_EQ(gPrestige[0], mode == MODE_EDITOR_PURCHASE ? 500 : 500 + value);
        EXPECT_EQ(CountSent(MSG_SELL_UNIT), mode == MODE_EDITOR_PURCHASE ? 0u : 1u);
        // The last pass turns this global on, so it is put back before other code can see it.
        gScenarioSettingsMode = 0;
    }
}

TEST_F(PurchaseScreenTest, UpgradesACoreUnitToDearerEquipmentOfItsClass) {
    // A core unit of the cheapest tank the Americans field.
    OpenPurchaseScreen();
    // Two entries are needed, as the last is bought and the first is the upgrade's target.
    ASSERT_GT(gNewEquipmentCount, 1);
    const i16 tank =
        BuyUnit(static_cast<i16>(gNewEquipment[gNewEquipmentCount - 1]), 0, 0, BUY_CORE, BUY_FORCED);
    ASSERT_GE(tank, 0);
    gPrestige[0] = 2000;
    // Set before the screen opens, because the mode in force at that moment becomes the one Done
    // returns to.
    gGameMode = MODE_ROSTER;
    OpenUpgradeScreen(tank);
    ASSERT_EQ(gGameMode, MODE_UPGRADE);
    EXPECT_EQ(gPurchaseReturnMode, MODE_ROSTER);
    EXPECT_EQ(gPurchaseSelectedUnit, tank);
    EXPECT_EQ(gPurchaseClass, CLASS_TANK);
    EXPECT_FALSE(gHotspotTable[PR_FIRST_CLASS].flags & HS_ENABLED) << "the class stays the unit's";
    // The dearest tank heads the list.
    const u16 before = gUnits[0][tank].base;
    const u16 target = gNewEquipment[0];
    ASSERT_NE(target, before);
    Click(PR_FIRST_EQUIP);
    // The price depends on what the unit is now, so it is taken before the click that changes the
    // unit.
    const i16 price = GetUpgradeCost(&gUnits[0][tank], target, 0);
    EXPECT_EQ(GetChoiceCost(), price);
    Shot("upgrade_tank_chosen");
    Click(PR_BUY);
    EXPECT_EQ(V(gUnits[0][tank].base), target);
    // Both base and current have to change. A unit with only one of them replaced would be half
    // upgraded.
    EXPECT_EQ(V(gUnits[0][tank].current), target);
    EXPECT_EQ(gPrestige[0], 2000 - price);
    EXPECT_EQ(CountSent(MSG_CHANGE_MOUNT), 1u);
    Shot("upgrade_tank_done");
    Click(PR_DONE);
    EXPECT_EQ(gGameMode, MODE_ROSTER);
}

TEST_F(PurchaseScreenTest, TheUnitListScrollsByOneAndForgetsTheChoice) {
    // Nine units make the list longer than its rows, and the forced purchase does not depend on
    // the 500 prestige.
    for (int k = 0; k < 9; ++k) ASSERT_GE(BuyUnit(1, 0, 0, BUY_CORE, BUY_FORCED), 0);
    OpenPurchaseScreen();
    ASSERT_GE(gPlaceCount, 9);
    Click(PR_FIRST_UNIT + 1);
    EXPECT_GE(gPurchaseSelectedUnit, 0);
    Click(PR_UNIT_DOWN);
    EXPECT_EQ(gPurchaseUnitTop, 1);
    EXPECT_EQ(gPurchaseSelectedUnit, -1);
    // More clicks than there are lines to scroll, so the top has to stop at gPlaceCount -
    // kUnitRowsShown, where the last unit fills the last row.
    for (int k = 0; k < 20; ++k) Click(PR_UNIT_DOWN);
    EXPECT_EQ(gPurchaseUnitTop, gPlaceCount - kUnitRowsShown);
    EXPECT_EQ(gHotspotTable[PR_UNIT_THUMB].y1, 395) << "the thumb at the track's end";
    Shot("purchase_unit_list_scrolled");
    Click(PR_UNIT_UP);
    EXPECT_EQ(gPurchaseUnitTop, gPlaceCount - kUnitRowsShown - 1);
}

TEST_F(PurchaseScreenTest, DraggingTheEquipmentThumbMovesTheListByLines) {
    OpenPurchaseScreen();
    // A list of 14 entries: four lines of two to scroll over, the thumb's travel split
    // into (14 - 6) / 2 = 4 bands.
    gNewEquipmentCount = 14;
    // The first pass settles entry 0, with 1 in place of a zero id, and the others copy it. Only
    // the length of the list matters to the thumb.
    for (u16 i = 0; i < 14; ++i) gNewEquipment[i] = gNewEquipment[0] ? gNewEquipment[0] : 1;
    struct Case {
        i16 mouseY, top;
    };
    // step = (265 - 72 - 24) * 100 / 4 = 4225: bands around 72, 114, 156, 198, 241.
    for (const Case c : {Case{60, 0}, Case{72, 0}, Case{92, 0}, Case{94, 2}, Case{114, 2}, Case{140, 4},
                         Case{180, 6}, Case{230, 8}, Case{300, 8}}) {
        gLeftButtonDown = 1;
        // The handler is called directly, so the held button and the active record are set by hand
        // as a press on the thumb would leave them.
        gActiveButton = PR_EQUIP_THUMB;
        gMouseY = c.mouseY;
        EquipmentListDragThumb();
        EXPECT_EQ(gEquipmentListTop, c.top) << "mouse at " << c.mouseY;
    }
    gLeftButtonDown = 0;
    // Without the button held the thumb stays where it is.
    gMouseY = 72;
    EquipmentListDragThumb();
    EXPECT_EQ(gEquipmentListTop, 8);
}

TEST_F(PurchaseScreenTest, TheNewEquipmentScreenShowsWhatCameInTheWindowOverTheMap) {
    ASSERT_TRUE(LoadMapImage(static_cast<i16>(gGameMap.mapNumber)));
    // Built here first to be sure that the window holds something, since an empty one would start
    // the scenario instead of opening the screen.
    BuildNewEquipmentList(COUNTRY_USA, 43, 1, 44, 12);
    ASSERT_GT(gNewEquipmentCount, 0) << "the demo data brings the Americans something in 1943 and 1944";
    ShowNewEquipment(COUNTRY_USA, 43, 1, 44, 12);
    ASSERT_EQ(gGameMode, MODE_NEW_EQUIPMENT);
    EXPECT_EQ(gNewEquipChosenId, gNewEquipment[0]);
    ASSERT_NE(gNewEquipChosen, nullptr);
    Shot("newequip_open");
    if (gNewEquipmentCount > 1) {
        Click(NEQ_FIRST_ROW + 1);
        EXPECT_EQ(gNewEquipChosenId, gNewEquipment[1]);
        Shot("newequip_second_row");
    }
    // Clicks on past the end, so the top must stop at the last full page. With 10 entries and 4
    // rows that is 6; with fewer entries than rows it is 0.
    for (int k = 0; k < 30; ++k) Click(NEQ_DOWN);
    const i16 bottom =
        static_cast<i16>(gNewEquipmentCount > kNewEquipRows ? gNewEquipmentCount - kNewEquipRows : 0);
    EXPECT_EQ(gEquipmentListTop, bottom);
    for (int k = 0; k < kNewEquipRows; ++k)
        EXPECT_EQ(bool(gHotspotTable[NEQ_FIRST_ROW + k].flags & HS_ENABLED), bottom + k < gNewEquipmentCount);
}

TEST_F(PurchaseScreenTest, WithThreeEntriesTheLastRowIsOffAndTheListDoesNotScroll) {
    ASSERT_TRUE(LoadMapImage(static_cast<i16>(gGameMap.mapNumber)));
    // A wide window, so that at least three entries are there to be cut down to exactly three.
    BuildNewEquipmentList(COUNTRY_USA, 38, 12, 44, 12);
    ASSERT_GE(gNewEquipmentCount, 3);
    gNewEquipmentCount = 3;
    gNewEquipment[3] = 0;
    // The mode is entered directly rather than by ShowNewEquipment, which takes a window of dates,
    // so that the shortened list is the one on show.
    SetGameMode(MODE_NEW_EQUIPMENT, true);
    EXPECT_TRUE(gHotspotTable[NEQ_FIRST_ROW + 2].flags & HS_ENABLED);
    EXPECT_FALSE(gHotspotTable[NEQ_FIRST_ROW + 3].flags & HS_ENABLED);
    Click(NEQ_DOWN);
    EXPECT_EQ(gEquipmentListTop, 0);
    Click(NEQ_FIRST_ROW + 3);
    EXPECT_EQ(gNewEquipChosenId, gNewEquipment[0]) << "the empty row does nothing";
    Click(NEQ_FIRST_ROW + 2);
    EXPECT_EQ(gNewEquipChosenId, gNewEquipment[2]);
    Shot("newequip_three_entries");
}

TEST_F(PurchaseScreenTest, NothingNewInTheWindowStartsTheScenarioAtOnce) {
    // Set to 0 so that the 1 found afterwards must come from the start of the scenario.
    gPlayers[1].computer = 0;
    // The window leaves out its start month, so one that starts and ends in the same month holds
    // nothing.
    ShowNewEquipment(COUNTRY_USA, 44, 9, 44, 9);
    EXPECT_NE(gGameMode, MODE_NEW_EQUIPMENT);
    EXPECT_EQ(gPlayers[1].computer, 1) << "the second player is the computer again";
    EXPECT_EQ(gReplayRecording, 1) << "the new scenario is recorded";
}

// The window of the new-equipment screen: after its start, up to and with its end.
TEST(NewEquipmentList, HoldsWhatCameAfterTheStartUpToTheEndByDate) {
    // Works on the bare tables without the demo data, so the state is reset before the test and
    // again at its end.
    ResetGameState();
    gNumEquipment = 8;
    struct Item {
        u8 year, month;
        u32 flags;
    };
    // id: 1 at the start (left out), 2 one month later, 3 at the end, 4 after the end, 5 not
    // for humans, 6 another country, 7 the same date as 2.
    const Item items[8] = {{0, 0, 0},  {41, 6, 0}, {41, 7, 0},
                           {42, 3, 0}, {42, 4, 0}, {41, 9, EQUIP_NOT_FOR_HUMANS},
                           {41, 9, 0}, {41, 7, 0}};
    // Id 0 stands for no equipment, so the items are entered from id 1.
    for (u16 id = 1; id < 8; ++id) {
        EquipmentRecord& e = gEquipmentTable[id];
        e.year = items[id].year;
        e.month = items[id].month;
        e.flags = EQUIP_IN_USE | items[id].flags;
        AddEquipCountry(e, id == 6 ? COUNTRY_GERMANY : COUNTRY_USA);
    }
    // Listed out of id order: 3 is older than 7.
    gEquipmentTable[3].year = 41;
    gEquipmentTable[3].month = 8;
    // In months the window runs from 41 * 12 + 6 = 498, left out, to 42 * 12 + 3 = 507, included.
    // Ids 2 and 7 are at 499 and id 3 is now at 500. Id 1 at 498 and id 4 at 508 fall just
    // outside.
    BuildNewEquipmentList(COUNTRY_USA, 41, 6, 42, 3);
    ASSERT_EQ(gNewEquipmentCount, 3);
    EXPECT_EQ(gNewEquipment[0], 2);
    EXPECT_EQ(gNewEquipment[1], 7) << "equal dates keep id order";
    EXPECT_EQ(gNewEquipment[2], 3);
    gEquipmentTable[3].year = 42;
    gEquipmentTable[3].month = 3;
    BuildNewEquipmentList(COUNTRY_USA, 41, 6, 42, 3);
    ASSERT_EQ(gNewEquipmentCount, 3);
    EXPECT_EQ(gNewEquipment[2], 3) << "the end month is in";
    // Id 3 is dated exactly 42/3, yet it is left out: the month is both start and end, and the
    // start rule wins.
    BuildNewEquipmentList(COUNTRY_USA, 42, 3, 42, 3);
    EXPECT_EQ(gNewEquipmentCount, 0) << "an empty window";
    ResetGameState();
}

}  // namespace
