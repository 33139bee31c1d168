// The back end: the device's format fallbacks, the voices and their volumes and rates, and
// the stream's two buffers on the virtual clock.
#include <algorithm>
#include <cstdlib>

#include "SnqFixture.h"

namespace {

using BackEndTest = SnqFixture;

// One device, described by the formats it accepts, with the number of open attempts startup should
// need and whether digital sound results.
struct Fallback {
    const char* what;
    std::vector<platform::SoundFormat> accepted;
    size_t attempts;  // formats asked for until one opened (or all)
    bool digital;     // the sound came up
};

class FallbackTest : public SnqFixture, public ::testing::WithParamInterface<Fallback> {};

// Kept at namespace scope because Accepts is handed over as a plain function and has no other way
// to reach the case's list.
std::vector<platform::SoundFormat> gAccepted;
// Rate, bits and channels must all match; a near format does not count.
bool Accepts(const platform::SoundFormat& f) {
    for (const auto& a : gAccepted)
        if (a.rate == f.rate && a.bits == f.bits && a.channels == f.channels) return true;
    return false;
}

TEST_P(FallbackTest, TriesTheFormatsInOrder) {
    const Fallback& c = GetParam();
    gAccepted = c.accepted;
    // Must be in place before SnqStartup, which is when the device is opened.
    platform::SetSoundFormatFilter(Accepts);
    WriteSample(1);
    WriteBank(1, {1});
    EXPECT_EQ(SnqStartup(), c.digital ? 1u : 0u);
    const auto tried = platform::TakeSoundOpenAttempts();
    // The expected order of fallback. A device that takes only 11025 Hz, 8-bit stereo refuses the
    // first two and opens on the third, so three attempts are recorded.
    const platform::SoundFormat order[] = {{22050, 16, 2}, {22050, 8, 2}, {11025, 8, 2}, {22050, 8, 1}};
    // Fatal on a mismatch, since the loop below indexes order by the number of attempts and order
    // has only four entries.
    ASSERT_EQ(tried.size(), c.attempts);
    for (size_t i = 0; i < tried.size(); ++i) {
        EXPECT_EQ(tried[i].rate, order[i].rate) << i;
        EXPECT_EQ(tried[i].bits, order[i].bits) << i;
        EXPECT_EQ(tried[i].channels, order[i].channels) << i;
    }
    EXPECT_EQ((SnqEnabledSystems() & SNQ_DIGITAL) != 0, c.digital);
    EXPECT_EQ(platform::SoundDeviceOpen(), c.digital);
    // Silent, but the library stands: every call answers 0.
    EXPECT_EQ(SnqLoadBank(1), c.digital ? 1u : 0u);  // without sound there is no heap
    EXPECT_EQ(SnqPlaySample(1, -1, -1) != 0, c.digital);
    EXPECT_EQ(SnqPlayStream("none.mus", -1, -1), 0u);
}

INSTANTIATE_TEST_SUITE_P(Devices, FallbackTest,
                         ::testing::Values(Fallback{"every format", {{22050, 16, 2}}, 1, true},
                                           Fallback{"8-bit stereo only", {{22050, 8, 2}}, 2, true},
                                           Fallback{"11025 Hz only", {{11025, 8, 2}}, 3, true},
                                           Fallback{"mono only", {{22050, 8, 1}}, 4, true},
                                           Fallback{"none of them", {{44100, 16, 2}}, 4, false}),
                         ByDescription());

// Follows the id counter through plays that succeed and plays that fail. Ids start at 5 and move
// on by one with each request, even when the answer is 0.
TEST_F(BackEndTest, FourVoicesTakeFourSoundsAndTheFifthSpendsItsId) {
    StartWithBank({1});
    std::vector<uint32_t> ids;
    for (int i = 0; i < 5; ++i) ids.push_back(SnqPlaySample(1, -1, -1));
    EXPECT_EQ(ids, (std::vector<uint32_t>{5, 6, 7, 8, 0}));
    // A voice can be asked about by its fixed name or by the id of the sound it plays.
    EXPECT_EQ(SnqIsSamplePlaying(SNQ_VOICE_0), 1u);
    EXPECT_EQ(SnqIsSamplePlaying(7), 1u);
    EXPECT_EQ(SnqStopSample(7), 1u);
    EXPECT_EQ(SnqIsSamplePlaying(7), 0u);
    // The id died with its sound, so a second stop finds nothing and answers 0, unlike stopping
    // all voices.
    EXPECT_EQ(SnqStopSample(7), 0u);
    EXPECT_EQ(SnqPlaySample(1, -1, -1), 10u);  // 9 went to the refused play
    EXPECT_EQ(SnqPlaySample(77, -1, -1), 0u);  // no such sample: the id is spent all the same
    EXPECT_EQ(SnqStopSample(SNQ_ALL_VOICES), 1u);
    EXPECT_EQ(SnqIsSamplePlaying(SNQ_VOICE_0), 0u);
    EXPECT_EQ(SnqStopSample(SNQ_ALL_VOICES), 1u);  // nothing plays: still 1
    // Id 11 was spent on the missing sample 77, so this play gets 12.
    EXPECT_EQ(SnqPlaySample(1, -1, -1), 12u);
}

// Three plays of 0.1 s last 0.3 s: at 150 ms only the single play is over, at 350 ms the looped
// one is too. A loop count of 0 repeats without end.
TEST_F(BackEndTest, ASoundEndsOnTheClockAndLoopsAsItsHeaderSays) {
    SampleLayout tenth;  // 0.1 s
    StartWithBank({1}, tenth);
    SampleLayout looping = tenth;
    looping.loops = 3;
    WriteSample(2, looping);
    looping.loops = 0;
    WriteSample(3, looping);
    const uint32_t once = SnqPlaySample(1, -1, -1), thrice = SnqPlaySample(2, -1, -1),
                   endless = SnqPlaySample(3, -1, -1);
    Run(150);
    EXPECT_EQ(SnqIsSamplePlaying(once), 0u);
    EXPECT_EQ(SnqIsSamplePlaying(thrice), 1u);
    Run(200);
    EXPECT_EQ(SnqIsSamplePlaying(thrice), 0u);
    EXPECT_EQ(SnqIsSamplePlaying(endless), 1u);
}

class VolumeTest : public SnqFixture {
protected:
    // The loudest value of the output while sample 1 plays at that volume, with that
    // header offset and master volume.
    int Peak(int32_t volume, int32_t offset, int32_t master) {
        SampleLayout s;
        s.volumeOffset = offset;
        s.value = 16000;
        WriteSample(1, s);
        // Loading the bank again brings in the header and sound just written; the sample held from
        // the earlier load would keep its old values.
        EXPECT_EQ(SnqLoadBank(1), 1u);
        SnqSetSampleVolume(master);
        platform::CaptureSoundOutput(true);
        // Throws away whatever was captured before, so the peak belongs to this play alone.
        platform::TakeCapturedSound();
        SnqPlaySample(1, volume, 64);
        platform::AdvanceVirtualClock(50);
        SnqIsSamplePlaying(SNQ_VOICE_0);  // the null device mixes up to the clock
        const std::vector<uint8_t> pcm = platform::TakeCapturedSound();
        platform::CaptureSoundOutput(false);
        SnqStopSample(SNQ_ALL_VOICES);
        int peak = 0;
        // Joins two bytes, low one first, into a signed 16-bit value; the i + 1 bound keeps an odd
        // last byte from being read as half a value.
        for (size_t i = 0; i + 1 < pcm.size(); i += 2)
            peak = std::max(peak, std::abs(static_cast<int16_t>(pcm[i] | (pcm[i + 1] << 8))));
        return peak;
    }
};

// The sum checked is volume - (100 - master) + offset, held within 0 to 127. For example, volume
// 100 with master 60 gives 60, the same as volume 60 with master 100.
TEST_F(VolumeTest, DriverVolumeIsTheVolumeLessTheMasterCutAndTheOffsetWithinTheDriversRange) {
    StartWithBank({1});
    const int full = Peak(100, 27, 100);  // 127, the driver's full volume
    // The samples have the value 16000, so full volume must pass them nearly unchanged. This also
    // keeps the equalities below from holding merely because everything is silent.
    EXPECT_GT(full, 15000);
    EXPECT_EQ(Peak(100, 500, 100), full);            // clamped, not wrapped
    EXPECT_EQ(Peak(100, -500, 100), 0);              // clamped to silence
    EXPECT_EQ(Peak(60, 0, 100), Peak(100, 0, 60));   // both 60
    EXPECT_EQ(Peak(40, 0, 60), 0);                   // 40 - 40 = 0
    EXPECT_EQ(Peak(-1, 0, 100), Peak(100, 0, 100));  // -1 is full
}

// A header's rate fields and one fixed random draw, with the rate they should give. A rate of -1
// asks for a random one between the limits.
struct RateCase {
    const char* what;
    int32_t rate;
    uint32_t upper, lower;
    uint32_t draw;
    uint32_t expected;
};

class RateTest : public ::testing::TestWithParam<RateCase> {};

// Lives outside the test because the random source is a lambda without captures.
uint32_t gDraw = 0;

TEST_P(RateTest, FollowsTheHeader) {
    const RateCase& c = GetParam();
    gDraw = c.draw;
    SnqSetRandomSource([] { return gDraw; });
    SnqSampleHeader h{0, c.rate, c.upper, c.lower, 1, 0};
    EXPECT_EQ(SnqSampleRate(h), c.expected);
    SnqSetRandomSource(nullptr);
}

// A random rate is lower + draw % (upper - lower). With a span of 11025, a draw of 5000 gives
// 16025, a draw of 11025 falls back to 11025, and 32767 leaves 10717, giving 21742. The upper
// limit itself is not reached, and equal limits must not lead to a division by zero.
INSTANTIATE_TEST_SUITE_P(
    Headers, RateTest,
    ::testing::Values(RateCase{"a fixed rate", 16000, 0, 0, 999, 16000},
                      RateCase{"random, lowest draw", -1, 22050, 11025, 0, 11025},
                      RateCase{"random, a draw inside the span", -1, 22050, 11025, 5000, 16025},
                      RateCase{"random, a draw of the span wraps", -1, 22050, 11025, 11025, 11025},
                      RateCase{"random, the highest draw", -1, 22050, 11025, 32767, 11025 + 32767 % 11025},
                      RateCase{"random, equal limits give the lower", -1, 8000, 8000, 12345, 8000}),
    ByDescription());

}  // namespace
