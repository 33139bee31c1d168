// The sound driver through SDL's disk audio driver on the headless backend: what the
// channels mix on SDL's audio thread reaches the device, and closing lets the thread go.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "TestSupport.h"
#include "platform/Platform.h"
#include "platform/SoundDriver.h"

using namespace platform;

TEST(SoundDriverTest, SdlsDiskDriverRecordsWhatTheChannelsPlay) {
    TempDir dir;
    const std::string file = dir.file("out.raw");
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    ::setenv("SDL_DISKAUDIODELAY", "1", 1);
    PlatformOptions po;
    po.backend = Backend::Headless;
    ASSERT_TRUE(InitPlatform(po));
    ASSERT_TRUE(OpenSoundDevice({22050, 16, 2}));
    EXPECT_FALSE(OpenSoundDevice({22050, 16, 2}));  // one device at a time
    const SoundChannel ch = AllocateSoundChannel();
    ASSERT_NE(ch, 0);
    std::vector<int16_t> tone(2205);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<int16_t>(i % 50 < 25 ? 12000 : -12000);
    SetSoundChannelData(ch, tone.data(), static_cast<uint32_t>(tone.size() * 2));
    SetSoundChannelLoopCount(ch, 0);
    StartSoundChannel(ch);
    EXPECT_EQ(SoundChannelStatus(ch), kSoundPlaying);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ShutdownPlatform();  // closes the device first
    for (const char* name : {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE", "SDL_DISKAUDIODELAY"}) ::unsetenv(name);

    const std::string out = ReadBytes(file);
    ASSERT_GT(out.size(), 4000u);
    int peak = 0;
    for (size_t i = 0; i + 1 < out.size(); i += 2)
        peak =
            std::max(peak, std::abs(static_cast<int16_t>(static_cast<uint8_t>(out[i]) | (out[i + 1] << 8))));
    EXPECT_GT(peak, 5000);
    EXPECT_FALSE(SoundDeviceOpen());
}
