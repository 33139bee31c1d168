// The game's sound front end over the real library on the headless null device: the music
// keeper's states, voices holding the music, the volumes handed on, and the re-seed of the
// dice after every call whatever the sound.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TestSupport.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/SoundDriver.h"
#include "platform/Window.h"
#include "soundlib/SnqInternal.h"
#include "sound/Sound.h"
#include "ui/ScreenActions.h"
#include "world/DataFiles.h"
#include "world/GameState.h"
#include "world/Random.h"
#include "world/Unit.h"

namespace {

// Short tracks (0.2 s of 16-bit stereo), a voice, and bank 1 with a random-rate sample.
void WriteSoundFiles(const TempDir& dir) {
    const std::string tone(17640, '\x20');
    for (const char* name : kMusicTracks) WriteBytes(dir.file(std::string("sound/") + name), tone);
    WriteBytes(dir.file("sound/voice.mus"), std::string(8820, '\x20'));
    SnqSampleHeader h{0, -1, 22050, 11025, 1, 0};
    WriteBytes(dir.file("sfx/1.snq"),
               std::string(reinterpret_cast<const char*>(&h), sizeof h) + std::string(4410, '\x10'));
    SnqBankEntry e{};
    e.id = 1;
    WriteBytes(dir.file("sfx/1.bnk"), std::string(reinterpret_cast<const char*>(&e), sizeof e));
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::PlatformOptions po;
        po.backend = platform::Backend::Headless;
        ASSERT_TRUE(platform::InitPlatform(po));
        ResetGameState();
        SnqResetLibrary();
        gSettings = {100, 100, 127, 127, 1, 1, {}};
        gMusicTrack = kNoMusicTrack;
        gMusicHeld = 0;
        WriteSoundFiles(dir);
        CopyName(gSfxDir, dir.file("sfx/").c_str());
        CopyName(gSoundDir, dir.file("sound/").c_str());
    }
    void TearDown() override {
        ShutdownSoundSystem();
        SnqResetLibrary();
        ResetGameState();
        platform::ShutdownPlatform();
    }
    void Start() {
        InitSoundSystem();
        ASSERT_EQ(SnqLoadBank(1), 1u);
    }
    // Runs the clock, the refill timer and the music keeper as the main loop does.
    static void Run(uint32_t ms) {
        const uint32_t end = platform::Milliseconds() + ms;
        while (static_cast<int32_t>(platform::Milliseconds() - end) < 0) {
            platform::Message m;
            if (platform::PeekMessage(&m, true)) platform::DispatchMessage(&m);
            UpdateMusic();
        }
    }
    // Runs until done() holds, at most two seconds (a track lasts 0.2 s).
    static bool RunUntil(bool (*done)()) {
        for (int ms = 0; ms < 2000 && !done(); ms += 10) Run(10);
        return done();
    }
    TempDir dir;
};

TEST_F(SoundTest, APairPlaysItsTwoTracksInTurn) {
    Start();
    PlayMusic(2);
    EXPECT_EQ(gMusicTrack, 2);
    EXPECT_EQ(SnqIsStreamPlaying(), 1u);
    EXPECT_TRUE(RunUntil([] { return gMusicTrack == 3; }));
    EXPECT_EQ(SnqIsStreamPlaying(), 1u);
    EXPECT_TRUE(RunUntil([] { return gMusicTrack == 2; }));
    // Stopped, the music comes back with the partner track.
    StopMusic();
    EXPECT_EQ(SnqIsStreamPlaying(), 0u);
    UpdateMusic();
    EXPECT_EQ(gMusicTrack, 3);
    EXPECT_EQ(SnqIsStreamPlaying(), 1u);
}

struct KeeperCase {
    const char* what;
    u8 musicOn, held, track;
    u8 trackAfter;   // after UpdateMusic
    bool streaming;  // after UpdateMusic
};

class MusicKeeperTest : public SoundTest, public ::testing::WithParamInterface<KeeperCase> {};

TEST_P(MusicKeeperTest, MovesOnOnlyWhenItShould) {
    const KeeperCase& c = GetParam();
    Start();
    gSettings.musicOn = c.musicOn;
    gMusicHeld = c.held;
    gMusicTrack = c.track;
    UpdateMusic();
    EXPECT_EQ(gMusicTrack, c.trackAfter);
    EXPECT_EQ(SnqIsStreamPlaying() != 0, c.streaming);
}

INSTANTIATE_TEST_SUITE_P(States, MusicKeeperTest,
                         ::testing::Values(KeeperCase{"an even track ended", 1, 0, 4, 5, true},
                                           KeeperCase{"an odd track ended", 1, 0, 7, 6, true},
                                           KeeperCase{"music off", 0, 0, 4, 4, false},
                                           KeeperCase{"held by a voice", 1, 1, 4, 4, false},
                                           KeeperCase{"no track", 1, 0, kNoMusicTrack, kNoMusicTrack, false}),
                         ByDescription());

TEST_F(SoundTest, AVoiceHoldsTheMusicUntilTheNextTrack) {
    Start();
    PlayMusic(0);
    PlayVoice("voice.mus");
    EXPECT_EQ(gMusicHeld, 1);
    EXPECT_EQ(gMusicTrack, kNoMusicTrack);
    EXPECT_EQ(SnqIsStreamPlaying(), 1u);
    Run(1000);  // the voice ends; nothing follows it
    EXPECT_EQ(SnqIsStreamPlaying(), 0u);
    EXPECT_EQ(gMusicTrack, kNoMusicTrack);
    ResumeMusic();
    EXPECT_EQ(SnqIsStreamPlaying(), 0u);
    PlayMusic(6);
    EXPECT_EQ(gMusicHeld, 0);
    EXPECT_EQ(SnqIsStreamPlaying(), 1u);

    // With the music off a track is only remembered, and switching it on resumes it.
    StopMusic();
    gSettings.musicOn = 0;
    PlayMusic(4);
    EXPECT_EQ(SnqIsStreamPlaying(), 0u);
    EXPECT_EQ(gMusicTrack, 4);
    gSettings.musicOn = 1;
    ResumeMusic();
    EXPECT_EQ(SnqIsStreamPlaying(), 1u);
    EXPECT_EQ(gMusicTrack, 4);

    // With the effects off a voice still stops the music and holds it, silent.
    gSettings.soundOn = 0;
    PlayVoice("voice.mus");
    EXPECT_EQ(SnqIsStreamPlaying(), 0u);
    EXPECT_EQ(gMusicHeld, 1);
}

struct Conversion {
    i16 percent;
    i16 library;  // the settings' 0..127 volume
    u32 master;   // what the library keeps, 0..100
};

TEST_F(SoundTest, VolumesAreHandedOnAsTheLibraryCounts) {
    const Conversion table[] = {{100, 127, 100}, {79, 100, 100}, {78, 99, 99},
                                {50, 63, 63},    {0, 0, 0},      {-10, -12, 0}};
    for (const Conversion& c : table) {
        SetMusicVolume(c.percent);
        SetEffectsVolume(c.percent);
        EXPECT_EQ(V(gSettings.musicVolume), c.percent);
        EXPECT_EQ(V(gSettings.musicLibVolume), c.library) << c.percent;
        EXPECT_EQ(V(gSettings.effectsLibVolume), c.library) << c.percent;
        EXPECT_EQ(static_cast<u32>(gSnqSettings.masterStreamVolume), c.master) << c.percent;
        EXPECT_EQ(static_cast<u32>(gSnqSettings.masterSampleVolume), c.master) << c.percent;
    }
}

struct Call {
    const char* name;
    std::function<void()> run;
};

// In a network game a re-seed restarts the dice's sequence: the draw after the call is the
// first draw after the seed.
TEST_F(SoundTest, EveryCallReSeedsWhateverTheSound) {
    const Call calls[] = {
        {"PlaySoundEffect", [] { PlaySoundEffect(1); }},
        {"PlaySoundEffect of no sample", [] { PlaySoundEffect(999); }},
        {"StopSoundEffect of no sound", [] { StopSoundEffect(12345); }},
        {"PlayMusic", [] { PlayMusic(1); }},
        {"PlayMusic of no track", [] { PlayMusic(kNoMusicTrack); }},
        {"StopMusic", [] { StopMusic(); }},
        {"PlayVoice", [] { PlayVoice("voice.mus"); }},
        {"PlayVoice of no file", [] { PlayVoice("none.mus"); }},
        {"SetMusicVolume", [] { SetMusicVolume(40); }},
        {"SetEffectsVolume", [] { SetEffectsVolume(40); }},
    };
    gMultiplayer = 1;
    for (int started = 0; started < 2; ++started) {
        if (started) Start();
        for (u8 on = 0; on < 2; ++on) {
            gSettings.soundOn = gSettings.musicOn = on;
            for (const Call& c : calls) {
                SeedRandom(777);
                const i32 first = Random(32768);
                Random(32768);
                c.run();
                EXPECT_EQ(Random(32768), first) << c.name << (on ? " with sound" : " without sound")
                                                << (started ? ", library started" : ", no library");
            }
        }
    }
    gMultiplayer = 0;
}

TEST_F(SoundTest, ASoundsRandomRateLeavesTheDiceOfALocalGameAlone) {
    Start();
    SeedRandom(4242);
    const u32 before = RandomState();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(PlaySoundEffect(1), 0u);
        SnqStopSample(SNQ_ALL_VOICES);
    }
    EXPECT_EQ(RandomState(), before);
}

TEST_F(SoundTest, AMachineWithoutADeviceIsSilentAndGoesOn) {
    platform::SetSoundFormatFilter([](const platform::SoundFormat&) { return false; });
    InitSoundSystem();
    EXPECT_EQ(SnqLoadBank(1), 0u);
    EXPECT_EQ(PlaySoundEffect(1), 0u);
    PlayMusic(0);
    EXPECT_EQ(gMusicTrack, 0);
    EXPECT_EQ(SnqIsStreamPlaying(), 0u);
    UpdateMusic();  // nothing plays: the keeper moves on, and nothing plays again
    platform::SetSoundFormatFilter(nullptr);
}

}  // namespace
