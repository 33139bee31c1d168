// The load/save screen and the game menu on the demo data: what each kind lists, double
// clicks on the virtual clock, every way a save is named, described, written, refused or
// abandoned (a failing write keeps the old file), loads of games and of the editor's
// scenarios, the quick save, and the game menu's choices.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "DemoScreenFixture.h"
#include "HotspotTableCheck.h"
#include "MessageTap.h"
#include "net/Mplay.h"
#include "platform/Keys.h"
#include "screens/LoadSave.h"
#include "screens/Select.h"
#include "ui/Effects.h"
#include "world/Campaign.h"
#include "world/Gamefile.h"
#include "world/Scenario.h"
#include "world/Unit.h"

namespace {

enum : i16 { ROW0 = 0, LIST_UP = 5, LIST_DOWN = 6, OK = 14, CANCEL = 15 };
enum : i16 { M_QUIT = 0, M_LOAD = 1, M_SAVE = 2, M_EXIT = 3, M_OK = 4, M_BACK = 5 };

class LoadSaveTest : public DemoScreens {
protected:
    void SetUp() override {
        DemoScreens::SetUp();
        gGameMessageTap = TapMessage;
        gSent.clear();
    }
    void TearDown() override {
        gGameMessageTap = nullptr;
        FreeSaveList();
        DemoScreens::TearDown();
    }
    // The demo's first scenario under way, one human against the computer.
    void StartDemoGame() {
        gGameMode = MODE_START;
        SetGameMode(MODE_SCENARIO_SELECT, false);
        for (i16 i = 0; i < gNumScenarios; ++i)
            if (std::strcmp(gScenarioList[i].fileName, "intro.scn") == 0) gSelectedScenario = i;
        ASSERT_TRUE(StartSelectedScenario());
        gGameMode = MODE_MAP;
        gPrevGameMode = MODE_START;
    }
    // The screen opened from the map, as the command bar opens it.
    static void Open(i32 mode) {
        gLoadSaveReturnMode = MODE_MAP;
        gGameMode = MODE_MAP;
        SetGameMode(mode, false);
        ASSERT_EQ(gHotspotTable, LoadSaveHotspots);
    }
    static std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (i16 i = 0; i < gSaveListCount; ++i) out.push_back(gSaveList[i].name ? gSaveList[i].name : "");
        return out;
    }
    // The row showing a listed name, -1 when it is not shown.
    static i16 RowOf(const std::string& name) {
        for (i16 n = 0; n < kSaveRows; ++n)
            if (gSaveListTop + n < gSaveListCount && name == gSaveList[gSaveListTop + n].name) return n;
        return -1;
    }
    // Text for the name prompt: the initial text cleared, the new name typed, Enter.
    static void Name(const std::string& name) {
        for (int i = 0; i < 24; ++i) Key(platform::VK_BACK);
        Type(name);
        Key(platform::VK_RETURN);
    }
    static void Describe(const std::string& text) {
        for (int i = 0; i < 210; ++i) Key(platform::VK_BACK);
        Type(text);
        Key(platform::VK_RETURN);
    }
    // Saves through the new-save row with the name and description typed; the confirmation
    // is clicked away.
    void SaveNew(const std::string& name, const std::string& description) {
        Open(MODE_SAVE);
        Name(name);
        Describe(description);
        QueueClick(320, 240);
        Click(ROW0);
        ASSERT_EQ(gGameMode, MODE_MAP);
    }
    std::string Described(const std::string& file) {
        char* text = ReadSaveDescription(SavePath(file).c_str());
        const std::string out = text ? text : "(none)";
        std::free(text);
        return out;
    }
};

TEST_F(LoadSaveTest, EachKindListsItsOwnFilesInNameOrder) {
    for (const char* f : {"b.sav", "A.csv", "c.SAV", "d.eml", "e.txt"}) WriteBytes(SavePath(f), "x");
    std::filesystem::create_directories(SavePath("folder.sav"));
    const struct {
        const char* what;
        i32 mode;
        u8 email, campaign, editor;
        std::vector<std::string> names;
    } cases[] = {
        {"loading", MODE_LOAD, 0, 0, 0, {"A.csv", "b.sav", "c.SAV", "folder.sav"}},
        {"loading an e-mail game", MODE_LOAD, 1, 0, 0, {"d.eml"}},
        {"saving a scenario game", MODE_SAVE, 0, 0, 0, {"New saved game", "b.sav", "c.SAV", "folder.sav"}},
        {"saving a campaign game", MODE_SAVE, 0, 1, 0, {"New saved game", "A.csv"}},
        {"saving an e-mail game", MODE_SAVE, 1, 0, 0, {"New saved game", "d.eml"}},
        {"the scenario editor", MODE_SAVE, 0, 0, 1, {"New saved game"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gEmailGame = c.email;
        gCampaignGame = c.campaign;
        gScenarioSettingsMode = c.editor;
        Open(c.mode);
        EXPECT_EQ(Names(), c.names);
        EXPECT_EQ(gSaveMode, c.mode == MODE_SAVE);
        EXPECT_EQ(gSaveSelection, -1);
        EXPECT_FALSE(LoadSaveHotspots[OK].flags & HS_ENABLED);
        for (i16 n = 0; n < kSaveRows; ++n)
            EXPECT_EQ((LoadSaveHotspots[n].flags & HS_ENABLED) != 0, n < static_cast<i16>(c.names.size()))
                << n;
    }
}

TEST_F(LoadSaveTest, TheListHoldsFiveHundredEntries) {
    for (int i = 0; i < 501; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "f%03d.sav", i);
        WriteBytes(SavePath(name), "");
    }
    Open(MODE_SAVE);
    EXPECT_EQ(gSaveListCount, 500);
    EXPECT_TRUE(gSaveList[0].isNewSlot);
    Open(MODE_LOAD);
    EXPECT_EQ(gSaveListCount, 500);
    // The arrows scroll and let the selection go; the top stops with the last row filled.
    Click(ROW0 + 2);
    EXPECT_EQ(gSaveSelection, 2);
    Click(LIST_DOWN);
    EXPECT_EQ(gSaveListTop, 1);
    EXPECT_EQ(gSaveSelection, -1);
    EXPECT_FALSE(LoadSaveHotspots[OK].flags & HS_ENABLED);
    Click(LIST_UP);
    Click(LIST_UP);
    EXPECT_EQ(gSaveListTop, 0);
    for (int i = 0; i < 600; ++i) SaveListScrollDown();
    EXPECT_EQ(gSaveListTop, 495);
}

TEST_F(LoadSaveTest, TwoQuickClicksOnOneRowLoadIt) {
    StartDemoGame();
    const i16 turn = gTurn;
    ASSERT_TRUE(QuickSave());
    ASSERT_TRUE(SaveGameFile(SavePath("other.sav").c_str(), 0, 0, 1));
    const struct {
        const char* what;
        i16 second;  // the row of the second click
        u32 gap;
        bool loads;
    } cases[] = {
        {"twice within 500 ms", 1, 499, true},
        {"500 ms apart", 1, 500, false},
        {"on another row", 0, 100, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gTurn = 9;
        Open(MODE_LOAD);
        ASSERT_EQ(Names(), (std::vector<std::string>{"other.sav", "quicksave.sav"}));
        Click(ROW0 + 1);
        EXPECT_EQ(gSaveSelection, 1);
        EXPECT_TRUE(LoadSaveHotspots[OK].flags & HS_ENABLED);
        EXPECT_EQ(gGameMode, MODE_LOAD);
        platform::AdvanceVirtualClock(c.gap);
        Click(ROW0 + c.second);
        EXPECT_EQ(gGameMode, c.loads ? MODE_MAP : MODE_LOAD);
        EXPECT_EQ(gTurn, c.loads ? turn : 9);
        platform::AdvanceVirtualClock(1000);
    }
    // OK loads the selection at once.
    Click(ROW0);
    Click(OK);
    EXPECT_EQ(gGameMode, MODE_MAP);
    EXPECT_EQ(gTurn, turn);
}

TEST_F(LoadSaveTest, ANewSaveIsNamedAndDescribed) {
    StartDemoGame();
    SaveNew("first", "Before the river");
    EXPECT_EQ(Described("first.sav"), "Before the river");
    // The confirmation has gone and the map is entered afresh.
    EXPECT_EQ(gHotspotTable == LoadSaveHotspots, false);

    // A name takes 20 letters, digits and '_' at most.
    SaveNew("a long-name, typed on", "");
    EXPECT_TRUE(std::filesystem::exists(SavePath("alongnametypedon.sav")));
    SaveNew("abcdefghij_klmnopqrstuvwxyz", "");
    EXPECT_TRUE(std::filesystem::exists(SavePath("abcdefghij_klmnopqrs.sav")));
    EXPECT_EQ(Described("abcdefghij_klmnopqrs.sav"), "");
}

TEST_F(LoadSaveTest, WaysOfSavingOverAnExistingFile) {
    StartDemoGame();
    SaveNew("first", "Before the river");
    const std::string before = ReadBytes(SavePath("first.sav"));

    // An empty name writes nothing; the row stays selected, so that a second click on it
    // writes over the file without a prompt, with its description.
    Open(MODE_SAVE);
    Name("");
    Click(RowOf("first.sav"));
    EXPECT_EQ(gGameMode, MODE_SAVE);
    EXPECT_EQ(gSaveSelection, 1);
    EXPECT_EQ(ReadBytes(SavePath("first.sav")), before);
    gTurn = 5;
    QueueClick(320, 240);
    Click(RowOf("first.sav"));
    EXPECT_EQ(gGameMode, MODE_MAP);
    EXPECT_NE(ReadBytes(SavePath("first.sav")), before);
    EXPECT_EQ(Described("first.sav"), "Before the river");

    // A new name for an existing file: the new file, and the old one goes.
    Open(MODE_SAVE);
    Name("renamed");
    Describe("After the river");
    QueueClick(320, 240);
    Click(RowOf("first.sav"));
    EXPECT_EQ(gGameMode, MODE_MAP);
    EXPECT_FALSE(std::filesystem::exists(SavePath("first.sav")));
    EXPECT_EQ(Described("renamed.sav"), "After the river");

    // The same name in other letters is the same file: it is written again, not lost.
    Open(MODE_SAVE);
    Name("RENAMED");
    Key(platform::VK_RETURN);  // the description as it was
    QueueClick(320, 240);
    Click(RowOf("renamed.sav"));
    EXPECT_EQ(gGameMode, MODE_MAP);
    Open(MODE_LOAD);
    EXPECT_EQ(Names(), std::vector<std::string>{"renamed.sav"});
    EXPECT_EQ(Described("renamed.sav"), "After the river");
}

TEST_F(LoadSaveTest, AFailingWriteKeepsTheOldFileAndTheScreen) {
    StartDemoGame();
    SaveNew("first", "Before the river");
    const std::string before = ReadBytes(SavePath("first.sav"));
    // Nothing can be written beside the save: its temporary is taken by a folder.
    std::filesystem::create_directories(SavePath("first.sav.tmp~"));
    gTurn = 7;
    for (const char* how : {"rewritten under its name", "written over without a prompt"}) {
        SCOPED_TRACE(how);
        Open(MODE_SAVE);
        if (std::string(how) == "rewritten under its name") {
            Name("first");
            Describe("Changed");
            Click(RowOf("first.sav"));
        } else {
            Name("");
            Click(RowOf("first.sav"));
            Click(RowOf("first.sav"));
        }
        EXPECT_EQ(gGameMode, MODE_SAVE);
        EXPECT_EQ(ReadBytes(SavePath("first.sav")), before);
        EXPECT_TRUE(LoadSaveHotspots[OK].flags & HS_ENABLED);
        EXPECT_TRUE(LoadSaveHotspots[CANCEL].flags & HS_ENABLED);
        EXPECT_EQ(gDescriptionPrompt, 0);
    }
    // A failed write under a new name keeps the file it was to replace.
    std::filesystem::create_directories(SavePath("other.sav.tmp~"));
    Open(MODE_SAVE);
    Name("other");
    Describe("");
    Click(RowOf("first.sav"));
    EXPECT_EQ(ReadBytes(SavePath("first.sav")), before);
    EXPECT_FALSE(std::filesystem::exists(SavePath("other.sav")));
}

TEST_F(LoadSaveTest, AbandonedPromptsWriteNothing) {
    StartDemoGame();
    const struct {
        const char* what;
        void (*input)();
        i32 mode;  // where the screen is afterwards
    } cases[] = {
        {"Escape in the name", [] { Key(platform::VK_ESCAPE); }, MODE_SAVE},
        {"Escape in the description",
         [] {
             Name("kept");
             Key(platform::VK_ESCAPE);
         },
         MODE_SAVE},
        {"a click on another row ends the name",
         [] {
             Type("kept");
             QueueClick(300, 103 + 23 + 10);
         },
         MODE_SAVE},
        {"Cancel in the name", [] { QueueClick(210, 388); }, MODE_MAP},
        {"Cancel in the description",
         [] {
             Name("kept");
             QueueClick(210, 388);
         },
         MODE_MAP},
    };
    WriteBytes(SavePath("x.sav"), "x");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open(MODE_SAVE);
        c.input();
        Click(ROW0);
        EXPECT_EQ(gGameMode, c.mode);
        EXPECT_FALSE(std::filesystem::exists(SavePath("kept.sav")));
        if (c.mode == MODE_SAVE) {
            EXPECT_EQ(gSaveSelection, -1);
            EXPECT_EQ(gDescriptionPrompt, 0);
        }
        platform::ClearMessageQueue();
    }
    // A click on the row being named writes at once, without a description.
    Open(MODE_SAVE);
    gSaveDescription[0] = '\0';
    Type("quick");
    QueueClick(300, 103 + 10);
    QueueClick(320, 240);
    Click(ROW0);
    EXPECT_EQ(gGameMode, MODE_MAP);
    EXPECT_EQ(Described("quick.sav"), "");
}

TEST_F(LoadSaveTest, RelistingKeepsTheTypedDescription) {
    StartDemoGame();
    SaveNew("first", "Before the river");
    Open(MODE_SAVE);
    std::snprintf(gSaveDescription, sizeof gSaveDescription, "%s", "Typed, not yet written");
    // Back from a text box the list is read again, descriptions and all.
    gPrevGameMode = MODE_TEXT_BOX;
    EnterLoadSaveScreen();
    EXPECT_STREQ(gSaveDescription, "Typed, not yet written");
    ASSERT_EQ(gSaveListCount, 2);
    EXPECT_STREQ(gSaveList[1].description, "Before the river");
}

TEST_F(LoadSaveTest, TheScenarioEditorSavesAndLoadsItsScenarios) {
    ASSERT_TRUE(LoadScenario(DemoScenario("intro.scn").c_str(), SCENARIO_FRESH_ARMIES, SCENARIO_LOAD_MAP));
    gScenarioSettingsMode = 1;
    Open(MODE_SAVE);
    Name("myscen");
    QueueClick(320, 240);
    Click(ROW0);
    EXPECT_EQ(gGameMode, MODE_HEX_DATA_EDITOR);
    EXPECT_TRUE(std::filesystem::exists(UserPath("myscen.scn")));
    EXPECT_STREQ(gScenario.descName, "myscen");
    EXPECT_EQ(gScenario.userScenario, 1);

    // Loading lists the user-scenario folder and reads the file from there.
    std::memset(&gScenario.header, 0, sizeof gScenario.header);
    Open(MODE_LOAD);
    ASSERT_EQ(Names(), std::vector<std::string>{"myscen.scn"});
    Click(ROW0);
    Click(OK);
    EXPECT_EQ(gGameMode, MODE_HEX_DATA_EDITOR);
    EXPECT_EQ(gScenario.header.titleString, 0);
    EXPECT_NE(gScenario.header.year, 0);
    // Cancel goes back to the editor whatever opened the screen.
    Open(MODE_LOAD);
    Click(CANCEL);
    EXPECT_EQ(gGameMode, MODE_HEX_DATA_EDITOR);
}

TEST_F(LoadSaveTest, QuickSaveWritesUnderTheFixedNameOfTheKind) {
    StartDemoGame();
    ASSERT_TRUE(QuickSave());
    EXPECT_TRUE(std::filesystem::exists(SavePath("quicksave.sav")));
    gCampaignGame = 1;
    ASSERT_TRUE(QuickSave());
    EXPECT_TRUE(std::filesystem::exists(SavePath("quickcamp.csv")));
    EXPECT_TRUE(LoadGameFile(SavePath("quicksave.sav").c_str(), 0, 1));
    EXPECT_FALSE(gCampaignGame);
}

TEST_F(LoadSaveTest, TheGameMenu) {
    const struct {
        const char* what;
        u8 multiplayer, email;
        bool load, save;
    } kinds[] = {
        {"a game at one machine", 0, 0, true, true},
        {"an e-mail game", 0, 1, true, false},
        {"a network game", 1, 0, false, false},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.what);
        gMultiplayer = k.multiplayer;
        gEmailGame = k.email;
        gGameMode = MODE_MAP;
        SetGameMode(MODE_GAME_MENU, false);
        EXPECT_EQ((GameMenuHotspots[M_LOAD].flags & HS_ENABLED) != 0, k.load);
        EXPECT_EQ((GameMenuHotspots[M_SAVE].flags & HS_ENABLED) != 0, k.save);
        EXPECT_TRUE(GameMenuHotspots[M_QUIT].flags & HS_ENABLED);
        EXPECT_FALSE(GameMenuHotspots[M_OK].flags & HS_ENABLED);
    }
    gMultiplayer = 0;
    gEmailGame = 0;

    // A choice is carried out by OK, or by a second click on it within 500 ms.
    gLoadSaveReturnMode = MODE_MAP;
    gGameMode = MODE_MAP;
    SetGameMode(MODE_GAME_MENU, false);
    Click(M_SAVE);
    EXPECT_TRUE(GameMenuHotspots[M_SAVE].flags & HS_CHECKED);
    EXPECT_TRUE(GameMenuHotspots[M_OK].flags & HS_ENABLED);
    Click(M_OK);
    EXPECT_EQ(gGameMode, MODE_SAVE);
    EXPECT_EQ(gSaveCancelMode, MODE_MAP);

    gGameMode = MODE_MAP;
    SetGameMode(MODE_GAME_MENU, false);
    platform::AdvanceVirtualClock(1000);
    Click(M_LOAD);
    platform::AdvanceVirtualClock(500);
    Click(M_LOAD);
    EXPECT_EQ(gGameMode, MODE_GAME_MENU);
    platform::AdvanceVirtualClock(100);
    Click(M_LOAD);
    EXPECT_EQ(gGameMode, MODE_LOAD);

    // Back returns to the screen that opened the menu.
    gGameMode = MODE_MAP;
    SetGameMode(MODE_GAME_MENU, false);
    gLoadSaveReturnMode = MODE_ROSTER;
    Click(M_BACK);
    EXPECT_EQ(gGameMode, MODE_ROSTER);

    // Ending the program asks first; No stays.
    gGameMode = MODE_MAP;
    SetGameMode(MODE_GAME_MENU, false);
    Click(M_EXIT);
    QueueClick(468, 123);  // No
    Click(M_OK);
    EXPECT_EQ(gGameMode, MODE_GAME_MENU);

    // Quitting to the start screen tells the others only in a network game.
    for (u8 multiplayer : {0, 1}) {
        gSent.clear();
        platform::AdvanceVirtualClock(1000);
        gMultiplayer = multiplayer;
        gLocalPlayer = 1;
        gGameMode = MODE_MAP;
        SetGameMode(MODE_GAME_MENU, false);
        Click(M_QUIT);
        Click(M_OK);
        EXPECT_EQ(gGameMode, MODE_START);
        EXPECT_EQ(CountSent(MSG_PLAYER_QUIT), multiplayer) << int(multiplayer);
    }
}

}  // namespace

namespace {

TEST(ScreenTables, TheSelectionLoadSaveAndGameMenuTablesAreWellFormed) {
    struct Table {
        const char* name;
        HotspotRecord* records;
        int count;
    };
    const Table tables[] = {{"scenario selection", ScenarioHotspots, 31},
                            {"campaign selection", CampaignHotspots, 23},
                            {"load/save", LoadSaveHotspots, 16},
                            {"game menu", GameMenuHotspots, 6}};
    for (const Table& t : tables) {
        SCOPED_TRACE(t.name);
        ExpectWellFormedHotspotTable(t.records, t.count, [&](const HotspotRecord& r) {
            return !(r.flags & HS_FIRE_ON_PRESS) || r.click || t.records == LoadSaveHotspots;
        });
    }
}

}  // namespace

namespace {

TEST_F(LoadSaveTest, AnEmailTurnIsSavedForTheNextPlayerWhoLoadsItWithAPassword) {
    gEmailGame = 1;
    StartDemoGame();
    ASSERT_FALSE(gPlayers[1].computer);  // both sides are human in an e-mail game
    // The first player has played: the turn file is saved and the start screen follows.
    gPlayers[gActivePlayer].done = 1;
    gLoadSaveReturnMode = MODE_MAP;
    gGameMode = MODE_MAP;
    SetGameMode(MODE_SAVE, false);
    EXPECT_EQ(gSaveFileType, 3);
    Name("turn1");
    Describe("");
    QueueClick(320, 240);
    Click(ROW0);
    EXPECT_EQ(gGameMode, MODE_START);
    ASSERT_TRUE(std::filesystem::exists(SavePath("turn1.eml")));

    // The second player loads it from the start screen's e-mail panel and gives a password.
    gEmailGame = 1;
    gLoadSaveReturnMode = MODE_START;
    SetGameMode(MODE_LOAD, false);
    ASSERT_EQ(Names(), std::vector<std::string>{"turn1.eml"});
    Type("secret");
    Key(platform::VK_RETURN);
    Click(ROW0);
    Click(OK);
    EXPECT_TRUE(gEmailGame);
    EXPECT_EQ(gActivePlayer, 1);
    bool set = false;
    for (char c : gEmailPasswords[1]) set = set || c != 0;
    EXPECT_TRUE(set);
}

}  // namespace
