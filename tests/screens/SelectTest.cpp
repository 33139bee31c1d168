// The scenario and campaign selection screens on the demo data: what the lists hold, sides
// and handicaps, starting a scenario or a campaign (and what a failed start leaves), and the
// campaign scan over a folder of good and bad campaign files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "DemoScreenFixture.h"
#include "net/Mplay.h"
#include "net/Replay.h"
#include "platform/Keys.h"
#include "screens/Select.h"
#include "world/Campaign.h"
#include "world/Dossier.h"
#include "world/Scenario.h"
#include "world/Unit.h"

namespace {

// Records of the two screens that the tests press.
enum : i16 {
    S_ROW0 = 0,
    S_UP0 = 9,
    S_DOWN0 = 10,
    S_COMPUTER0 = 12,
    S_HUMAN0 = 13,
    S_UP1 = 15,
    S_DOWN1 = 16,
    S_COMPUTER1 = 18,
    S_HUMAN1 = 19,
    S_START = 21,
    S_LIST_DOWN = 23,
    S_DESC_DOWN = 27,
};
enum : i16 { C_ROW0 = 0, C_NUMBER = 9, C_UP = 10, C_START = 13, C_DESC_DOWN = 19 };

constexpr size_t kDescriptionField = 31844;  // the description name in a compiled campaign

class SelectTest : public DemoScreens {
protected:
    void TearDown() override {
        FreeCampaignList();
        DemoScreens::TearDown();
    }
    static void Enter(i32 mode) {
        gGameMode = MODE_START;
        SetGameMode(mode, false);
    }
    static i16 IndexOf(const char* file) {
        for (i16 i = 0; i < gNumScenarios; ++i)
            if (gScenarioList[i].fileName && std::strcmp(gScenarioList[i].fileName, file) == 0) return i;
        return -1;
    }
    // Selects a list entry by its row, scrolling it into view first.
    static void SelectEntry(i16 index) {
        ASSERT_GE(index, 0);
        gScenarioListTop = index;
        Click(static_cast<i16>(S_ROW0));
        ASSERT_EQ(gSelectedScenario, index);
    }
    // A copy of a demo scenario in the user-scenario folder, with its strings file under the
    // copy's name; edit changes the scenario image first.
    template <typename Edit>
    void UserScenario(const std::string& name, Edit edit, size_t keep = std::string::npos) {
        std::string image = ReadBytes(DemoScenario("intro.scn"));
        ASSERT_GT(image.size(), sizeof(ScenarioState));
        image[offsetof(ScenarioState, userScenario)] = 1;
        edit(image);
        WriteBytes(UserPath(name + ".scn"), image.substr(0, keep));
        WriteBytes(UserPath(name + ".txt"), name + " title\r\n" + ReadBytes(DemoScenario("intro.txt")));
    }
};

TEST_F(SelectTest, HandicapsMoveInStepsOfTwentyFiveBetweenFiftyAndThreeHundred) {
    const struct {
        i32 from, up, down;
    } cases[] = {{100, 125, 75}, {60, 85, 50}, {290, 300, 265}, {300, 300, 275}, {50, 75, 50}};
    for (const auto& c : cases) {
        EXPECT_EQ(RaiseHandicap(c.from), c.up) << c.from;
        EXPECT_EQ(LowerHandicap(c.from), c.down) << c.from;
    }
    // Each side's buttons act on that side alone.
    Enter(MODE_SCENARIO_SELECT);
    Click(S_UP1);
    Click(S_DOWN0);
    Click(S_DOWN0);
    EXPECT_EQ(gHandicap[0], 50);
    EXPECT_EQ(gHandicap[1], 125);
    for (int i = 0; i < 12; ++i) Click(S_UP0);
    EXPECT_EQ(gHandicap[0], 300);

    // The campaign's handicap is player 0's: by its arrows and typed into its number.
    Enter(MODE_CAMPAIGN_SELECT);
    EXPECT_EQ(gHandicap[0], 100);
    Click(C_UP);
    EXPECT_EQ(gHandicap[0], 125);
    const struct {
        const char* typed;
        u32 end;
        i32 result;
    } typed[] = {{"25", platform::VK_RETURN, 50},
                 {"250", platform::VK_RETURN, 250},
                 {"999", platform::VK_RETURN, 300},
                 {"75", platform::VK_ESCAPE, 300}};
    for (const auto& t : typed) {
        for (int i = 0; i < 4; ++i) Key(platform::VK_BACK);
        Type(t.typed);
        Key(t.end);
        Click(C_NUMBER);
        EXPECT_EQ(gHandicap[0], t.result) << t.typed;
        EXPECT_EQ(gGameMode, MODE_CAMPAIGN_SELECT);
    }
}

TEST_F(SelectTest, TheScenarioListsAndTheSides) {
    UserScenario("mine", [](std::string&) {});
    UserScenario("hidden", [](std::string& s) { s[offsetof(ScenarioState, header.dontShow)] = 1; });

    // A new game lists the two-player scenarios of both folders, hidden ones left out.
    Enter(MODE_SCENARIO_SELECT);
    EXPECT_GE(IndexOf("intro.scn"), 0);
    EXPECT_GE(IndexOf("mine.scn"), 0);
    EXPECT_LT(IndexOf("hidden.scn"), 0);
    EXPECT_EQ(ScenarioHotspots[S_START].textId, 156);
    EXPECT_EQ(gSideComputer[0], 0);
    EXPECT_EQ(gSideComputer[1], 1);
    EXPECT_TRUE(ScenarioHotspots[S_HUMAN0].flags & HS_CHECKED);
    EXPECT_TRUE(ScenarioHotspots[S_COMPUTER1].flags & HS_CHECKED);
    EXPECT_TRUE(ScenarioHotspots[S_COMPUTER0].flags & HS_ENABLED);
    Click(S_COMPUTER0);
    EXPECT_EQ(gSideComputer[0], 1);
    EXPECT_TRUE(ScenarioHotspots[S_COMPUTER0].flags & HS_CHECKED);
    EXPECT_FALSE(ScenarioHotspots[S_HUMAN0].flags & HS_CHECKED);

    // Fewer entries than rows: scrolling down keeps the top.
    ASSERT_LT(gNumScenarios, 8);
    Click(S_LIST_DOWN);
    EXPECT_EQ(gScenarioListTop, 0);

    // Back from an entry field everything stays.
    SelectEntry(IndexOf("mine.scn"));
    gHandicap[1] = 200;
    gPrevGameMode = MODE_ENTRY_FIELD;
    EnterScenarioSelectScreen();
    EXPECT_EQ(gSelectedScenario, IndexOf("mine.scn"));
    EXPECT_EQ(gHandicap[1], 200);
    EXPECT_EQ(gSideComputer[0], 1);

    // The editor lists every scenario of the user folder alone.
    Enter(MODE_EDITOR_SCENARIO_SELECT);
    EXPECT_EQ(gNumScenarios, 2);
    EXPECT_GE(IndexOf("hidden.scn"), 0);
    EXPECT_EQ(ScenarioHotspots[S_START].textId, 434);
    EXPECT_EQ(gSelectedScenario, -1);
    EXPECT_EQ(gHandicap[1], 100);

    // An e-mail game has two human sides, and nothing changes them.
    gEmailGame = 1;
    Enter(MODE_SCENARIO_SELECT);
    EXPECT_EQ(gSideComputer[1], 0);
    for (i16 r : {S_COMPUTER0, S_HUMAN0, S_COMPUTER1, S_HUMAN1})
        EXPECT_FALSE(ScenarioHotspots[r].flags & HS_ENABLED);
    Click(S_COMPUTER1);
    EXPECT_EQ(gSideComputer[1], 0);
}

TEST_F(SelectTest, TheDescriptionScrollsOnlyWithASelectionAndKeepsItsLineAcrossScenarios) {
    // Descriptions long enough to scroll.
    std::string longText;
    for (int i = 0; i < 30; ++i) longText += "Line " + std::to_string(i) + " of a long briefing.\r\n";
    for (const char* name : {"long1", "long2"}) {
        UserScenario(name, [&](std::string& s) {
            std::memset(&s[offsetof(ScenarioState, descName)], 0, kScenarioNameSize);
            std::memcpy(&s[offsetof(ScenarioState, descName)], name, std::strlen(name));
        });
        WriteBytes(UserPath(std::string(name) + ".ply"), longText);
    }
    Enter(MODE_EDITOR_SCENARIO_SELECT);
    gDescTopLine = 0;
    Click(S_DESC_DOWN);
    EXPECT_EQ(gDescTopLine, 0);
    SelectEntry(0);
    for (int i = 0; i < 3; ++i) Click(S_DESC_DOWN);
    EXPECT_EQ(gDescTopLine, 3);
    gScenarioListTop = 0;
    Click(S_ROW0 + 1);
    EXPECT_EQ(gSelectedScenario, 1);
    EXPECT_EQ(gDescTopLine, 3);
    for (int i = 0; i < 40; ++i) Click(S_DESC_DOWN);
    EXPECT_EQ(gDescTopLine, gDescLineCount - 8);
}

TEST_F(SelectTest, StartingAScenarioSetsUpItsPlayers) {
    Enter(MODE_SCENARIO_SELECT);
    EXPECT_FALSE(StartSelectedScenario());  // nothing selected
    const struct {
        const char* what;
        bool side0Computer, side1Computer;
        i8 local;
    } cases[] = {
        {"one human", false, true, 0},
        {"two humans", false, false, -1},
        {"a human second", true, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Enter(MODE_START);
        Enter(MODE_SCENARIO_SELECT);
        gHandicap[0] = 150;
        Click(c.side0Computer ? S_COMPUTER0 : S_HUMAN0);
        Click(c.side1Computer ? S_COMPUTER1 : S_HUMAN1);
        SelectEntry(IndexOf("intro.scn"));
        ASSERT_TRUE(StartSelectedScenario());
        EXPECT_EQ(gNumScenarios, 0);  // the list goes with the screen
        EXPECT_EQ(gLocalPlayer, c.local);
        EXPECT_TRUE(gPlayers[0].present);
        EXPECT_TRUE(gPlayers[1].present);
        EXPECT_FALSE(gPlayers[2].present);
        EXPECT_EQ(gPlayers[0].computer, c.side0Computer);
        EXPECT_EQ(gPlayers[1].computer, c.side1Computer);
        EXPECT_EQ(V(gPlayers[0].side), gScenario.players[0].side);
        // Humans get a commander's name; the computer's dossier stays empty.
        EXPECT_EQ(gDossiers[0].name[0] != '\0', !c.side0Computer);
        EXPECT_EQ(gDossiers[1].name[0] != '\0', !c.side1Computer);
        EXPECT_EQ(gHandicap[0], 150);
        EXPECT_TRUE(gReplayRecording);
        EXPECT_EQ(gTurn, 1);
    }
}

TEST_F(SelectTest, TheEditorTakesTheScenarioWithItsDescription) {
    UserScenario("mine", [](std::string& s) {
        std::memset(&s[offsetof(ScenarioState, descName)], 0, kScenarioNameSize);
        std::memcpy(&s[offsetof(ScenarioState, descName)], "mine", 4);
    });
    WriteBytes(UserPath("mine.ply"), "A short briefing.");
    gScenarioSettingsMode = 1;
    Enter(MODE_EDITOR_SCENARIO_SELECT);
    SelectEntry(IndexOf("mine.scn"));
    ASSERT_TRUE(StartSelectedScenario());
    EXPECT_STREQ(gScenarioDescription, "A short briefing.");
    EXPECT_EQ(gGameMode, MODE_SCENARIO_SETTINGS);
    EXPECT_FALSE(gReplayRecording);
}

TEST_F(SelectTest, AFailedStartRebuildsTheListItWasBuiltWith) {
    // In the editor's list a hidden scenario shows; one that cannot be loaded fails to start.
    UserScenario(
        "broken", [](std::string&) {}, kScenarioHeadSize + 100);
    UserScenario("hidden", [](std::string& s) { s[offsetof(ScenarioState, header.dontShow)] = 1; });
    gScenarioSettingsMode = 1;
    Enter(MODE_EDITOR_SCENARIO_SELECT);
    ASSERT_EQ(gNumScenarios, 2);
    const i16 broken = IndexOf("broken.scn");
    SelectEntry(broken);
    EXPECT_FALSE(StartSelectedScenario());
    EXPECT_EQ(gGameMode, MODE_EDITOR_SCENARIO_SELECT);
    EXPECT_EQ(gNumScenarios, 2);
    EXPECT_GE(IndexOf("hidden.scn"), 0);
    EXPECT_EQ(gSelectedScenario, broken);
    EXPECT_EQ(IndexOf("broken.scn"), broken);
}

TEST_F(SelectTest, StartingTheDemoCampaignShowsItsFirstScenario) {
    Enter(MODE_CAMPAIGN_SELECT);
    ASSERT_EQ(gCampaignCount, 1);
    EXPECT_TRUE(CampaignHotspots[C_ROW0].flags & HS_ENABLED);
    for (i16 row = 1; row < 8; ++row) {
        EXPECT_FALSE(CampaignHotspots[row].flags & (HS_ENABLED | HS_VISIBLE)) << row;
    }
    Click(C_START);  // nothing selected: nothing starts
    EXPECT_EQ(gGameMode, MODE_CAMPAIGN_SELECT);
    EXPECT_FALSE(gCampaignGame);

    // A campaign's description starts at its first line whatever was shown before.
    gDescTopLine = 4;
    Click(C_ROW0);
    EXPECT_EQ(gSelectedCampaign, 0);
    EXPECT_EQ(gDescTopLine, 0);
    EXPECT_TRUE(CampaignHotspots[C_ROW0].flags & HS_CHECKED);

    Click(C_START);
    EXPECT_TRUE(gCampaignGame);
    EXPECT_STREQ(gCampaignProgress.campaignFile, "liberty.cam");
    EXPECT_EQ(gCampaignCount, 0);
    EXPECT_EQ(gLocalPlayer, 0);
    EXPECT_FALSE(gPlayers[0].computer);
    EXPECT_TRUE(gPlayers[1].computer);
    // The first block's scenario is loaded and its opening text is up.
    EXPECT_EQ(gCampaignIx, 0);
    EXPECT_STREQ(gCampaign.blocks[0].scenario, "intro.scn");
    EXPECT_EQ(gGameMode, MODE_TEXT_BOX);
    EXPECT_NE(gDossiers[0].name[0], '\0');
}

TEST_F(SelectTest, ACampaignThatCannotBeLoadedIsNotStarted) {
    TempDir scen;
    const std::string cam = ReadBytes(DemoScenario("liberty.cam"));
    WriteBytes(scen.file("liberty.cam"), cam);
    WriteBytes(scen.file("libdesc.txt"), "Liberty\r\nThe description.");
    std::snprintf(gScenarioDir, sizeof gScenarioDir, "%s", scen.folder().c_str());
    Enter(MODE_CAMPAIGN_SELECT);
    ASSERT_EQ(gCampaignCount, 1);
    Click(C_ROW0);
    // The file goes bad between the listing and the start.
    WriteBytes(scen.file("liberty.cam"), cam.substr(0, 100));
    EXPECT_FALSE(StartSelectedCampaign());
    EXPECT_EQ(gGameMode, MODE_CAMPAIGN_SELECT);
    EXPECT_FALSE(gCampaignGame);
    EXPECT_EQ(gCampaignCount, 1);

    // A campaign whose first scenario is missing: the screen lists its campaigns again.
    WriteBytes(scen.file("liberty.cam"), cam);
    EXPECT_FALSE(StartSelectedCampaign());
    EXPECT_EQ(gGameMode, MODE_CAMPAIGN_SELECT);
    EXPECT_FALSE(gCampaignGame);
    EXPECT_EQ(gCampaignCount, 1);
    EXPECT_EQ(gSelectedCampaign, -1);
}

class CampaignScanTest : public SelectTest {
protected:
    void SetUp() override {
        SelectTest::SetUp();
        std::snprintf(gScenarioDir, sizeof gScenarioDir, "%s", scen.folder().c_str());
        cam = ReadBytes(DemoScenario("liberty.cam"));
        ASSERT_EQ(cam.size(), sizeof(CompiledCampaign));
    }
    // A compiled campaign naming its description file.
    void Campaign(const std::string& file, const std::string& description) {
        std::string image = cam;
        std::memset(&image[kDescriptionField], 0, kCampaignNameSize);
        std::memcpy(&image[kDescriptionField], description.data(), description.size());
        WriteBytes(scen.file(file), image);
    }
    TempDir scen;
    std::string cam;
};

TEST_F(CampaignScanTest, TheListHoldsTheCampaignsThatLoadWithTheirTexts) {
    Campaign("Beta.cam", "beta.txt");
    WriteBytes(scen.file("beta.txt"), "Beta title\r\nBeta's story.");
    Campaign("alpha.cam", "alpha.txt");
    WriteBytes(scen.file("alpha.txt"), "Alpha title\r\nAlpha's story.");
    WriteBytes(scen.file("broken.cam"), "cam");
    Campaign("nodesc.cam", "missing.txt");
    Campaign("empty.cam", "");
    Campaign("a_name_too_long_to_keep.cam", "alpha.txt");
    LogCapture log;
    Enter(MODE_CAMPAIGN_SELECT);
    ASSERT_EQ(gCampaignCount, 2);
    EXPECT_STREQ(gCampaignList[0].fileName, "alpha.cam");
    EXPECT_STREQ(gCampaignList[0].title, "Alpha title");
    EXPECT_NE(std::string(gCampaignList[0].description).find("Alpha's story."), std::string::npos);
    EXPECT_STREQ(gCampaignList[1].fileName, "Beta.cam");
    EXPECT_TRUE(log.has("empty.cam names no usable description"));
    EXPECT_TRUE(log.has("a_name_too_long_to_keep.cam cannot be listed"));
    for (i16 row = 0; row < 8; ++row) {
        EXPECT_EQ((CampaignHotspots[row].flags & HS_ENABLED) != 0, row < 2) << row;
        EXPECT_EQ((CampaignHotspots[row].flags & HS_VISIBLE) != 0, row < 2) << row;
    }
    Click(C_ROW0 + 1);
    EXPECT_EQ(gSelectedCampaign, 1);
}

TEST_F(CampaignScanTest, MoreCampaignsThanTheListHoldsAreLeftOutWithADiagnostic) {
    WriteBytes(scen.file("alpha.txt"), "Alpha title\r\nAlpha's story.");
    for (int i = 0; i <= kMaxCampaigns; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "c%03d.cam", i);
        Campaign(name, "alpha.txt");
    }
    LogCapture log;
    Enter(MODE_CAMPAIGN_SELECT);
    EXPECT_EQ(gCampaignCount, kMaxCampaigns);
    EXPECT_TRUE(log.has("1 campaign files are left out"));
    EXPECT_TRUE(log.has("No *.cam files") == false);
    // The arrows bring every entry into the rows.
    for (int i = 0; i < kMaxCampaigns; ++i) CampaignListScrollDown();
    EXPECT_EQ(gCampaignListTop, kMaxCampaigns - 8);
    Click(C_ROW0 + 7);
    EXPECT_EQ(gSelectedCampaign, kMaxCampaigns - 1);
}

TEST_F(CampaignScanTest, AnEmptyFolderLeavesEveryRowHidden) {
    LogCapture log;
    Enter(MODE_CAMPAIGN_SELECT);
    EXPECT_EQ(gCampaignCount, 0);
    EXPECT_TRUE(log.has("No *.cam files in current directory!"));
    EXPECT_FALSE(StartSelectedCampaign());
}

}  // namespace
