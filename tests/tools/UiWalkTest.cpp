// The script driver on the demo data set: a walk reaches the start screen and takes its
// picture, a wrong expectation and a broken script fail cleanly with their exit codes, and
// the program's own files stay out of the game folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#include "TestSupport.h"
#include "tools/UiWalkSupport.h"
#include "base/Types.h"

namespace {

TEST(UiWalk, ReachesTheStartScreenAndTakesItsPicture) {
    TempDir shots;
    const Walk w = RunWalk(
        "# the start screen after the intro\nuntil-mode 1 5000\nexpect-mode 1,4\nshot start\n", shots.path());
    EXPECT_EQ(w.code, 0) << w.out;
    EXPECT_EQ(w.out,
              "2: until-mode 1 5000 -> mode=1\n3: expect-mode 1,4 -> mode=1\n4: shot start -> mode=1\n"
              "walk: ok lines=3 mode=1\n");
    const std::string bmp = ReadBytes(shots.file("start.bmp"));
    ASSERT_EQ(bmp.size(), 308278u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(U32At(bmp, 10), 1078u);
    EXPECT_EQ(U32At(bmp, 18), 640u);
    EXPECT_EQ(U32At(bmp, 22), 480u);
    // The start picture, not an empty screen: many colours, and a palette that is not black.
    bool used[256] = {};
    int colours = 0;
    for (size_t i = 1078; i < bmp.size(); ++i)
        if (!used[u8(bmp[i])]) {
            used[u8(bmp[i])] = true;
            ++colours;
        }
    EXPECT_GT(colours, 40);
    EXPECT_NE(bmp.substr(54, 1024), std::string(1024, '\0'));
}

TEST(UiWalk, FailsCleanly) {
    struct Case {
        const char* what;
        const char* script;
        int code;
        const char* lastLine;
    };
    const Case cases[] = {
        {"a wrong expected mode", "until-mode 1\nexpect-mode 4\nshot never\n", 1,
         "walk: failed at line 2: mode=1\n"},
        {"a mode that never comes", "until-mode 1\nuntil-mode 17 2000\n", 1,
         "walk: failed at line 2: mode=1 after 2000 ms\n"},
        {"an unknown command", "until-mode 1\njump 3 4\n", 2, ""},
        {"a click off the screen", "click 640 10\n", 2, ""},
        {"an unknown key", "key Shift+F13\n", 2, ""},
        {"a shot into another folder", "shot ../x\n", 2, ""},
        {"a when-mode that does a wait", "when-mode 13 wait 5\n", 2, ""},
        {"a dialog click without a dialog", "until-mode 1\ndlg-click 1\n", 1,
         "walk: failed at line 2: no dialog is open\n"},
        {"a dialog that never opens", "until-mode 1\nuntil-dialog 109 500\n", 1,
         "walk: failed at line 2: dialog 0 after 500 ms\n"},
        {"a wrong expected dialog", "until-mode 1\nexpect-dialog 0\nexpect-dialog 122\n", 1,
         "walk: failed at line 3: dialog 0\n"},
        {"a control id out of range", "dlg-click 70000\n", 2, ""},
        {"a pick without its line", "dlg-pick 1015\n", 2, ""},
        {"an unknown answer", "answer maybe\n", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir shots;
        const Walk w = RunWalk(c.script, shots.path());
        EXPECT_EQ(w.code, c.code) << w.out;
        const size_t last = w.out.rfind("walk:");
        EXPECT_EQ(last == std::string::npos ? "" : w.out.substr(last), c.lastLine);
        EXPECT_FALSE(std::filesystem::exists(shots.file("never.bmp")));
    }
}

TEST(UiWalk, AWhenModeStopEndsTheWalkAsPassed) {
    // The walk begins while the intro plays; the start screen comes after it.
    TempDir shots;
    const Walk w = RunWalk("when-mode 1 stop\nwait 60000\nexpect-mode 4\n", shots.path());
    EXPECT_EQ(w.code, 0) << w.out;
    EXPECT_EQ(w.out, "1: when-mode 1 stop -> mode=29\nwalk: ok lines=1 mode=1\n");
}

TEST(UiWalk, KeepsTheProgramsFilesOutOfTheGameFolder) {
    TempDir shots;
    const std::string settings = TOLVAR2_BUILD_DIR "/game/kq2.int";
    std::filesystem::remove(settings);
    const Walk w = RunWalk("until-mode 1\nkey F11\nwait 100\n", shots.path(), "--seed 7");
    EXPECT_EQ(w.code, 0) << w.out;
    EXPECT_FALSE(std::filesystem::exists(settings));
    EXPECT_FALSE(std::filesystem::exists(TOLVAR2_BUILD_DIR "/game/screen0.bmp"));
}

}  // namespace
