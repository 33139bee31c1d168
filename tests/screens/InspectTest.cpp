// The inspect screen and the dossier on the headless display: stepping to the next unit,
// renaming a unit, the leader's records, the award rows, the medals and the commander renamed
// from a high-score view.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../ui/DisplayFixture.h"
#include "WorldFixture.h"
#include "platform/Window.h"
#include "screens/HighScore.h"
#include "screens/Inspect.h"
#include "screens/MainLoop.h"
#include "ui/Hotspot.h"
#include "ui/Modal.h"
#include "world/Campaign.h"
#include "world/Dossier.h"

namespace {

// Puts units and dossiers into the world's globals, enters the inspect or dossier mode, and reads
// the result from the hotspot records that the mode's setup fills in. gInspectUnitPtr names the
// unit shown and has to be set before the mode is entered; gSelectedHighScore does the same for
// the dossier. Text for a rename is queued as key presses first and is read when the rename
// function runs. Some tests call a setup function again after changing a flag, to see the records
// follow without entering the mode anew.
enum : u16 { RIFLES = 1, TANKS = 2 };

class InspectScreen : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        ASSERT_TRUE(platform::CreateMainWindow("Tolvar2", WndProc));
        gNumEquipment = 5;
        WorldTest::Equip(RIFLES, CLASS_INFANTRY, 0, 3, 3);
        WorldTest::Equip(TANKS, CLASS_TANK, 0, 6, 6);
        SetPlayer(0, SIDE_AXIS, 0);
        SetPlayer(1, SIDE_ALLIED, 0);
        // Country 8 is what the later checks of portraits and medals rest on, wherever a unit or a
        // dossier falls back to the player's own country.
        gScenario.players[0].country[0] = 8;
        gActivePlayer = 0;
        SetString(STR_EQUIPMENT, 0, "Rifles");
        gGameMode = MODE_ROSTER;
    }
    void TearDown() override {
        SetHotspotTable(nullptr);
        platform::ClearMessageQueue();
        std::memset(gHighScores, 0, sizeof gHighScores);
        gSelectedHighScore = kOwnDossier;
        // The pointer is global and would otherwise still name this test's unit when the next test
        // begins.
        gInspectUnitPtr = nullptr;
        DisplayTest::TearDown();
    }
    static Unit& Put(u8 player, u8 slot, u8 state, u32 flags = 0) {
        return *BuildUnit(player, slot, RIFLES, 3, 3, {.state = state, .flags = flags});
    }
    static void Inspect(Unit& u) {
        // Entering the mode sets up the records from gInspectUnitPtr, so the pointer comes first.
        gInspectUnitPtr = &u;
        SetGameMode(MODE_INSPECT, false);
    }
    // Clears the field, types the text and ends the field with Enter.
    static void Type(const char* text) {
        // A unit name holds 20 characters, so 25 backspaces empty the field whatever name it
        // opened with. Call this before the rename function, which then finds the keys waiting.
        for (int i = 0; i < 25; ++i) platform::InjectKeyDown(platform::VK_BACK, 0);
        for (const char* c = text; *c; ++c) platform::InjectChar(*c);
        platform::InjectKeyDown(platform::VK_RETURN, 0);
    }
    // Gives the slot of the unit shown, or -1 when there is none, so a lost pointer fails a
    // comparison instead of crashing the test.
    static i16 ShownUnitSlot() { return gInspectUnitPtr ? static_cast<i16>(gInspectUnitPtr->index) : -1; }
};

TEST_F(InspectScreen, NextUnitSkipsDeadAndWaitingUnitsAndWraps) {
    Unit& first = Put(0, 2, UNIT_ON_MAP);
    Put(0, 5, UNIT_FREE);
    Put(0, 7, UNIT_IN_RESERVE);                       // waiting, not a campaign grant
    Put(0, 9, UNIT_IN_RESERVE, UNIT_CAMPAIGN_GIVEN);  // a granted unit is shown
    Put(0, 40, UNIT_ON_MAP);
    Inspect(first);
    EXPECT_TRUE(InspectHotspots[INSPECT_NEXT_UNIT].flags & HS_ENABLED);
    std::vector<i16> shown;
    // From slot 2 the free slot 5 and the waiting unit in 7 are passed over, giving 9, then 40.
    // The search wraps to 2, and the fourth step reaches 9 again, so the cycle repeats.
    for (int i = 0; i < 4; ++i) {
        InspectNextUnit();
        shown.push_back(ShownUnitSlot());
    }
    EXPECT_EQ(shown, (std::vector<i16>{9, 40, 2, 9}));
}

TEST_F(InspectScreen, TheOnlyUnitStaysAndAnEnemyCannotBeSteppedOrRenamed) {
    Unit& only = Put(0, 4, UNIT_ON_MAP);
    Inspect(only);
    // The search comes round to the unit it started from and must keep it, not end with a null
    // pointer.
    InspectNextUnit();
    EXPECT_EQ(gInspectUnitPtr, &only);

    Unit& enemy = Put(1, 0, UNIT_ON_MAP);
    // A second enemy unit gives the step somewhere to go, so staying put shows that the owner, not
    // a lack of units, stops it.
    Put(1, 1, UNIT_ON_MAP);
    SetGameMode(MODE_ROSTER, false);
    Inspect(enemy);
    EXPECT_FALSE(InspectHotspots[INSPECT_NEXT_UNIT].flags & HS_ENABLED);
    InspectNextUnit();
    EXPECT_EQ(gInspectUnitPtr, &enemy);
    Type("Raiders");
    InspectRenameUnit();
    EXPECT_FALSE(enemy.flags & UNIT_CUSTOM_NAME);
    // A refused rename may leave the typed keys in the queue, where a later prompt would read
    // them.
    platform::ClearMessageQueue();
}

TEST_F(InspectScreen, RenamingGivesTheUnitANameOfItsOwnAndKeepsItsSlotAfterwards) {
    Unit& u = Put(0, 3, UNIT_ON_MAP);
    Inspect(u);
    Type("Iron Guard");
    InspectRenameUnit();
    ASSERT_TRUE(u.flags & UNIT_CUSTOM_NAME);
    EXPECT_STREQ(GetUnitName(&u), "Iron Guard");
    // Remembers the name slot, so that the second rename can be shown to overwrite it and not take
    // another one.
    const u16 slot = u.name;

    // An empty entry keeps the name; a second name reuses the slot, cut to 20 characters.
    Type("");
    InspectRenameUnit();
    EXPECT_STREQ(GetUnitName(&u), "Iron Guard");
    EXPECT_TRUE(StoreUnitName("The Twenty-First Panzer Division"));
    EXPECT_EQ(u16{u.name}, slot);
    // The cut falls inside a word: "The Twenty-First Pan" is what remains.
    EXPECT_EQ(std::string(GetUnitName(&u)), std::string("The Twenty-First Panzer Division").substr(0, 20));
    EXPECT_FALSE(StoreUnitName(""));
}

TEST_F(InspectScreen, TheLeaderRecordsFollowTheUnitsLeaderAndNation) {
    Unit& led = Put(0, 1, UNIT_ON_MAP);
    Unit& plain = Put(0, 2, UNIT_ON_MAP);
    gLeaders[0][0].flags = LEADER_IN_USE;
    // Leaders are counted from 1 in the unit, so 1 means gLeaders[0][0], the record marked in use
    // above.
    led.leader = 1;
    led.nation = 13;  // no portrait of its own: the owner's first country's
    Inspect(led);
    EXPECT_TRUE(InspectHotspots[INSPECT_LEADER].flags & HS_VISIBLE);
    EXPECT_TRUE(InspectHotspots[INSPECT_CLASS_ABILITY].flags & HS_VISIBLE);
    // Nation 13 has no portrait, so 171 comes from country 8, the owner's first.
    EXPECT_EQ(InspectHotspots[INSPECT_LEADER].shape, 171);
    InspectNextUnit();
    EXPECT_EQ(gInspectUnitPtr, &plain);
    EXPECT_FALSE(InspectHotspots[INSPECT_LEADER].flags & HS_VISIBLE);
    EXPECT_FALSE(InspectHotspots[INSPECT_SPECIAL_ABILITY].flags & HS_VISIBLE);
    // Only two units exist, so this second step wraps back to the one with the leader.
    InspectNextUnit();
    // Stepping on, a nation without a portrait hides it.
    EXPECT_EQ(gInspectUnitPtr, &led);
    EXPECT_FALSE(InspectHotspots[INSPECT_LEADER].flags & HS_VISIBLE);
    EXPECT_TRUE(InspectHotspots[INSPECT_CLASS_ABILITY].flags & HS_VISIBLE);
}

TEST_F(InspectScreen, AwardsOfOneBlockShareARowAndANewBlockStartsTheNext) {
    gCampaignGame = 1;
    Unit& u = Put(0, 6, UNIT_ON_MAP);
    u.level = 5;
    const u8 awards[5] = {3, 3, 0, 8, 3};  // blocks 2, 2, none, 7, 2
    // Awards are stored by unit slot: row 6 belongs to the unit put in slot 6.
    std::memcpy(gCampaignProgress.awards[6], awards, sizeof awards);
    Inspect(u);
    std::vector<i16> placed;
    for (i16 r = INSPECT_FIRST_AWARD; r < INSPECT_FIRST_AWARD + 25; ++r)
        if (InspectHotspots[r].flags & HS_VISIBLE)
            placed.push_back(static_cast<i16>(r - INSPECT_FIRST_AWARD));
    // The 25 records form five rows of five. The two awards of block 2 take 0 and 1, the empty one
    // takes no place, block 7 opens the row at 5, and block 2 opens another at 10 because only
    // neighbouring awards share a row.
    EXPECT_EQ(placed, (std::vector<i16>{0, 1, 5, 10}));
    EXPECT_EQ(InspectHotspots[INSPECT_FIRST_AWARD].textId, 2);
    EXPECT_EQ(InspectHotspots[INSPECT_FIRST_AWARD + 5].textId, 7);
    EXPECT_EQ(InspectHotspots[INSPECT_FIRST_AWARD].shape, 167);  // player 0 fights for the Axis

    // Only player 0's core units carry awards, and only in a campaign.
    u.flags |= UNIT_AUXILIARY;
    SetupInspectAwards();
    for (i16 r = INSPECT_FIRST_AWARD; r < INSPECT_FIRST_AWARD + 25; ++r)
        EXPECT_FALSE(InspectHotspots[r].flags & HS_VISIBLE);
    // The unit is made a core unit again first, so that the campaign flag alone accounts for the
    // hidden awards below.
    u.flags &= ~UNIT_AUXILIARY;
    gCampaignGame = 0;
    SetupInspectAwards();
    EXPECT_FALSE(InspectHotspots[INSPECT_FIRST_AWARD].flags & HS_VISIBLE);
}

// ---- Dossier -------------------------------------------------------------------------------

TEST(DossierMedals, TheShapeFollowsTheNationAndTheResult) {
    struct Case {
        u8 nation, result;
        i16 shape;
    };
    // Within a nation the shape number falls as the result rises: nation 10 has 157 for result 0
    // and 155 for result 2. Nations 8 and 13 fit one common set, with 161 for result 2 and 163 for
    // result 0.
    for (const Case& c : {Case{10, 0, 157}, Case{10, 2, 155}, Case{20, 1, 159}, Case{23, 0, 154},
                          Case{8, 2, 161}, Case{13, 0, 163}})
        EXPECT_EQ(MedalShape(c.nation, c.result), c.shape) << int(c.nation) << " " << int(c.result);
}

TEST_F(InspectScreen, ADossierShowsAtMostEighteenMedalsInBlockOrder) {
    gCampaignGame = 1;
    Dossier& d = gDossiers[0];
    // A result of 3 earns no medal, so the blocks not set by the next line stay without one.
    std::memset(d.blockResults, 3, sizeof d.blockResults);
    // Every second block gets a result of 0, 1 or 2 in turn. That makes 20 medals, two more than
    // the screen has room for.
    for (int b = 0; b < 20; ++b) d.blockResults[2 * b] = static_cast<u8>(b % 3);
    SetGameMode(MODE_DOSSIER, false);
    int shown = 0;
    for (i16 r = DOSSIER_FIRST_MEDAL; r < DOSSIER_FIRST_MEDAL + DOSSIER_MEDALS; ++r)
        shown += (DossierHotspots[r].flags & HS_VISIBLE) != 0;
    EXPECT_EQ(shown, 18);
    EXPECT_EQ(DossierHotspots[DOSSIER_FIRST_MEDAL].shape, MedalShape(8, 0));
    // The second medal comes from block 2, since block 1 has none: medals close up and leave no
    // gap for a block without one.
    EXPECT_EQ(DossierHotspots[DOSSIER_FIRST_MEDAL + 1].shape, MedalShape(8, 1));
    EXPECT_EQ(DossierHotspots[DOSSIER_PORTRAIT].shape, 149);

    // Outside a campaign no medal is shown.
    gCampaignGame = 0;
    // Runs the setup alone, which must hide the medals that the campaign view has just made
    // visible.
    SetupDossierButtons();
    for (i16 r = DOSSIER_FIRST_MEDAL; r < DOSSIER_FIRST_MEDAL + DOSSIER_MEDALS; ++r)
        EXPECT_FALSE(DossierHotspots[r].flags & HS_VISIBLE);
}

TEST_F(InspectScreen, RenamingFromAHighScoreViewRenamesThatEntryNotTheRunningCommander) {
    std::strcpy(gDossiers[0].name, "Running");
    gHighScores[1].used = 1;
    std::strcpy(gHighScores[1].dossier.name, "Old Guard");
    // Differs from the player's country 8, so the portrait tells whose dossier is on the screen:
    // 151 here, 149 for the running commander.
    gHighScores[1].dossier.nation = 23;
    gSelectedHighScore = 1;
    SetGameMode(MODE_DOSSIER, false);
    EXPECT_EQ(DossierHotspots[DOSSIER_PORTRAIT].shape, 151);
    EXPECT_STREQ(GetShownDossier()->name, "Old Guard");
    Type("Marshal");
    RenameCommander();
    EXPECT_STREQ(gHighScores[1].dossier.name, "Marshal");
    EXPECT_STREQ(gDossiers[0].name, "Running");

    // The mode is not entered again; changing the selection alone is enough to send the next
    // rename to the running commander.
    gSelectedHighScore = kOwnDossier;
    Type("Captain");
    RenameCommander();
    EXPECT_STREQ(gDossiers[0].name, "Captain");
    EXPECT_STREQ(gHighScores[1].dossier.name, "Marshal");
    // An empty entry keeps the name.
    Type("");
    RenameCommander();
    EXPECT_STREQ(gDossiers[0].name, "Captain");
}

}  // namespace
