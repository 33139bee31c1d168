// The program in a real window: under a virtual X display (Xvfb) it opens its window with
// SDL's X11 driver and shows the start screen, pixel for pixel as the headless walk draws it.
// The frame Xvfb shows is kept as build-test/shots/xvfb-start.bmp.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "TestSupport.h"
#include "platform/Display.h"
#include "ui/Movie.h"

namespace fs = std::filesystem;

namespace {

u32 Big32(const std::string& b, size_t at) {
    return u32(u8(b[at])) << 24 | u32(u8(b[at + 1])) << 16 | u32(u8(b[at + 2])) << 8 | u32(u8(b[at + 3]));
}
u32 Little32(const std::string& b, size_t at) {
    return u32(u8(b[at])) | u32(u8(b[at + 1])) << 8 | u32(u8(b[at + 2])) << 16 | u32(u8(b[at + 3])) << 24;
}

// The 640 x 480 screen of an Xvfb frame-buffer file (XWD, 32 bits a pixel) as 0xRRGGBB; empty
// when the file is not that yet.
std::vector<u32> ReadXwdScreen(const std::string& path) {
    const std::string b = ReadBytes(path);
    if (b.size() < 100) return {};
    const u32 header = Big32(b, 0), width = Big32(b, 16), height = Big32(b, 20), lsb = Big32(b, 28);
    const u32 bpp = Big32(b, 44), line = Big32(b, 48), colours = Big32(b, 76);
    const size_t start = size_t(header) + size_t(colours) * 12;
    if (width != 640 || height != 480 || bpp != 32 || b.size() < start + size_t(line) * height) return {};
    std::vector<u32> out(640 * 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const size_t at = start + size_t(y) * line + size_t(x) * 4;
            out[size_t(y) * 640 + x] = (lsb == 0 ? Little32(b, at) : Big32(b, at)) & 0xFFFFFF;
        }
    return out;
}

// The screen of an 8-bit bitmap as 0xRRGGBB.
std::vector<u32> ReadBmpScreen(const std::string& path) {
    const std::string b = ReadBytes(path);
    if (b.size() != 308278) return {};
    std::vector<u32> out(640 * 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const u8 i = u8(b[1078 + size_t(479 - y) * 640 + x]);
            out[size_t(y) * 640 + x] = Little32(b, 54 + 4 * size_t(i)) & 0xFFFFFF;
        }
    return out;
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            const std::string& log) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (FILE* f = std::freopen(log.c_str(), "w", stderr)) (void)f;
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

void Stop(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

TEST(Xvfb, TheWindowShowsTheStartScreen) {
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
    TempDir dir;
    // What the start screen looks like, from the headless walk.
    WriteBytes(dir.file("walk.txt"), "until-mode 1\nwait 200\nshot expected\n");
    const std::string walk = std::string("'") + TOLVAR2_BUILD_DIR "/bin/uiwalk' --shots '" + dir.path() +
                             "' '" + dir.file("walk.txt") + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(walk.c_str()), 0);
    const std::vector<u32> expected = ReadBmpScreen(dir.file("expected.bmp"));
    ASSERT_FALSE(expected.empty());

    // A display of our own, and the program in a copy of its folder.
    const int display = 100 + ::getpid() % 400;
    fs::create_directories(dir.file("fb"));
    const pid_t x = Spawn({"Xvfb", ":" + std::to_string(display), "-screen", "0", "640x480x24", "-fbdir",
                           dir.file("fb"), "-nolisten", "tcp"},
                          {}, dir.file("xvfb.log"));
    fs::copy(TOLVAR2_BUILD_DIR "/game", dir.file("game"), fs::copy_options::recursive);
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
    for (int i = 0; i < 100 && !fs::exists(socket); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(fs::exists(socket)) << ReadBytes(dir.file("xvfb.log"));
    const pid_t game = Spawn({dir.file("game/tolvar2")},
                             {"DISPLAY=:" + std::to_string(display), "SDL_VIDEODRIVER=x11",
                              "XDG_RUNTIME_DIR=" + dir.path(), "ASAN_OPTIONS=detect_leaks=0"},
                             dir.file("game.log"));

    // The intro plays first; the start screen follows within seconds.
    size_t best = 0;
    std::vector<u32> shown;
    for (int i = 0; i < 150 && best < expected.size() * 95 / 100; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        shown = ReadXwdScreen(dir.file("fb/Xvfb_screen0"));
        if (shown.empty()) continue;
        size_t same = 0;
        for (size_t p = 0; p < shown.size(); ++p) same += shown[p] == expected[p];
        best = std::max(best, same);
    }
    Stop(game);
    Stop(x);
    // Most pixels as the walk drew them: the cursor may stand elsewhere.
    EXPECT_GE(best, expected.size() * 95 / 100) << ReadBytes(dir.file("game.log"));
    if (!shown.empty()) {
        std::vector<u8> indexes(640 * 480);
        platform::PaletteEntry palette[256] = {};
        // The frame as Xvfb showed it, with its colours matched to the start screen's palette.
        std::vector<u32> colours;
        for (size_t p = 0; p < shown.size(); ++p) {
            size_t c = 0;
            while (c < colours.size() && colours[c] != shown[p]) ++c;
            if (c == colours.size() && colours.size() < 256) colours.push_back(shown[p]);
            indexes[p] = u8(std::min<size_t>(c, 255));
        }
        for (size_t c = 0; c < colours.size(); ++c)
            palette[c] = {u8(colours[c] >> 16), u8(colours[c] >> 8), u8(colours[c]), 0};
        fs::create_directories(TOLVAR2_BUILD_DIR "/shots");
        WriteScreenshotFile(TOLVAR2_BUILD_DIR "/shots/xvfb-start.bmp", indexes.data(), 640, palette);
    }
}

}  // namespace
