// The intro of the demo data set at start-up: mode 42 plays it full screen in the movie's
// colours, a key ends it before its last frame, and the start screen follows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "screens/Init.h"
#include "screens/MainLoop.h"
#include "ui/Display.h"
#include "ui/Hotspot.h"
#include "ui/Modes.h"
#include "ui/Movie.h"
#include "ui/Text.h"
#include "world/Archive.h"
#include "world/DataFiles.h"
#include "world/GameState.h"

namespace {

platform::PresentedFrame gSeen[2];
int gSeenCount = 0;
int gModeSeen = -1;

// Looks at the screen once a second; the second look presses a key.
void LookAndPress(uint32_t id, uint32_t) {
    platform::ReadPresentedFrame(&gSeen[gSeenCount]);
    gModeSeen = gGameMode;
    if (++gSeenCount == 2) {
        platform::KillCallbackTimer(id);
        platform::InjectKeyDown(platform::VK_SPACE, 0, ' ');
    }
}

// Colours shown that are not black.
int LitPixels(const platform::PresentedFrame& f) {
    int lit = 0;
    for (int y = 0; y < kScreenH; y += 4)
        for (int x = 0; x < kScreenW; x += 4) lit += f.Rgb(x, y) != 0;
    return lit;
}

TEST(IntroTest, PlaysAtStartUpAndAKeyEndsItOnTheStartScreen) {
    ResetGameState();
    platform::PlatformOptions o;
    o.backend = platform::Backend::Headless;
    ASSERT_TRUE(platform::InitPlatform(o));
    ASSERT_TRUE(SetDataPaths(TOLVAR2_BUILD_DIR "/game/"));
    ASSERT_TRUE(ArchiveOpen(TOLVAR2_BUILD_DIR "/game/tolvar2.dat", 10));
    ASSERT_TRUE(SetUpDisplay());
    ASSERT_TRUE(platform::CreateMainWindow("Tolvar2", WndProc));
    platform::ShowMainWindow();
    gAppActive = 1;
    ASSERT_NE(platform::SetCallbackTimer(1000, LookAndPress), 0u);
    const uint32_t start = platform::Milliseconds();
    SetGameMode(MODE_INTRO_MOVIE, false);
    const uint32_t took = platform::Milliseconds() - start;
    EXPECT_EQ(gSeenCount, 2);
    EXPECT_EQ(gModeSeen, MODE_MOVIE);
    EXPECT_EQ(gGameMode, MODE_START);
    EXPECT_EQ(gPrevGameMode, MODE_MOVIE);
    EXPECT_LT(took, 3500u) << "the key ended it before its last frame";
    // Two different moments of the movie, each filling the screen.
    EXPECT_GT(LitPixels(gSeen[0]), 19000);
    EXPECT_GT(LitPixels(gSeen[1]), 19000);
    EXPECT_NE(gSeen[0].pixels, gSeen[1].pixels);
    int x = 0, y = 0;
    platform::GetPointerPosition(&x, &y);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 200);
    // The game's own procedure would end the program when its window goes.
    platform::SetWindowProc(
        [](uint32_t m, uint32_t w, int32_t l) -> int32_t { return platform::DefWindowProc(m, w, l); });
    platform::DestroyMainWindow();
    ReleaseGraphics();
    ArchiveClose();
    platform::ShutdownPlatform();
    ResetGameState();
}

}  // namespace
