// The SDL backend under SDL's offscreen video driver: a window opens, frames are presented
// through the palette and SDL's events arrive as the game's messages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/Display.h"
#include "platform/Internal.h"
#include "platform/Platform.h"
#include "platform/Window.h"

using namespace platform;

namespace {

// Codes of the messages handed to Proc, in order of arrival. All tests share it, so a test clears
// it right before a call whose messages it wants to check alone.
std::vector<uint32_t> gReceived;

// Records the code, then leaves the work to the default handling; the mouse test needs that for
// WM_DESTROY to follow WM_CLOSE.
int32_t Proc(uint32_t message, uint32_t wParam, int32_t lParam) {
    gReceived.push_back(message);
    return DefWindowProc(message, wParam, lParam);
}

// The next message other than the window's own housekeeping (paint, activation).
bool NextInput(Message* m) {
    // The limit counts polls, not time: empty polls and skipped messages use up tries too, so a
    // missing message ends in false instead of a hang.
    for (int i = 0; i < 200; ++i) {
        if (!PeekMessage(m, true)) continue;
        if (m->message == WM_PAINT) {
            // Marks the paint as done; a window left invalid could, as in Win32, keep yielding
            // WM_PAINT until the tries run out.
            ValidateWindow();
            continue;
        }
        if (m->message == WM_ACTIVATEAPP) continue;
        return true;
    }
    return false;
}

class SdlBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("TOLVAR2_WINDOWED", "1", 1);
        // SDL's software renderer on its own framebuffer: the GL paths load the system's
        // GL libraries, which leak at exit and would fail the leak check.
        ::setenv("SDL_RENDER_DRIVER", "software", 1);
        ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
        // Must come before the window is made: the first test expects the creation and activation
        // messages to be still in the list.
        gReceived.clear();
        PlatformOptions options;
        options.backend = Backend::Sdl;
        // A fatal failure here skips the test's body, but TearDown still runs.
        ASSERT_TRUE(InitPlatform(options)) << "SDL's offscreen video driver did not start";
        ASSERT_TRUE(CreateMainWindow("Tolvar2", Proc));
        ShowMainWindow();
        ASSERT_TRUE(InitDisplay());
    }
    void TearDown() override {
        // Shut down first, then unset the variables, so that later tests in this process don't
        // inherit them.
        ShutdownPlatform();
        for (const char* name : {"TOLVAR2_WINDOWED", "SDL_VIDEODRIVER", "SDL_RENDER_DRIVER", "SDL_FRAMEBUFFER_ACCELERATION"})
            ::unsetenv(name);
    }
};

TEST_F(SdlBackendTest, PresentsTheFrontPageThroughThePalette) {
    EXPECT_EQ(gReceived, (std::vector<uint32_t>{WM_CREATE, WM_ACTIVATEAPP}));
    PaletteEntry palette[256] = {};
    palette[1] = {255, 0, 0, 0};
    palette[2] = {0, 0, 255, 0};
    ASSERT_EQ(SetPaletteEntries(0, 256, palette), Result::Ok);
    // The halves meet at x = 320 and together cover 640x480; the pixels probed below lie well
    // inside each.
    Rect left{0, 0, 320, 480};
    ASSERT_EQ(FillRect(BackBuffer(), &left, 1), Result::Ok);
    Rect right{320, 0, 640, 480};
    ASSERT_EQ(FillRect(BackBuffer(), &right, 2), Result::Ok);
    ASSERT_EQ(Flip(), Result::Ok);
    PresentedFrame f;
    ASSERT_TRUE(ReadPresentedFrame(&f));
    EXPECT_EQ(f.Rgb(10, 10), 0xff0000u);
    EXPECT_EQ(f.Rgb(630, 470), 0x0000ffu);
    uint32_t presents = f.presentCount;

    // Nothing is drawn or flipped here: the pixel keeps index 1, so the new palette entry alone
    // must turn it from red to green, at the cost of exactly one more present.
    palette[1] = {0, 255, 0, 0};
    ASSERT_EQ(SetPaletteEntries(1, 1, &palette[1]), Result::Ok);
    ASSERT_TRUE(ReadPresentedFrame(&f));
    EXPECT_EQ(f.presentCount, presents + 1);
    EXPECT_EQ(f.Rgb(10, 10), 0x00ff00u);
    EXPECT_TRUE(IsAppActive());
}

TEST_F(SdlBackendTest, KeysBecomeKeyMessagesWithModifiersAndCharacters) {
    // Seven events go in but six messages come out: the text joins the key press before it as its
    // character. The last argument marks a repeat, which shows up as kKeyWasDown.
    ASSERT_TRUE(internal::SdlPushKey("R", true, kModShift, false));
    ASSERT_TRUE(internal::SdlPushText("R"));
    ASSERT_TRUE(internal::SdlPushKey("R", true, kModShift, true));
    ASSERT_TRUE(internal::SdlPushKey("M", true, kModAlt, false));
    ASSERT_TRUE(internal::SdlPushKey("Keypad +", true, 0, false));
    ASSERT_TRUE(internal::SdlPushKey("Return", true, 0, false));
    ASSERT_TRUE(internal::SdlPushKey("R", false, 0, false));

    Message m;
    ASSERT_TRUE(NextInput(&m));
    EXPECT_EQ(m.message, WM_KEYDOWN);
    EXPECT_EQ(m.wParam, uint32_t{'R'});
    EXPECT_EQ(m.modifiers, kModShift);
    EXPECT_EQ(m.character, 'R');
    EXPECT_FALSE(m.lParam & kKeyWasDown);
    ASSERT_TRUE(NextInput(&m));
    EXPECT_EQ(m.message, WM_KEYDOWN);
    EXPECT_TRUE(m.lParam & kKeyWasDown);
    const Accelerator shiftR{FVIRTKEY | FSHIFT, 'R', 40017};
    // m still holds the repeated Shift+R. The command reaches Proc directly, so the next queued
    // message is already the M key.
    gReceived.clear();
    EXPECT_TRUE(TranslateAccelerator(&shiftR, 1, &m));
    EXPECT_EQ(gReceived, (std::vector<uint32_t>{WM_COMMAND}));
    ASSERT_TRUE(NextInput(&m));
    EXPECT_EQ(m.message, WM_SYSKEYDOWN);
    EXPECT_EQ(m.wParam, uint32_t{'M'});
    ASSERT_TRUE(NextInput(&m));
    EXPECT_EQ(m.wParam, VK_ADD);
    ASSERT_TRUE(NextInput(&m));
    EXPECT_EQ(m.wParam, VK_RETURN);
    // No text was pushed for this key, so the character comes from the key itself.
    EXPECT_EQ(m.character, '\r');
    ASSERT_TRUE(NextInput(&m));
    EXPECT_EQ(m.message, WM_KEYUP);
}

TEST_F(SdlBackendTest, MouseEventsArriveInLogicalPixels) {
    int w = 0, h = 0;
    ASSERT_TRUE(internal::SdlWindowSize(&w, &h));
    ASSERT_EQ(w, 1280);  // the windowed size is twice the screen
    ASSERT_EQ(h, 960);
    ASSERT_TRUE(internal::SdlPushMouseMotion(200, 100));
    ASSERT_TRUE(internal::SdlPushMouseButton(200, 100, true, true));
    // Halved, this would be (2500, 2500), far outside the 640x480 screen, so it is clamped to the
    // last pixel.
    ASSERT_TRUE(internal::SdlPushMouseMotion(5000, 5000));
    ASSERT_TRUE(internal::SdlPushMouseButton(5000, 5000, true, false));
    ASSERT_TRUE(internal::SdlPushQuit());

    Message m;
    ASSERT_TRUE(NextInput(&m));
    EXPECT_EQ(m.message, WM_MOUSEMOVE);
    // 200 / 2 = 100 and 100 / 2 = 50.
    EXPECT_EQ(m.lParam, MakeMouseParam(100, 50));
    ASSERT_TRUE(NextInput(&m));
    EXPECT_EQ(m.message, WM_LBUTTONDOWN);
    ASSERT_TRUE(NextInput(&m));
    EXPECT_EQ(m.message, WM_MOUSEMOVE);
    EXPECT_EQ(m.lParam, MakeMouseParam(639, 479));  // held inside the screen
    // The release is still queued behind this move, so the button counts as held.
    EXPECT_EQ(m.wParam & MK_LBUTTON, MK_LBUTTON);
    ASSERT_TRUE(NextInput(&m));
    EXPECT_EQ(m.message, WM_LBUTTONUP);
    ASSERT_TRUE(NextInput(&m));
    EXPECT_EQ(m.message, WM_CLOSE);
    gReceived.clear();
    // The quit event only queues WM_CLOSE; the window goes when that message is dispatched and
    // Proc passes it to the default handling.
    DispatchMessage(&m);
    EXPECT_EQ(gReceived, (std::vector<uint32_t>{WM_CLOSE, WM_DESTROY}));
    EXPECT_FALSE(MainWindowExists());
}

}  // namespace
