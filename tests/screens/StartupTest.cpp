// The program's start and its main loop: the order of a pass (with fakes), the redraw test
// with edge scrolling, routing by mode, the palette and settings files, each start-up failure
// with its box and exit code, and a second instance.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "TestSupport.h"
#include "platform/Files.h"
#include "platform/Instance.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "screens/Init.h"
#include "screens/Main.h"
#include "sound/Sound.h"
#include "ui/Animate.h"
#include "ui/Cursor.h"
#include "ui/Display.h"
#include "ui/Hotspot.h"
#include "ui/Modal.h"
#include "ui/Movie.h"
#include "world/Archive.h"
#include "world/DataFiles.h"
#include "world/GameState.h"
#include "world/Unit.h"
#include "world/Victory.h"

namespace fs = std::filesystem;

namespace {

// Gives each test the headless platform, a reset game state and a data folder of its own. The
// state is global, so it is reset on both sides of a test: whatever ran before cannot leak in, and
// what the test set does not leak out.
class Headless : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGameState();
        platform::PlatformOptions o;
        o.backend = platform::Backend::Headless;
        ASSERT_TRUE(platform::InitPlatform(o));
        ASSERT_TRUE(SetDataPaths(game.path().c_str()));
    }
    void TearDown() override {
        platform::ShutdownPlatform();
        ResetGameState();
    }
    // A new folder for each test, as the fixture object is made anew each time. It starts without
    // game files: a test writes the archive or settings it needs and, through the data paths set
    // above, the game looks for them here.
    TempDir game;
};

// ---- one pass of the main loop ------------------------------------------------------------

std::vector<std::string> gCalls;
// What the faked endPlayerTurn returns. With -1 the pass goes on to startNewTurn.
i16 gEndTurnResult = -1;

// Notes mouse moves and nothing else, so that other messages the window receives do not get into
// the order under test.
int32_t RecordingProc(uint32_t msg, uint32_t, int32_t) {
    if (msg == platform::WM_MOUSEMOVE) gCalls.push_back("dispatch");
    return 0;
}

MainLoopServices Fakes() {
    // The braces clear every member, so a service added to the struct stays null until it gets a
    // fake here.
    MainLoopServices s{};
    s.setGameMode = [](i32 mode, bool) {
        // The mode is really changed, as the later steps of the same pass go by gGameMode.
        gGameMode = mode;
        gCalls.push_back("setGameMode " + std::to_string(mode));
    };
    s.mainButtonHandler = [] { gCalls.push_back("mainButton " + std::to_string(gActiveButton)); };
    s.updateMusic = [] { gCalls.push_back("music"); };
    s.aiMove = [](u8 p) { gCalls.push_back("aiMove " + std::to_string(p)); };
    s.endPlayerTurn = [](i8) -> i16 {
        gCalls.push_back("endTurn");
        return gEndTurnResult;
    };
    s.startNewTurn = [](i8, u8) -> i16 {
        gCalls.push_back("newTurn");
        return 1;
    };
    s.animateObjectsAndSettle = [] { gCalls.push_back("animate"); };
    s.animateButtons = [] { gCalls.push_back("buttons"); };
    s.pollSessions = [] { gCalls.push_back("sessions"); };
    s.receiveMessages = [] { gCalls.push_back("receive"); };
    s.scanbuttons = [](u32 msg, i16, i16) {
        gCalls.push_back("scan " + std::to_string(msg));
        return true;
    };
    s.redrawScreen = [] {
        gCalls.push_back("redraw");
        // Without this the redraw would stay due, and the next pass could not show its quiet
        // course.
        gNeedRedraw = 0;
        return true;
    };
    s.drawMouseCursor = [] { gCalls.push_back("cursor"); };
    s.updateScreen = [](bool) {
        gCalls.push_back("update");
        return true;
    };
    return s;
}

TEST_F(Headless, APassRunsItsStepsInOrder) {
    ASSERT_TRUE(platform::CreateMainWindow("Tolvar2", RecordingProc));
    // gCalls is a global, and making the window may already have sent messages. Neither may count
    // as part of the pass.
    gCalls.clear();
    gGameMode = MODE_ROSTER;
    // From here several reasons for work are raised together, so that one pass has to run many of
    // its steps and the list can show their order. A player that is a computer in an undecided
    // game brings the move and the change of turn; the queued mouse move brings the dispatch.
    gTurnTimeUp = 1;
    gButtonRepeat = 1;
    gActivePlayer = 1;
    gPlayers[1].computer = 1;
    gVictoryLevel = VICTORY_UNDECIDED;
    gNeedRedraw = 1;
    platform::InjectMouseMove(10, 20);
    const MainLoopServices fakes = Fakes();
    i32 code = -1;
    EXPECT_EQ(MainLoopPass(fakes, &code), PassResult::Busy);
    const std::vector<std::string> expected = {"setGameMode 4", "mainButton 12", "music",   "aiMove 1",
                                               "endTurn",       "newTurn",       "animate", "buttons",
                                               "dispatch",      "receive",       "scan 1",  "redraw"};
    // The whole list is compared, so an extra step fails as well as a missing one. When the screen
    // is redrawn, the separate cursor and update steps do not appear.
    EXPECT_EQ(gCalls, expected);
    // No fake touches these two flags, so it is the pass itself that must clear them; otherwise
    // the same work would be due again on the next pass.
    EXPECT_EQ(gTurnTimeUp, 0);
    EXPECT_EQ(gButtonRepeat, 0);

    // Nothing due: the cursor and the dirty rectangles only, and the loop may wait. A decided
    // game passes no turn; the network set-up screen polls its sessions.
    gCalls.clear();
    gPlayers[1].computer = 0;
    gGameMode = MODE_NETWORK_SETUP;
    platform::ValidateWindow();
    EXPECT_EQ(MainLoopPass(fakes, &code), PassResult::Idle);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"music", "animate", "buttons", "sessions", "receive",
                                                "cursor", "update"}));
    gCalls.clear();
    gGameMode = MODE_MAP;
    gPlayers[1].computer = 1;
    gVictoryLevel = VICTORY_NORMAL;
    MainLoopPass(fakes, &code);
    // Entry 0 is the music. With the game decided the computer still moves, but the next entry is
    // already the animation: neither endTurn nor newTurn comes between. The at() call throws on a
    // list that is too short, where [] would read past its end.
    EXPECT_EQ(gCalls.at(1), "aiMove 1");
    EXPECT_EQ(gCalls.at(2), "animate");

    // The number given here has to come back through the code argument, together with Quit.
    platform::PostQuitMessage(5);
    EXPECT_EQ(MainLoopPass(fakes, &code), PassResult::Quit);
    EXPECT_EQ(code, 5);
}

// ---- the redraw test ------------------------------------------------------------------------

struct RedrawCase {
    // Describes the case and, through CaseName, also gives the test its name.
    const char* what;
    i32 mode;
    i32 x, y;
    u8 needRedraw, animState;
    // Puts the second page's horizontal scroll at 48 while the first stays at 40.
    bool pagesDiffer;
    i16 scrollX, scrollY;
    // The answer alone is not enough: NeedRedraw also moves gScrollX and gScrollY at an edge,
    // hence the two values expected after it.
    bool answer;
    i16 scrollXAfter, scrollYAfter;
};

// Needs no platform and no window: the function works on globals, and the test body sets them
// itself.
class NeedRedrawTest : public ::testing::TestWithParam<RedrawCase> {};

TEST_P(NeedRedrawTest, AnswersAndScrolls) {
    const RedrawCase& c = GetParam();
    gGameMode = c.mode;
    gMouseX = c.x;
    gMouseY = c.y;
    gNeedRedraw = c.needRedraw;
    gMoveAnimState = c.animState;
    // These sizes give the limits in the cases. The furthest scroll is 1920 - 640 - 1 = 1279
    // across and 1600 - 480 - 1 = 1119 down, so from 1275 a step of 8 would reach 1283 and is held
    // at 1279.
    gMapPixelWidth = 1920;
    gMapPixelHeight = 1600;
    gViewRect = {0, 0, kScreenW - 1, kScreenH - 1};
    // The pages are compared with each other and not with gScrollX: the case resting at 1279
    // expects no redraw although both pages say 40.
    gPageScrollX[0] = gPageScrollX[1] = 40;
    gPageScrollY[0] = gPageScrollY[1] = 40;
    if (c.pagesDiffer) gPageScrollX[1] = 48;
    gScrollX = c.scrollX;
    gScrollY = c.scrollY;
    EXPECT_EQ(NeedRedraw(), c.answer);
    EXPECT_EQ(gScrollX, c.scrollXAfter);
    EXPECT_EQ(gScrollY, c.scrollYAfter);
    // No fixture resets the state here, so the two values that would make a redraw due elsewhere
    // are put back by hand.
    gNeedRedraw = 0;
    gMoveAnimState = 0;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NeedRedrawTest,
    ::testing::Values(
        RedrawCase{"the map at rest", MODE_MAP, 300, 200, 0, 0, false, 40, 40, false, 40, 40},
        RedrawCase{"the right edge scrolls by 8", MODE_MAP, 639, 200, 0, 0, false, 40, 40, true, 48, 40},
        RedrawCase{"the right edge stops at the map's end", MODE_MAP, 639, 200, 0, 0, false, 1275, 40, true,
                   1279, 40},
        RedrawCase{"at the end it stays and draws nothing new", MODE_MAP, 639, 200, 0, 0, false, 1279, 40,
                   false, 1279, 40},
        RedrawCase{"at the end a due redraw still comes", MODE_MAP, 639, 200, 1, 0, false, 1279, 40, true,
                   1279, 40},
        RedrawCase{"the left edge stops at 0", MODE_HEX_DATA_EDITOR, 0, 200, 0, 0, false, 5, 40, true, 0, 40},
        RedrawCase{"the top left corner scrolls both ways", MODE_DEPLOY, 0, 0, 0, 0, false, 40, 3, true, 32,
                   0},
        RedrawCase{"the bottom edge stops at the map's end", MODE_TURN_PANEL, 300, 479, 0, 0, false, 40, 1115,
                   true, 40, 1119},
        RedrawCase{"pages showing different scrolls", MODE_MAP, 300, 200, 0, 0, true, 40, 40, true, 40, 40},
        RedrawCase{"a drawn animation step", MODE_MAP, 300, 200, 0, 2, false, 40, 40, true, 40, 40},
        RedrawCase{"a screen that is no map does not scroll", MODE_START, 639, 200, 0, 0, false, 40, 40,
                   false, 40, 40},
        RedrawCase{"choosing a landing hex does not scroll", MODE_CHOOSE_LANDING, 639, 0, 0, 0, false, 40, 40,
                   false, 40, 40},
        RedrawCase{"a due redraw off the map", MODE_ROSTER, 300, 200, 1, 0, false, 40, 40, true, 40, 40},
        RedrawCase{"an animation step off the map", MODE_ROSTER, 300, 200, 0, 2, false, 40, 40, true, 40,
                   40}),
    [](const auto& info) { return CaseName(info.param.what); });

// ---- routing by mode ----------------------------------------------------------------------

TEST_F(Headless, MessagesGoByModeAndActivationReachesEveryMode) {
    ASSERT_TRUE(platform::CreateMainWindow("Tolvar2", WndProc));
    struct Case {
        i32 mode;
        bool keepsPointer;  // the main procedure, or a mode's own that keeps it too
    };
    for (const Case c :
         {Case{MODE_START, true}, Case{MODE_MAP, true}, Case{MODE_PAUSE, true}, Case{MODE_ENTRY_FIELD, true},
          Case{MODE_MOVIE, false}, Case{MODE_MAP_EDITOR, true}}) {
        SCOPED_TRACE(c.mode);
        gGameMode = c.mode;
        // Cleared for each mode, so that a pointer or an ended movie left by the previous case
        // cannot pass for this one's result.
        gMouseX = gMouseY = 0;
        gMovieDone = 0;
        platform::SendMessage(platform::WM_MOUSEMOVE, 0, platform::MakeMouseParam(100, 50));
        // Only the movie's procedure leaves the pointer alone, so there gMouseX stays 0; in the
        // other modes it takes the x of the message.
        EXPECT_EQ(gMouseX == 100, c.keepsPointer);
        platform::SendMessage(platform::WM_LBUTTONUP, 0, 0);
        // A release of the button ends a movie, and in no other mode listed may it touch
        // gMovieDone.
        EXPECT_EQ(gMovieDone, c.mode == MODE_MOVIE ? 1 : 0);
        // Starts at 1 so that the message with 0 has something to change. Both directions are sent
        // in every mode, since each mode's procedure has to pass this message on.
        gAppActive = 1;
        platform::SendMessage(platform::WM_ACTIVATEAPP, 0, 0);
        EXPECT_EQ(gAppActive, 0);
        platform::SendMessage(platform::WM_ACTIVATEAPP, 1, 0);
        EXPECT_EQ(gAppActive, 1);
    }
    gGameMode = MODE_NONE;
}

// ---- the palette and settings files -------------------------------------------------------

TEST_F(Headless, ThePaletteFileIsBlueGreenRedAndMayBeShort) {
    // Three entries {10, 20, 30, 0}; the rest of the palette stays black.
    const std::string pal = std::string("\x0a\x14\x1e\x00", 4) + std::string("\x0a\x14\x1e\x00", 4) +
                            std::string("\x0a\x14\x1e\x07", 4);
    // The file holds three entries of four bytes, 12 bytes in all, where a full palette of 256
    // entries would take 1024. The lengths are given to the strings above because the entries
    // contain zero bytes.
    ASSERT_TRUE(ArchiveWrite(game.file("tolvar2.dat").c_str(),
                             {{"game.pal", std::vector<u8>(pal.begin(), pal.end())}}));
    ASSERT_TRUE(ArchiveOpen(game.file("tolvar2.dat").c_str(), 10));
    ASSERT_TRUE(LoadGamePalette());
    for (int i = 0; i < 3; ++i) {
        // The first byte of an entry is blue and the third red, so 10, 20, 30 must be read as red
        // 30, green 20, blue 10.
        EXPECT_EQ(gGamePalette[i].red, 30);
        EXPECT_EQ(gGamePalette[i].green, 20);
        EXPECT_EQ(gGamePalette[i].blue, 10);
    }
    // The fourth byte is kept as the flags; only the third entry has one that is not zero.
    EXPECT_EQ(gGamePalette[2].flags, 7);
    // Entry 3 is the first one the file does not reach and 255 the last of the table. The sum is 0
    // only if both colours are.
    EXPECT_EQ(gGamePalette[3].red + gGamePalette[255].blue, 0);
    ArchiveClose();
}

TEST_F(Headless, SettingsGoRoundTripAndAShortOrBrokenFileKeepsTheDefaults) {
    EXPECT_FALSE(LoadSettings());  // none yet
    EXPECT_EQ(gSettings.musicVolume, 100);
    gSettings.musicVolume = 50;
    gSettings.effectsVolume = 20;
    gSettings.musicOn = 0;
    gSettings.reserved[3] = 9;  // not kept
    ASSERT_TRUE(SaveSettings());
    const std::string file = ReadBytes(game.file("kq2.int"));
    // Ten bytes of settings and thirty reserved ones. The 9 put into the reserved part must come
    // out as zero in the file.
    ASSERT_EQ(file.size(), 40u);
    EXPECT_EQ(file.substr(10), std::string(30, '\0'));
    // Puts the defaults back in memory, so that the values checked next can only have come from
    // the file.
    SetDefaultSettings();
    EXPECT_TRUE(LoadSettings());
    EXPECT_EQ(gSettings.musicVolume, 50);
    EXPECT_EQ(gSettings.musicLibVolume, 63);  // 50 x 127 / 100
    EXPECT_EQ(gSettings.effectsVolume, 20);
    // Worked out on loading and rounded down: 20 x 127 / 100 is 25.4, which gives 25.
    EXPECT_EQ(gSettings.effectsLibVolume, 25);
    EXPECT_EQ(gSettings.musicOn, 0);
    EXPECT_EQ(gSettings.soundOn, 1);

    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string loud = file;
    // The volume is two bytes with the low one first: 44 + 1 x 256 = 300.
    loud[0] = static_cast<char>(44);
    loud[1] = 1;  // 300 percent
    std::string odd = file;
    odd[9] = 2;  // a switch that is neither on nor off
    // The first case holds all ten bytes that matter and is still refused, because the file has to
    // have its full length.
    for (const Case& c : {Case{"ten bytes", file.substr(0, 10)}, Case{"a volume past 100", loud},
                          Case{"a switch of 2", odd}, Case{"empty", ""}}) {
        SCOPED_TRACE(c.what);
        WriteBytes(game.file("kq2.int"), c.bytes);
        EXPECT_FALSE(LoadSettings());
        // One bad value throws away the whole file: in the case with the switch of 2 the stored
        // volume is a good 50, yet it comes out as 100. LoadSettings restores the defaults itself,
        // as the first case still has 50 in memory when it begins.
        EXPECT_EQ(gSettings.musicVolume, 100);
        EXPECT_EQ(gSettings.musicLibVolume, 127);
        EXPECT_EQ(gSettings.musicOn, 1);
    }
}

// ---- start-up failures and a second instance ------------------------------------------------

// The demo game folder, with one file left out or one archive entry dropped.
void CopyGame(const std::string& to, const std::string& leaveOut, const std::string& dropEntry) {
    const fs::path from = TOLVAR2_BUILD_DIR "/game";
    for (const auto& e : fs::directory_iterator(from)) {
        const std::string name = e.path().filename().string();
        // The program itself is not copied. The tests call its entry from their own process and
        // need only the data beside it.
        if (name == "tolvar2" || name == leaveOut) continue;
        fs::copy(e.path(), fs::path(to) / name, fs::copy_options::recursive);
    }
    // With no entry to drop, the archive copied by the loop above stands as it is.
    if (dropEntry.empty()) return;
    const std::string image = ReadBytes((from / "tolvar2.dat").string());
    u32 count = 0;
    std::memcpy(&count, image.data(), 4);
    std::vector<ArchiveSource> kept;
    // The archive starts with a count of four bytes, followed by records of 17: an offset of four
    // bytes and a name of up to 13. The last record only marks where the data ends, so a count of
    // 3 means two entries, and the loop stops one short.
    for (u32 i = 0; i + 1 < count; ++i) {
        const char* record = image.data() + 4 + 17 * i;
        u32 begin = 0, end = 0;
        std::memcpy(&begin, record, 4);
        // An entry has no size of its own; it ends where the next record's offset says. For entry
        // 0 the start is read at byte 4 and the end at byte 21. Such places are not aligned for a
        // u32, hence memcpy.
        std::memcpy(&end, record + 17, 4);
        const std::string name(record + 4);
        if (name == dropEntry) continue;
        kept.push_back({name, std::vector<u8>(image.begin() + begin, image.begin() + end)});
    }
    // Replaces the archive the loop copied. An ASSERT in a helper leaves only the helper, so the
    // caller goes on even if this write fails.
    ASSERT_TRUE(ArchiveWrite((fs::path(to) / "tolvar2.dat").c_str(), kept));
}

// Runs the program's entry on the headless platform from a copy of the game folder.
[[noreturn]] void StartFrom(const std::string& folder) {
    // The death test's child made this copy itself and ends by exit(), which never runs the
    // copy's destructor: the copy goes with the process.
    static std::string copy;
    copy = folder;
    // Registered after the static string was made. Functions and destructors run at exit in
    // reverse order, so the string still exists when this handler reads it.
    std::atexit([] {
        // With an error code a failed removal is passed over. An exception leaving an exit handler
        // would end the process abnormally and spoil the exit code under test.
        std::error_code ec;
        fs::remove_all(copy, ec);
    });
    platform::SetExitHandler(nullptr);  // the program's own exit is what these tests check
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    // Points into the copied folder although the program file is not there; the path serves to
    // place the run in that folder.
    platform::SetProgramPath(folder + "/tolvar2");
    platform::PlatformOptions o;
    o.backend = platform::Backend::Headless;
    // 99 stands for a platform that did not come up and 98, below, for a start that went well
    // against expectation. Neither can be taken for the failure being tested.
    if (!platform::InitPlatform(o)) std::exit(99);
    // A start-up that does not fail would run on for ever.
    platform::SetHeadlessIdleHook([] {
        if (gGameMode == MODE_START) std::exit(98);
    });
    // What WinMain returns becomes the exit code that EXPECT_EXIT compares.
    std::exit(WinMain(1));
}

TEST(StartupFailure, EndsWithItsBoxAndANonZeroCode) {
    // Each child starts afresh (the palette, for one, is read once per run).
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        const char* leaveOut;
        const char* dropEntry;
        // A regular expression searched for in the child's error output, which is why the brackets
        // are escaped.
        const char* stderrPart;
    };
    // A file of the folder is left out through the second column, an entry inside tolvar2.dat
    // through the third.
    const Case cases[] = {
        {"no equipment file", "equip97.eqp", "", "\\[ERROR\\] DirectDraw Init FAILED"},
        {"no turn plate sheet", "", "turnplt.shp", "\\[ERROR\\] DirectDraw Init FAILED"},
        {"no palette", "", "game.pal", "\\[ERROR\\] DirectDraw Init FAILED"},
        {"no data archive", "tolvar2.dat", "", "cannot start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        CopyGame(folder.path(), c.leaveOut, c.dropEntry);
        // Both must hold: the exit code and the text. The code alone is the same for all four
        // cases.
        EXPECT_EXIT(StartFrom(folder.path()), ::testing::ExitedWithCode(kExitFatal), c.stderrPart);
    }
}

TEST(StartupFailure, AFatalErrorOnTheWayShutsDownAndEndsWithCode1) {
    // The child works in this test's folder: forked, not started again.
    GTEST_FLAG_SET(death_test_style, "fast");
    TempDir folder;
    CopyGame(folder.path(), "", "");
    // The steps of StartFrom are written out here because it removes its folder at exit. The
    // settings file would then be gone before the parent reads it below.
    EXPECT_EXIT(
        {
            platform::SetExitHandler(nullptr);
            ::setenv("XDG_RUNTIME_DIR", folder.path().c_str(), 1);
            platform::SetProgramPath(folder.path() + "/tolvar2");
            platform::PlatformOptions o;
            o.backend = platform::Backend::Headless;
            platform::InitPlatform(o);
            // Once the start screen is up, a fatal error comes.
            platform::SetHeadlessIdleHook([] {
                // Called from within the running main loop, so the way out goes through ExitError
                // and not through a return from WinMain.
                if (gGameMode == MODE_START) ExitError("test");
            });
            std::exit(WinMain(1));
        },
        ::testing::ExitedWithCode(1), "");
    // endgame ran: the settings were written on the way out.
    EXPECT_EQ(ReadBytes(folder.file("kq2.int")).size(), 40u);
}

TEST(SecondInstance, EndsAtOnceWithoutAWindow) {
    // A private runtime folder for the lock, shared by this process and the one started below. A
    // game running elsewhere on the machine does not disturb the result.
    TempDir runtime;
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    // The test process plays the first instance and holds the lock for as long as the second one
    // runs.
    ASSERT_TRUE(platform::AcquireInstanceLock("tolvar2"));
    // The program itself, as a second process: it stops before it looks for a display.
    const std::string command = "XDG_RUNTIME_DIR='" + runtime.path() +
                                "' '" TOLVAR2_BUILD_DIR "/game/tolvar2' > '" + runtime.file("out") + "' 2>&1";
    // Waits until the program has ended, so the lock may be released right after. Both output
    // streams go to one file in the runtime folder.
    const int status = std::system(command.c_str());
    platform::ReleaseInstanceLock();
    ::unsetenv("XDG_RUNTIME_DIR");
    // The value is a wait status, not the exit code. WEXITSTATUS means something only after a
    // normal exit, so this is asserted first.
    ASSERT_TRUE(WIFEXITED(status));
    // A second start is not an error: it ends with 0 and one line of text.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadBytes(runtime.file("out")), "tolvar2: the game is running already\n");
}

}  // namespace
