// The roster and the deployment panel on the headless display: the roster's list and its
// pages, the commands before a campaign battle (reinforce and disband reach a second machine
// through their messages), placing at sea with the transport table, a placement that fails,
// picking up and entrenching.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../ui/DisplayFixture.h"
#include "MessageTap.h"
#include "WorldFixture.h"
#include "platform/Window.h"
#include "screens/Deploy.h"
#include "screens/Inspect.h"
#include "screens/MainLoop.h"
#include "screens/Purchase.h"
#include "ui/Cursor.h"
#include "ui/Animate.h"
#include "ui/Hex.h"
#include "ui/Hotspot.h"
#include "world/Hex.h"
#include "world/Move.h"
#include "world/Prices.h"
#include "world/Upkeep.h"

namespace {

// The tests drive the roster and the deployment panel by calling the buttons' callbacks directly,
// then check the screens' globals, the hotspot flags and the messages caught in gSent. The fixture
// gives player 0 two nations, 500 prestige and a clear map with a strip of ocean. A test makes
// waiting units first and then enters the screen, because the lists are built from the units that
// exist at that moment. Two roster tests also replay a caught message through ApplyGameMessage,
// standing in for the second machine. The numbers here are the equipment ids, used as indexes into
// gEquipmentTable.
enum : u16 {
    RIFLES = 1,
    TANKS = 2,
    GUNS = 3,
    FIGHTERS = 4,
    FREIGHTER = 5,
    AIRLIFT = 6,
    TRUCK = 7,
    SAILORS = 8
};
// Country codes of player 0's first and second nation. Their order in the player's country list,
// not the size of the codes, decides which nation the roster shows first.
constexpr u8 kGerman = 8, kItalian = 13;

// A unit's slot, copied out of the packed record.
u16 Slot(const Unit& u) { return u.index; }

// Holds a small world whose numbers the tests count on: costs, transport allowances, prestige and
// the ocean hexes. Changing a value in SetUp changes expected results further down.
class DeployScreen : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        ASSERT_TRUE(platform::CreateMainWindow("Tolvar2", WndProc));
        gNumEquipment = 10;
        // As the sea table test shows, 3 lets a unit go by sea or by air after a question, 1 by
        // sea without a question, and a unit left without a value cannot be carried.
        Equip(RIFLES, CLASS_INFANTRY, 0, 3, 10).transportable = 3;
        Equip(TANKS, CLASS_TANK, 0, 6, 20).transportable = 1;
        Equip(GUNS, CLASS_ARTILLERY, 0, 4, 15);  // not transportable
        Equip(FIGHTERS, CLASS_FIGHTER, 1, 5, 30);
        Equip(FREIGHTER, CLASS_SEA_TRANS, 0, 6, 0);
        Equip(AIRLIFT, CLASS_AIRTRANS, 1, 5, 0);
        Equip(TRUCK, CLASS_TRUCK, 0, 1, 3);
        Equip(SAILORS, CLASS_INFANTRY, 0, 3, 10).transportable = 3;
        // Only the two carriers get a country, since a unit placed at sea looks for a transport of
        // its nation or its side.
        for (u16 id : {FREIGHTER, AIRLIFT}) AddEquipCountry(gEquipmentTable[id], kGerman);
        WorldTest::Map(20, 16, TERRAIN_CLEAR);
        // Four ocean hexes, columns 8 to 11 of row 8. The sea tests click (9, 8).
        for (u16 x = 8; x < 12; ++x) WorldTest::Set(x, 8, TERRAIN_OCEAN);
        SetPlayer(0, SIDE_AXIS, 0);
        SetPlayer(1, SIDE_ALLIED, 0);
        gScenario.players[0].country[0] = kGerman;
        gScenario.players[0].country[1] = kItalian;
        gScenario.players[0].seaTransMax = 2;
        gScenario.players[0].airTransMax = 1;
        // The player may deploy on every hex except the outermost ring, the ocean strip included.
        // A test that needs a forbidden hex clears the bit itself.
        for (u16 y = 1; y < 15; ++y)
            for (u16 x = 1; x < 19; ++x) gScenario.hexes[y][x].bits |= SHEX_DEPLOY;
        gActivePlayer = 0;
        gPrestige[0] = 500;
        // Emptied before the tap is set, so messages left by an earlier test cannot enter this
        // one's comparisons.
        gSent.clear();
        gGameMessageTap = TapMessage;
        SetString(STR_GUI, 401, "By air?");
        SetString(STR_GUI, 407, "Disband?");
    }
    // The tap, the hotspot table and the panel flag are globals that outlive the test object, and
    // so are queued clicks. An unused answer left in the queue could otherwise be taken by a box
    // in the next test.
    void TearDown() override {
        gGameMessageTap = nullptr;
        SetHotspotTable(nullptr);
        gDeployPanelShown = 0;
        platform::ClearMessageQueue();
        DisplayTest::TearDown();
    }
    // Returns the record by reference, so that SetUp can set further fields in the same statement.
    static EquipmentRecord& Equip(u16 id, u8 eqClass, u8 medium, u8 mode, u8 cost) {
        EquipmentRecord& e = WorldTest::Equip(id, eqClass, medium, mode, 5);
        e.cost = cost;
        e.maxFuel = 40;
        return e;
    }
    // A unit waiting to be placed, of the nation.
    static Unit& Waiting(u16 equip, u8 nation = kGerman, u32 flags = UNIT_AUXILIARY) {
        // EXPECT, not ASSERT: gtest's fatal checks work only in functions that return void, and
        // this one returns the unit.
        const i16 slot = AllocUnitSlot(0);
        EXPECT_GE(slot, 0);
        // The default flag makes an auxiliary unit. Tests that set gDeploymentPending pass 0
        // instead, because the roster leaves auxiliaries out before a campaign battle.
        Unit* u = BuildUnit(0, static_cast<u8>(slot), equip, kOffMapX, kOffMapY,
                            {.state = UNIT_IN_RESERVE, .flags = flags, .nation = nation, .mapObject = true});
        return *u;
    }
    // A unit of player 0 standing on the map since an earlier turn.
    static Unit& AddUnitOnMap(u16 equip, u16 x, u16 y) {
        const i16 slot = AllocUnitSlot(0);
        EXPECT_GE(slot, 0);
        return *BuildUnit(0, static_cast<u8>(slot), equip, x, y,
                          {.nation = kGerman, .mapObject = true, .onMoveMap = true});
    }
    // Turns the hex's place on the map into a screen position: take off the scroll, add the view's
    // corner. The map callbacks read gMouseX and gMouseY, so this must come before them.
    static void PointAtHex(u16 x, u16 y) {
        gMouseX = HexToPixelX(static_cast<i16>(x)) - gScrollX + gViewRect.x1;
        gMouseY = HexToPixelY(static_cast<i16>(x), static_cast<i16>(y)) - gScrollY + gViewRect.y1;
    }
    // Sets the button first, because callbacks such as RosterCommandClick and SelectRosterEntry
    // serve several records and tell them apart by gActiveButton. The call does not look at
    // HS_ENABLED, so tests check that flag separately.
    static void Click(i16 record, void (*callback)()) {
        gActiveButton = record;
        callback();
    }
    // Chooses a unit through the list as a player would. A failed ASSERT here ends only this
    // helper, not the test that called it.
    static void ChooseInList(const Unit& u) {
        if (gPlaceSelectedUnit == static_cast<i16>(Slot(u))) return;
        for (i16 i = 0; i < gPlaceCount; ++i)
            if (u16{gPlaceTable[i].unit} == Slot(u)) {
                // Scrolls until the unit is the first visible entry, so that the first slot is the
                // one to click. For entry 3 the list top becomes 3 and slot 0 shows that entry.
                gPlaceListTop = i;
                RefreshDeployList();
                Click(DEPLOY_FIRST_SLOT, PlaceListClick);
            }
        ASSERT_EQ(gPlaceSelectedUnit, static_cast<i16>(Slot(u)));
    }
    static void ClickMapAt(u16 x, u16 y) {
        PointAtHex(x, y);
        Click(DEPLOY_MAP, DeployMapClick);
    }
    // Queues the click for a Yes/No box. It must be called before the action that opens the box,
    // since the box takes its input from the queue while the callback is still running. At height
    // 120, x 420 hits Yes and 460 hits No.
    static void Answer(bool yes) {
        const int x = yes ? 420 : 460, y = 120;
        platform::InjectMouseMove(x, y);
        platform::InjectMouseButton(platform::WM_LBUTTONDOWN, x, y);
        platform::InjectMouseButton(platform::WM_LBUTTONUP, x, y);
    }
    // Keeps the order of sending, so a comparison checks the sequence as well as the contents.
    static std::vector<u8> SentIds() {
        std::vector<u8> ids;
        for (const SentMessage& m : gSent) ids.push_back(m.id);
        return ids;
    }
};

// ---- The screens' tables --------------------------------------------------------------------

TEST(ForcesTables, RecordsLieOnTheScreenAndHaveTheCallbacksTheirFlagsNeed) {
    struct Table {
        const char* name;
        const HotspotRecord* records;
        int count;
    };
    // The counts leave out the closing HS_END record. They catch a record added or lost, which
    // would shift the indexes by which the screens and these tests address the buttons.
    for (const Table& t :
         {Table{"roster", RosterHotspots, 42}, Table{"deployment panel", DeployPanelHotspots, 20},
          Table{"dossier", DossierHotspots, 37}, Table{"inspect", InspectHotspots, 68}}) {
        SCOPED_TRACE(t.name);
        int n = 0;
        while (!(t.records[n].flags & HS_END)) {
            const HotspotRecord& r = t.records[n];
            EXPECT_TRUE(r.x1 >= 0 && r.y1 >= 0 && r.x1 <= r.x2 && r.y1 <= r.y2 && r.x2 <= 640 && r.y2 <= 480)
                << n;
            // Each of these three checks reads as "if the flag is set, the callback must be
            // there".
            EXPECT_TRUE(!(r.flags & HS_CUSTOM_DRAW) || r.customDraw) << n;
            EXPECT_TRUE(!(r.flags & HS_PRE_DRAW) || r.preDraw) << n;
            EXPECT_TRUE(!(r.flags & HS_CAPTURE) || r.hover) << n;
            ++n;
        }
        EXPECT_EQ(n, t.count);
    }
}

// ---- Roster ------------------------------------------------------------------------------

TEST_F(DeployScreen, TheRosterListsByClassOrderThenNationAndLeavesOutWhatItMust) {
    // Created out of roster order on purpose, so that a list left in slot order would fail.
    Unit& fighter = Waiting(FIGHTERS);
    Unit& italianTanks = Waiting(TANKS, kItalian);
    Unit& rifles = Waiting(RIFLES);
    Unit& tanks = Waiting(TANKS);
    Waiting(TRUCK);             // trucks are no roster class
    Waiting(GUNS).arrival = 3;  // arrives later
    Unit& aux = Waiting(GUNS);  // auxiliary: left out before a campaign battle
    Unit& core = Waiting(GUNS, kGerman, 0);
    BuildRosterList();
    // The first nation comes whole before the second: tanks, guns, infantry, fighter, then the
    // Italian tanks. The two gun units share a class and keep the order in which they were made.
    const std::vector<u16> order = {Slot(tanks),  Slot(aux),     Slot(core),
                                    Slot(rifles), Slot(fighter), Slot(italianTanks)};
    std::vector<u16> listed;
    for (u16 i = 0; i < gRosterCount; ++i) listed.push_back(u16{gRosterList[i].unit});
    EXPECT_EQ(listed, order);
    EXPECT_EQ(int{gRosterList[gRosterCount - 1].key}, 10);  // tanks first among the second country's

    // With a battle pending, only the unit made with flags 0 remains; all the others carry the
    // auxiliary flag.
    gDeploymentPending = 1;
    BuildRosterList();
    listed.clear();
    for (u16 i = 0; i < gRosterCount; ++i) listed.push_back(u16{gRosterList[i].unit});
    EXPECT_EQ(listed, std::vector<u16>{Slot(core)});
}

TEST_F(DeployScreen, TheRosterPagesInRowsOfTwoAndTheSecondCountryComesToTheTop) {
    // Twenty German units fill entries 0 to 19, and the three Italian guns take 20 to 22.
    for (int i = 0; i < 20; ++i) Waiting(i % 2 ? RIFLES : TANKS);
    for (int i = 0; i < 3; ++i) Waiting(GUNS, kItalian);
    SetGameMode(MODE_ROSTER, false);
    EXPECT_EQ(gHotspotTable, RosterHotspots);
    ASSERT_EQ(gRosterCount, 23);
    std::vector<i16> tops;
    for (int i = 0; i < 10; ++i) {
        RosterScrollDown();
        tops.push_back(gRosterTop);
    }
    // Ten cards in rows of two: top 12 would show entries 12 to 21 and miss 22, so 14 is the last
    // top. Further scrolling must leave it there.
    EXPECT_EQ(tops, (std::vector<i16>{2, 4, 6, 8, 10, 12, 14, 14, 14, 14}));
    // Entries 14..22 on the last page: the tenth card is empty and cannot be chosen.
    EXPECT_TRUE(RosterHotspots[kRosterFirstCard + 8].flags & HS_ENABLED);
    EXPECT_FALSE(RosterHotspots[kRosterFirstCard + 9].flags & HS_ENABLED);
    // Seven steps lead from 14 back to 0; the other three show that the top does not go below it.
    for (int i = 0; i < 10; ++i) RosterScrollUp();
    EXPECT_EQ(gRosterTop, 0);

    Click(ROSTER_NEXT_NATION, RosterNextNation);
    EXPECT_EQ(gPurchaseNation, kItalian);
    EXPECT_EQ(gPurchaseNationIndex, 1);
    // The Italian guns start at entry 20: their row is the top one.
    EXPECT_EQ(gRosterTop, 20);
    // Guns have key 12 where the second country's tanks have 10 in the test above. The jump also
    // goes past 14, the limit that scrolling keeps to.
    EXPECT_EQ(int{gRosterList[gRosterTop].key}, 12);
    Click(ROSTER_NEXT_NATION, RosterNextNation);  // past the last country: back to the first
    EXPECT_EQ(gPurchaseNationIndex, 0);
    EXPECT_EQ(gRosterTop, 0);
}

TEST_F(DeployScreen, ChoosingACardSetsTheCommandsAndOnlyAPendingBattleOffersTheArmyCommands) {
    // A strength of 6 leaves points to buy, so the reinforce command can be offered once a battle
    // is pending.
    Waiting(RIFLES, kGerman, 0).strength = 6;
    SetGameMode(MODE_ROSTER, false);
    for (i16 r : {ROSTER_INSPECT, ROSTER_SHOW_ON_MAP, ROSTER_REINFORCE, ROSTER_UPGRADE, ROSTER_DISBAND})
        EXPECT_FALSE(RosterHotspots[r].flags & HS_ENABLED) << r;
    Click(kRosterFirstCard, SelectRosterEntry);
    EXPECT_TRUE(RosterHotspots[ROSTER_INSPECT].flags & HS_ENABLED);
    EXPECT_FALSE(RosterHotspots[ROSTER_SHOW_ON_MAP].flags & HS_ENABLED);  // still waiting
    EXPECT_FALSE(RosterHotspots[ROSTER_DISBAND].flags & HS_ENABLED);

    gDeploymentPending = 1;
    // Leaves the roster and comes back, so that it is entered afresh with the pending battle in
    // force.
    SetGameMode(MODE_START, false);
    SetGameMode(MODE_ROSTER, false);
    Click(kRosterFirstCard, SelectRosterEntry);
    for (i16 r : {ROSTER_INSPECT, ROSTER_REINFORCE, ROSTER_UPGRADE, ROSTER_DISBAND})
        EXPECT_TRUE(RosterHotspots[r].flags & HS_ENABLED) << r;
}

TEST_F(DeployScreen, ReinforcingOnTheRosterBuysOnePointAndASecondMachineDoesTheSame) {
    gDeploymentPending = 1;
    Unit& u = Waiting(TANKS, kGerman, 0);
    u.strength = 7;
    SetGameMode(MODE_ROSTER, false);
    Click(kRosterFirstCard, SelectRosterEntry);
    Click(ROSTER_REINFORCE, RosterCommandClick);
    // One point's price: the cost of the points it may have, by their number.
    EXPECT_EQ(u.strength, 8);
    EXPECT_EQ(gPrestige[0], 500 - 20);
    ASSERT_EQ(SentIds(), std::vector<u8>{MSG_REPLACEMENTS});

    // The other machine, before the change, applies what was sent.
    const std::vector<u8> body = gSent[0].body;
    // Puts back just what the command changed, so the message meets the state that the other
    // machine would still have.
    u.strength = 7;
    gPrestige[0] = 500;
    EXPECT_TRUE(ApplyGameMessage(MSG_REPLACEMENTS, static_cast<i32>(body.size()), body.data(), 0));
    EXPECT_EQ(u.strength, 8);
    EXPECT_EQ(gPrestige[0], 480);
    EXPECT_EQ(u.state, UNIT_IN_RESERVE);
}

TEST_F(DeployScreen, DisbandingOnTheRosterRefundsTheUnitAndASecondMachineDoesTheSame) {
    gDeploymentPending = 1;
    Unit& keep = Waiting(RIFLES, kGerman, 0);
    Unit& gone = Waiting(TANKS, kGerman, 0);
    // The organic truck counts in the refund as well.
    gone.organic = TRUCK;
    SetGameMode(MODE_ROSTER, false);
    // The tanks head the list although they were made second, so the first card is the unit to
    // disband.
    ASSERT_EQ(u16{gRosterList[0].unit}, Slot(gone));
    Click(kRosterFirstCard, SelectRosterEntry);

    Answer(false);
    Click(ROSTER_DISBAND, RosterCommandClick);
    EXPECT_EQ(gone.state, UNIT_IN_RESERVE);
    EXPECT_TRUE(gSent.empty());

    Click(kRosterFirstCard, SelectRosterEntry);
    Answer(true);
    Click(ROSTER_DISBAND, RosterCommandClick);
    EXPECT_EQ(gone.state, UNIT_FREE);
    // Tank and truck costs together, times 12: 23 * 12 = 276, which makes 776.
    EXPECT_EQ(gPrestige[0], 500 + (20 + 3) * 12);
    EXPECT_EQ(gRosterCount, 1);
    EXPECT_EQ(u16{gRosterList[0].unit}, Slot(keep));
    // The chosen slot is now free, so the selection must not go on pointing at it.
    EXPECT_EQ(gRosterSelectedUnit, -1);
    ASSERT_EQ(SentIds(), std::vector<u8>{MSG_SELL_UNIT});

    const std::vector<u8> body = gSent[0].body;
    // The reference still names the same slot in the unit table, so the freed unit can be put back
    // for the replay by its state alone.
    gone.state = UNIT_IN_RESERVE;
    gPrestige[0] = 500;
    EXPECT_TRUE(ApplyGameMessage(MSG_SELL_UNIT, static_cast<i32>(body.size()), body.data(), 0));
    EXPECT_EQ(gone.state, UNIT_FREE);
    EXPECT_EQ(gPrestige[0], 500 + 276);
}

TEST_F(DeployScreen, DoneBeforeACampaignBattleStartsTheScenario) {
    Unit& core = Waiting(RIFLES, kGerman, 0);
    gDeploymentPending = 1;
    gTurn = 0;
    gActivePlayer = -1;  // as the loaded battle leaves it
    SetGameMode(MODE_ROSTER, false);
    ASSERT_EQ(gRosterCount, 1);  // the deploying player's army
    EXPECT_EQ(u16{gRosterList[0].unit}, Slot(core));
    // Done moves the turn from 0 to 1 and gives the turn to player 0, who was not yet active.
    Click(ROSTER_DONE, RosterDone);
    EXPECT_EQ(gDeploymentPending, 0);
    EXPECT_EQ(gTurn, 1);
    EXPECT_EQ(gActivePlayer, 0);
}

// ---- Deployment panel --------------------------------------------------------------------

TEST_F(DeployScreen, EnteringThePanelListsTheWaitingUnitsAndChoosesTheFirst) {
    Unit& a = Waiting(RIFLES);
    Waiting(TANKS);
    gFullMap = 0;
    SetGameMode(MODE_DEPLOY, false);
    EXPECT_EQ(gHotspotTable, DeployPanelHotspots);
    EXPECT_EQ(gDeployPanelShown, 1);
    EXPECT_EQ(gPlaceCount, 2);
    // Compared with the table's own first entry, not with a named unit, so the test does not
    // depend on how the list is sorted.
    EXPECT_EQ(gPlaceSelectedUnit, static_cast<i16>(u16{gPlaceTable[0].unit}));
    EXPECT_TRUE(DeployPanelHotspots[DEPLOY_FIRST_SLOT].flags & HS_CHECKED);
    EXPECT_FALSE(DeployPanelHotspots[DEPLOY_FIRST_SLOT + 2].flags & HS_VISIBLE);  // no third unit
    EXPECT_EQ(DeployPanelHotspots[DEPLOY_MAP].x2, 466);                           // up to the panel's edge
    EXPECT_EQ(gViewRect.x2, 466);
    EXPECT_TRUE(a.flags & UNIT_DEPLOY_LISTED);
    // The editor's buttons are not there in play.
    EXPECT_FALSE(DeployPanelHotspots[DEPLOY_NEXT_PLAYER].flags & HS_VISIBLE);

    Click(DEPLOY_DONE, LeaveDeployMode);
    EXPECT_EQ(gGameMode, MODE_MAP);
    EXPECT_EQ(gDeployPanelShown, 0);
    // Leaving gives the map back the 133 pixels that the panel took, from 466 to 599.
    EXPECT_EQ(gViewRect.x2, 599);
}

TEST_F(DeployScreen, PlacingAtSeaTakesATransportByTheTable) {
    // One placement on the ocean hex: the unit, the reply to the air question, the allowances
    // before and after, and the carrier expected.
    struct Case {
        const char* what;
        u16 equip;
        u8 nation;
        int answer;  // -1 no question, 0 No, 1 Yes
        u8 seaMax, airMax;
        bool placed;
        u16 carrier;
        u8 seaAfter, airAfter;
    };
    // Tanks go by sea and leave the allowance at 2. Rifles answered No take it from 2 to 1;
    // answered Yes they take the air allowance from 1 to 0. With an air allowance of 0 they are
    // still placed, and it stays 0 instead of going below.
    const Case cases[] = {
        {"not transportable: stays in the list", GUNS, kGerman, -1, 2, 1, false, 0, 2, 1},
        {"naval: a sea transport, the allowance kept", TANKS, kGerman, -1, 2, 1, true, FREIGHTER, 2, 1},
        {"airborne, No: by sea", RIFLES, kGerman, 0, 2, 1, true, FREIGHTER, 1, 1},
        {"airborne, Yes: by air", RIFLES, kGerman, 1, 2, 1, true, AIRLIFT, 2, 0},
        {"an empty allowance stays empty", RIFLES, kGerman, 1, 2, 0, true, AIRLIFT, 2, 0},
        {"no transport of the nation or its side: nothing", SAILORS, kItalian, 0, 2, 1, false, 0, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases use the same hex, so the unit placed by the case before must be gone from the
        // unit table and from the move map.
        ClearUnits(0);
        std::memset(gUnits, 0, sizeof gUnits);
        ClearMoveMap();
        if (c.nation == kItalian) {
            // The Axis falls back on the German freighter: take it away for this case.
            gEquipmentTable[FREIGHTER].countries[0] = gEquipmentTable[FREIGHTER].countries[1] = 0;
        }
        gScenario.players[0].seaTransMax = c.seaMax;
        gScenario.players[0].airTransMax = c.airMax;
        Unit& u = Waiting(c.equip, c.nation);
        u.facing = 3;
        // The mode is set by hand here, not through SetGameMode, so the test must itself set the
        // hotspot table and build the list. The list comes after the unit, or the unit would not
        // be in it.
        gGameMode = MODE_DEPLOY;
        SetHotspotTable(DeployPanelHotspots);
        gInitialDeployment = 1;
        BuildPlaceList(0);
        ChooseInList(u);
        gPlaceFacing = 5;
        gSent.clear();
        if (c.answer >= 0) Answer(c.answer == 1);
        ClickMapAt(9, 8);
        EXPECT_EQ(u.state == UNIT_ON_MAP, c.placed);
        EXPECT_EQ(u.carrier, c.carrier);
        // A unit placed at sea acts as its carrier; one that stays behind keeps its own equipment.
        EXPECT_EQ(u.current, c.placed ? c.carrier : c.equip);
        EXPECT_EQ(u.facing, c.placed ? 5 : 3);
        EXPECT_EQ(gScenario.players[0].seaTransMax, c.seaAfter);
        EXPECT_EQ(gScenario.players[0].airTransMax, c.airAfter);
        // The change of mount goes out before the placement. A refused placement sends neither.
        const std::vector<u8> sent =
            c.placed ? std::vector<u8>{MSG_CHANGE_MOUNT, MSG_PLACE_UNIT} : std::vector<u8>{};
        EXPECT_EQ(SentIds(), sent);
        EXPECT_EQ(gPlaceCount, c.placed ? 0 : 1);
        // Undoes the removal made for the Italian case, so the cases do not depend on their order.
        AddEquipCountry(gEquipmentTable[FREIGHTER], kGerman);
    }
}

TEST_F(DeployScreen, APlacementThatFailsLeavesTheUnitAsItWasAndSendsNothing) {
    Unit& u = Waiting(RIFLES);
    u.facing = 2;
    // Values that a successful placement resets: on failure they must survive, and on success
    // below they must be gone.
    u.moves = 1;
    u.flags |= UNIT_MOVED;
    gScenario.hexes[8][9].bits &= ~SHEX_DEPLOY;  // an ocean hex the player may not use
    SetGameMode(MODE_DEPLOY, false);
    gInitialDeployment = 1;
    ChooseInList(u);
    // Copied only after the panel is entered and the unit chosen, because entering sets
    // UNIT_DEPLOY_LISTED. An earlier copy would differ for that reason alone.
    const Unit before = u;
    gPlaceFacing = 7;
    gSent.clear();
    Answer(false);
    ClickMapAt(9, 8);
    // Compares the whole record byte for byte, so a carrier, facing or flag left behind by the
    // failed attempt shows up.
    EXPECT_EQ(std::memcmp(&u, &before, sizeof u), 0);
    EXPECT_EQ(gScenario.players[0].seaTransMax, 2);
    EXPECT_TRUE(gSent.empty());
    EXPECT_EQ(gPlaceCount, 1);
    EXPECT_EQ(gLastPlacedUnit, -1);

    ClickMapAt(4, 4);  // a deploy hex on land
    EXPECT_EQ(u.state, UNIT_ON_MAP);
    EXPECT_EQ(u.facing, 7);
    EXPECT_EQ(u.moves, gEquipmentTable[RIFLES].maxMove);
    // The mask checks both directions at once: the moved flag is cleared and the two permissions
    // are set.
    EXPECT_EQ(u.flags & (UNIT_MOVED | UNIT_CAN_MOVE | UNIT_CAN_ATTACK), UNIT_CAN_MOVE | UNIT_CAN_ATTACK);
    EXPECT_EQ(gLastPlacedUnit, static_cast<i16>(Slot(u)));
    // On land no transport is needed, so no change of mount goes out.
    EXPECT_EQ(SentIds(), std::vector<u8>{MSG_PLACE_UNIT});
}

TEST_F(DeployScreen, OnlyUnitsPlacedInThisDeploymentArePickedUp) {
    Unit& earlier = AddUnitOnMap(TANKS, 3, 3);
    Unit& a = Waiting(RIFLES);
    Waiting(GUNS);
    SetGameMode(MODE_DEPLOY, false);
    gInitialDeployment = 1;
    ChooseInList(a);
    ClickMapAt(5, 5);
    ASSERT_EQ(a.state, UNIT_ON_MAP);
    ASSERT_EQ(gPlaceCount, 1);
    gSent.clear();

    ClickMapAt(3, 3);  // placed in an earlier turn
    EXPECT_EQ(earlier.state, UNIT_ON_MAP);
    EXPECT_TRUE(gSent.empty());

    // The guns stayed behind as entry 0, so the unit picked up becomes entry 1 and the second slot
    // is checked.
    ClickMapAt(5, 5);
    EXPECT_EQ(a.state, UNIT_IN_RESERVE);
    EXPECT_EQ(gPlaceCount, 2);
    EXPECT_EQ(u16{gPlaceTable[1].unit}, Slot(a));  // back at the end of the list, and chosen
    EXPECT_EQ(gPlaceSelectedUnit, static_cast<i16>(Slot(a)));
    EXPECT_TRUE(DeployPanelHotspots[DEPLOY_FIRST_SLOT + 1].flags & HS_CHECKED);
    EXPECT_EQ(SentIds(), std::vector<u8>{MSG_PICKUP_UNIT});
}

TEST_F(DeployScreen, TheEditorsEntrenchPlacedUnitsAndTurnTheFacing) {
    Unit& u = AddUnitOnMap(TANKS, 6, 6);
    SetGameMode(MODE_SCENARIO_EDITOR_DEPLOY, false);
    EXPECT_TRUE(DeployPanelHotspots[DEPLOY_EDIT_MODE].flags & HS_VISIBLE);
    Click(DEPLOY_EDIT_MODE, TogglePlaceEditMode);
    ASSERT_EQ(gPlaceEntrenchMode, 1);
    EXPECT_TRUE(DeployPanelHotspots[DEPLOY_EDIT_MODE].flags & HS_CHECKED);
    // In entrench mode a left click on a placed unit adds one level instead of picking it up: 0,
    // 1, 2. The right click below takes one off.
    ClickMapAt(6, 6);
    ClickMapAt(6, 6);
    EXPECT_EQ(u.entrenchment, 2);
    EXPECT_EQ(u.state, UNIT_ON_MAP);
    PointAtHex(6, 6);
    PlaceRightClickOnMap();
    EXPECT_EQ(u.entrenchment, 1);

    Click(DEPLOY_EDIT_MODE, TogglePlaceEditMode);
    // Starts at the last facing, so one right click must wrap round to 0. The mouse still points
    // at the tanks, which shows that outside entrench mode the same click leaves their
    // entrenchment alone.
    gPlaceFacing = gFacingCount - 1;
    PlaceRightClickOnMap();
    EXPECT_EQ(gPlaceFacing, 0);
    EXPECT_EQ(u.entrenchment, 1);
    ClickMapAt(6, 6);  // without entrench mode the editor picks any unit up
    EXPECT_EQ(u.state, UNIT_IN_RESERVE);
}

TEST_F(DeployScreen, TheListScrollsByOneAndItsThumbFollows) {
    // The list stops at top 4, so eight of the twelve units are in view at a time.
    for (int i = 0; i < 12; ++i) Waiting(RIFLES);
    SetGameMode(MODE_DEPLOY, false);
    // A reference to the live record, so each read of y1 below sees where the last scroll put the
    // thumb.
    const HotspotRecord& thumb = DeployPanelHotspots[DEPLOY_THUMB];
    EXPECT_EQ(thumb.y1, 62);
    std::vector<i16> tops, ys;
    for (int i = 0; i < 6; ++i) {
        DeployListScrollDown();
        tops.push_back(gPlaceListTop);
        ys.push_back(thumb.y1);
    }
    EXPECT_EQ(tops, (std::vector<i16>{1, 2, 3, 4, 4, 4}));
    // Four positions: 87 pixels of travel each, the last one at the bottom.
    EXPECT_EQ(ys, (std::vector<i16>{149, 236, 323, 388, 388, 388}));
    // Just below 149, the thumb's place for top 1, so the click on the track scrolls there.
    gMouseY = 150;
    DeployListTrackClick();
    EXPECT_EQ(gPlaceListTop, 1);
    // Scrolling does not change the selection: entry 0 stays chosen although no slot shows it.
    EXPECT_EQ(gPlaceSelectedUnit, static_cast<i16>(u16{gPlaceTable[0].unit}));
    EXPECT_FALSE(DeployPanelHotspots[DEPLOY_FIRST_SLOT].flags & HS_CHECKED);  // scrolled out of sight
}

}  // namespace
