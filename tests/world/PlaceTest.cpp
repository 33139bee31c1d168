/*
 * Checks where units may be put on the map, how they are picked up again, and how the list of
 * waiting units and the choice of the placing player move along. The fixture lays out a 12 by 10
 * map with hexes for the separate rules; the tests build reserve units and drive them through
 * placement, pick-up and list calls. Results are read back from shared globals: the unit table,
 * the hex bits, the place list with its count and selection, and the message ids a tap collects.
 * Game mode, first-deployment flag and active player are globals too and must be set before the
 * call that depends on them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "WorldFixture.h"
#include "net/Message.h"
#include "net/Replay.h"
#include "ui/Hotspot.h"
#include "world/Equip.h"
#include "world/Map.h"
#include "world/Move.h"
#include "world/Place.h"
#include "world/Scenario.h"
#include "world/Unit.h"
#include "world/Victory.h"

namespace {

enum : u16 { RIFLES = 1, GUNS = 2, FIGHTER = 3, AIRLIFT = 4, FREIGHTER = 5, DRY_RIFLES = 6 };

// Holds the ids in sending order, so comparing the whole vector catches an extra message as well
// as a missing one.
std::vector<u8> gSentIds;
void Tap(u8 id, i32, const u8*) { gSentIds.push_back(id); }

class PlaceTest : public WorldTest {
protected:
    // Owner bits hold the player's number plus one, 1 for player 0 and 2 for player 1, while the
    // supply bit is shifted by the player number itself. Hexes are stored row first, so
    // hexes[2][8] and AddBits(8, 2, ...) name the same hex.
    void SetUp() override {
        WorldTest::SetUp();
        gGameMode = MODE_DEPLOY;
        gNumEquipment = 7;
        Equip(RIFLES, CLASS_INFANTRY, 0, 3).transportable = 3;
        Equip(GUNS, CLASS_ARTILLERY, 0, 4).transportable = 1;
        Equip(FIGHTER, CLASS_FIGHTER, 1, 5);
        Equip(AIRLIFT, CLASS_AIRTRANS, 1, 5);
        Equip(FREIGHTER, CLASS_SEA_TRANS, 0, 6);
        Equip(DRY_RIFLES, CLASS_INFANTRY, 0, 3);  // not transportable
        gGameMap.width = 12;
        gGameMap.height = 10;
        gGameMap.hexes[5][5].terrain = TERRAIN_OCEAN;
        gGameMap.hexes[2][8].terrain = TERRAIN_AIRFIELD;  // axis airfield
        gGameMap.hexes[7][8].terrain = TERRAIN_AIRFIELD;  // allied airfield
        SetPlayer(0, SIDE_AXIS, 0);
        SetPlayer(1, SIDE_ALLIED, 0);
        gActivePlayer = 0;
        AddBits(8, 2, 1u << SHEX_OWNER_SHIFT);
        AddBits(8, 7, 2u << SHEX_OWNER_SHIFT);
        // Comes after the airfield terrain and its owners are set, so the list is built from the
        // finished airfields.
        BuildAirfieldList();
        AddBits(2, 2, SHEX_DEPLOY);                                      // player 0 deploys
        AddBits(3, 6, (SHEX_SUPPLY) | (1u << SHEX_OWNER_SHIFT));         // own supply hex
        AddBits(9, 5, (SHEX_SUPPLY << 1) | (2u << SHEX_OWNER_SHIFT));    // player 1's supply
        AddBits(6, 8, (SHEX_SUPPLY) | (2u << SHEX_OWNER_SHIFT));         // player 0's, lost
        std::memset(gPlaceTable, 0xFF, sizeof gPlaceTable);
        gSentIds.clear();
        gGameMessageTap = Tap;
    }

    static void AddBits(int x, int y, u32 bits) { gScenario.hexes[y][x].bits |= bits; }
    static EquipmentRecord& Equip(u16 id, u8 eqClass, u8 medium, u8 mode) {
        return WorldTest::Equip(id, eqClass, medium, mode, 5);
    }
    // Builds a unit as it waits for deployment: in reserve, off the map and without
    // UNIT_DEPLOY_LISTED, which BuildPlaceList sets later. Building the same slot again puts that
    // unit back in reserve.
    static Unit* Wait(u8 player, u8 slot, u16 equip) {
        return BuildUnit(player, slot, equip, kOffMapX, kOffMapY,
                         {.state = UNIT_IN_RESERVE,
                          .flags = 0,
                          .moves = 0,
                          .strength = 0,
                          .fullStrength = 0,
                          .fuel = 0,
                          .ammo = 0});
    }
};

TEST_F(PlaceTest, PlaceableHexesByModeMediumAndHex) {
    Unit* rifles = Wait(0, 0, RIFLES);
    Unit* dry = Wait(0, 1, DRY_RIFLES);
    Unit* fighter = Wait(0, 2, FIGHTER);
    Unit* enemy = Wait(1, 0, RIFLES);
    // Forced by the 1 in the fourth argument, as player 1 has no supply near here. This ground
    // unit is the blocker for the two rows at (4, 6): it stops rifles but not a fighter, because
    // each medium has its own place in a hex.
    ASSERT_TRUE(PlaceUnit(4, 6, enemy, 1, 0, 0));  // next to player 0's supply hex
    // Neighbouring rows isolate a rule. The hex (3, 5) is one step from the supply hex (3, 6) and
    // accepted, (3, 4) is two steps away and refused. With width 12, columns 0 and 11 belong to
    // the outer ring, which is closed even in the editor. Hex (6, 8) carries player 0's supply bit
    // but owner 2, so the bit alone is not enough.
    struct Case {
        const char* what;
        i32 mode;
        u8 initial;
        const Unit* unit;
        i16 x, y;
        bool placeable;
    } cases[] = {
        {"outer ring", MODE_SCENARIO_EDITOR_DEPLOY, 0, rifles, 0, 3, false},
        {"last column", MODE_SCENARIO_EDITOR_DEPLOY, 0, rifles, 11, 3, false},
        {"editor: any inner hex", MODE_SCENARIO_EDITOR_DEPLOY, 0, rifles, 7, 3, true},
        {"hex editor: any inner hex", MODE_HEX_EDITOR_DEPLOY, 0, rifles, 7, 3, true},
        {"editor: same medium held", MODE_SCENARIO_EDITOR_DEPLOY, 0, rifles, 4, 6, false},
        {"editor: air over ground", MODE_SCENARIO_EDITOR_DEPLOY, 0, fighter, 4, 6, true},
        {"ocean: transportable", MODE_SCENARIO_EDITOR_DEPLOY, 0, rifles, 5, 5, true},
        {"ocean: not transportable", MODE_SCENARIO_EDITOR_DEPLOY, 0, dry, 5, 5, false},
        {"first turn: deploy hex", MODE_DEPLOY, 1, rifles, 2, 2, true},
        {"reinforcement: deploy hex", MODE_DEPLOY, 0, rifles, 2, 2, false},
        {"deploy hex outside the deployment panel", MODE_MAP, 1, rifles, 2, 2, false},
        {"own supply hex", MODE_DEPLOY, 0, rifles, 3, 6, true},
        {"next to own supply hex", MODE_DEPLOY, 0, rifles, 3, 5, true},
        {"two hexes from it", MODE_DEPLOY, 0, rifles, 3, 4, false},
        {"enemy supply hex", MODE_DEPLOY, 0, rifles, 9, 5, false},
        {"own supply hex the enemy holds", MODE_DEPLOY, 0, rifles, 6, 8, false},
        {"air: own airfield", MODE_DEPLOY, 0, fighter, 8, 2, true},
        {"air: enemy airfield", MODE_DEPLOY, 0, fighter, 8, 7, false},
        {"air: own supply hex", MODE_DEPLOY, 0, fighter, 3, 6, false},
        {"air: deploy hex, first turn", MODE_DEPLOY, 1, fighter, 2, 2, false},
    };
    // CanPlaceUnitAt goes by both globals, so each row sets them anew; a value left from the row
    // before would decide the answer.
    for (const Case& c : cases) {
        gGameMode = c.mode;
        gInitialDeployment = c.initial;
        EXPECT_EQ(CanPlaceUnitAt(c.x, c.y, c.unit), c.placeable) << c.what;
    }
    EXPECT_FALSE(IsHexEnterable(3, 3, nullptr));
}

// Arrivals and the computer's purchases are placed on every machine of a network game (and
// in a replay) by the same rule, whichever screen each machine shows.
TEST_F(PlaceTest, ArrivalsAndPurchasesAreNotPlacedByTheScreenShown) {
    // These are settings under which a rule taken from the screen could say yes: the first
    // deployment would open (2, 2), and the editors any inner hex such as (7, 3). PlaceUnit has to
    // refuse both hexes all the same.
    const struct {
        const char* screen;
        i32 mode;
        u8 initial;
    } screens[] = {
        {"first deployment", MODE_DEPLOY, 1},
        {"scenario editor", MODE_SCENARIO_EDITOR_DEPLOY, 0},
        {"hex editor", MODE_HEX_EDITOR_DEPLOY, 0},
        {"map", MODE_MAP, 1},
    };
    for (const auto& s : screens) {
        gGameMode = s.mode;
        gInitialDeployment = s.initial;
        // The successful placement comes last in each round because it takes the unit out of
        // reserve; the next round starts with a rebuilt one.
        Unit* u = Wait(0, 0, RIFLES);
        EXPECT_FALSE(PlaceUnit(2, 2, u, PLACE_CHECKED, PLACE_UNSENT, PLACE_NO_SPOTTING))
            << s.screen << ": deploy hex";
        EXPECT_FALSE(PlaceUnit(7, 3, u, PLACE_CHECKED, PLACE_UNSENT, PLACE_NO_SPOTTING))
            << s.screen << ": inner hex";
        EXPECT_TRUE(PlaceUnit(3, 5, u, PLACE_CHECKED, PLACE_UNSENT, PLACE_NO_SPOTTING))
            << s.screen << ": by supply";
    }
    // The deployment panel's own click still has its deploy hexes.
    gGameMode = MODE_DEPLOY;
    gInitialDeployment = 1;
    Unit* u = Wait(0, 0, RIFLES);
    // PlaceUnitUnder takes its rules from the caller. With ScreenPlaceRules() the deploy hex is
    // accepted under the same mode and flag with which PlaceUnit refused it in the first round
    // above.
    EXPECT_TRUE(PlaceUnitUnder(2, 2, u, PLACE_CHECKED, PLACE_UNSENT, PLACE_NO_SPOTTING, ScreenPlaceRules()));
}

TEST_F(PlaceTest, PlacingPutsTheUnitOnTheMoveMapAndSendsWhenAsked) {
    Unit* u = Wait(0, 0, RIFLES);
    gGameMode = MODE_DEPLOY;
    // The last three arguments are forced, send and spotting. Sending is asked for here, yet a
    // refused placement must stay silent, or other machines would place a unit that this one did
    // not.
    EXPECT_FALSE(PlaceUnit(7, 3, u, 0, 1, 0));  // not a supply hex
    EXPECT_TRUE(gSentIds.empty());
    EXPECT_TRUE(PlaceUnit(3, 6, u, 0, 1, 1));
    EXPECT_EQ(V(u->state), UNIT_ON_MAP);
    EXPECT_EQ(V(u->x), 3);
    EXPECT_EQ(GetStandingUnit(3, 6, 0), u);
    EXPECT_EQ(gSentIds, std::vector<u8>{MSG_PLACE_UNIT});
    EXPECT_NE(gScenario.hexes[6][3].bits & SHEX_SPOTTED, 0u);  // spotted around itself
}

// Forcing skips the supply and outer ring rules but not the map bounds or the check for a unit
// already there. Valid coordinates are 0 to 11 across and 0 to 9 down, so {12, 3} and {3, 10} are
// the first ones outside. The coordinates are unsigned, so 0xFFFF is what -1 becomes. A refusal
// must leave the unit in reserve.
TEST_F(PlaceTest, AForcedPlacementStillNeedsAFreeHexOfTheMap) {
    Unit* a = Wait(0, 0, RIFLES);
    Unit* b = Wait(0, 1, RIFLES);
    ASSERT_TRUE(PlaceUnit(0, 0, a, 1, 0, 0));  // a file may use the outer ring
    struct Case {
        u16 x, y;
    } outside[] = {{12, 3}, {3, 10}, {45, 40}, {0xFFFF, 3}, {60, 60}};
    for (const Case& c : outside) {
        EXPECT_FALSE(PlaceUnit(c.x, c.y, b, 1, 0, 0)) << c.x << "," << c.y;
        EXPECT_EQ(V(b->state), UNIT_IN_RESERVE);
    }
    EXPECT_FALSE(PlaceUnit(0, 0, b, 1, 0, 0));  // held by a
    EXPECT_EQ(GetStandingUnit(0, 0, 0), a);
    EXPECT_TRUE(PlaceUnit(0, 0, a, 1, 0, 0));   // a unit does not block itself
}

// What a pick-up gives back depends on the unit's transportable value: rifles with 3 return the
// freighter to the allowance, guns with 1 do not. In either case the unit must end with its own
// equipment and no carrier.
TEST_F(PlaceTest, PickingUpGivesTheTransportBackAndOnlyForPlacedUnits) {
    gGameMode = MODE_SCENARIO_EDITOR_DEPLOY;
    gScenario.players[0].seaTransMax = 1;
    gScenario.players[0].airTransMax = 1;
    Unit* rifles = Wait(0, 0, RIFLES);
    // The deployment took a freighter from the allowance for a unit that may sail or fly.
    gScenario.players[0].seaTransMax = 0;
    rifles->carrier = rifles->current = FREIGHTER;
    // Hex (5, 5) is ocean, which the editor rules open to transportable units.
    ASSERT_TRUE(PlaceUnitUnder(5, 5, rifles, 0, 0, 0, PLACE_RULES_EDITOR));
    // A second argument of 0 announces the pick-up, 1 keeps it quiet.
    EXPECT_TRUE(ReturnUnitToPlaceList(rifles, 0));
    EXPECT_EQ(V(gScenario.players[0].seaTransMax), 1);
    EXPECT_EQ(V(rifles->current), RIFLES);
    EXPECT_EQ(V(rifles->carrier), 0);
    EXPECT_EQ(V(rifles->state), UNIT_IN_RESERVE);
    EXPECT_EQ(V(rifles->x), kOffMapX);
    EXPECT_EQ(gSentIds, std::vector<u8>{MSG_PICKUP_UNIT});
    ASSERT_EQ(gPlaceCount, 1);
    // Waiting already: a second pick-up would list it twice.
    EXPECT_FALSE(ReturnUnitToPlaceList(rifles, 0));
    EXPECT_EQ(gPlaceCount, 1);
    // A sea transport a gun got for nothing goes back to nothing.
    Unit* guns = Wait(0, 1, GUNS);
    guns->carrier = guns->current = FREIGHTER;
    ASSERT_TRUE(PlaceUnitUnder(5, 5, guns, 0, 0, 0, PLACE_RULES_EDITOR));
    EXPECT_TRUE(ReturnUnitToPlaceList(guns, 1));
    EXPECT_EQ(V(gScenario.players[0].seaTransMax), 1);
    // An air transport is always given back.
    rifles->carrier = rifles->current = AIRLIFT;
    gScenario.players[0].airTransMax = 0;
    // The first pick-up listed the rifles, so their entry is taken out before they are placed
    // again; otherwise the later pick-up would add a second one.
    RemoveFromPlaceList(0);
    ASSERT_TRUE(PlaceUnitUnder(6, 6, rifles, 0, 0, 0, PLACE_RULES_EDITOR));
    EXPECT_TRUE(ReturnUnitToPlaceList(rifles, 1));
    EXPECT_EQ(V(gScenario.players[0].airTransMax), 1);
    EXPECT_EQ(gSentIds.size(), 1u);  // quiet pick-ups send nothing
}

// Outside the editor a pick-up needs both UNIT_DEPLOY_LISTED and the active player's ownership.
// The veteran lacks the flag at first; the enemy is given it, so that ownership alone is left to
// refuse.
TEST_F(PlaceTest, InPlayOnlyUnitsOfThisDeploymentAndOfTheActivePlayerGoBack) {
    gGameMode = MODE_DEPLOY;
    Unit* veteran = Wait(0, 0, RIFLES);
    ASSERT_TRUE(PlaceUnit(3, 6, veteran, 1, 0, 0));
    EXPECT_FALSE(ReturnUnitToPlaceList(veteran, 0));
    EXPECT_EQ(V(veteran->state), UNIT_ON_MAP);
    veteran->flags |= UNIT_DEPLOY_LISTED;
    Unit* enemy = Wait(1, 0, RIFLES);
    ASSERT_TRUE(PlaceUnit(9, 5, enemy, 1, 0, 0));
    enemy->flags |= UNIT_DEPLOY_LISTED;
    EXPECT_FALSE(ReturnUnitToPlaceList(enemy, 0));
    EXPECT_TRUE(ReturnUnitToPlaceList(veteran, 0));
}

TEST_F(PlaceTest, TheListNeverGrowsPastItsSize) {
    gGameMode = MODE_SCENARIO_EDITOR_DEPLOY;
    // The entries name slots 50 to 99, so slot 0 is not among them and the refusal below comes
    // from the full list, not from a duplicate.
    for (u16 i = 0; i < kPlaceListSize; ++i) gPlaceTable[i] = {static_cast<u16>(50 + i % 50), 0};
    gPlaceCount = kPlaceListSize;
    Unit* u = Wait(0, 0, RIFLES);
    ASSERT_TRUE(PlaceUnitUnder(3, 3, u, 0, 0, 0, PLACE_RULES_EDITOR));
    EXPECT_FALSE(ReturnUnitToPlaceList(u, 1));
    EXPECT_EQ(gPlaceCount, kPlaceListSize);
    // The room is checked before the unit is touched: still on the map, it is not lost between map
    // and list.
    EXPECT_EQ(V(u->state), UNIT_ON_MAP);
}

// RemoveFromPlaceList takes a unit slot, not a list position: once unit 3 is gone, unit 9 sits at
// position 8. The selection goes to the unit that moves up, or to the one before when the last
// entry leaves, and to -1 when the list is empty.
TEST_F(PlaceTest, RemovingMovesTheSelectionOn) {
    gGameMode = MODE_DEPLOY;
    for (u16 slot = 0; slot < 10; ++slot) Wait(0, static_cast<u8>(slot), RIFLES);
    BuildPlaceList(0);
    ASSERT_EQ(gPlaceCount, 10);
    EXPECT_TRUE(V(gUnits[0][3].flags) & UNIT_DEPLOY_LISTED);
    RemoveFromPlaceList(3);  // the unit behind takes its place
    EXPECT_EQ(gPlaceCount, 9);
    EXPECT_EQ(gPlaceSelectedUnit, 4);
    EXPECT_EQ(V(gPlaceTable[9].unit), kPlaceEmpty);
    // Nine entries are left, so a list starting at 1 shows eight. After one more removal these
    // eight fit from position 0, and the top has to move back.
    gPlaceListTop = 1;       // the list shows its end
    RemoveFromPlaceList(9);  // the last: the one before it, scrolled up
    EXPECT_EQ(gPlaceSelectedUnit, 8);
    EXPECT_EQ(gPlaceListTop, 0);
    RemoveFromPlaceList(42);  // not listed: nothing changes
    EXPECT_EQ(gPlaceCount, 8);
    for (u16 slot : {0, 1, 2, 4, 5, 6, 7}) RemoveFromPlaceList(slot);
    EXPECT_EQ(gPlaceSelectedUnit, 8);
    RemoveFromPlaceList(8);
    EXPECT_EQ(gPlaceCount, 0);
    EXPECT_EQ(gPlaceSelectedUnit, -1);
}

// Unit 7 is left out for its arrival of 3 and player 1's unit for its owner. Building the list
// selects nothing.
TEST_F(PlaceTest, TheListHoldsTheActivePlayersWaitingUnitsOfTurnZero) {
    Wait(0, 4, RIFLES);
    Wait(0, 6, FIGHTER);
    Wait(0, 7, RIFLES)->arrival = 3;
    Wait(1, 0, RIFLES);
    BuildPlaceList(0);
    ASSERT_EQ(gPlaceCount, 2);
    EXPECT_EQ(V(gPlaceTable[0].unit), 4);  // infantry sorts before fighters
    EXPECT_EQ(V(gPlaceTable[1].unit), 6);
    EXPECT_EQ(gPlaceSelectedUnit, -1);
}

// From player 1 the step passes over the absent player 2 and also rebuilds the list for player 3,
// whose one unit gives the count of 1. The search must stop once it is back at the starting
// player, or a lone player would keep it running.
TEST_F(PlaceTest, TheNextPresentPlayerDeploysAndALonePlayerStays) {
    SetPlayer(3, SIDE_ALLIED, 0);
    Wait(3, 0, RIFLES);
    gActivePlayer = 1;
    NextPlacingPlayer();
    EXPECT_EQ(gActivePlayer, 3);
    EXPECT_EQ(gPlaceCount, 1);
    NextPlacingPlayer();
    EXPECT_EQ(gActivePlayer, 0);  // wraps after player 3
    ClearPlayers();
    SetPlayer(2, SIDE_AXIS, 0);
    gActivePlayer = 2;
    NextPlacingPlayer();  // nobody else: ends at once
    EXPECT_EQ(gActivePlayer, 2);
}

TEST_F(PlaceTest, TransportsFallBackToTheSidesMainNation) {
    // Country bits run from the high end of each byte: country 20 is byte 2, mask 0x80 >> 4 =
    // 0x08.
    const auto country = [](EquipmentRecord& e, int c) { e.countries[c / 8] |= static_cast<u8>(0x80 >> (c % 8)); };
    country(Equip(AIRLIFT, CLASS_AIRTRANS, 1, 5), COUNTRY_GERMANY);
    country(Equip(FREIGHTER, CLASS_SEA_TRANS, 0, 6), COUNTRY_USA);
    country(gEquipmentTable[FREIGHTER], COUNTRY_ITALY);
    EXPECT_EQ(FindTransport(COUNTRY_ITALY, SIDE_AXIS, 1), AIRLIFT);  // German air transport
    EXPECT_EQ(FindTransport(COUNTRY_ITALY, SIDE_AXIS, 0), FREIGHTER);
    EXPECT_EQ(FindTransport(20, SIDE_ALLIED, 0), FREIGHTER);  // the US freighter
    EXPECT_EQ(FindTransport(20, SIDE_ALLIED, 1), -1);        // no US air transport
    // The freighter has id 5, so a count of 4 hides it although its record is still filled in.
    gNumEquipment = 4;  // only ids below the count are searched
    EXPECT_EQ(FindTransport(COUNTRY_ITALY, SIDE_AXIS, 0), -1);
}

}  // namespace
