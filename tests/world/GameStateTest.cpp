// The reset every test starts from: whatever a game left, it is gone, and what it allocated
// is freed (the leak checker sees the rest).
#include <gtest/gtest.h>

#include "MessageTap.h"
#include "WorldFixture.h"
#include "net/Mplay.h"
#include "net/Replay.h"
#include "world/Campaign.h"
#include "world/Dossier.h"
#include "world/Move.h"
#include "world/Random.h"
#include "world/Victory.h"

namespace {

class GameStateTest : public WorldTest {};

TEST_F(GameStateTest, NothingOfAGameOutlivesTheReset) {
    gNumEquipment = 2;
    Equip(1, CLASS_INFANTRY, 0, 3, 3);
    Map(10, 8, TERRAIN_FOREST);
    SetPlayer(0, SIDE_AXIS, 0);
    Unit& u = AddUnit(0, 1, 4, 4);
    SetString(STR_CUSTOM_UNIT, 3, "Kessler");
    SetString(STR_SCENARIO, 0, "Before the river");
    // Enters the unit in the map that GetStandingUnit searches, so it has to follow AddUnit.
    RebuildUnitMap();
    gLeaders[0][0].flags = LEADER_IN_USE;
    gDossiers[0].kills[2] = 5;
    gCampaignProgress.played[2] = 1;
    gTurn = 7;
    gFogOfWar = 0;
    gActivePlayer = 0;
    gPrestige[0] = 900;
    gForcedVictorySide = SIDE_AXIS;
    gReplayRecording = 1;
    gChatIx = 3;
    gGameMessageTap = TapMessage;
    SeedRandom(99);
    // Shows that the lookup finds the unit before the reset; otherwise the null expected
    // afterwards would prove nothing.
    ASSERT_NE(GetStandingUnit(4, 4, 0), nullptr);
    // Ties the unit to slot [0][0], the slot whose state is checked after the reset.
    ASSERT_EQ(&u, &gUnits[0][0]);

    ResetGameState();
    EXPECT_EQ(gNumEquipment, 0);
    EXPECT_EQ(gEquipmentTable[1].eqClass, CLASS_NONE);
    EXPECT_EQ(gGameMap.width, 0);
    EXPECT_EQ(gGameMap.hexes[4][4].terrain, 0);
    EXPECT_EQ(gPlayers[0].present, 0);
    EXPECT_EQ(gUnits[0][0].state, UNIT_FREE);
    EXPECT_EQ(GetStandingUnit(4, 4, 0), nullptr) << "the move map is empty";
    EXPECT_EQ(gStringTable[STR_CUSTOM_UNIT][3], nullptr);
    EXPECT_EQ(gStringTable[STR_SCENARIO][0], nullptr);
    EXPECT_EQ(gLeaders[0][0].flags, 0);
    EXPECT_EQ(V(gDossiers[0].kills[2]), 0u);
    EXPECT_EQ(gCampaignProgress.played[2], 0);
    EXPECT_EQ(gTurn, 0);
    // Not everything goes back to zero: fog of war returns to 1, which is why the test switched it
    // off first.
    EXPECT_EQ(gFogOfWar, 1) << "the rules are on again";
    // Player 0 is a real player, so "nobody" has to be -1.
    EXPECT_EQ(gActivePlayer, -1);
    EXPECT_EQ(gPrestige[0], 0);
    EXPECT_EQ(gForcedVictorySide, kNoForcedVictory);
    EXPECT_EQ(gReplayRecording, 0);
    EXPECT_EQ(gChatIx, 0);
    EXPECT_EQ(gGameMessageTap, nullptr);
    // The seed of 99 set above must leave no trace: after a reset the first roll is the same each
    // time, so tests that depend on dice can be repeated.
    EXPECT_EQ(Random(32768), 41) << "the dice start over";
}

}  // namespace
