// Movies through FFmpeg: what the writer makes reads back exactly, frame timing on the
// virtual clock, frames placed only inside their buffer, and broken files refused.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "platform/Video.h"
#include "platform/VideoCodec.h"

namespace {

// Writes small movies with the platform's video writer and reads them back, comparing pixels,
// palettes and frame times byte by byte and millisecond by millisecond. MakeClip supplies the
// known content, the fixture's Write turns it into a file in a temporary directory, and the tests
// open that file or damaged copies of it. Playback follows one order for each frame: wait until it
// is due, name the target buffer, draw, then step on. Time comes from the headless backend's
// virtual clock, so the waits are exact.
constexpr int kW = 40;
constexpr int kH = 30;

struct Clip {
    std::vector<std::vector<uint8_t>> frames;
    std::vector<std::vector<uint8_t>> palettes;
};

// Three frames; the third has another palette.
Clip MakeClip() {
    Clip c;
    for (int f = 0; f < 3; ++f) {
        std::vector<uint8_t> px(kW * kH), pal(768);
        // Each frame starts at a different value, so mixed-up frames show: pixel 0 is 0, 31 and 62
        // in frames 0, 1 and 2.
        for (int i = 0; i < kW * kH; ++i) px[i] = static_cast<uint8_t>((i * 7 + f * 31) & 0xFF);
        // Frames 0 and 1 share one palette that begins 0, 3, 6; frame 2 begins 255, 254, 253. Only
        // frames 0 and 2 therefore bring a new palette.
        for (int i = 0; i < 768; ++i) pal[i] = static_cast<uint8_t>(f == 2 ? 255 - i % 256 : i * 3 % 256);
        c.frames.push_back(px);
        c.palettes.push_back(pal);
    }
    return c;
}

class VideoTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::PlatformOptions o;
        o.backend = platform::Backend::Headless;
        ASSERT_TRUE(platform::InitPlatform(o));
        platform::SetVideoOpener(nullptr);
    }
    void TearDown() override { platform::ShutdownPlatform(); }

    // Returns the path of the finished file. It checks with EXPECT because the ASSERT macros
    // return without a value and cannot stand in a function that returns a string. Each call
    // writes the same file name.
    std::string Write(const Clip& c, int fps = 10) {
        std::string path = dir.file("clip.smk");
        std::string error;
        platform::VideoWriter* w = platform::VideoCreate(path.c_str(), kW, kH, fps, &error);
        EXPECT_NE(w, nullptr) << error;
        for (size_t i = 0; i < c.frames.size(); ++i)
            EXPECT_TRUE(platform::VideoWriteFrame(w, c.frames[i].data(), c.palettes[i].data()));
        EXPECT_TRUE(platform::VideoFinish(w, &error)) << error;
        return path;
    }
    TempDir dir;
};

// Whether the process maps a file whose name holds the text.
bool Mapped(const char* name) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(name) != std::string::npos) return true;
    return false;
}

TEST_F(VideoTest, TheCodecIsLoadedOnlyWhileAMovieIsOpenOrBeingWritten) {
    // The program itself is not linked with FFmpeg.
    EXPECT_FALSE(Mapped("libavcodec"));
    EXPECT_FALSE(platform::VideoCodecLoaded());
    std::string error;
    platform::VideoWriter* w = platform::VideoCreate(dir.file("m.smk").c_str(), kW, kH, 10, &error);
    ASSERT_NE(w, nullptr) << error;
    EXPECT_TRUE(platform::VideoCodecLoaded());
    EXPECT_TRUE(Mapped("libavcodec"));
    const Clip c = MakeClip();
    EXPECT_TRUE(platform::VideoWriteFrame(w, c.frames[0].data(), c.palettes[0].data()));
    EXPECT_TRUE(platform::VideoFinish(w, &error)) << error;
    // Finishing the writer gives up the last use of the codec, so it is unloaded before a movie is
    // opened.
    EXPECT_FALSE(platform::VideoCodecLoaded());
    // Two open at once: the codec stays until the second is closed.
    platform::Video* a = platform::VideoOpen(dir.file("m.smk").c_str(), &error);
    platform::Video* b = platform::VideoOpen(dir.file("m.smk").c_str(), &error);
    ASSERT_TRUE(a && b) << error;
    platform::VideoClose(a);
    EXPECT_TRUE(platform::VideoCodecLoaded());
    platform::VideoClose(b);
    EXPECT_FALSE(platform::VideoCodecLoaded());
    // A refused movie lets it go too.
    const uint8_t junk[16] = {1, 2, 3};
    // Sixteen bytes, three of them set and the rest zero, are no movie. The failed open must give
    // back its hold on the codec as a close would.
    EXPECT_EQ(platform::OpenFfmpegVideoMemory(junk, sizeof junk, &error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(platform::VideoCodecLoaded());
}

TEST_F(VideoTest, WrittenMovieReadsBackExactlyWithItsPalettesAndTiming) {
    Clip c = MakeClip();
    std::string path = Write(c);
    std::string error;
    platform::Video* v = platform::VideoOpen(path.c_str(), &error);
    ASSERT_NE(v, nullptr) << error;
    EXPECT_EQ(v->width, kW);
    EXPECT_EQ(v->height, kH);
    ASSERT_EQ(v->frameCount, 3);
    // The movie lands inside a larger buffer at its place; around it nothing changes.
    constexpr int kPitch = 64, kBufH = 40, kLeft = 20, kTop = 5;
    // 0xEE marks untouched bytes. The 40 by 30 frame covers columns 20 to 59 and rows 5 to 34 of
    // the 64 by 40 buffer, so there is a margin on every side.
    std::vector<uint8_t> buffer(kPitch * kBufH, 0xEE);
    const bool expectNewPalette[3] = {true, false, true};
    for (int f = 0; f < 3; ++f) {
        // VideoNextFrame at the end of each pass moves this on; the palette is already that of the
        // new frame before anything is drawn.
        ASSERT_EQ(v->frame, f);
        EXPECT_EQ(v->newPalette, expectNewPalette[f]) << f;
        EXPECT_EQ(std::memcmp(v->palette, c.palettes[f].data(), 768), 0) << f;
        EXPECT_EQ(platform::VideoWait(v), 0u) << "due after the clock moved on";
        ASSERT_TRUE(platform::VideoToBuffer(v, kLeft, kTop, kPitch, kPitch, kBufH, buffer.data()));
        ASSERT_TRUE(platform::VideoDoFrame(v));
        for (int y = 0; y < kBufH; ++y)
            for (int x = 0; x < kPitch; ++x) {
                bool inside = x >= kLeft && x < kLeft + kW && y >= kTop && y < kTop + kH;
                uint8_t want = inside ? c.frames[f][(y - kTop) * kW + (x - kLeft)] : 0xEE;
                ASSERT_EQ(buffer[y * kPitch + x], want) << "frame " << f << " at " << x << "," << y;
            }
        // 10 frames a second: the next is due 100 ms after this one was shown.
        EXPECT_GT(platform::VideoWait(v), 0u);
        // After 99 of the 100 ms one is left, and after one more the next frame is due. That also
        // makes the zero wait at the top of the next pass hold.
        platform::AdvanceVirtualClock(99);
        EXPECT_EQ(platform::VideoWait(v), 1u);
        platform::AdvanceVirtualClock(1);
        EXPECT_EQ(platform::VideoWait(v), 0u);
        platform::VideoNextFrame(v);
    }
    // The third VideoNextFrame had nowhere to go and left the movie on frame 2.
    EXPECT_EQ(v->frame, 2) << "nothing after the last frame";
    platform::VideoClose(v);
}

TEST_F(VideoTest, FramesGoOnlyWhereTheyFit) {
    std::string path = Write(MakeClip());
    platform::Video* v = platform::VideoOpen(path.c_str(), nullptr);
    ASSERT_NE(v, nullptr);
    // Large enough for every case below, so only the numbers passed in decide whether a frame is
    // accepted.
    std::vector<uint8_t> buffer(100 * 100);
    // The limits are exact: left 60 plus width 40 ends at 100 and fits, while 61 ends at 101 and
    // does not; top 70 plus height 30 likewise. The last two cases fail on a width of 39 and on a
    // pitch of 30, both below the frame's 40.
    struct Case {
        int left, top, pitch, width, height;
        bool fits;
    } cases[] = {
        {0, 0, kW, kW, kH, true},      {60, 70, 100, 100, 100, true}, {61, 0, 100, 100, 100, false},
        {0, 71, 100, 100, 100, false}, {-1, 0, 100, 100, 100, false}, {0, -1, 100, 100, 100, false},
        {0, 0, 39, 39, 100, false},    {0, 0, 30, 40, 100, false},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(platform::VideoToBuffer(v, k.left, k.top, k.pitch, k.width, k.height, buffer.data()),
                  k.fits)
            << k.left << "," << k.top << " in " << k.width << "x" << k.height;
        // A refusal also drops the target accepted earlier. The third case follows one that fits,
        // and drawing must still fail instead of going to the old place.
        EXPECT_EQ(platform::VideoDoFrame(v), k.fits) << "a frame that does not fit is not drawn";
    }
    EXPECT_FALSE(platform::VideoToBuffer(v, 0, 0, kW, kW, kH, nullptr));
    platform::VideoClose(v);
}

TEST_F(VideoTest, BrokenFilesAreRefusedWithAReason) {
    std::string good = Write(MakeClip());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::ReadWholeFile(good.c_str(), bytes));
    std::vector<std::vector<uint8_t>> broken = {
        {},
        std::vector<uint8_t>(5000, 0x41),
        std::vector<uint8_t>(bytes.begin(), bytes.begin() + 200),  // the header alone
    };
    for (size_t i = 0; i < broken.size(); ++i) {
        std::string path = dir.file("broken" + std::to_string(i) + ".smk");
        ASSERT_TRUE(platform::WriteWholeFile(path.c_str(), broken[i].data(), broken[i].size()));
        // A fresh string for each file, so a reason left by the one before cannot pass for this
        // one.
        std::string error;
        EXPECT_EQ(platform::VideoOpen(path.c_str(), &error), nullptr) << i;
        EXPECT_FALSE(error.empty()) << i;
    }
    std::string error;
    EXPECT_EQ(platform::VideoOpen(dir.file("missing.smk").c_str(), &error), nullptr);
    EXPECT_FALSE(error.empty());
    // Cut anywhere or with a byte spoiled, a movie either opens whole or not at all.
    for (size_t cut = 0; cut < bytes.size(); cut += 97) {
        std::vector<uint8_t> b = bytes;
        // XOR with a value other than zero always changes the byte, so every pass has one spoiled
        // copy and one cut copy. With cut at 0 the first byte is spoiled and the cut copy is
        // empty.
        b[cut] ^= 0x5A;
        for (const std::vector<uint8_t>& data :
             {b, std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut)}) {
            std::unique_ptr<platform::VideoSource> s =
                platform::OpenFfmpegVideoMemory(data.data(), data.size(), nullptr);
            // Refusal is a valid outcome here. A movie that does open must report a size and frame
            // count that its own decoding keeps to.
            if (!s) continue;
            // Sized from what the source reports, as a caller would do. The result of Decode is
            // not checked, since a damaged frame may fail; it must only stay within these buffers.
            std::vector<uint8_t> px(static_cast<size_t>(s->Width()) * s->Height());
            uint8_t pal[768];
            for (int f = 0; f < s->FrameCount(); ++f) s->Decode(f, px.data(), pal);
        }
    }
}

TEST_F(VideoTest, WriterRefusesBadSizesAndEmptyMovies) {
    std::string error;
    // A width of zero and then a frame rate of zero are refused at creation.
    EXPECT_EQ(platform::VideoCreate(dir.file("a.smk").c_str(), 0, 10, 10, &error), nullptr);
    EXPECT_EQ(platform::VideoCreate(dir.file("a.smk").c_str(), 10, 10, 0, &error), nullptr);
    platform::VideoWriter* w = platform::VideoCreate(dir.file("a.smk").c_str(), 10, 10, 10, &error);
    ASSERT_NE(w, nullptr) << error;
    // No frame was written, so finishing fails and the file must be gone afterwards.
    EXPECT_FALSE(platform::VideoFinish(w, &error));
    EXPECT_FALSE(platform::PathExists(dir.file("a.smk").c_str())) << "nothing is left behind";
}

}  // namespace
