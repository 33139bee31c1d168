// The game's sound as it leaves the program: the demo set's bank and music through the
// front end, the library and the driver into SDL's disk audio driver, on the headless
// platform with its message loop turning the stream's refill timer. The recording's level
// is printed.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "TestSupport.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "sound/Sound.h"
#include "soundlib/Snq.h"
#include "ui/ScreenActions.h"
#include "world/DataFiles.h"
#include "world/GameState.h"

namespace {

const std::string kGame = TOLVAR2_BUILD_DIR "/game";

double Decibels(double v) { return v > 0 ? 20 * std::log10(v / 32768.0) : -200; }

TEST(SoundRecording, TheGamesSoundReachesTheDevice) {
    TempDir dir;
    const std::string file = dir.file("game.raw");
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    platform::PlatformOptions po;
    po.backend = platform::Backend::Headless;
    ASSERT_TRUE(platform::InitPlatform(po));
    ResetGameState();
    gSettings = {100, 100, 127, 127, 1, 1, {}};
    ASSERT_TRUE(SetDataPaths(kGame.c_str()));
    InitSoundSystem();
    ASSERT_EQ(SnqLoadBank(1), 1u);
    SetMusicVolume(60);
    SetEffectsVolume(90);
    PlayMusic(2);
    // A few seconds as the main loop runs them: messages, the music keeper, some clicks and
    // a firefight.
    const u16 effects[] = {1, 2002, 1, 2003, 3002, 1002, 2006, 3001};
    const auto start = std::chrono::steady_clock::now();
    size_t next = 0;
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(2500)) {
        platform::Message m;
        while (platform::PeekMessage(&m, true)) platform::DispatchMessage(&m);
        UpdateMusic();
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        if (next < std::size(effects) && ms.count() > 250 * static_cast<long>(next + 1))
            PlaySoundEffect(effects[next++]);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ShutdownSoundSystem();
    platform::ShutdownPlatform();
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
    ResetGameState();

    const std::string pcm = ReadBytes(file);
    ASSERT_GT(pcm.size(), 88200u);  // more than a second of 22050 Hz 16-bit stereo
    double sum = 0;
    int peak = 0, clipped = 0;
    const size_t n = pcm.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        const int v = static_cast<int16_t>(static_cast<uint8_t>(pcm[2 * i]) |
                                           (static_cast<uint8_t>(pcm[2 * i + 1]) << 8));
        peak = std::max(peak, std::abs(v));
        if (std::abs(v) >= 32767) ++clipped;
        sum += static_cast<double>(v) * v;
    }
    const double rms = std::sqrt(sum / static_cast<double>(n));
    std::printf("recording: %.1f s, peak %d (%.1f dBFS), rms %.0f (%.1f dBFS), %d samples at full scale\n",
                static_cast<double>(n) / 2 / 22050, peak, Decibels(peak), rms, Decibels(rms), clipped);
    EXPECT_GT(peak, 3000);
    EXPECT_GT(rms, 200);
    EXPECT_LE(clipped, 3);
}

}  // namespace
