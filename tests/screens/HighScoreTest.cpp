// The high scores: the campaign score, where a new score enters the table, the file "high.scr"
// and its checks on reading, the nation a commander gets from the names list, and renaming a
// commander from the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "platform/Window.h"
#include "screens/HighScore.h"
#include "screens/Inspect.h"
#include "screens/MainLoop.h"
#include "ui/DisplayFixture.h"
#include "ui/Hotspot.h"
#include "world/Campaign.h"
#include "world/DataFiles.h"
#include "world/Dossier.h"
#include "world/Scenario.h"
#include "world/Strings.h"
#include "world/Unit.h"

namespace {

// Runs the high-score code on shared globals: gDossiers[0] supplies the campaign results and the
// name, gHighScores is the table, and "high.scr" is its copy on disk. SetUp points gGameDir at a
// temporary folder before a test can save, and TearDown puts the old path back. Tests fill the
// globals, call the code that scores, inserts, loads or renames, and then compare the table with
// expected values or with the file's bytes. The last two tests also go through the game mode and
// gSelectedHighScore, which decides whose dossier is meant.
class HighScoreTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // Copies the whole buffer, so savedGameDir_ must be at least as large as gGameDir. This
        // has to come before the next line overwrites the path.
        std::memcpy(savedGameDir_, gGameDir, sizeof gGameDir);
        std::snprintf(gGameDir, sizeof gGameDir, "%s", folder_.folder().c_str());
        std::memset(gHighScores, 0, sizeof gHighScores);
    }
    void TearDown() override {
        std::memcpy(gGameDir, savedGameDir_, sizeof gGameDir);
        std::memset(gHighScores, 0, sizeof gHighScores);
        // 255 selects the running game's own dossier, so no later test starts on a row of the
        // table.
        gSelectedHighScore = 255;
        platform::ClearMessageQueue();
        DisplayTest::TearDown();
    }

    // The four counts must stand in this order, because they are copied as one block over
    // campaignResults.
    static void Results(i16 brilliant, i16 victory, i16 minor, i16 lost) {
        const i16 r[4] = {brilliant, victory, minor, lost};
        std::memcpy(gDossiers[0].campaignResults, r, sizeof r);
    }
    // A taken entry with a name and a score.
    static HighScoreEntry Entry(const char* name, i16 score, u8 nation = 10) {
        // Zeroing the entry first gives every field not set below a fixed value, which the byte
        // comparisons of table and file rely on.
        HighScoreEntry e{};
        e.used = 1;
        std::snprintf(e.dossier.name, sizeof e.dossier.name, "%s", name);
        e.dossier.nation = nation;
        e.score = score;
        return e;
    }
    // Takes the table as raw bytes, so one comparison covers all five entries, free ones included,
    // and can be held against the file directly.
    static std::string Table() {
        return std::string(reinterpret_cast<const char*>(gHighScores), sizeof gHighScores);
    }
    std::string File() const { return ReadBytes(folder_.file("high.scr")); }
    void WriteFile(const std::string& bytes) const { WriteBytes(folder_.file("high.scr"), bytes); }

    TempDir folder_;
    char savedGameDir_[kPathSize];
};

TEST_F(HighScoreTest, TheScoreIsTheAverageResultTimesAHundred) {
    struct Case {
        i16 brilliant, victory, minor, lost, score;
    };
    // The results weigh 3, 2, 1 and 0. For {3, 0, 1, 0} that is (9 + 1) / 4 = 2.5, so 250; for {2,
    // 0, 0, 1} it is 6 / 3 = 2, so 200. With no results at all the score is 0 and nothing is
    // divided by zero.
    const Case cases[] = {{0, 0, 0, 0, 0},   {2, 0, 0, 1, 200}, {3, 0, 0, 0, 300}, {0, 4, 0, 0, 200},
                          {1, 1, 1, 0, 200}, {3, 0, 1, 0, 250}, {0, 0, 0, 5, 0},   {1, 0, 0, 2, 100}};
    for (const Case& c : cases) {
        Results(c.brilliant, c.victory, c.minor, c.lost);
        EXPECT_EQ(ComputeCampaignScore(), c.score) << c.brilliant << c.victory << c.minor << c.lost;
    }
    // Both sides of each limit are tried: 175 is the last score of one text, 176 to 225 share the
    // next, and 226 starts the third.
    EXPECT_EQ(HighScoreRatingText(175), 352);
    EXPECT_EQ(HighScoreRatingText(176), 353);
    EXPECT_EQ(HighScoreRatingText(225), 353);
    EXPECT_EQ(HighScoreRatingText(226), 354);
}

TEST_F(HighScoreTest, ANewScoreGoesBelowTheEqualOnesAndPushesTheLastOut) {
    const i16 scores[5] = {280, 250, 200, 150, 100};
    // AddHighScore shifts the rows, so the table must be filled again before a case that expects
    // the original order.
    auto fill = [&] {
        for (int i = 0; i < 5; ++i) gHighScores[i] = Entry(("C" + std::to_string(i)).c_str(), scores[i]);
    };
    std::snprintf(gDossiers[0].name, sizeof gDossiers[0].name, "%s", "Newcomer");
    // The new entry takes its nation from player 0's first country, not from the dossier; the 23
    // is looked for in the table below.
    gScenario.players[0].country[0] = 23;

    // Equal to the third: fourth, the rest one down, the last gone.
    fill();
    Results(1, 0, 1, 0);  // 400 / 2 = 200, the third's score
    AddHighScore();
    EXPECT_STREQ(gHighScores[2].dossier.name, "C2");
    EXPECT_STREQ(gHighScores[3].dossier.name, "Newcomer");
    EXPECT_EQ(V(gHighScores[3].score), 200);
    EXPECT_EQ(gHighScores[3].dossier.nation, 23);
    EXPECT_STREQ(gHighScores[4].dossier.name, "C3");
    EXPECT_EQ(File(), Table());

    // Best of all: first, the old first to fifth one down, the old fifth gone.
    fill();
    Results(1, 0, 0, 0);
    AddHighScore();
    EXPECT_STREQ(gHighScores[0].dossier.name, "Newcomer");
    // Each old score sits one row lower, so row 4 now holds 150 and the old 100 is gone.
    for (int i = 1; i < 5; ++i) EXPECT_EQ(V(gHighScores[i].score), scores[i - 1]) << i;

    // Equal to all five: nothing changes and nothing is written.
    for (int i = 0; i < 5; ++i) gHighScores[i] = Entry("Same", 200);
    const std::string before = Table();
    // The cases above have already written the file. It is removed here so that its absence
    // afterwards proves that nothing was saved.
    std::remove(folder_.file("high.scr").c_str());
    // One victory gives 200, and a place below five equal scores would be a sixth row, which the
    // table does not have.
    Results(0, 1, 0, 0);
    AddHighScore();
    EXPECT_EQ(Table(), before);
    EXPECT_FALSE(std::filesystem::exists(folder_.file("high.scr")));

    // An empty table takes it first; the rest stay free.
    std::memset(gHighScores, 0, sizeof gHighScores);
    // A single lost scenario scores 0, the same as the score field of a free entry. The used byte
    // therefore has to decide that the row is free.
    Results(0, 0, 0, 1);
    AddHighScore();
    EXPECT_EQ(gHighScores[0].used, 1);
    EXPECT_EQ(V(gHighScores[0].score), 0);
    EXPECT_EQ(gHighScores[1].used, 0);
}

TEST_F(HighScoreTest, TheFileRoundTripsAndABadOneLeavesTheTable) {
    gHighScores[0] = Entry("Anna Held", 280, 8);
    gHighScores[1] = Entry("Boris Ivanov", 190, 20);
    ASSERT_TRUE(SaveHighScores());
    const std::string saved = File();
    // Five entries of 217 bytes make 1085; the offsets used to damage the file below depend on
    // that entry size.
    ASSERT_EQ(saved.size(), 1085u);
    EXPECT_EQ(saved, Table());
    std::memset(gHighScores, 0, sizeof gHighScores);
    ASSERT_TRUE(LoadHighScores());
    EXPECT_EQ(Table(), saved);

    // A name that runs to the end of its field is cut to end in NUL.
    std::string unended = saved;
    // The name begins at byte 1, after the used byte. Filling the whole field leaves no NUL in it,
    // and loading must still succeed with one character less.
    std::memset(&unended[1], 'x', kDossierNameSize);
    WriteFile(unended);
    ASSERT_TRUE(LoadHighScores());
    EXPECT_EQ(std::strlen(gHighScores[0].dossier.name), size_t(kDossierNameSize - 1));

    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string badUsed = saved, freeFirst = saved, unordered = saved;
    // Byte 217 is the first byte of the second entry, its used byte.
    badUsed[217] = 7;
    freeFirst[0] = 0;
    // Exchanges the first two entries, so 190 comes before 280 while both stay valid in
    // themselves.
    std::swap_ranges(unordered.begin(), unordered.begin() + 217, unordered.begin() + 217);
    const Case cases[] = {
        {"a short file", saved.substr(0, 500)},
        {"an empty file", ""},
        {"a longer file", saved + "x"},
        {"a used byte that is neither 0 nor 1", badUsed},
        {"a taken entry after a free one", freeFirst},
        {"scores out of order", unordered},
    };
    // This entry exists only in memory and in none of the files, so a load that copied data before
    // refusing the file would wipe it out and be noticed.
    gHighScores[4] = Entry("Kept", 5);
    const std::string before = Table();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(c.bytes);
        EXPECT_FALSE(LoadHighScores());
        EXPECT_EQ(Table(), before);
    }
    // A missing file must fail in the same way and leave the table as it was.
    std::remove(folder_.file("high.scr").c_str());
    EXPECT_FALSE(LoadHighScores());
    EXPECT_EQ(Table(), before);
}

TEST_F(HighScoreTest, ACommanderOfNoCampaignNationTakesTheNationOfItsName) {
    // The position in the names list decides the nation: here 50 leads to 8, 150 to 20, 250 to 23
    // and 300 to 10.
    SetString(STR_NAMES, 50, "Hans Adler");
    SetString(STR_NAMES, 150, "Pavel Orlov");
    SetString(STR_NAMES, 250, "Giles Hart");
    SetString(STR_NAMES, 300, "Ray Boone");
    struct Case {
        const char* name;
        u8 nation, repaired;
    };
    // Letter case does not matter in the match. Nation 5 is replaced like 0, while a name that is
    // not in the list leaves the nation at 0.
    const Case cases[] = {
        {"hans adler", 0, 8}, {"PAVEL ORLOV", 0, 20}, {"Giles Hart", 5, 23},
        {"Ray Boone", 0, 10}, {"Nobody", 0, 0},       {"Pavel Orlov", 10, 10},  // a campaign nation stays
    };
    // The table has five rows, so the sixth case follows separately. The scores fall from 100 to
    // 96 because loading refuses a table out of order.
    for (int i = 0; i < 5; ++i)
        gHighScores[i] = Entry(cases[i].name, static_cast<i16>(100 - i), cases[i].nation);
    ASSERT_TRUE(SaveHighScores());
    ASSERT_TRUE(LoadHighScores());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(gHighScores[i].dossier.nation, cases[i].repaired) << cases[i].name;
    // By its name this commander would become 20, so a result of 10 shows that the repair leaves a
    // campaign nation alone.
    gHighScores[0] = Entry(cases[5].name, 100, cases[5].nation);
    ASSERT_TRUE(SaveHighScores());
    ASSERT_TRUE(LoadHighScores());
    EXPECT_EQ(gHighScores[0].dossier.nation, cases[5].repaired);
    // The file keeps what it held.
    EXPECT_EQ(File()[1 + 52], char(10));
}

TEST_F(HighScoreTest, RenamingFromTheTableRenamesTheEntryShown) {
    ASSERT_TRUE(platform::CreateMainWindow("Tolvar2", WndProc));
    gHighScores[0] = Entry("First", 300);
    gHighScores[1] = Entry("Second", 200);
    std::snprintf(gDossiers[0].name, sizeof gDossiers[0].name, "%s", "Playing Now");
    gActivePlayer = 0;
    gGameMode = MODE_DOSSIER;
    gSelectedHighScore = 1;
    // The keys are queued before the call, because RenameCommander reads its text from the message
    // queue and the test has no chance to type while it runs.
    for (const char* p = "Renamed"; *p; ++p) platform::InjectChar(*p);
    platform::InjectKeyDown(platform::VK_RETURN, 0);
    RenameCommander();
    EXPECT_STREQ(gHighScores[1].dossier.name, "Renamed");
    EXPECT_STREQ(gHighScores[0].dossier.name, "First");
    EXPECT_STREQ(gDossiers[0].name, "Playing Now");
    EXPECT_EQ(File(), Table());

    // The running game's own dossier takes the name there.
    gSelectedHighScore = 255;
    for (const char* p = "Major Own"; *p; ++p) platform::InjectChar(*p);
    platform::InjectKeyDown(platform::VK_RETURN, 0);
    RenameCommander();
    EXPECT_STREQ(gDossiers[0].name, "Major Own");
    EXPECT_STREQ(gHighScores[1].dossier.name, "Renamed");

    // A free entry takes no name.
    EXPECT_FALSE(RenameHighScoreCommander(3, "Ghost"));
    EXPECT_EQ(gHighScores[3].dossier.name[0], '\0');
}

TEST_F(HighScoreTest, TheScreenGreysTheRowsOfFreeEntries) {
    gHighScores[0] = Entry("First", 300);
    gHighScores[1] = Entry("Second", 200);
    gGameMode = MODE_START;
    SetGameMode(MODE_HIGH_SCORES, true);
    // Each row has two buttons, at i and 5 + i, and both must follow the used byte of entry i.
    for (i16 i = 0; i < 5; ++i) {
        EXPECT_EQ((gHighScoreButtons[i].flags & HS_ENABLED) != 0, i < 2) << i;
        EXPECT_EQ((gHighScoreButtons[5 + i].flags & HS_ENABLED) != 0, i < 2) << i;
    }
    // The click handler takes its row from gActiveButton, so 1 opens the second entry.
    gActiveButton = 1;
    HighScoreDossierClick();
    EXPECT_EQ(gGameMode, MODE_DOSSIER);
    EXPECT_EQ(gSelectedHighScore, 1);
    // Viewing an entry turns the campaign flag on although no campaign is running; Escape from the
    // table has to turn it off again, as checked at the end.
    EXPECT_EQ(gCampaignGame, 1);
    SetGameMode(MODE_HIGH_SCORES, false);
    // Keys act on a human player's turn.
    gActivePlayer = 0;
    gPlayers[0].present = 1;
    gPlayers[0].computer = 0;
    HandleAcceleratorCommand(CMD_ESCAPE);
    EXPECT_EQ(gGameMode, MODE_START);
    EXPECT_EQ(gCampaignGame, 0);
}

}  // namespace
