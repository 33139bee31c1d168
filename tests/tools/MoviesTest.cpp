// The demo data set's movies, decoded through FFmpeg as the game plays them: every movie the
// game and the campaign name is there, fits the screen, lasts a few seconds, fades in from
// black and shows the game's own colours in its middle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/Video.h"
#include "world/Archive.h"
#include "world/DataFiles.h"

namespace {

const std::string kSmack = TOLVAR2_BUILD_DIR "/game/smack/";

class DemoMoviesTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::PlatformOptions o;
        o.backend = platform::Backend::Headless;
        ASSERT_TRUE(platform::InitPlatform(o));
        platform::SetVideoOpener(nullptr);
    }
    void TearDown() override { platform::ShutdownPlatform(); }
};

TEST_F(DemoMoviesTest, EveryMoviePlaysAFewSecondsInTheGamesColours) {
    // The game's palette file holds blue, green, red, flags.
    ASSERT_TRUE(ArchiveOpen(TOLVAR2_BUILD_DIR "/game/tolvar2.dat", 4));
    u32 size = 0;
    u8* file = static_cast<u8*>(LoadArchiveFile("game.pal", &size, nullptr, 0));
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(size, 1024u);
    uint8_t pal[768];
    for (int i = 0; i < 256; ++i)
        pal[i * 3] = file[i * 4 + 2], pal[i * 3 + 1] = file[i * 4 + 1], pal[i * 3 + 2] = file[i * 4];
    std::free(file);
    for (const char* name : {"introfnl.smk", "credits.smk", "cwin.smk", "closs.smk", "medalgem.smk",
                             "medalusm.smk", "medalrum.smk", "medalukm.smk"}) {
        std::string error;
        platform::Video* v = platform::VideoOpen((kSmack + name).c_str(), &error);
        ASSERT_NE(v, nullptr) << name << ": " << error;
        EXPECT_LE(v->width, 640) << name;
        EXPECT_LE(v->height, 480) << name;
        const uint32_t ms = v->frameCount * 100;  // ten frames a second
        EXPECT_GE(ms, 2000u) << name;
        EXPECT_LE(ms, 6000u) << name;
        // Black at the start, the game's palette in the middle, and something moving.
        EXPECT_EQ(std::count(v->palette, v->palette + 768, 0), 768) << name << " fades in";
        std::vector<uint8_t> first(size_t(v->width) * v->height), middle(first.size());
        ASSERT_TRUE(platform::VideoToBuffer(v, 0, 0, v->width, v->width, v->height, first.data()));
        ASSERT_TRUE(platform::VideoDoFrame(v));
        const int half = v->frameCount / 2;
        while (v->frame < half) platform::VideoNextFrame(v);
        EXPECT_EQ(std::memcmp(v->palette, pal, 768), 0) << name;
        ASSERT_TRUE(platform::VideoToBuffer(v, 0, 0, v->width, v->width, v->height, middle.data()));
        ASSERT_TRUE(platform::VideoDoFrame(v));
        EXPECT_NE(first, middle) << name << " moves";
        platform::VideoClose(v);
    }
    ArchiveClose();
}

}  // namespace
