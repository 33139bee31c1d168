/*
 * Checks how the game decides a winner and which side the result is told from, and how victory
 * hexes, airfields and port supply are taken from the map. The tests work on global state: the
 * fixture sets up a small map, turn limits and two players, then builds the victory hex lists that
 * CheckVictory reads. A test sets hex owners and the turn, calls the rule, and compares the
 * returned level with gVictoryLevel and gVictorySide. Changing victory bits or the map size means
 * building the lists again, while changing an owner does not. Resetting before and after each test
 * keeps the globals from leaking between tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TestSupport.h"
#include "screens/Panels.h"
#include "world/GameState.h"
#include "world/Map.h"
#include "world/Scenario.h"
#include "world/Unit.h"
#include "world/Victory.h"

namespace {

// A 12 x 10 map; limits 10, 14, 18; player 0 axis, player 1 allied.
class VictoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGameState();
        gGameMap.width = 12;
        gGameMap.height = 10;
        gScenario.header.turnLimit[0] = 10;
        gScenario.header.turnLimit[1] = 14;
        gScenario.header.turnLimit[2] = 18;
        Player(0, SIDE_AXIS, false);
        Player(1, SIDE_ALLIED, true);
        // Axis victory hexes (brilliant and normal bits) and an allied one.
        Hex(2, 3).bits = SHEX_VICTORY_AXIS | SHEX_VICTORY_AXIS << 1;
        Hex(7, 3).bits = SHEX_VICTORY_AXIS << 2;
        Hex(5, 8).bits = SHEX_VICTORY_ALLIED;
        // Comes last because the lists are made from the victory bits and map size set above. A
        // test that changes those bits later has to call it again.
        BuildVictoryHexList();
    }
    void TearDown() override { ResetGameState(); }
    // The computer flag is written after SetPlayer, so the value asked for stands whatever that
    // call leaves in the slot. Calling it again for the same slot changes its side or hands it to
    // a human.
    static void Player(u8 p, u8 side, bool computer) {
        SetPlayer(p, side, 0);
        gPlayers[p].computer = computer ? 1 : 0;
    }
    static ScenarioHex& Hex(int x, int y) { return gScenario.hexes[y][x]; }
    // The owner is stored plus one, so zero in the field means nobody: player 1 is stored as 2,
    // and -1 just clears the field. The other bits, the victory bits among them, are kept, so the
    // lists stay valid.
    static void Own(int x, int y, int player) {
        u32 bits = Hex(x, y).bits & ~SHEX_OWNER;
        if (player >= 0) bits |= static_cast<u32>(player + 1) << SHEX_OWNER_SHIFT;
        Hex(x, y).bits = bits;
    }
    // Gives both axis victory hexes to one player, who need not be axis: passing 1 puts them in
    // allied hands.
    static void AxisHoldsItsHexes(int player = 0) {
        Own(2, 3, player);
        Own(7, 3, player);
    }
};

TEST_F(VictoryTest, LevelFollowsTheTurnLimits) {
    AxisHoldsItsHexes();
    // Each limit still belongs to its level. Turn 10 is within the first limit and gives 0, turn
    // 11 is past 10 but within 14 and gives 1, and turn 15 gives 2.
    const struct {
        i16 turn;
        u8 level;
    } cases[] = {{1, 0}, {10, 0}, {11, 1}, {14, 1}, {15, 2}, {18, 2}};
    for (const auto& c : cases) {
        gTurn = c.turn;
        // Cleared so that the side left by the previous case cannot satisfy the check below.
        gVictorySide = SIDE_NONE;
        EXPECT_EQ(CheckVictory(SIDE_AXIS), c.level) << "turn " << c.turn;
        EXPECT_EQ(gVictoryLevel, c.level);
        EXPECT_EQ(gVictorySide, SIDE_AXIS);
    }
    // Past the limits player 0's side has lost, held hexes or not.
    gTurn = 19;
    EXPECT_EQ(CheckVictory(SIDE_AXIS), VICTORY_DEFEAT);
    EXPECT_EQ(gVictorySide, SIDE_AXIS);
    // With one axis hex now unowned the answer stays the same, so past the last limit the hexes
    // play no part.
    Own(2, 3, -1);
    EXPECT_EQ(CheckVictory(SIDE_AXIS), VICTORY_DEFEAT);
}

TEST_F(VictoryTest, EveryHexMustBeHeldBySide) {
    gTurn = 5;
    // Ownership counts by side, not by player: {2, 0} wins because players 2 and 0 are both axis,
    // while {3, 0} does not because player 3 is allied. One hex held out of two is not enough.
    const struct {
        int owner1, owner2;  // of the two axis hexes; -1 nobody
        u8 level;
    } cases[] = {{0, 0, 0}, {0, -1, 255}, {-1, -1, 255}, {0, 1, 255}, {2, 0, 0}, {3, 0, 255}};
    Player(2, SIDE_AXIS, true);
    Player(3, SIDE_ALLIED, true);
    for (const auto& c : cases) {
        Own(2, 3, c.owner1);
        Own(7, 3, c.owner2);
        gVictorySide = SIDE_NONE;
        EXPECT_EQ(CheckVictory(SIDE_AXIS), c.level) << c.owner1 << "," << c.owner2;
        if (c.level == VICTORY_UNDECIDED) {
            // An undecided check must leave the winner alone, so the value set before the call has
            // to survive it.
            EXPECT_EQ(gVictorySide, SIDE_NONE);
        }
    }
}

TEST_F(VictoryTest, SideWithoutVictoryHexesIsDecidedAtOnce) {
    Hex(5, 8).bits = 0;
    BuildVictoryHexList();
    // Holding all of an empty list is trivially true, so the win below rests on this count being
    // zero. Turn 12 is past 10 but within 14, hence the normal level.
    ASSERT_EQ(gVictoryHexCount[SIDE_ALLIED], 0);
    Player(1, SIDE_ALLIED, false);  // a human on the allied side sees it himself
    gTurn = 12;
    EXPECT_EQ(CheckVictory(SIDE_ALLIED), VICTORY_NORMAL);
    EXPECT_EQ(gVictorySide, SIDE_ALLIED);
}

TEST_F(VictoryTest, ComputerSideTakingItsHexesIsTheHumansDefeat) {
    Own(5, 8, 1);
    gTurn = 3;
    // Turn 3 would be a win at the first level for the allies. Player 0 is the one human and is
    // axis, so the same event is recorded as an axis defeat.
    EXPECT_EQ(CheckVictory(SIDE_ALLIED), VICTORY_DEFEAT);
    EXPECT_EQ(gVictorySide, SIDE_AXIS);
}

TEST_F(VictoryTest, ForcedResultOverridesTheCheckOfItsSide) {
    // Player 1 (axis) quit a network game of two humans: the allies are declared winners.
    Player(0, SIDE_ALLIED, false);
    Player(1, SIDE_AXIS, false);
    // Inside the limits, and no victory hex has an owner here, so the allied win below can come
    // from the forced pair alone.
    gTurn = 3;
    gForcedVictorySide = SIDE_ALLIED;
    gForcedVictoryLevel = VICTORY_BRILLIANT;
    EXPECT_EQ(CheckVictory(SIDE_AXIS), VICTORY_UNDECIDED);
    EXPECT_EQ(CheckVictory(SIDE_ALLIED), VICTORY_BRILLIANT);
    EXPECT_EQ(gVictorySide, SIDE_ALLIED);
    // Seen from a lone human of the other side it is his defeat.
    gPlayers[0].computer = 1;
    EXPECT_EQ(CheckVictory(SIDE_ALLIED), VICTORY_DEFEAT);
    EXPECT_EQ(gVictorySide, SIDE_AXIS);
}

// Which side has won, whichever side the result is told from.
u8 Winner(u8 side, u8 level) {
    // Sides are 0 and 1, so a defeat told from one side is a win for 1 minus that side: axis with
    // a defeat gives 1 - 0, allied. Undecided results and sides above allied are sorted out first,
    // since the subtraction has no meaning for them.
    if (level == VICTORY_UNDECIDED || side > SIDE_ALLIED) return SIDE_NONE;
    return level == VICTORY_DEFEAT ? static_cast<u8>(1 - side) : side;
}

TEST_F(VictoryTest, PastTheLimitsPlayerZerosSideLosesSeenFromEveryone) {
    struct Case {
        const char* name;
        bool human[4];  // players 0..3; 0 and 2 on player 0's side
        bool campaign;
        u8 toldSide, toldLevel;  // what the result panel says
    };
    const Case cases[] = {
        {"human on player 0's side", {true, false, false, false}, false, SIDE_AXIS, VICTORY_DEFEAT},
        {"human on the other side", {false, true, false, false}, false, SIDE_ALLIED, VICTORY_NORMAL},
        {"human on the other side, second player", {false, false, false, true}, false, SIDE_ALLIED,
         VICTORY_NORMAL},
        {"two humans", {true, true, false, false}, false, SIDE_AXIS, VICTORY_DEFEAT},
        {"campaign", {true, false, false, false}, true, SIDE_AXIS, VICTORY_DEFEAT},
        {"no humans", {false, false, false, false}, false, SIDE_AXIS, VICTORY_DEFEAT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All four slots are rewritten for each case, even ones axis and odd ones allied, so no
        // human flag is carried over from the case before.
        for (u8 p = 0; p < 4; ++p) Player(p, p % 2 ? SIDE_ALLIED : SIDE_AXIS, !c.human[p]);
        gCampaignGame = c.campaign;
        AxisHoldsItsHexes();  // holding the hexes no longer helps
        Own(5, 8, 1);
        // Turn 18 equals the last limit and is still playable; 19 is the first turn past it. Both
        // sides hold their hexes here, yet the limit check stays undecided because it does not
        // look at them.
        gTurn = 18;
        gVictoryLevel = VICTORY_UNDECIDED;
        gVictorySide = SIDE_NONE;
        EXPECT_FALSE(CheckTurnLimit());
        EXPECT_EQ(gVictorySide, SIDE_NONE);  // undecided: no winner recorded
        EXPECT_EQ(gVictoryLevel, VICTORY_UNDECIDED);

        gTurn = 19;
        EXPECT_TRUE(CheckTurnLimit());
        // Copied because the calls below write the same globals again.
        const u8 limitSide = gVictorySide, limitLevel = gVictoryLevel;
        EXPECT_EQ(Winner(limitSide, limitLevel), SIDE_ALLIED);
        EXPECT_TRUE(CheckTurnLimit());  // decided: at once
        EXPECT_EQ(gVictorySide, limitSide);

        // Cleared so that CheckVictory is judged on its own. It may tell the result from another
        // side than the limit check did, so the winner is compared rather than the raw side and
        // level.
        gVictoryLevel = VICTORY_UNDECIDED;
        const u8 level = CheckVictory(SIDE_AXIS);
        EXPECT_EQ(Winner(gVictorySide, level), SIDE_ALLIED);

        // What the result panel tells, after the limit check of the new turn.
        gVictoryLevel = VICTORY_UNDECIDED;
        ASSERT_TRUE(CheckTurnLimit());
        EXPECT_TRUE(GameOver());
        EXPECT_EQ(gVictorySide, c.toldSide);
        EXPECT_EQ(gVictoryLevel, c.toldLevel);
        gCampaignGame = 0;
    }
}

TEST_F(VictoryTest, ResultIsToldFromTheHumansSide) {
    struct Case {
        const char* name;
        bool human0, human1, campaign;
        u8 checked;               // the side whose hexes are all held
        u8 toldSide, toldLevel;
    };
    // With humans on just one side, the result is told from that side. With humans on both sides,
    // or none at all, it is told from the winner's.
    const Case cases[] = {
        {"human axis wins", true, false, false, SIDE_AXIS, SIDE_AXIS, VICTORY_NORMAL},
        {"computer allies win", true, false, false, SIDE_ALLIED, SIDE_AXIS, VICTORY_DEFEAT},
        {"human allies win", false, true, false, SIDE_ALLIED, SIDE_ALLIED, VICTORY_NORMAL},
        {"computer axis wins", false, true, false, SIDE_AXIS, SIDE_ALLIED, VICTORY_DEFEAT},
        {"two humans, allies win", true, true, false, SIDE_ALLIED, SIDE_ALLIED, VICTORY_NORMAL},
        {"campaign, allies win", true, false, true, SIDE_ALLIED, SIDE_AXIS, VICTORY_DEFEAT},
        {"campaign, axis wins", true, false, true, SIDE_AXIS, SIDE_AXIS, VICTORY_NORMAL},
        {"no humans, allies win", false, false, false, SIDE_ALLIED, SIDE_ALLIED, VICTORY_NORMAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player(0, SIDE_AXIS, !c.human0);
        Player(1, SIDE_ALLIED, !c.human1);
        gCampaignGame = c.campaign;
        // The side being checked gets its own hexes and the other side's too, so one side alone
        // can have won.
        AxisHoldsItsHexes(c.checked == SIDE_AXIS ? 0 : 1);
        Own(5, 8, c.checked == SIDE_ALLIED ? 1 : 0);
        gTurn = 12;
        EXPECT_EQ(CheckVictory(c.checked), c.toldLevel);
        EXPECT_EQ(gVictorySide, c.toldSide);
        gCampaignGame = 0;
    }
}

TEST_F(VictoryTest, VictoryHexListsInRowOrder) {
    EXPECT_EQ(gVictoryLevel, VICTORY_UNDECIDED);
    ASSERT_EQ(gVictoryHexCount[SIDE_AXIS], 2);
    EXPECT_EQ(V(gVictoryHexes[SIDE_AXIS][0].x), 2);
    // The levels value has one bit per victory level: the first hex counts for levels 0 and 1,
    // giving 0x3, and the second for level 2 alone, giving 0x4.
    EXPECT_EQ(V(gVictoryHexes[SIDE_AXIS][0].levels), 0x3);
    EXPECT_EQ(V(gVictoryHexes[SIDE_AXIS][1].x), 7);
    EXPECT_EQ(V(gVictoryHexes[SIDE_AXIS][1].levels), 0x4);
    ASSERT_EQ(gVictoryHexCount[SIDE_ALLIED], 1);
    EXPECT_EQ(V(gVictoryHexes[SIDE_ALLIED][0].levels), 0x1);

    // More than 50: the first 50 in row order; hexes beyond the map's size are not read.
    std::memset(gScenario.hexes, 0, sizeof gScenario.hexes);
    for (int y = 0; y < kMapRows; ++y)
        for (int x = 0; x < kMapColumns; ++x) Hex(x, y).bits = SHEX_VICTORY_ALLIED << 1;
    // A decided level is planted so that the next check proves that building the lists resets it.
    gVictoryLevel = VICTORY_NORMAL;
    BuildVictoryHexList();
    EXPECT_EQ(gVictoryLevel, VICTORY_UNDECIDED);
    EXPECT_EQ(gVictoryHexCount[SIDE_AXIS], 0);
    ASSERT_EQ(gVictoryHexCount[SIDE_ALLIED], kMaxVictoryHexes);
    const VictoryHex& last = gVictoryHexes[SIDE_ALLIED][kMaxVictoryHexes - 1];
    // The fiftieth entry has index 49, which on a map 12 wide is row 4, column 1. Counting by the
    // full array width instead of the map's would put it elsewhere.
    EXPECT_EQ(V(last.y), 49 / 12);
    EXPECT_EQ(V(last.x), 49 % 12);
    EXPECT_EQ(V(last.levels), 0x2);
}

TEST_F(VictoryTest, AirfieldsAreControlledByTheirOwnerOrAnOwnedNeighbour) {
    for (auto [x, y] : {std::pair{4, 4}, {4, 5}, {9, 2}, {0, 0}})
        gGameMap.hexes[y][x].terrain = TERRAIN_AIRFIELD;
    Own(4, 5, 1);
    BuildAirfieldList();
    ASSERT_EQ(gAirfieldCount, 4);
    struct Want {
        u16 x, y, cx, cy;
    };
    // The list runs in row order, not in the order the terrain was set. The airfield at 4,4 has no
    // owner, so control passes to its owned neighbour at 4,5; those at 0,0 and 9,2 have no owned
    // neighbour and point to themselves.
    const Want want[] = {{0, 0, 0, 0}, {9, 2, 9, 2}, {4, 4, 4, 5}, {4, 5, 4, 5}};
    for (int i = 0; i < 4; ++i) {
        const Airfield& a = gAirfields[i];
        EXPECT_EQ(V(a.x), want[i].x) << i;
        EXPECT_EQ(V(a.y), want[i].y) << i;
        EXPECT_EQ(V(a.controlX), want[i].cx) << i;
        EXPECT_EQ(V(a.controlY), want[i].cy) << i;
    }
}

TEST_F(VictoryTest, AirfieldListHoldsOneHundred) {
    gGameMap.width = kMapColumns;
    gGameMap.height = kMapRows;
    for (auto& row : gGameMap.hexes)
        for (MapHex& h : row) h.terrain = TERRAIN_AIRFIELD;
    BuildAirfieldList();
    ASSERT_EQ(gAirfieldCount, kMaxAirfields);
    // The last of one hundred entries has index 99, so its row and column follow from dividing by
    // the full map width.
    EXPECT_EQ(V(gAirfields[kMaxAirfields - 1].y), 99 / kMapColumns);
    EXPECT_EQ(V(gAirfields[kMaxAirfields - 1].x), 99 % kMapColumns);
}

TEST_F(VictoryTest, OwnedPortsBecomeSupplySources) {
    gGameMap.hexes[1][1].terrain = TERRAIN_PORT;
    gGameMap.hexes[1][2].terrain = TERRAIN_PORT;
    gGameMap.hexes[1][3].terrain = TERRAIN_CITY;
    Own(1, 1, 2);
    Own(3, 1, 1);
    SetPortSupply();
    // The supply bit is shifted by the player's own number, 2, although the owner field stores 3.
    // The unowned port and the owned city get no supply bit.
    EXPECT_EQ(Hex(1, 1).bits & 0xF00, SHEX_SUPPLY << 2);
    EXPECT_EQ(Hex(2, 1).bits & 0xF00, 0u);
    EXPECT_EQ(Hex(3, 1).bits & 0xF00, 0u);
}

}  // namespace
