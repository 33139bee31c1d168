/*
 * Tests how a campaign moves from one scenario to the next: the choice of the next block, the
 * prestige paid, the progress record and the player's core units. The CampaignWalk tests call
 * single functions on hand-made values. The fixture writes a map and two scenarios to a temporary
 * folder and fills gCampaign; its tests then call Start and, where the walk goes on,
 * CampaignBranch with the finished block and its result. The outcome is read from globals, so
 * state is reset around each test, and the scenario files must be saved before Start loads them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "WorldFixture.h"
#include "screens/HighScore.h"
#include "world/Dossier.h"
#include "screens/NewEquip.h"
#include "platform/Window.h"
#include "ui/Hotspot.h"
#include "ui/MapObject.h"
#include "ui/Modal.h"
#include "world/Campaign.h"
#include "world/DataFiles.h"
#include "world/Equip.h"
#include "world/Loadmap.h"
#include "world/Map.h"
#include "world/Scenario.h"
#include "world/Strings.h"
#include "world/Unit.h"

namespace {

// Each id is both the index in gEquipmentTable and the number of the name string, so the arrays in
// SetUp follow this order.
enum : u16 { EQ_RIFLES = 1, EQ_TANK = 2, EQ_COUNT = 3 };

// Leaves the campaign tables alone: CampaignEndsWonOrLost calls this between its rows and then
// starts the same campaign again.
void ClearWorld() {
    ClearLoadedWorld();
    std::memset(gPrestige, 0, sizeof gPrestige);
    gTurn = 0;
}

// Sets entry e of block b, result r.
void SetNext(int b, int r, int e, u16 target, u16 ifLabel = 0, u16 elseTarget = 0) {
    // A result can have several entries. One of {2, 3, 1} means block 2 if block 3 was played,
    // otherwise block 1; an if of 0 makes the target unconditional.
    u16* n = gCampaign.blocks[b].next[r][e];
    n[NEXT_TARGET] = target;
    n[NEXT_IF] = ifLabel;
    n[NEXT_ELSE] = elseTarget;
}

TEST(CampaignWalk, NextBlockFollowsTheTable) {
    struct Case {
        const char* what;
        std::vector<std::vector<u16>> entries;  // target, if, else
        std::vector<int> played;
        i16 expected;
    } cases[] = {
        {"no entry continues with block 0", {}, {}, 0},
        {"one branch", {{2, 0, 0}}, {}, 2},
        {"two branches replay the block", {{2, 0, 0}, {3, 0, 0}}, {}, 4},
        {"an if block played takes the target", {{2, 3, 1}}, {3}, 2},
        {"an if block not played takes the else", {{2, 3, 1}}, {}, 1},
        {"an else of 0 ends the walk", {{2, 3, 0}, {1, 0, 0}}, {}, 0},
        {"an empty entry ends the walk", {{2, 0, 0}, {0, 0, 0}, {3, 0, 0}}, {}, 2},
        {"an if taken and an empty else elsewhere", {{2, 3, 0}, {1, 0, 0}}, {3}, 4},
        {"the campaign is won", {{kCampaignWon, 0, 0}}, {}, kCampaignWon},
        {"the campaign is lost", {{kCampaignLost, 0, 0}}, {}, kCampaignLost},
    };
    for (const Case& c : cases) {
        ResetGameState();
        gCampaign.blockCount = 5;
        for (size_t e = 0; e < c.entries.size(); ++e)
            SetNext(4, 1, static_cast<int>(e), c.entries[e][0], c.entries[e][1], c.entries[e][2]);
        for (int b : c.played) gCampaignProgress.played[b] = 1;
        // Targets are collected until an entry yields 0: none gives block 0, one gives that block,
        // two give block 4 again. With {2, 3, 0}, {1, 0, 0}, block 3 decides: if it was not played
        // the walk stops at once with 0; if it was, 2 and 1 are both found and block 4 is
        // replayed.
        EXPECT_EQ(NextCampaignBlock(4, 1, 4), c.expected) << c.what;
    }
    ResetGameState();
}

TEST(CampaignWalk, RewardsStopAtTheCapAndTheLimits) {
    struct Case {
        i32 prestige;
        u32 army;
        i32 cap;
        i32 reward;
        i16 expected;
    } cases[] = {
        {900, 500, 1500, 300, 1000},    // paid up to the cap
        {1200, 500, 1500, 300, 1200},   // at the cap already: not paid
        {100, 500, 1500, 300, 400},     // well below the cap: paid in full
        {900, 500, 0, 300, 1200},       // no cap: paid in full
        {900, 500, 0, -300, 600},       // a penalty
        {32000, 0, 0, 32000, INT16_MAX},                // saturates
        {-32000, 0, 0, -32000, INT16_MIN},
        {100, 0, INT32_MAX, INT16_MAX, INT16_MAX},       // no overflow below a huge cap
        {30000, 4000000000u, INT32_MAX, 30000, 30000},   // an army worth more than any cap
    };
    // The cap limits prestige and army worth together. Row 1 has room for 1500 - 500 = 1000, so
    // 900 + 300 is cut to 1000. Row 2 is above that room and keeps its 1200, as the cap takes
    // nothing away. A cap of 0 means no cap. The last army is worth more than INT32_MAX, so the
    // sum must not wrap.
    for (const Case& c : cases)
        EXPECT_EQ(CampaignReward(c.prestige, c.army, c.cap, c.reward), c.expected)
            << c.prestige << " " << c.army << " " << c.cap << " " << c.reward;
}

TEST(CampaignWalk, FileNameIsKeptOnlyWhenItFitsWithItsNul) {
    ResetGameState();
    EXPECT_TRUE(SetCampaignFileName("war.cam"));
    EXPECT_STREQ(gCampaignProgress.campaignFile, "war.cam");
    const std::string longest(24, 'a');
    EXPECT_TRUE(SetCampaignFileName(longest.c_str()));
    // The 24 characters and their NUL fill the field up to index 24. The three refusals that
    // follow must leave this name in place.
    EXPECT_EQ(gCampaignProgress.campaignFile[24], '\0');
    EXPECT_FALSE(SetCampaignFileName(std::string(25, 'b').c_str()));
    EXPECT_FALSE(SetCampaignFileName("../war.cam"));
    EXPECT_FALSE(SetCampaignFileName(""));
    EXPECT_EQ(longest, gCampaignProgress.campaignFile);

    CampaignProgress bad = gCampaignProgress;
    // Null means a sound record; otherwise the text names the part at fault. Each check starts
    // from a fresh copy so that just one part is broken. Result 4 is one past the highest, 3.
    EXPECT_EQ(CampaignProgressFault(bad), nullptr);
    std::memset(bad.campaignFile, 'x', sizeof bad.campaignFile);
    EXPECT_STREQ(CampaignProgressFault(bad), "campaign file name");
    bad = gCampaignProgress;
    bad.result[7] = 4;
    EXPECT_STREQ(CampaignProgressFault(bad), "block result");
    bad = gCampaignProgress;
    std::memset(bad.blockText[3], 'x', sizeof bad.blockText[3]);
    EXPECT_STREQ(CampaignProgressFault(bad), "block text");
    ResetGameState();
}

// A three-block campaign over two small scenarios saved into a scratch data folder.
class CampaignProgressTest : public WorldTest {
protected:
    void SetUp() override {
        ResetGameState();
        ASSERT_TRUE(SetDataPaths(dir.path().c_str()));
        const u8 classes[EQ_COUNT] = {CLASS_NONE, CLASS_INFANTRY, CLASS_TANK};
        static const char* const names[EQ_COUNT] = {"none", "Rifles", "Tank"};
        for (u16 id = 0; id < EQ_COUNT; ++id) {
            EquipmentRecord& e = gEquipmentTable[id];
            e.eqClass = classes[id];
            e.name = id;
            e.flags = EQUIP_IN_USE;
            e.cost = 10;
            e.maxStrength = 10;
            AddEquipCountry(e, COUNTRY_USA);
            SetString(STR_EQUIPMENT, id, names[id]);
        }
        // The rifles get no fuel and the ammo limits differ, so the refresh test can tell that
        // each unit is filled from its own record.
        gEquipmentTable[EQ_TANK].maxFuel = 50;
        gEquipmentTable[EQ_TANK].maxAmmo = 8;
        gEquipmentTable[EQ_RIFLES].maxAmmo = 6;
        gNumEquipment = EQ_COUNT;
        WriteMap();
        ASSERT_TRUE(LoadMapFile("test.map", 1));

        // Block 0: the opening, where the units on player 0's deploy hexes become the army.
        NewScenario("Opening", 41, 6);
        gScenario.hexes[5][5].bits |= SHEX_DEPLOY;
        gScenario.hexes[6][6].bits |= SHEX_DEPLOY;
        AddUnit(0, EQ_TANK, 5, 5);
        AddUnit(0, EQ_RIFLES, 6, 6);
        AddUnit(1, EQ_RIFLES, 20, 20);
        Save("one.scn");
        // Block 1: the army comes in on the deploy hex, where a stand-in stands.
        NewScenario("Breakout", 42, 3);
        gScenario.hexes[7][7].bits |= SHEX_DEPLOY;
        AddUnit(0, EQ_RIFLES, 7, 7);
        AddUnit(0, EQ_RIFLES, 9, 9);
        AddUnit(1, EQ_TANK, 20, 20);
        Save("two.scn");
        // Otherwise the units of two.scn would still be in memory and could pass for units loaded
        // by the campaign.
        ClearWorld();

        gCampaign.blockCount = 3;
        gCampaign.startPrestige = 900;
        CopyName(gCampaign.blocks[0].scenario, "one.scn");
        CopyName(gCampaign.blocks[1].scenario, "two.scn");
        CopyName(gCampaign.blocks[2].scenario, "two.scn");
        gCampaign.blocks[1].prestigeCap = 1000;
        for (int r = 0; r < kCampaignResults; ++r) {
            gCampaign.blocks[0].conditions[r].reward = 300;
            gCampaign.blocks[1].conditions[r].reward = 300;
        }
        // Results run from 0, the best, to 3, a loss. The long way is block 0 to 1 to 2, with
        // early ends: a loss in block 0 loses the campaign and a 0 in block 1 wins it.
        SetNext(0, 0, 0, 1);
        SetNext(0, 1, 0, 1);
        SetNext(0, 3, 0, kCampaignLost);
        SetNext(1, 0, 0, kCampaignWon);
        SetNext(1, 1, 0, 2);
        // Block 1 after a minor victory names no block: back to the opening.
        SetNext(2, 0, 0, kCampaignWon);
        SetString(STR_NAMES, 0, "Kessler");
        ASSERT_TRUE(SetCampaignFileName("war.cam"));
    }
    void TearDown() override { ResetGameState(); }
    void WriteMap() {
        // The file is the raw bytes of GameMap, so the struct is cleared first to keep unset
        // fields at zero. A map of 45 by 40 covers the farthest position used here, 30,30.
        GameMap m;
        std::memset(&m, 0, sizeof m);
        m.mapNumber = -1;
        m.width = 45;
        m.height = 40;
        WriteBytes(dir.file("scenario/test.map"),
                   std::string(reinterpret_cast<const char*>(&m), sizeof m));
    }
    static void NewScenario(const char* title, i16 year, i16 month) {
        // The old world goes first, or the units of the scenario before would be saved into this
        // one too.
        ClearWorld();
        SetDefaultScenario();
        CopyName(gScenario.mapName, "test.map");
        CopyName(gScenario.descName, "brief");
        gScenario.header.year = year;
        gScenario.header.month = month;
        SetString(STR_SCENARIO, 0, title);
        Players();
    }
    // Player 0 human (USA), player 1 the computer.
    static void Players() {
        SetPlayer(0, SIDE_ALLIED, 0);
        SetPlayer(1, SIDE_AXIS, 0);
        gPlayers[1].computer = 1;
    }
    void Save(const char* name) {
        char path[kPathSize];
        std::snprintf(path, sizeof path, "%s", dir.file(std::string("scenario/") + name).c_str());
        ASSERT_TRUE(SaveScenario(path, 0));
    }
    // A core unit is a used slot without UNIT_AUXILIARY. The pointers lead into gUnits, whose
    // slots can change when a scenario loads, so tests ask again after a branch.
    static std::vector<Unit*> Core(u8 player) {
        std::vector<Unit*> out;
        for (Unit& u : gUnits[player])
            if (u.state != UNIT_FREE && !(u.flags & UNIT_AUXILIARY)) out.push_back(&u);
        return out;
    }
    static int Used(u8 player) {
        int n = 0;
        for (const Unit& u : gUnits[player]) n += u.state != UNIT_FREE;
        return n;
    }
    // The selection screen's start: player 0 human, player 1 the computer.
    static void Start() {
        gPlayers[0].computer = 0;
        gPlayers[1].computer = 1;
        StartCampaign();
    }
    TempDir dir;
};

TEST_F(CampaignProgressTest, NewCampaignStartsFromAClearRecord) {
    // What an earlier campaign (or a loaded campaign game) left behind.
    std::memset(gCampaignProgress.played, 1, sizeof gCampaignProgress.played);
    std::memset(gCampaignProgress.result, 2, sizeof gCampaignProgress.result);
    std::memset(gCampaignProgress.awards, 7, sizeof gCampaignProgress.awards);
    std::memset(gCampaignProgress.blockText, 'x', sizeof gCampaignProgress.blockText);
    gCampaignProgress.newEquipmentChance = 40;
    gCampaignProgress.campaignFile[24] = 'z';  // a stored name without its end
    gCampaignIx = 2;
    gCampaignGame = 1;
    gDossiers[0].campaignResults[1] = 5;
    gDossiers[2].kills[0] = 9;
    gPrestige[0] = 5000;
    gPrestige[1] = 70;
    Players();
    // Flags of 0 make this a core unit as Core sees it, and x = 30 tells it from the opening's
    // units at 5,5 and 6,6.
    AddUnit(0, EQ_TANK, 30, 30).flags = 0;  // an old core unit

    Start();
    ASSERT_EQ(gCampaignGame, 1);
    EXPECT_EQ(gCampaignIx, 0);
    EXPECT_EQ(gCampaignResult, kNewCampaign);
    EXPECT_EQ(gPrevScenarioYear, 99);
    const CampaignProgress& p = gCampaignProgress;
    EXPECT_STREQ(p.campaignFile, "war.cam");
    EXPECT_EQ(p.campaignFile[24], '\0');
    for (int b = 0; b < kCampaignBlocks; ++b) {
        EXPECT_EQ(p.played[b], 0);
        EXPECT_EQ(p.result[b], 0);
        EXPECT_EQ(gDossiers[0].blockResults[b], 3);
    }
    for (const auto& unit : p.awards)
        for (u8 a : unit) EXPECT_EQ(a, 0);
    EXPECT_STREQ(p.blockText[0], "Opening");
    for (int b = 1; b < kCampaignBlocks; ++b) EXPECT_STREQ(p.blockText[b], "");
    // The unary plus hands EXPECT_EQ a copy instead of a reference to the field, and turns small
    // types into int so that a failure prints a number.
    EXPECT_EQ(+p.newEquipmentChance, 100);
    EXPECT_EQ(+gPrestige[0], 900);
    EXPECT_EQ(gPrestige[1], 0);
    EXPECT_EQ(+gDossiers[0].campaignResults[1], 0);
    EXPECT_EQ(+gDossiers[2].kills[0], 0u);
    EXPECT_STREQ(gDossiers[0].name, "Kessler");
    // The army is the opening's units on the deploy hexes, given by the campaign; the old
    // army is gone.
    const std::vector<Unit*> core = Core(0);
    ASSERT_EQ(core.size(), 2u);
    for (const Unit* u : core) {
        EXPECT_NE(+u->x, 30);
        EXPECT_TRUE(u->flags & UNIT_CAMPAIGN_GIVEN);
    }
}

TEST_F(CampaignProgressTest, CoreArmyIsRefreshedAndCarriedIntoTheNextScenario) {
    Start();
    ASSERT_EQ(gCampaignGame, 1);
    std::vector<Unit*> core = Core(0);
    ASSERT_EQ(core.size(), 2u);
    // Strength, fuel, ammo and entrenchment are all moved off their refreshed values, so each
    // check after the branch proves a change. The index finds the same slot again.
    Unit& tank = gUnits[0][core[0]->index];
    ASSERT_EQ(+tank.base, EQ_TANK);
    tank.strength = 4;
    tank.fuel = 3;
    tank.ammo = 1;
    tank.entrenchment = 3;
    tank.entrenchPoints = 5;
    Unit& rifles = gUnits[0][core[1]->index];
    rifles.ammo = 0;
    rifles.strength = 9;

    ASSERT_TRUE(CampaignBranch(0, 1));
    EXPECT_EQ(gCampaignIx, 1);
    EXPECT_EQ(gCampaignResult, 1);
    EXPECT_EQ(gCampaignProgress.played[0], 1);
    EXPECT_EQ(gCampaignProgress.result[0], 1);
    EXPECT_EQ(+gDossiers[0].campaignResults[1], 1);
    EXPECT_EQ(gDossiers[0].blockResults[0], 1);
    EXPECT_STREQ(gCampaignProgress.blockText[1], "Breakout");
    EXPECT_EQ(gPrevScenarioYear, 41);
    EXPECT_EQ(gPrevScenarioMonth, 6);
    EXPECT_EQ(gNextScenarioYear, 42);
    EXPECT_EQ(gNextScenarioMonth, 3);
    // The given army does not count against block 1's cap of 1000: 900 + 300 is cut to it.
    EXPECT_EQ(gPrestige[0], 1000);

    core = Core(0);
    ASSERT_EQ(core.size(), 2u);
    const Unit& t = gUnits[0][tank.index];
    EXPECT_EQ(+t.state, UNIT_IN_RESERVE);
    EXPECT_EQ(t.strength, t.fullStrength);
    EXPECT_EQ(t.fuel, 50);
    // Ammo is refilled to twice the record's maxAmmo: 2 * 8 = 16 here and 2 * 6 = 12 for the
    // rifles. Fuel goes to maxFuel itself, 50.
    EXPECT_EQ(t.ammo, 16);
    EXPECT_EQ(t.entrenchment, 0);
    EXPECT_EQ(t.entrenchPoints, 0);
    EXPECT_EQ(gUnits[0][rifles.index].ammo, 12);
    EXPECT_EQ(gUnits[0][rifles.index].strength, 10);
    // The stand-in on the deploy hex gave way to the army; the other unit is auxiliary.
    EXPECT_EQ(Used(0), 3);
}

TEST_F(CampaignProgressTest, WalkBackToTheFirstBlockKeepsTheArmy) {
    Start();
    ASSERT_TRUE(CampaignBranch(0, 0));
    ASSERT_EQ(gCampaignIx, 1);
    ASSERT_TRUE(CampaignBranch(1, 2));  // no next block: the opening again
    ASSERT_EQ(gCampaignIx, 0);
    EXPECT_EQ(gCampaignGame, 1);
    // The block number is 0 again, but the campaign is under way, so being at block 0 is not
    // enough to count as the first scenario.
    EXPECT_FALSE(IsFirstCampaignScenario());
    // The carried army is back, and the opening's units on the deploy hexes stay out.
    const std::vector<Unit*> core = Core(0);
    ASSERT_EQ(core.size(), 2u);
    for (const Unit* u : core) EXPECT_EQ(+u->state, UNIT_IN_RESERVE);
    // Adding the opening's tank and rifles would make 4, and keeping block 1's auxiliary would
    // make 3.
    EXPECT_EQ(Used(0), 2);
    EXPECT_EQ(gCampaignProgress.played[1], 1);
    EXPECT_EQ(gCampaignProgress.result[1], 2);
}

TEST_F(CampaignProgressTest, TwoCandidatesReplayTheBlock) {
    SetNext(0, 1, 1, 2);  // victory now names blocks 1 and 2
    Start();
    ASSERT_TRUE(CampaignBranch(0, 1));
    EXPECT_EQ(gCampaignIx, 0);
    EXPECT_EQ(Core(0).size(), 2u);
}

TEST_F(CampaignProgressTest, TheOpeningTextWaitsForAClickAndGoesOnOnce) {
    CopyName(gCampaign.blocks[0].openText, "open.txt");
    WriteBytes(dir.file("scenario/open.txt"), "The campaign begins.\n");
    // Zero serves as a marker: the step after the text sets the country, so this shows whether
    // that step has run.
    gNewEquipCountry = 0;
    Start();
    EXPECT_EQ(gGameMode, MODE_TEXT_BOX);
    EXPECT_STREQ(gTextBoxText, "The campaign begins.\n");
    EXPECT_EQ(gNewEquipCountry, 0);  // nothing goes on before the click
    EXPECT_TRUE(scanbuttons(platform::WM_LBUTTONUP, 320, 240));
    EXPECT_EQ(gGameMode, MODE_MAP);
    EXPECT_EQ(gNewEquipCountry, COUNTRY_USA);
    gNewEquipCountry = 0;
    scanbuttons(platform::WM_LBUTTONUP, 320, 240);  // a second click goes on no further
    EXPECT_EQ(gNewEquipCountry, 0);
}

TEST_F(CampaignProgressTest, BrilliantVictoryWithoutGrantShowsTheNewEquipmentBetweenTheDates) {
    Start();
    // Cleared so that the years checked below must come from the branch and not from Start. They
    // are the dates of one.scn and two.scn.
    gNewEquipFromYear = gNewEquipToYear = 0;
    ASSERT_TRUE(CampaignBranch(0, 0));
    EXPECT_EQ(gNewEquipCountry, COUNTRY_USA);
    EXPECT_EQ(gNewEquipFromYear, 41);
    EXPECT_EQ(gNewEquipFromMonth, 6);
    EXPECT_EQ(gNewEquipToYear, 42);
    EXPECT_EQ(gNewEquipToMonth, 3);
}

TEST_F(CampaignProgressTest, CampaignEndsWonOrLost) {
    struct Case {
        i16 firstResult, secondResult;
        i16 endIx;
        i32 mode;
        int scores;
    } cases[] = {
        {0, 0, kCampaignWon, 17, 1},  // block 1 won brilliantly ends the campaign as won
        {3, -1, kCampaignLost, 1, 0},  // the opening lost ends it as lost
    };
    for (const Case& c : cases) {
        Start();
        ASSERT_EQ(gCampaignGame, 1);
        // The counter runs on across the rows, so only the difference shows what this row added.
        const int before = gHighScoresAdded;
        const bool second = c.secondResult >= 0;
        // CampaignBranch returns true when it went on to another block and false when the campaign
        // ended. A secondResult of -1 means there is no second branch.
        EXPECT_EQ(CampaignBranch(0, c.firstResult), second);
        if (second) {
            EXPECT_FALSE(CampaignBranch(gCampaignIx, c.secondResult));
        }
        // After the end gCampaignIx holds kCampaignWon or kCampaignLost in place of a block
        // number. The call below passes that value on, and it must be refused rather than used as
        // an index.
        EXPECT_EQ(gCampaignIx, c.endIx);
        EXPECT_EQ(gGameMode, c.mode);
        EXPECT_EQ(gHighScoresAdded - before, c.scores);
        EXPECT_EQ(gCampaignGame, 0);
        // A branch from the ended campaign is refused.
        EXPECT_FALSE(CampaignBranch(gCampaignIx, 0));
        ClearWorld();
    }
}

TEST_F(CampaignProgressTest, MissingScenarioLeavesTheCampaignStopped) {
    CopyName(gCampaign.blocks[0].scenario, "gone.scn");
    LogCapture log;
    Start();
    EXPECT_EQ(gCampaignGame, 0);
    EXPECT_TRUE(log.has("failed to load campaign scenario"));
}

TEST_F(CampaignProgressTest, UnsoundCampaignIsNotStarted) {
    // The entry belongs to result 1 of block 0, which no branch has asked for yet, so the tables
    // have to be checked before the campaign begins.
    gCampaign.blocks[0].next[1][0][NEXT_TARGET] = 7;  // beyond the three blocks
    Start();
    EXPECT_EQ(gCampaignGame, 0);
}

}  // namespace
