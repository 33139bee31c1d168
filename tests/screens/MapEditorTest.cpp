// The map editor and the map picker on the demo data, driven through the window procedure as
// the mouse and the keys drive them: terrain and road brushes with round trips through the map
// file, leaving the editor (never losing changes without a question), the keys and messages
// its window procedure passes on, and the picker over a folder of map files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "DemoScreenFixture.h"
#include "HotspotTableCheck.h"
#include "editors/Editmap.h"
#include "platform/Keys.h"
#include "platform/MessageBox.h"
#include "ui/DialogDriver.h"
#include "ui/FileDialog.h"
#include "screens/MainLoop.h"
#include "ui/Cursor.h"
#include "ui/Hex.h"
#include "ui/Shade.h"
#include "world/Hex.h"
#include "world/Loadmap.h"
#include "world/Scenario.h"

namespace fs = std::filesystem;

namespace {

// The question box's Yes and No.
constexpr int kYesX = 430, kNoX = 468, kAnswerY = 123;

std::string MapBytes(const GameMap& m) { return std::string(reinterpret_cast<const char*>(&m), sizeof m); }

int32_t Send(u32 msg, int x, int y, u32 wParam = 0) {
    return WndProc(msg, wParam,
                   static_cast<int32_t>((static_cast<u32>(y) << 16) | (static_cast<u32>(x) & 0xFFFF)));
}
void KeyMsg(u32 vk, bool down = true) { WndProc(down ? platform::WM_KEYDOWN : platform::WM_KEYUP, vk, 0); }
void Command(u32 command) { WndProc(platform::WM_COMMAND, command | (1u << 16), 0); }

class MapEditorTest : public DemoScreens {
protected:
    void SetUp() override {
        DemoScreens::SetUp();
        ASSERT_TRUE(LoadMapFile("meadow.map", 1));
        gCurrentTerrain = 0;
        gRoadMode = 0;
        gTerrainLabels = 0;
        gPrevRoadX = gPrevRoadY = 0xFFFF;
        gScrollX = gScrollY = 0;
        gGameMode = MODE_EDIT_MENU;
        EnterTerrainMode();
        ASSERT_EQ(gGameMode, MODE_MAP_EDITOR);
    }
    void TearDown() override {
        FreeMapFileList();
        DemoScreens::TearDown();
    }
    // The screen point of a hex's centre.
    static void HexPoint(i16 x, i16 y, int* sx, int* sy) {
        u16 px = 0, py = 0;
        HexToPixel(x, y, &px, &py);
        *sx = px - gScrollX + gViewRect.x1;
        *sy = py - gScrollY + gViewRect.y1;
    }
    static void MoveTo(i16 x, i16 y) {
        int sx = 0, sy = 0;
        HexPoint(x, y, &sx, &sy);
        EXPECT_TRUE(sx >= gViewRect.x1 && sx <= gViewRect.x2 && sy >= gViewRect.y1 && sy <= gViewRect.y2)
            << x << "," << y << " is out of the view";
        Send(platform::WM_MOUSEMOVE, sx, sy);
    }
    // Presses on the first hex, drags over the others and lets go on the last.
    static void Drag(std::initializer_list<std::pair<i16, i16>> hexes) {
        bool first = true;
        for (auto [x, y] : hexes) {
            MoveTo(x, y);
            if (first) Send(platform::WM_LBUTTONDOWN, gMouseX, gMouseY);
            first = false;
        }
        Send(platform::WM_LBUTTONUP, gMouseX, gMouseY);
    }
    static void Press(i16 record) {
        const HotspotRecord& r = MapEditorHotspots[record];
        Send(platform::WM_MOUSEMOVE, (r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2);
        Send(platform::WM_LBUTTONDOWN, gMouseX, gMouseY);
        Send(platform::WM_LBUTTONUP, gMouseX, gMouseY);
    }
    static u8 Roads(i16 x, i16 y) { return gGameMap.hexes[y][x].roads; }
    static u16 Terrain(i16 x, i16 y) { return gGameMap.hexes[y][x].terrain; }
};

TEST_F(MapEditorTest, TablesAreWellFormedAndNoButtonTakesARightClick) {
    ExpectWellFormedHotspotTable(MapEditorHotspots, MAPED_COUNT,
                                 [](const HotspotRecord& r) { return r.rightClick == nullptr; });
    // The picker's catch-all covers exactly the screen.
    ExpectWellFormedHotspotTable(LoadMapHotspots, LMAP_COUNT, [](const HotspotRecord& r) {
        return r.x1 >= 0 && r.y2 <= 480 && (r.flags & HS_CUSTOM_DRAW ? r.customDraw != nullptr : true);
    });
    EXPECT_EQ(LoadMapHotspots[LMAP_SCREEN].y2, 480);

    // A right click on every button of the column changes nothing and ends nothing.
    const std::string before = MapBytes(gGameMap);
    for (i16 b = MAPED_TERRAIN; b <= MAPED_EXIT; ++b) {
        const HotspotRecord& r = MapEditorHotspots[b];
        Send(platform::WM_MOUSEMOVE, r.x1 + 5, r.y1 + 5);
        Send(platform::WM_RBUTTONDOWN, gMouseX, gMouseY);
        Send(platform::WM_RBUTTONUP, gMouseX, gMouseY);
        EXPECT_EQ(gGameMode, MODE_MAP_EDITOR) << b;
    }
    EXPECT_EQ(MapBytes(gGameMap), before);
}

TEST_F(MapEditorTest, TerrainBrushPaintsThePressedAndDraggedHexesAndSurvivesSaveAndLoad) {
    gCurrentTerrain = TERRAIN_FOREST;
    DrawTerrainHighlights();
    ASSERT_NE(Terrain(3, 4), TERRAIN_FOREST);
    Drag({{3, 4}, {4, 4}, {5, 5}});
    for (auto [x, y] : {std::pair<i16, i16>{3, 4}, {4, 4}, {5, 5}}) {
        EXPECT_EQ(Terrain(x, y), TERRAIN_FOREST) << x << "," << y;
        EXPECT_EQ(gHexShade[y][x], 1) << "painted hexes show in normal colours";
    }
    // Moving without the button paints nothing; the hex line follows the pointer.
    const u16 untouched = Terrain(8, 2);
    MoveTo(8, 2);
    EXPECT_EQ(Terrain(8, 2), untouched);
    EXPECT_TRUE(MapHasUnsavedChanges());
    Shot("mapedit-terrain");

    // Saved, painted over, loaded back: the file's map returns byte for byte, and saving it
    // again writes the same bytes.
    const std::string first = UserPath("painted.map"), second = UserPath("again.map");
    ASSERT_TRUE(SaveMapFileAs(first.c_str()));
    MarkMapSaved();
    EXPECT_FALSE(MapHasUnsavedChanges());
    EXPECT_EQ(ReadBytes(first), MapBytes(gGameMap));
    Drag({{6, 6}});
    ASSERT_TRUE(LoadMapFile(first.c_str(), 0));
    EXPECT_EQ(Terrain(3, 4), TERRAIN_FOREST);
    EXPECT_NE(Terrain(6, 6), TERRAIN_FOREST);
    ASSERT_TRUE(SaveMapFileAs(second.c_str()));
    EXPECT_EQ(ReadBytes(second), ReadBytes(first));

    // Fill gives every hex of the map the terrain, and nothing outside it.
    gCurrentTerrain = TERRAIN_SAND;
    Press(MAPED_FILL);
    for (i16 y = 0; y < kMapRows; ++y)
        for (i16 x = 0; x < kMapColumns; ++x)
            if (OnMap(x, y)) {
                ASSERT_EQ(Terrain(x, y), TERRAIN_SAND) << x << "," << y;
            }
}

TEST_F(MapEditorTest, RoadBrushLinksNeighboursOnlyAndShiftCutsTheRoad) {
    Press(MAPED_CLEAR_ROADS);
    for (i16 y = 0; y < MapHeight(); ++y)
        for (i16 x = 0; x < MapWidth(); ++x) ASSERT_EQ(Roads(x, y), 0);
    Press(MAPED_ROAD_MODE);
    ASSERT_EQ(gRoadMode, 1);
    EXPECT_TRUE(MapEditorHotspots[MAPED_ROAD_MODE].flags & HS_CHECKED);

    // (2,4) -> (3,4): column 2 is even, so (3,4) is its south-east neighbour; (3,4) -> (3,5)
    // south; the jump to (6,5) links nothing.
    Drag({{2, 4}, {3, 4}, {3, 5}, {6, 5}});
    EXPECT_EQ(Roads(2, 4), 1u << DIR_SE);
    EXPECT_EQ(Roads(3, 4), (1u << DIR_NW) | (1u << DIR_S));
    EXPECT_EQ(Roads(3, 5), 1u << DIR_N);
    EXPECT_EQ(Roads(6, 5), 0);
    // A new press beside the last hex of the drag links to it: (7,5) is (6,5)'s neighbour.
    Drag({{7, 5}});
    EXPECT_EQ(Roads(6, 5), 1u << DIR_SE);
    EXPECT_EQ(Roads(7, 5), 1u << DIR_NW);
    Shot("mapedit-roads");

    // Saved and loaded, the roads come back exactly.
    const std::string path = UserPath("roads.map");
    ASSERT_TRUE(SaveMapFileAs(path.c_str()));
    const std::string saved = ReadBytes(path);
    Drag({{7, 6}});
    ASSERT_TRUE(LoadMapFile(path.c_str(), 0));
    EXPECT_EQ(MapBytes(gGameMap), saved);

    // Shift-drag back along the road cuts both hexes' links; over hexes without roads it
    // changes nothing.
    gPrevRoadX = gPrevRoadY = 0xFFFF;
    KeyMsg(platform::VK_SHIFT);
    EXPECT_EQ(gShiftDown, 1);
    Drag({{3, 5}, {3, 4}, {10, 2}, {10, 3}});
    KeyMsg(platform::VK_SHIFT, false);
    EXPECT_EQ(gShiftDown, 0);
    EXPECT_EQ(Roads(3, 4), 1u << DIR_NW);
    EXPECT_EQ(Roads(3, 5), 0);
    EXPECT_EQ(Roads(2, 4), 1u << DIR_SE);
    EXPECT_EQ(Roads(10, 2), 0);
    EXPECT_EQ(Roads(10, 3), 0);

    // Back to terrain painting: the picture is built again, without the road lines.
    Press(MAPED_ROAD_MODE);
    EXPECT_EQ(gRoadMode, 0);
}

TEST_F(MapEditorTest, LabelsNameEveryHexAndComeOffAgain) {
    gCurrentTerrain = TERRAIN_CLEAR;
    Press(MAPED_LABELS);
    EXPECT_EQ(gTerrainLabels, 1);
    EXPECT_TRUE(MapEditorHotspots[MAPED_LABELS].flags & HS_CHECKED);
    // Painting with the names on writes the new name alone on the hex (the picture is built
    // again) and lights it.
    gCurrentTerrain = TERRAIN_HILL;
    Drag({{4, 3}, {5, 3}});
    EXPECT_EQ(Terrain(4, 3), TERRAIN_HILL);
    EXPECT_EQ(gHexShade[3][5], 1);
    EXPECT_EQ(gHexShade[2][2] == 1, Terrain(2, 2) == TERRAIN_HILL);
    Shot("mapedit-labels");
    Press(MAPED_LABELS);
    EXPECT_EQ(gTerrainLabels, 0);
    EXPECT_FALSE(MapEditorHotspots[MAPED_LABELS].flags & HS_CHECKED);
}

// Escape (as its command or its key) and F12 leave as the exit button does: at once when
// nothing changed, else after the question, and No keeps the editor with its map.
TEST_F(MapEditorTest, EscapeAndF12LeaveAsTheExitButtonDoesAndAskBeforeChangesGo) {
    struct Way {
        const char* what;
        void (*leave)();
    };
    const Way ways[] = {
        {"exit button", [] { Press(MAPED_EXIT); }},
        {"Escape command", [] { Command(CMD_ESCAPE); }},
        {"Escape key", [] { KeyMsg(platform::VK_ESCAPE); }},
        {"F12", [] { KeyMsg(platform::VK_F12); }},
    };
    for (const Way& w : ways) {
        SetGameMode(MODE_MAP_EDITOR, false);
        MarkMapSaved();
        w.leave();
        EXPECT_EQ(gGameMode, MODE_EDIT_MENU) << w.what << ": nothing to lose";

        SetGameMode(MODE_MAP_EDITOR, false);
        gCurrentTerrain = TERRAIN_SWAMP;
        Drag({{4, 6}});
        const std::string painted = MapBytes(gGameMap);
        QueueClick(kNoX, kAnswerY);
        w.leave();
        EXPECT_EQ(gGameMode, MODE_MAP_EDITOR) << w.what << ": No stays";
        EXPECT_EQ(gHotspotTable, MapEditorHotspots) << w.what;
        EXPECT_EQ(MapBytes(gGameMap), painted) << w.what;
        QueueClick(kYesX, kAnswerY);
        w.leave();
        EXPECT_EQ(gGameMode, MODE_EDIT_MENU) << w.what << ": Yes leaves";
        // Leaving keeps the map in memory for the other editors.
        EXPECT_EQ(MapBytes(gGameMap), painted) << w.what;
        gGameMap.hexes[6][4].terrain = TERRAIN_CLEAR;
        platform::ClearMessageQueue();
    }
}

TEST_F(MapEditorTest, TheWindowProcedurePassesActivationCommandsAndF11On) {
    // Activation reaches the program while the editor has the window.
    Send(platform::WM_ACTIVATEAPP, 0, 0, 0);
    EXPECT_EQ(gAppActive, 0);
    Send(platform::WM_ACTIVATEAPP, 0, 0, 1);
    EXPECT_EQ(gAppActive, 1);

    // F11 writes a screenshot into the program folder.
    KeyMsg(platform::VK_F11);
    bool shot = false;
    for (const auto& e : fs::directory_iterator(game.path()))
        if (e.path().filename().string().rfind("screen", 0) == 0) shot = true;
    EXPECT_TRUE(shot);

    // The quit key is a command: with unsaved changes it asks, and No keeps the program.
    gCurrentTerrain = TERRAIN_HILL;
    Drag({{5, 7}});
    QueueClick(kNoX, kAnswerY);
    Command(CMD_QUIT);
    EXPECT_EQ(gGameMode, MODE_MAP_EDITOR);
    EXPECT_EQ(Terrain(5, 7), TERRAIN_HILL);
}

// The frame on the screen now, dialogs included, into the shots folder.
void ShotAsShown(const char* name) {
    platform::PresentedFrame f;
    ASSERT_TRUE(platform::ReadPresentedFrame(&f));
    const fs::path dir = fs::path(TOLVAR2_BUILD_DIR) / "shots";
    fs::create_directories(dir);
    EXPECT_TRUE(WriteScreenshotFile((dir / (std::string(name) + ".bmp")).c_str(), f.pixels.data(), kScreenW,
                                    f.palette));
}

TEST_F(MapEditorTest, SelectTerrainKeepsTheLastTerrainClickedAndLightsItsHexes) {
    std::string first, second;
    {
        dialogtest::Script script({
            [&] {
                first = dialogtest::Text(5100);
                dialogtest::Click(5000 + TERRAIN_FOREST);
            },
            [&] {
                second = dialogtest::Text(5100);
                ShotAsShown("mapedit-select-terrain");
                dialogtest::Click(5000 + TERRAIN_RIVER);
            },
            [&] { dialogtest::Click(IDCANCEL); },
        });
        Press(MAPED_TERRAIN);
        EXPECT_EQ(dialogtest::Script::StepsRun(), 3u);
    }
    EXPECT_EQ(first, "Current terrain: Clear");
    EXPECT_EQ(second, "Current terrain: Forest");
    // Cancel keeps the last terrain clicked; the map shows its hexes lit.
    EXPECT_EQ(gCurrentTerrain, TERRAIN_RIVER);
    for (i16 y = 0; y < MapHeight(); ++y)
        for (i16 x = 0; x < MapWidth(); ++x)
            ASSERT_EQ(gHexShade[y][x], Terrain(x, y) == TERRAIN_RIVER ? 1 : 0) << x << "," << y;
    EXPECT_EQ(gGameMode, MODE_MAP_EDITOR);
    EXPECT_EQ(OpenDialogCount(), 0);
}

TEST_F(MapEditorTest, TheTileSetDialogOffersTheCurrentSetAndOnlyOkChangesIt) {
    ASSERT_EQ(gCurrentMap, 1);
    const std::string before = MapBytes(gGameMap);
    i32 offered = -1, lines = 0;
    auto choose = [](i32 line, u16 button) {
        return std::vector<dialogtest::Step>{
            [line] {
                SetDlgFocus(1064);
                SendDlgItemMessage(1064, CB_SETCURSEL, static_cast<u32>(line), 0);
            },
            [button] { dialogtest::Click(button); },
        };
    };
    {
        std::vector<dialogtest::Step> steps = {[&] {
            offered = SendDlgItemMessage(1064, CB_GETCURSEL, 0, 0);
            lines = SendDlgItemMessage(1064, CB_GETCOUNT, 0, 0);
            ShotAsShown("mapedit-tile-set");
        }};
        for (auto& st : choose(5, IDCANCEL)) steps.push_back(st);
        dialogtest::Script script(steps);
        Press(MAPED_TILE_SET);
    }
    EXPECT_EQ(offered, 1) << "the set the map is drawn with";
    EXPECT_EQ(lines, 32);
    EXPECT_EQ(gCurrentMap, 1) << "Cancel changes nothing";
    EXPECT_EQ(MapBytes(gGameMap), before);
    {
        dialogtest::Script script(choose(5, IDOK));
        Press(MAPED_TILE_SET);
    }
    EXPECT_EQ(gCurrentMap, 5);
    EXPECT_EQ(gGameMap.mapNumber, 5);
    EXPECT_EQ(gGameMap.width, 26);
    EXPECT_EQ(gGameMap.height, 20);
    EXPECT_TRUE(MapHasUnsavedChanges());
    // A set without pictures leaves the map drawn as it was.
    {
        dialogtest::Script script(choose(17, IDOK));
        Press(MAPED_TILE_SET);
    }
    EXPECT_EQ(gCurrentMap, 5);
    EXPECT_EQ(gGameMap.mapNumber, 5);
}

// Saving and loading through the file dialogs, in a scenario folder of the test's own.
class MapEditorFileTest : public MapEditorTest {
protected:
    void SetUp() override {
        MapEditorTest::SetUp();
        const fs::path scenario = fs::path(game.path()) / "scenario";
        fs::remove(scenario);
        fs::create_directories(scenario);
        fs::copy_file(DemoScenario("meadow.map"), scenario / "meadow.map");
        platform::SetScriptedMessageBoxAnswer(0);
    }
    void TearDown() override {
        platform::SetScriptedMessageBoxAnswer(0);
        MapEditorTest::TearDown();
    }
    static std::vector<dialogtest::Step> Answer(const std::string& name) {
        return {[name] {
            SetDlgFocus(IDC_FILE_NAME);
            SetDlgItemText(IDC_FILE_NAME, name.c_str());
            dialogtest::Key(platform::VK_RETURN);
        }};
    }
    std::string ScenarioFile(const std::string& name) const { return game.file("scenario/" + name); }
};

TEST_F(MapEditorFileTest, SaveAndLoadGoThroughTheFileDialogsByteForByte) {
    gCurrentTerrain = TERRAIN_CITY;
    Drag({{5, 3}, {6, 3}});
    Press(MAPED_ROAD_MODE);
    Drag({{5, 3}, {6, 3}});
    {
        dialogtest::Script script(Answer("newmap"));
        Press(MAPED_SAVE);
    }
    const std::string saved = ReadBytes(ScenarioFile("newmap.map"));
    ASSERT_EQ(saved.size(), sizeof(GameMap));
    EXPECT_EQ(saved, MapBytes(gGameMap));
    EXPECT_FALSE(MapHasUnsavedChanges());

    // More paint, then Load: the question first (Yes), then the Open dialog.
    Press(MAPED_ROAD_MODE);
    Drag({{8, 2}});
    ASSERT_TRUE(MapHasUnsavedChanges());
    QueueClick(kYesX, kAnswerY);
    {
        dialogtest::Script script(Answer("newmap.map"));
        Press(MAPED_LOAD);
    }
    EXPECT_EQ(MapBytes(gGameMap), saved);
    EXPECT_FALSE(MapHasUnsavedChanges());
    EXPECT_EQ(Terrain(6, 3), TERRAIN_CITY);

    // Saved again under another name: the same bytes.
    {
        dialogtest::Script script(Answer("copy"));
        Press(MAPED_SAVE);
    }
    EXPECT_EQ(ReadBytes(ScenarioFile("copy.map")), saved);

    // A load answered No keeps the changes and opens no dialog.
    gCurrentTerrain = TERRAIN_SWAMP;
    Drag({{9, 2}});
    ASSERT_TRUE(MapHasUnsavedChanges());
    const std::string painted = MapBytes(gGameMap);
    QueueClick(kNoX, kAnswerY);
    {
        dialogtest::Script script({[] { ADD_FAILURE() << "no dialog should open"; }});
        Press(MAPED_LOAD);
    }
    EXPECT_EQ(MapBytes(gGameMap), painted);
}

TEST_F(MapEditorFileTest, TypedNamesStayPlainNamesInsideTheMapFolder) {
    for (const char* typed : {"../escaped", "sub/inner", "/tmp/abs", ".."}) {
        {
            // The name is refused with a box; Escape then leaves the dialog.
            dialogtest::Script script({[typed] {
                                           SetDlgFocus(IDC_FILE_NAME);
                                           SetDlgItemText(IDC_FILE_NAME, typed);
                                           dialogtest::Key(platform::VK_RETURN);
                                       },
                                       [] { dialogtest::Key(platform::VK_ESCAPE); }});
            Press(MAPED_SAVE);
        }
        EXPECT_EQ(OpenDialogCount(), 0) << typed;
    }
    EXPECT_FALSE(fs::exists(fs::path(game.path()) / "escaped.map"));
    EXPECT_FALSE(fs::exists(fs::path(game.path()).parent_path() / "escaped.map"));
    EXPECT_FALSE(fs::exists("/tmp/abs.map"));
    EXPECT_FALSE(fs::exists(ScenarioFile("sub/inner.map")));
    // A file larger than a map is refused and the map stays.
    WriteBytes(ScenarioFile("big.map"), ReadBytes(ScenarioFile("meadow.map")) + "x");
    const std::string before = MapBytes(gGameMap);
    {
        dialogtest::Script script(Answer("big.map"));
        Press(MAPED_LOAD);
    }
    EXPECT_EQ(MapBytes(gGameMap), before);
}

// ---- Map picker ----

class MapPickerTest : public DemoScreens {
protected:
    void SetUp() override {
        DemoScreens::SetUp();
        fs::create_directories(maps.file("sub.map"));
        std::snprintf(gScenarioDir, sizeof gScenarioDir, "%s/", maps.path().c_str());
        meadow = ReadBytes(DemoScenario("meadow.map"));
        ASSERT_EQ(meadow.size(), sizeof(GameMap));
        ASSERT_TRUE(LoadMapFile(DemoScenario("ridge.map").c_str(), 0));
        std::memset(gScenario.mapName, 0, sizeof gScenario.mapName);
        std::strcpy(gScenario.mapName, "ridge.map");
        gLoadMapTop = 0;
        gGameMode = MODE_SCENARIO_SETTINGS;
    }
    void TearDown() override {
        FreeMapFileList();
        DemoScreens::TearDown();
    }
    void Put(const std::string& name, const std::string& bytes) { WriteBytes(maps.file(name), bytes); }
    static i16 Row(const char* name) {
        for (i16 i = 0; i < gLoadMapCount; ++i)
            if (std::strcmp(gScenarioList[i].fileName, name) == 0) return i;
        return -1;
    }
    // Selects an entry by clicking its row, scrolled into view first.
    static void Choose(i16 entry) {
        ASSERT_GE(entry, 0);
        gLoadMapTop = static_cast<i16>(std::max(0, std::min<int>(entry, gLoadMapCount - kLoadMapRows)));
        Click(static_cast<i16>(LMAP_ROW0 + entry - gLoadMapTop));
        ASSERT_EQ(gLoadMapSelection, entry);
    }
    TempDir maps;
    std::string meadow;
};

TEST_F(MapPickerTest, ListsTheFolderSMapFilesSortedAndLoadsTheChosenOne) {
    Put("Lowlands.map", meadow);
    Put("bay.MAP", meadow);
    Put("coast.map", meadow);
    Put("notes.txt", "not a map");
    SetGameMode(MODE_MAP_FILE_SELECT, true);
    ASSERT_EQ(gLoadMapCount, 3);
    EXPECT_STREQ(gScenarioList[0].fileName, "bay.MAP");
    EXPECT_STREQ(gScenarioList[1].fileName, "coast.map");
    EXPECT_STREQ(gScenarioList[2].fileName, "Lowlands.map");
    EXPECT_EQ(gLoadMapSelection, -1);
    // OK with nothing chosen does nothing.
    Click(LMAP_OK);
    EXPECT_EQ(gGameMode, MODE_MAP_FILE_SELECT);
    Choose(1);
    EXPECT_TRUE(LoadMapHotspots[LMAP_ROW0 + 1].flags & HS_CHECKED);
    Shot("mappicker");
    Click(LMAP_OK);
    EXPECT_EQ(gGameMode, MODE_SCENARIO_SETTINGS);
    EXPECT_STREQ(gScenario.mapName, "coast.map");
    EXPECT_EQ(MapBytes(gGameMap).substr(0, 6), meadow.substr(0, 6));
    EXPECT_EQ(gScenarioList[0].fileName, nullptr) << "the list is freed";
}

TEST_F(MapPickerTest, RefusesFilesTheScenarioCannotUseAndKeepsItsMap) {
    Put("toolong.map", meadow + "x");
    Put("a_name_of_twenty_ch.map", meadow);  // 23 characters: no room for the terminator
    Put("short.map", meadow);
    SetGameMode(MODE_MAP_FILE_SELECT, true);
    const std::string before = MapBytes(gGameMap);
    Choose(Row("toolong.map"));
    Click(LMAP_OK);
    EXPECT_EQ(gGameMode, MODE_MAP_FILE_SELECT);
    EXPECT_EQ(MapBytes(gGameMap), before);
    EXPECT_STREQ(gScenario.mapName, "ridge.map");

    Choose(Row("a_name_of_twenty_ch.map"));
    QueueClick(320, 240);  // the message box goes at a click
    Click(LMAP_OK);
    EXPECT_EQ(gGameMode, MODE_MAP_FILE_SELECT);
    EXPECT_EQ(MapBytes(gGameMap), before);
    EXPECT_STREQ(gScenario.mapName, "ridge.map");
    EXPECT_EQ(gScenario.mapName[sizeof gScenario.mapName - 1], '\0');
    EXPECT_EQ(gLoadMapCount, 3) << "the list stays across the message";

    // Cancel goes back with the scenario's map as it was.
    Click(LMAP_CANCEL);
    EXPECT_EQ(gGameMode, MODE_SCENARIO_SETTINGS);
    EXPECT_STREQ(gScenario.mapName, "ridge.map");
    EXPECT_EQ(gScenarioList[0].fileName, nullptr);
}

TEST_F(MapPickerTest, ScrollsWithinTheListAndHoldsAtMost200Names) {
    for (int i = 0; i < 20; ++i) Put("m" + std::to_string(100 + i) + ".map", meadow);
    SetGameMode(MODE_MAP_FILE_SELECT, true);
    ASSERT_EQ(gLoadMapCount, 20);
    for (int i = 0; i < 5; ++i) Click(LMAP_DOWN);
    EXPECT_EQ(gLoadMapTop, 3) << "the last row stays at the bottom";
    const i16 thumbLow = LoadMapHotspots[LMAP_THUMB].y1;
    EXPECT_GT(thumbLow, 62);
    Command(CMD_UP);  // the Up key
    EXPECT_EQ(gLoadMapTop, 2);
    for (int i = 0; i < 4; ++i) Click(LMAP_UP);
    EXPECT_EQ(gLoadMapTop, 0);
    EXPECT_EQ(LoadMapHotspots[LMAP_THUMB].y1, 62);
    Command(CMD_ESCAPE);
    EXPECT_EQ(gGameMode, MODE_SCENARIO_SETTINGS);

    for (int i = 20; i < 205; ++i) Put("m" + std::to_string(100 + i) + ".map", meadow);
    SetGameMode(MODE_MAP_FILE_SELECT, true);
    EXPECT_EQ(gLoadMapCount, 200);
    // An empty folder shows empty rows, and OK does nothing.
    Command(CMD_ESCAPE);
    fs::remove_all(maps.path());
    fs::create_directories(maps.path());
    SetGameMode(MODE_MAP_FILE_SELECT, true);
    EXPECT_EQ(gLoadMapCount, 0);
    Click(LMAP_ROW0);
    Click(LMAP_OK);
    EXPECT_EQ(gGameMode, MODE_MAP_FILE_SELECT);
}

}  // namespace
