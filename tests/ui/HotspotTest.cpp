// The click protocol of the hotspot records, the game-mode switch and the keyboard's
// accelerator table through the platform's translation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DisplayFixture.h"
#include "TestSupport.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "screens/MainLoop.h"
#include "ui/Animate.h"
#include "ui/Cursor.h"
#include "ui/Display.h"
#include "ui/Hotspot.h"
#include "ui/MapObject.h"
#include "ui/Modal.h"
#include "world/DataFiles.h"
#include "world/GameState.h"
#include "world/Place.h"
#include "world/Unit.h"

namespace {

// Trace of the callbacks in the order they ran, compared as one string.
std::string gCalls;

// Adds the callback's name and the active button, so a click on record 0 leaves "click0 ". The
// number shows that gActiveButton was already set when the callback ran.
void Note(const char* what) { gCalls += std::string(what) + std::to_string(gActiveButton) + " "; }
void Click() { Note("click"); }
void RightClick() { Note("right"); }
void Hover() { Note("hover"); }

using platform::WM_LBUTTONDOWN;
using platform::WM_LBUTTONUP;
using platform::WM_MOUSEMOVE;
using platform::WM_RBUTTONDOWN;

// The state of an ordinary record, which can be both seen and clicked.
constexpr u16 kOn = HS_ENABLED | HS_VISIBLE;

// 0 plain button, 1 fires on press, 2 disabled, 3 lets the hover through to 4 beneath it,
// 5 a slider thumb that keeps the moves while held.
HotspotRecord gTable[] = {
    {kOn, 10, 10, 29, 29, -1, -1, 0, nullptr, nullptr, Click, RightClick, Hover},
    {kOn | HS_FIRE_ON_PRESS, 40, 10, 59, 29, -1, -1, 0, nullptr, nullptr, Click, nullptr, Hover},
    {HS_GREYED | HS_VISIBLE, 70, 10, 89, 29, -1, -1, 0, nullptr, nullptr, Click, RightClick, Hover},
    {kOn | HS_NO_HOVER, 100, 10, 119, 29, -1, -1, 0, nullptr, nullptr, Click, nullptr, Hover},
    {kOn, 100, 10, 119, 29, -1, -1, 0, nullptr, nullptr, Click, nullptr, Hover},
    {kOn | HS_CAPTURE, 130, 10, 139, 29, -1, -1, 0, nullptr, nullptr, Click, nullptr, Hover},
    {HS_END, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};
// Scanning and the button functions change the flags inside gTable, so the starting values are
// kept here for each test to restore. This must stay below gTable, because it is filled from it at
// start-up. The end record is copied too, making seven entries for six buttons.
const std::vector<u16> kFlags = [] {
    std::vector<u16> f;
    for (const HotspotRecord& r : gTable) f.push_back(r.flags);
    return f;
}();

// One call of scanbuttons: a mouse message, or SCAN_AUTO_REPEAT for a repeat tick, with the
// pointer position.
struct Event {
    u32 msg;
    i16 x, y;
};

// A run of events and the state expected after the last of them. Results of the earlier scans are
// not checked, so a case that cares about one has to end there.
struct ProtocolCase {
    const char* name;
    std::vector<Event> events;
    const char* calls;  // the callbacks run, with gActiveButton at each
    bool lastResult;    // what the last scan answered
    i16 heldAfter;      // gLastPressedButton afterwards
    i16 pressedRecord;  // a record that still shows pressed afterwards, -1 none
};

class HotspotProtocol : public ::testing::TestWithParam<ProtocolCase> {
protected:
    void SetUp() override {
        ResetGameState();
        // The flags come back before the table is installed, so no pressed mark from the previous
        // case is left in it.
        for (size_t i = 0; i < kFlags.size(); ++i) gTable[i].flags = kFlags[i];
        SetHotspotTable(gTable);
        gCalls.clear();
    }
    void TearDown() override { ResetGameState(); }
};

TEST_P(HotspotProtocol, RunsTheRecordsCallbacks) {
    const ProtocolCase& c = GetParam();
    bool result = false;
    for (const Event& e : c.events) {
        // gLeftButtonDown is brought up to date before the scan, so the scan sees the button state
        // that belongs to the message.
        if (e.msg == WM_LBUTTONDOWN) gLeftButtonDown = 1;
        if (e.msg == WM_LBUTTONUP) gLeftButtonDown = 0;
        result = scanbuttons(e.msg, e.x, e.y);
    }
    EXPECT_EQ(gCalls, c.calls);
    EXPECT_EQ(result, c.lastResult);
    EXPECT_EQ(gLastPressedButton, c.heldAfter);
    // Every record is checked, so a press that moves to another record must also clear the mark on
    // the first.
    for (i16 i = 0; i < gHotspotCount; ++i)
        EXPECT_EQ((gTable[i].flags & HS_PRESSED) != 0, i == c.pressedRecord) << "record " << i;
}

// A plain record clicks on the release, a fire-on-press record on the press and again on each
// repeat tick, which is why one press and two ticks give three clicks. Sliding a held press from
// record 0 to record 1 gives "hover1 " and moves the hold there, yet does not click, although
// record 1 fires on press. The scan answers false for a press that only starts a hold. The names
// contain spaces, which googletest does not allow in test names, so CaseName converts them.
INSTANTIATE_TEST_SUITE_P(
    Cases, HotspotProtocol,
    ::testing::Values(
        ProtocolCase{"press and release click once on the release",
                     {{WM_LBUTTONDOWN, 15, 15}, {WM_LBUTTONUP, 15, 15}},
                     "click0 ",
                     true,
                     -1,
                     -1},
        ProtocolCase{"the press alone clicks nothing and holds", {{WM_LBUTTONDOWN, 15, 15}}, "", false, 0, 0},
        ProtocolCase{"fire on press clicks on the press only",
                     {{WM_LBUTTONDOWN, 45, 15}, {WM_LBUTTONUP, 45, 15}},
                     "click1 ",
                     true,
                     -1,
                     -1},
        ProtocolCase{"auto repeat ticks click a fire on press record",
                     {{WM_LBUTTONDOWN, 45, 15}, {SCAN_AUTO_REPEAT, 45, 15}, {SCAN_AUTO_REPEAT, 45, 15}},
                     "click1 click1 click1 ",
                     true,
                     1,
                     1},
        ProtocolCase{
            "auto repeat ticks do not click a plain record", {{SCAN_AUTO_REPEAT, 15, 15}}, "", true, -1, -1},
        ProtocolCase{"a disabled record takes no click",
                     {{WM_LBUTTONDOWN, 75, 15}, {WM_LBUTTONUP, 75, 15}},
                     "",
                     false,
                     -1,
                     -1},
        ProtocolCase{"a disabled record takes no right click", {{WM_RBUTTONDOWN, 75, 15}}, "", false, -1, -1},
        ProtocolCase{
            "a disabled record still shows its hover", {{WM_MOUSEMOVE, 75, 15}}, "hover2 ", true, -1, -1},
        ProtocolCase{"a right click runs on the press", {{WM_RBUTTONDOWN, 15, 15}}, "right0 ", true, -1, -1},
        ProtocolCase{"pass through hover reaches the record beneath",
                     {{WM_MOUSEMOVE, 105, 15}},
                     "hover4 ",
                     true,
                     -1,
                     -1},
        ProtocolCase{"a held slider keeps the moves over another record",
                     {{WM_LBUTTONDOWN, 135, 15}, {WM_MOUSEMOVE, 15, 15}},
                     "hover5 ",
                     true,
                     5,
                     5},
        ProtocolCase{"a held plain button hands the press over",
                     {{WM_LBUTTONDOWN, 15, 15}, {WM_MOUSEMOVE, 45, 15}},
                     "hover1 ",
                     true,
                     1,
                     1},
        ProtocolCase{"a release over nothing leaves the record held",
                     {{WM_LBUTTONDOWN, 15, 15}, {WM_LBUTTONUP, 300, 300}},
                     "",
                     false,
                     0,
                     0},
        ProtocolCase{"the next move outside every record lets it go",
                     {{WM_LBUTTONDOWN, 15, 15}, {WM_LBUTTONUP, 300, 300}, {WM_MOUSEMOVE, 300, 300}},
                     "",
                     false,
                     -1,
                     -1}),
    [](const auto& info) { return CaseName(info.param.name); });

// Follows the installed table from none, through the same one twice, to a different one. After a
// reset no table is installed, and a scan then logs a message and answers false.
TEST(HotspotTables, InstallingAndScanningWithoutATable) {
    ResetGameState();
    {
        LogCapture log;
        EXPECT_FALSE(scanbuttons(WM_MOUSEMOVE, 1, 1));
        EXPECT_TRUE(log.has("bad hotspotlist in scanbuttons \n"));
    }
    for (size_t i = 0; i < kFlags.size(); ++i) gTable[i].flags = kFlags[i];
    SetHotspotTable(gTable);
    // The HS_END record closes the table and is not counted, so seven entries give 6.
    EXPECT_EQ(gHotspotCount, 6);
    scanbuttons(WM_LBUTTONDOWN, 15, 15);
    SetHotspotTable(gTable);  // the same table: the press stays
    EXPECT_EQ(gLastPressedButton, 0);
    EXPECT_TRUE(gTable[0].flags & HS_PRESSED);
    // This array lives on the stack, so the reset at the end of the test must drop the table
    // before the array goes away.
    HotspotRecord other[] = {{HS_END, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr}};
    SetHotspotTable(other);  // another table lets the held record go
    EXPECT_EQ(gLastPressedButton, -1);
    // The pressed mark is removed from the old table, not just from the global, so that gTable
    // does not show a stuck button when it is installed again.
    EXPECT_FALSE(gTable[0].flags & HS_PRESSED);
    EXPECT_EQ(gHotspotCount, 0);
    ResetGameState();
}

// Enabled and greyed are kept as opposites: setting one clears the other, which is why both bits
// are masked and compared together.
TEST(HotspotTables, EnabledAndVisibleStates) {
    ResetGameState();
    for (size_t i = 0; i < kFlags.size(); ++i) gTable[i].flags = kFlags[i];
    // This form takes the table as an argument and works before it is installed; SetButtonEnabled
    // below acts on the installed one.
    SetTableButtonEnabled(gTable, 2, true);
    EXPECT_EQ(gTable[2].flags & (HS_ENABLED | HS_GREYED), HS_ENABLED);
    SetHotspotTable(gTable);
    SetButtonEnabled(0, false);
    EXPECT_EQ(gTable[0].flags & (HS_ENABLED | HS_GREYED), HS_GREYED);
    SetButtonVisible(0, false);
    EXPECT_FALSE(gTable[0].flags & HS_VISIBLE);
    ToggleButtonChecked(0);
    EXPECT_TRUE(gTable[0].flags & HS_CHECKED);
    // Index 6 equals gHotspotCount. If it were accepted, HS_END would be changed and a scan could
    // run past the end of the table.
    SetButtonEnabled(6, true);  // the end record is no record
    EXPECT_EQ(gTable[6].flags, HS_END);
    ResetGameState();
}

// The mode switch -----------------------------------------------------------------------

class ModeSwitch : public DisplayTest {};

// Asking for the current mode is ignored altogether: no redraw, and the previous mode stays
// MODE_NONE. If that call were recorded, the previous mode would become MODE_MAP and going back
// would lead nowhere.
TEST_F(ModeSwitch, SwitchingRemembersThePreviousModeAndRedrawsOnlyWhenAsked) {
    SetGameMode(MODE_MAP, false);
    gFullScreenDirty = 0;
    const u32 frames = gFrameCount;
    SetGameMode(MODE_MAP, true);  // the current mode: nothing happens
    EXPECT_EQ(gFullScreenDirty, 0);
    EXPECT_EQ(gFrameCount, frames);
    EXPECT_EQ(gPrevGameMode, MODE_NONE);
    // With the second argument true, the switch draws exactly one frame before it returns.
    SetGameMode(MODE_ROSTER, true);
    EXPECT_EQ(gPrevGameMode, MODE_MAP);
    EXPECT_EQ(gFrameCount, frames + 1);
    SetGameMode(MODE_QUESTION, false);  // an overlay: its enter function installs its table
    EXPECT_EQ(gHotspotTable, QuestionHotspots);
    // Going back is a switch like any other, so the mode just left becomes the previous one. A
    // second call would therefore return to the question.
    RestorePrevGameMode();
    EXPECT_EQ(gGameMode, MODE_ROSTER);
    EXPECT_EQ(gPrevGameMode, MODE_QUESTION);
}

// Entering a mode can do more than set gGameMode: it may change other globals or move straight on
// to another mode.
TEST_F(ModeSwitch, EnterFunctionsOfTheDeploymentPanelsAndTheIntro) {
    gInitialDeployment = 0;
    SetGameMode(MODE_DEPLOY, false);
    EXPECT_EQ(gInitialDeployment, 0);
    SetGameMode(MODE_HEX_EDITOR_DEPLOY, false);
    EXPECT_EQ(gInitialDeployment, 1);
    // The introduction finishes within this call, so MODE_INTRO_MOVIE is no longer the mode when
    // it returns.
    SetGameMode(MODE_INTRO_MOVIE, false);
    EXPECT_EQ(gGameMode, MODE_START);  // the introduction lands on the start screen
    // Shape 5 is set so that the change back to 0 can be seen. The unknown mode number itself is
    // stored as given.
    SetMouseShape(5);
    SetGameMode(77, false);  // outside the table: the main screen's
    EXPECT_EQ(gGameMode, 77);
    EXPECT_EQ(gMouseShape, 0);
}

// The keyboard --------------------------------------------------------------------------

struct KeyCase {
    const char* name;
    i32 mode;
    u32 vk;
    u8 modifiers;
    bool localTurn;
    bool network;
    // The number is an index into the current screen's own table, so the 9 expected on the map and
    // the 9 on the start screen are different buttons.
    i16 button;  // gActiveButton afterwards (-1: no command-bar click)
    i32 modeAfter;
};

// Feeds keys through the whole path, from the injected key press through the accelerator table to
// the window procedure. It uses the headless platform, so no real window is needed.
class AcceleratorKeys : public ::testing::TestWithParam<KeyCase> {
protected:
    void SetUp() override {
        ResetGameState();
        platform::PlatformOptions o;
        o.backend = platform::Backend::Headless;
        ASSERT_TRUE(platform::InitPlatform(o));
        ASSERT_TRUE(platform::CreateMainWindow("Tolvar2", WndProc));
        gActivePlayer = 0;
        gPlayers[0].present = 1;
        // Scrolling is limited by the map picture's size and the view, so both are needed before
        // an arrow key can have an effect.
        gMapPixelWidth = gMapPixelHeight = kMapImageSize;
        gViewRect = {0, 0, kScreenW - 1, kScreenH - 1};
    }
    void TearDown() override {
        // The platform goes down first, while the game state that its window procedure uses is
        // still intact.
        platform::ShutdownPlatform();
        ResetGameState();
    }
};

// A key press through the accelerator table as the main loop takes it; true when the
// program was asked to quit.
bool PressKey(u32 vk, u8 modifiers) {
    platform::InjectKeyDown(vk, modifiers);
    platform::Message msg;
    // Runs until the queue is empty, so messages posted while the key was being handled are dealt
    // with before the caller looks at the result.
    while (platform::PeekMessage(&msg, true)) {
        if (msg.message == platform::WM_QUIT) return true;
        // A key that the table takes must not go on to TranslateMessage as well, or it would be
        // handled a second time as an ordinary key.
        if (platform::TranslateAccelerator(kAcceleratorTable138, kAcceleratorTable138Count, &msg)) continue;
        platform::TranslateMessage(&msg);
        platform::DispatchMessage(&msg);
    }
    return false;
}

// The previous mode is set to the roster because Escape on the information screen goes back to it.
TEST_P(AcceleratorKeys, ActByModeTurnAndGame) {
    const KeyCase& c = GetParam();
    gGameMode = c.mode;
    gPrevGameMode = MODE_ROSTER;
    // Player 0 is active. A local player of -1 makes the turn count as local; 1 differs from the
    // active player and makes it someone else's turn.
    gLocalPlayer = c.localTurn ? -1 : 1;
    gMultiplayer = c.network ? 1 : 0;
    // Starts at -1, so any other value afterwards comes from the key.
    gActiveButton = -1;
    PressKey(c.vk, c.modifiers);
    EXPECT_EQ(gActiveButton, c.button);
    EXPECT_EQ(gGameMode, c.modeAfter);
}

using platform::kModAlt;
using platform::kModCtrl;
using platform::kModShift;

// The expected button and mode tell how a key acts. N clicks a command-bar button, number 1, and
// leaves the mode alone; G changes the mode and clicks nothing; Escape on the map does both, with
// button 13 and the game menu. Modifiers must match exactly, so N works while Ctrl N does not. In
// the modes for a pause, a question and the text box, Escape has to leave the mode as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, AcceleratorKeys,
    ::testing::Values(
        KeyCase{"N on the map is next unit", MODE_MAP, 'N', 0, true, false, 1, MODE_MAP},
        KeyCase{"Ctrl N is no key of the table", MODE_MAP, 'N', kModCtrl, true, false, -1, MODE_MAP},
        KeyCase{"N elsewhere does nothing", MODE_ROSTER, 'N', 0, true, false, -1, MODE_ROSTER},
        KeyCase{"N on another players turn does nothing", MODE_MAP, 'N', 0, false, true, -1, MODE_MAP},
        KeyCase{"Shift E ends the turn", MODE_MAP, 'E', kModShift, true, false, 12, MODE_MAP},
        KeyCase{"Shift R outside an e mail game does nothing", MODE_MAP, 'R', kModShift, true, false, -1,
                MODE_MAP},
        KeyCase{"X without a move to undo does nothing", MODE_MAP, 'X', 0, true, false, -1, MODE_MAP},
        KeyCase{"C opens the chat in a network game", MODE_MAP, 'C', 0, true, true, 9, MODE_MAP},
        KeyCase{"C does nothing outside a network game", MODE_MAP, 'C', 0, true, false, -1, MODE_MAP},
        KeyCase{"C on another players turn opens the chat on the map", MODE_MAP, 'C', 0, false, true, 9,
                MODE_MAP},
        KeyCase{"C on another players turn elsewhere does nothing", MODE_ROSTER, 'C', 0, false, true, -1,
                MODE_ROSTER},
        KeyCase{"Escape on the map opens the game menu", MODE_MAP, platform::VK_ESCAPE, 0, true, false, 13,
                MODE_GAME_MENU},
        KeyCase{"Escape while choosing a landing hex gives it up", MODE_CHOOSE_LANDING, platform::VK_ESCAPE,
                0, true, false, -1, MODE_MAP},
        KeyCase{"Escape on the high scores goes to the start", MODE_HIGH_SCORES, platform::VK_ESCAPE, 0, true,
                false, -1, MODE_START},
        KeyCase{"Escape on the information screen goes back", MODE_INFO, platform::VK_ESCAPE, 0, true, false,
                -1, MODE_ROSTER},
        KeyCase{"Escape on the start screen is its exit button", MODE_START, platform::VK_ESCAPE, 0, true,
                false, 9, MODE_START},
        KeyCase{"Escape in a pause does nothing", MODE_PAUSE, platform::VK_ESCAPE, 0, true, false, -1,
                MODE_PAUSE},
        KeyCase{"Escape in a question does nothing", MODE_QUESTION, platform::VK_ESCAPE, 0, true, false, -1,
                MODE_QUESTION},
        KeyCase{"Escape in the text box does nothing", MODE_TEXT_BOX, platform::VK_ESCAPE, 0, true, false, -1,
                MODE_TEXT_BOX},
        KeyCase{"Ctrl S opens the save screen", MODE_MAP, 'S', kModCtrl, true, false, -1, MODE_SAVE},
        KeyCase{"Ctrl S does nothing in a network game", MODE_MAP, 'S', kModCtrl, true, true, -1, MODE_MAP},
        KeyCase{"Ctrl L opens the load screen", MODE_MAP, 'L', kModCtrl, true, false, -1, MODE_LOAD},
        KeyCase{"G opens the dossier", MODE_MAP, 'G', 0, true, false, -1, MODE_DOSSIER},
        KeyCase{"key 5 does nothing", MODE_MAP, '5', 0, true, false, -1, MODE_MAP},
        KeyCase{"Alt A does nothing", MODE_MAP, 'A', kModAlt, true, false, -1, MODE_MAP}),
    [](const auto& info) { return CaseName(info.param.name); });

// A plain test on the parameterised fixture: it has no parameter, so GetParam must not be called
// here.
TEST_F(AcceleratorKeys, MapSwitchesScrollingAndQuit) {
    gGameMode = MODE_MAP;
    gLocalPlayer = -1;
    gWeatherRules = 1;
    PressKey('W', 0);
    EXPECT_EQ(gWeatherRules, 0);
    // The switch starts on and the network game is tried first. The unchanged 1 shows that the key
    // was refused, and the same key then turns it off once the network flag is cleared.
    gSupplyRules = 1;
    gMultiplayer = 1;
    PressKey('L', 0);  // not in a network game
    EXPECT_EQ(gSupplyRules, 1);
    gMultiplayer = 0;
    PressKey('L', 0);
    EXPECT_EQ(gSupplyRules, 0);
    gShowUnitStrength = 0;
    PressKey('8', 0);
    EXPECT_EQ(gShowUnitStrength, 1);

    // An arrow key scrolls by 8 pixels and stops at the edge of the picture: 4 - 8 is held at 0.
    gScrollY = 4;
    PressKey(platform::VK_UP, 0);
    EXPECT_EQ(gScrollY, 0);
    // Only 4 pixels are left before the right limit, so the scroll moves by 4 instead of 8. The
    // limit is one less than the picture width minus the screen width.
    gScrollX = kMapImageSize - kScreenW - 5;
    PressKey(platform::VK_RIGHT, 0);
    EXPECT_EQ(gScrollX, kMapImageSize - kScreenW - 1);
    PressKey(platform::VK_DOWN, 0);
    EXPECT_EQ(gScrollY, 8);

    // Undo needs both a stored move and a selected unit; with both present, X clicks button 2.
    gUndoAvailable = 1;
    gActiveUnit = 3;
    gActiveButton = -1;
    PressKey('X', 0);
    EXPECT_EQ(gActiveButton, 2);
    gActiveUnit = -1;
    // Cleared again, or the 2 left by the first press would look like a second click.
    gActiveButton = -1;
    PressKey('X', 0);  // nothing selected: no undo, and it is forgotten
    EXPECT_EQ(gActiveButton, -1);
    EXPECT_EQ(gUndoAvailable, 0);
}

// Covers Ctrl Q without a display, where it must neither quit nor clear gAppActive, and with one,
// where the process has to end with code 0.
TEST_F(AcceleratorKeys, CtrlQEndsTheProgramTheOrderlyWay) {
    gGameMode = MODE_MAP;
    gLocalPlayer = -1;
    // Without a display there is nothing to shut down yet: the key changes nothing.
    gAppActive = 1;
    EXPECT_FALSE(PressKey('Q', kModCtrl));
    EXPECT_EQ(gAppActive, 1);
    // Created outside the exit test so that the directory is still there when the saved file is
    // read below.
    TempDir game;
    // The block runs in a child process, so its changes to globals do not reach this one. The exit
    // codes tell failures apart: 9 means the display could not be set up, 8 that the key was
    // handled but the program carried on.
    EXPECT_EXIT(
        {
            platform::SetExitHandler(nullptr);  // this exit is the one under test
            SetDataPaths(game.path().c_str());
            if (!SetUpDisplay()) std::exit(9);
            PressKey('Q', kModCtrl);
            std::exit(8);
        },
        ::testing::ExitedWithCode(0), "");
    // The settings were saved on the way out.
    EXPECT_EQ(ReadBytes(game.file("kq2.int")).size(), 40u);
}

// Plus and minus step the facing round in a circle, so one step past the last facing gives 0 and
// one step back from 0 gives the last.
TEST_F(AcceleratorKeys, TheDeploymentPanelTurnsTheUnitPlacedLast) {
    gGameMode = MODE_DEPLOY;
    gLocalPlayer = -1;
    // Links unit 2 of player 0 to map object 5. The key has to follow that link, changing the
    // object on the map as well as gPlaceFacing.
    gUnits[0][2].object = 5;
    gLastPlacedUnit = 2;
    // Starts on the last facing, so the very first step already has to wrap.
    gPlaceFacing = gFacingCount - 1;
    PressKey(platform::VK_ADD, 0);
    EXPECT_EQ(gPlaceFacing, 0);
    EXPECT_EQ(gMapObjects[5].facing, 0);
    PressKey(platform::VK_SUBTRACT, 0);
    EXPECT_EQ(gPlaceFacing, gFacingCount - 1);
    EXPECT_EQ(gMapObjects[5].facing, gFacingCount - 1);
    // With -1 there is no unit to index. The facing still stands on the last value, where a turn
    // would have made it 0.
    gLastPlacedUnit = -1;
    PressKey(platform::VK_ADD, 0);  // nothing placed yet: nothing turns
    EXPECT_EQ(gPlaceFacing, gFacingCount - 1);
}

}  // namespace
