// The stream: a raw PCM file played through two buffers that the 54 ms timer refills as the
// game's message loops dispatch it, on the headless platform's virtual clock.
#include "SnqFixture.h"

namespace {

constexpr uint32_t kBuffer = 8820;  // bytes of each stream buffer (SnqFixture)

// 16-bit stereo frames of a rising pattern, so that a lost or repeated buffer shows.
std::string Pcm(uint32_t bytes) {
    std::string out(bytes, '\0');
    for (uint32_t i = 0; i + 1 < bytes; i += 2) {
        const int16_t v = static_cast<int16_t>((i / 2) % 20000 - 10000);
        out[i] = static_cast<char>(v & 0xff);
        out[i + 1] = static_cast<char>((v >> 8) & 0xff);
    }
    return out;
}

// Whether a WM_TIMER of a callback timer comes within ms.
bool TimerFires(uint32_t ms) {
    const uint32_t end = platform::Milliseconds() + ms;
    while (static_cast<int32_t>(platform::Milliseconds() - end) < 0) {
        platform::Message m;
        if (platform::PeekMessage(&m, true) && m.message == platform::WM_TIMER && m.timerProc) return true;
    }
    return false;
}

class StreamTest : public SnqFixture {
protected:
    void SetUp() override {
        SnqFixture::SetUp();
        ASSERT_EQ(SnqStartup(), 1u);
    }
};

TEST_F(StreamTest, PlaysTheWholeFileInOrderThroughTwoBuffersAndEnds) {
    const std::string pcm = Pcm(kBuffer * 3 + kBuffer / 2);
    WriteBytes(dir.file("gplay1.mus"), pcm);
    platform::CaptureSoundOutput(true);
    ASSERT_EQ(SnqPlayStream("gplay1.mus", 100, 64), 1u);
    EXPECT_EQ(SnqIsStreamPlaying(), 1u);  // still starting: no buffer yet
    EXPECT_TRUE(SnqRefillTimerRunning());
    const uint32_t start = platform::Milliseconds();
    while (SnqIsStreamPlaying() && platform::Milliseconds() - start < 2000) Run(10);
    const uint32_t played = platform::Milliseconds() - start;
    EXPECT_GE(played, 350u);  // the file is 0.35 s long
    EXPECT_LT(played, 600u);
    EXPECT_FALSE(SnqRefillTimerRunning());
    EXPECT_FALSE(TimerFires(200));

    // The output is the file, scaled by the stream's volume, without a gap or a repeat.
    const std::vector<uint8_t> out = platform::TakeCapturedSound();
    platform::CaptureSoundOutput(false);
    size_t first = 0;
    while (first + 1 < out.size() && out[first] == 0 && out[first + 1] == 0) first += 2;
    ASSERT_GE(out.size(), first + pcm.size());
    for (size_t i = 0; i + 3 < pcm.size(); i += 2) {  // whole frames: the last half one is dropped
        const int16_t in =
            static_cast<int16_t>(static_cast<uint8_t>(pcm[i]) | (static_cast<uint8_t>(pcm[i + 1]) << 8));
        const int16_t got = static_cast<int16_t>(out[first + i] | (out[first + i + 1] << 8));
        ASSERT_EQ(got, in * 100 * 64 / (127 * 64)) << "byte " << i;
    }
}

struct EndCase {
    const char* what;
    std::string bytes;
};

class StreamEndTest : public StreamTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(StreamEndTest, EndsTheStreamAndItsTimer) {
    WriteBytes(dir.file("cut.mus"), GetParam().bytes);
    ASSERT_EQ(SnqPlayStream("cut.mus", -1, -1), 1u);
    Run(1000);
    EXPECT_EQ(SnqIsStreamPlaying(), 0u);
    EXPECT_FALSE(SnqRefillTimerRunning());
}

INSTANTIATE_TEST_SUITE_P(Files, StreamEndTest,
                         ::testing::Values(EndCase{"an empty file", ""},
                                           EndCase{"a part frame", "\x01\x02\x03"},
                                           EndCase{"a file cut inside a frame", Pcm(kBuffer + 6) + "\x7f"}),
                         ByDescription());

TEST_F(StreamTest, ANewStreamReplacesTheOldOneWithOneTimer) {
    WriteBytes(dir.file("a.mus"), Pcm(kBuffer * 20));
    WriteBytes(dir.file("b.mus"), Pcm(kBuffer * 20));
    ASSERT_EQ(SnqPlayStream("a.mus", -1, -1), 1u);
    Run(200);
    ASSERT_EQ(SnqPlayStream("b.mus", -1, -1), 1u);
    Run(200);
    EXPECT_EQ(SnqIsStreamPlaying(), 1u);
    EXPECT_EQ(SnqStopStream(), 1u);
    EXPECT_EQ(SnqIsStreamPlaying(), 0u);
    EXPECT_FALSE(TimerFires(200));  // no timer left from either stream
    EXPECT_EQ(SnqStopStream(), 0u);

    // A missing file fails, and the stream that played is stopped by then.
    ASSERT_EQ(SnqPlayStream("a.mus", -1, -1), 1u);
    Run(200);
    EXPECT_EQ(SnqPlayStream("none.mus", -1, -1), 0u);
    EXPECT_EQ(SnqIsStreamPlaying(), 0u);
    EXPECT_FALSE(TimerFires(200));
}

TEST_F(StreamTest, AStreamLeftUnfedWaitsSilentAndGoesOn) {
    WriteBytes(dir.file("a.mus"), Pcm(kBuffer * 20));
    ASSERT_EQ(SnqPlayStream("a.mus", -1, -1), 1u);
    Run(200);
    // A long stretch without messages drains both buffers; the stream has not ended.
    platform::AdvanceVirtualClock(5000);
    EXPECT_EQ(SnqIsStreamPlaying(), 1u);
    Run(200);
    EXPECT_EQ(SnqIsStreamPlaying(), 1u);
}

TEST_F(StreamTest, NamesOutsideTheStreamFolderAreRefused) {
    WriteBytes(dir.file("a.mus"), Pcm(kBuffer));
    for (const char* name : {"../a.mus", "sub/a.mus", "..", "", "a\\b.mus"}) {
        EXPECT_EQ(SnqPlayStream(name, -1, -1), 0u) << name;
        EXPECT_EQ(ErrorNumber(), SNQ_ERR_UNPLAYABLE) << name;
    }
    SnqSetStreamFormat(SNQ_16BIT);  // neither mono nor stereo
    EXPECT_EQ(SnqPlayStream("a.mus", -1, -1), 0u);
    EXPECT_EQ(ErrorNumber(), SNQ_ERR_UNPLAYABLE);
}

TEST_F(StreamTest, TheStreamVolumeChangesAtOnce) {
    WriteBytes(dir.file("a.mus"), Pcm(kBuffer * 20));
    ASSERT_EQ(SnqPlayStream("a.mus", -1, -1), 1u);
    Run(200);
    platform::CaptureSoundOutput(true);
    EXPECT_EQ(SnqSetStreamVolume(0), 0u);
    Run(100);
    const std::vector<uint8_t> out = platform::TakeCapturedSound();
    platform::CaptureSoundOutput(false);
    ASSERT_FALSE(out.empty());
    for (uint8_t b : out) ASSERT_EQ(b, 0);
    EXPECT_EQ(SnqSetStreamVolume(250), 100u);
}

}  // namespace
