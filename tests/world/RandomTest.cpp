/*
 * Pins the dice down to exact draws, so that a change in the generator or in the handling of seeds
 * shows up as a wrong number. DiceTest resets the game state before and after each test, because
 * the generator, the last seed and the network flag are shared globals. The one test that reads
 * the debug log collects it in gLog through CaptureLog.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/Debug.h"
#include "world/GameState.h"
#include "world/Random.h"
#include "world/Unit.h"

namespace {

std::string gLog;
void CaptureLog(const char* text) { gLog += text; }

class DiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGameState();
        gLog.clear();
    }
    void TearDown() override {
        SetDebugLogSink(nullptr);
        ResetGameState();
    }
};

TEST_F(DiceTest, SeedOneGivesTheKnownSequence) {
    SeedRandom(1);
    const i32 expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (i32 value : expected) EXPECT_EQ(Random(32768), value);
}

TEST_F(DiceTest, StateIsOneBeforeTheFirstSeeding) {
    EXPECT_EQ(Random(32768), 41);
    EXPECT_EQ(Random(32768), 18467);
}

TEST_F(DiceTest, DrawsWrapModuloTwoToThe32) {
    // A seed near the top of the range overflows on the first step.
    SeedRandom(0xFFFFFFFFu);
    EXPECT_EQ(Random(32768), 35);
}

TEST_F(DiceTest, RandomBelowOneDoesNotDraw) {
    SeedRandom(1);
    EXPECT_EQ(Random(0), 0);
    EXPECT_EQ(Random(-5), 0);
    EXPECT_EQ(Random(6), 5);  // the first draw, 41, modulo 6
}

TEST_F(DiceTest, RollDiceSumsThrows) {
    SeedRandom(1);
    EXPECT_EQ(RollDice(1, 6), 6u);
    EXPECT_EQ(RollDice(2, 100), 103u);  // 68 and 35 from the draws 18467 and 6334
    // Zero sides still count 1 a throw: Random(0) gives 0 and the throw adds 1, so three throws
    // make 3.
    EXPECT_EQ(RollDice(3, 0), 3u);
    EXPECT_EQ(RollDice(0, 6), 0u);
    EXPECT_EQ(RollDice(-2, 6), 0u);
    for (int i = 0; i < 2000; ++i) {
        const u32 r = RollDice(2, 6);
        ASSERT_GE(r, 2u);
        ASSERT_LE(r, 12u);
    }
}

TEST_F(DiceTest, RollDiceNamesTheCallersPosition) {
    SetDebugLogSink(CaptureLog);
    SeedRandom(1);
    // Must stand directly above the RollDice call. The log is expected to name that call's line,
    // and a line put between the two makes the number wrong.
    const u32 line = __LINE__ + 1;
    RollDice(1, 6);
    EXPECT_NE(gLog.find("RollDice(1,6) = 6 from "), std::string::npos) << gLog;
    EXPECT_NE(gLog.find("RandomTest.cpp at line " + std::to_string(line) + " \n"),
              std::string::npos)
        << gLog;
}

TEST_F(DiceTest, RepeatedSeedIsIgnoredOutsideNetworkGames) {
    SeedRandom(7);
    const i32 first = Random(32768);
    SeedRandom(7);
    // The second SeedRandom(7) changed nothing, so this is the second draw of the sequence and not
    // the first again.
    const i32 second = Random(32768);
    SeedRandom(8);
    SeedRandom(7);
    EXPECT_EQ(Random(32768), first);  // a different seed in between: restarts
    EXPECT_NE(first, second);
    EXPECT_EQ(gLastSeed, 7u);
}

TEST_F(DiceTest, RepeatedSeedRestartsInNetworkGames) {
    gMultiplayer = 1;
    SeedRandom(7);
    const i32 first = Random(32768);
    SeedRandom(7);
    EXPECT_EQ(Random(32768), first);
}

TEST_F(DiceTest, ClockSeedIsRemembered) {
    // The clock value can't be known in advance, so the stored seed is held between a reading
    // before and one after.
    const u32 before = GetClockSeed();
    RandomizeSeed();
    const u32 after = GetClockSeed();
    EXPECT_GE(gLastSeed, before);
    EXPECT_LE(gLastSeed, after);
}

}  // namespace
