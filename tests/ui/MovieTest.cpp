// The movie player over a small fake decoder (placement, refusals, the keys that end it,
// focus, the last frame) and the screenshot file read back by a reader of its own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DisplayFixture.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Video.h"
#include "platform/Window.h"
#include "screens/MainLoop.h"
#include "ui/Hotspot.h"
#include "ui/Modal.h"
#include "ui/Movie.h"
#include "world/DataFiles.h"

namespace {

// The fake movie: frame f is filled with colour f + 1; refuse is a frame it cannot decode.
struct FakeMovie {
    int width = 320, height = 200, frames = 4, refuse = -1;
    int decodes = 0;                           // the first frames + 1 are the check at open and frame 0
    std::vector<uint8_t> screenAtSecondFrame;  // the front page once frame 0 is shown
    // The frames asked for after frame 0, in order. It stays empty when playing ends before frame
    // 1.
    std::vector<int> requested;
} gFake;

std::vector<uint8_t> FrontPage();

// Holds no state of its own: the player is handed the source to own, so what a test wants to read
// afterwards is kept in gFake.
class FakeSource : public platform::VideoSource {
public:
    int Width() const override { return gFake.width; }
    int Height() const override { return gFake.height; }
    int FrameCount() const override { return gFake.frames; }
    uint32_t FrameMs() const override { return 50; }
    bool Decode(int index, uint8_t* pixels, uint8_t* palette) override {
        ++gFake.decodes;
        // With 4 frames the check at open takes decodes 1 to 4 and frame 0 is the fifth, so
        // recording starts with the sixth, frame 1. At that moment frame 0 is still on the screen,
        // which is when the front page is copied.
        if (gFake.decodes > gFake.frames + 1) {
            gFake.requested.push_back(index);
            if (index == 1 && gFake.screenAtSecondFrame.empty()) gFake.screenAtSecondFrame = FrontPage();
        }
        if (index == gFake.refuse) return false;
        // Colour index + 1 keeps frame 0 apart from the black screen, which is 0.
        std::memset(pixels, index + 1, size_t(gFake.width) * gFake.height);
        // Entry i gets three bytes of value i, a grey: bytes 600 to 602 are all 200.
        for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>(i / 3);
        return true;
    }
};

std::unique_ptr<platform::VideoSource> OpenFake(const char*, std::string*) {
    return std::make_unique<FakeSource>();
}

std::vector<uint8_t> FrontPage() {
    platform::LockedSurface l;
    EXPECT_EQ(platform::LockSurface(gPrimarySurface, &l), platform::Result::Ok);
    // Copied row by row, because the pitch may be larger than the 640 pixels shown.
    std::vector<uint8_t> out;
    for (int y = 0; y < kScreenH; ++y)
        out.insert(out.end(), l.pixels + size_t(y) * l.pitch, l.pixels + size_t(y) * l.pitch + kScreenW);
    platform::UnlockSurface(gPrimarySurface);
    return out;
}

class MovieTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        ASSERT_TRUE(platform::CreateMainWindow("Tolvar2", WndProc));
        platform::ShowMainWindow();
        // Messages left from showing the window could disturb the movie, so the player must find
        // only what the test queues.
        platform::ClearMessageQueue();
        gFake = FakeMovie{};
        platform::SetVideoOpener(OpenFake);
        gGameMode = MODE_ROSTER;
        gPrevGameMode = MODE_MAP;
    }
    void TearDown() override {
        // Null puts the real decoder back for the tests that follow.
        platform::SetVideoOpener(nullptr);
        platform::ClearMessageQueue();
        DisplayTest::TearDown();
    }
};

TEST_F(MovieTest, MoviesArePlacedCentredOrAtTheCorner) {
    // The movie is centred: (640 - 320) / 2 = 160 and (480 - 200) / 2 = 140. An odd rest goes to
    // the left and top, so 1x1 lands at 320, 240 and 639x479 at 1, 1. A movie of full size starts
    // at the corner.
    struct Case {
        int w, h, left, top;
    } cases[] = {{320, 200, 160, 140}, {640, 480, 0, 0}, {1, 1, 320, 240}, {639, 479, 1, 1}};
    for (const Case& c : cases) {
        gFake = FakeMovie{};
        gFake.width = c.w;
        gFake.height = c.h;
        PlaySmack("movie.smk", true);
        EXPECT_EQ(gMovieLeft, c.left);
        EXPECT_EQ(gMovieTop, c.top);
        ASSERT_EQ(gFake.screenAtSecondFrame.size(), size_t(kScreenW) * kScreenH);
        // Frame 0 (colour 1) covers exactly its rectangle of the black screen.
        int wrong = 0;
        for (int y = 0; y < kScreenH; ++y)
            for (int x = 0; x < kScreenW; ++x) {
                bool inside = x >= c.left && x < c.left + c.w && y >= c.top && y < c.top + c.h;
                wrong += gFake.screenAtSecondFrame[size_t(y) * kScreenW + x] != (inside ? 1 : 0);
            }
        EXPECT_EQ(wrong, 0) << c.w << "x" << c.h;
        EXPECT_EQ(gGameMode, MODE_ROSTER);
        EXPECT_EQ(gSmack, nullptr);
        EXPECT_EQ(gMovieFrameShown, 0);
    }
}

TEST_F(MovieTest, MoviesThatCannotBeShownWholeAreNotShownAtAll) {
    // Two movies are one pixel too large. The other two have a frame that cannot be decoded, and
    // since the frames are tried at open, even a bad frame 2 is found before frame 0 is shown.
    // Without the return the mode stays at MODE_MOVIE.
    struct Case {
        int w, h, refuse;
        bool returnToPrevious;
        int mode;
    } cases[] = {
        {641, 480, -1, true, MODE_ROSTER},
        {640, 481, -1, true, MODE_ROSTER},
        {320, 200, 2, true, MODE_ROSTER},
        {320, 200, 0, false, MODE_MOVIE},
    };
    for (const Case& c : cases) {
        gFake = FakeMovie{};
        gFake.width = c.w;
        gFake.height = c.h;
        gFake.refuse = c.refuse;
        gGameMode = MODE_ROSTER;
        platform::FillRect(gPrimarySurface, nullptr, 7);
        PlaySmack("movie.smk", c.returnToPrevious);
        EXPECT_EQ(gGameMode, c.mode);
        EXPECT_TRUE(gFake.requested.empty()) << "no frame played";
        EXPECT_EQ(gSmack, nullptr);
        // Without a screen to go back to, the screen stays as it was.
        std::vector<uint8_t> front = FrontPage();
        if (!c.returnToPrevious) {
            EXPECT_EQ(std::count(front.begin(), front.end(), 7), kScreenW * kScreenH);
        }
    }
    // Without a window (a game played without a display) it could never advance.
    gFake = FakeMovie{};
    // The game's own procedure would end the program when its window goes.
    platform::SetWindowProc(
        [](uint32_t m, uint32_t w, int32_t l) -> int32_t { return platform::DefWindowProc(m, w, l); });
    platform::DestroyMainWindow();
    PlaySmack("movie.smk", true);
    EXPECT_EQ(gGameMode, MODE_ROSTER);
    EXPECT_TRUE(gFake.requested.empty());
    // A missing file through the real decoder.
    platform::SetVideoOpener(nullptr);
    PlaySmack("/nonexistent/folder/intro.smk", true);
    EXPECT_EQ(gGameMode, MODE_ROSTER);
}

TEST_F(MovieTest, AKeyOrAReleasedButtonEndsTheMoviePressingDoesNot) {
    struct Case {
        uint32_t message;
        bool ends;
    } cases[] = {
        {platform::WM_KEYDOWN, true},      {platform::WM_LBUTTONUP, true},    {platform::WM_RBUTTONUP, true},
        {platform::WM_LBUTTONDOWN, false}, {platform::WM_RBUTTONDOWN, false}, {platform::WM_MOUSEMOVE, false},
    };
    for (const Case& c : cases) {
        gFake = FakeMovie{};
        gFake.frames = 6;
        if (c.message == platform::WM_KEYDOWN)
            platform::InjectKeyDown('A', 0, 'a');
        else if (c.message == platform::WM_MOUSEMOVE)
            platform::InjectMouseMove(10, 10);
        else
            platform::InjectMouseButton(c.message, 10, 10);
        PlaySmack("movie.smk", true);
        // The message comes before the first frame: an ending one leaves every frame unplayed.
        EXPECT_EQ(gFake.requested.empty(), c.ends) << c.message;
        if (!c.ends) {
            EXPECT_EQ(gFake.requested, (std::vector<int>{1, 2, 3, 4, 5})) << c.message;
        }
        EXPECT_EQ(gGameMode, MODE_ROSTER);
    }
}

// Brings the focus back a while after the game was switched away.
u32 gFocusBackAt = 0;
// 99 is more than the movie has frames, so the 0 checked later can only come from the callback.
size_t gPlayedWhileAway = 99;
void FocusBack(uint32_t id, uint32_t) {
    platform::KillCallbackTimer(id);
    gFocusBackAt = platform::Milliseconds();
    gPlayedWhileAway = gFake.requested.size();
    platform::InjectActivation(true);
}

TEST_F(MovieTest, TheMovieHoldsWhileTheGameIsOutOfFocus) {
    platform::InjectActivation(false);
    // The focus comes back from a timer, because PlaySmack does not return before the movie is
    // over. The second away would have been enough for all four frames at 50 ms each, so 0 played
    // shows that the movie waited.
    ASSERT_NE(platform::SetCallbackTimer(1000, FocusBack), 0u);
    const u32 start = platform::Milliseconds();
    PlaySmack("movie.smk", true);
    EXPECT_GE(gFocusBackAt - start, 1000u);
    EXPECT_EQ(gPlayedWhileAway, 0u);
    EXPECT_EQ(gFake.requested, (std::vector<int>{1, 2, 3})) << "every frame once the focus is back";
}

TEST_F(MovieTest, TheLastFrameEndsItAndWithoutReturnTheModeAndBlackPaletteStay) {
    gFake.frames = 3;
    const u32 start = platform::Milliseconds();
    PlaySmack("movie.smk", false);
    EXPECT_EQ(gFake.requested, (std::vector<int>{1, 2}));
    EXPECT_GE(platform::Milliseconds() - start, 100u) << "each frame waits its time";
    EXPECT_EQ(gMovieDone, 1);
    EXPECT_EQ(gGameMode, MODE_MOVIE);
    // The movie was entered from MODE_ROSTER and its mode was not left, so MODE_ROSTER is now the
    // previous one in place of MODE_MAP.
    EXPECT_EQ(gPrevGameMode, MODE_ROSTER);
    platform::PaletteEntry pal[256];
    ASSERT_EQ(platform::GetPaletteEntries(0, 256, pal), platform::Result::Ok);
    for (const platform::PaletteEntry& e : pal) ASSERT_EQ(e.red | e.green | e.blue, 0);
    std::vector<uint8_t> front = FrontPage(), back = BackBuffer();
    EXPECT_EQ(std::count(front.begin(), front.end(), 0), kScreenW * kScreenH);
    EXPECT_EQ(std::count(back.begin(), back.end(), 0), kScreenW * kScreenH);
    // The movie's own palette was shown while it played.
    EXPECT_EQ(gMoviePalette[200].red, 200);
}

// ---- Screenshots ----

u32 Le32(const std::vector<uint8_t>& b, size_t at) {
    // Each byte is widened to u32 before its shift; as an int, a top byte of 128 or more shifted
    // by 24 would not fit.
    return u32(b[at]) | u32(b[at + 1]) << 8 | u32(b[at + 2]) << 16 | u32(b[at + 3]) << 24;
}

class ScreenshotTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // Shots are written under gGameDir, so each test points it at its own temporary folder.
        // The counter is reset with it, so that numbering starts at screen0.
        std::snprintf(gGameDir, sizeof gGameDir, "%s", dir.folder().c_str());
        ResetScreenshotCounter();
    }
    TempDir dir;
};

TEST_F(ScreenshotTest, TheFileReadsBackAsAnEightBitBottomUpBitmap) {
    // The three channels differ, so a swap of red and blue shows: entry 10 is 10, 245, 5.
    for (int i = 0; i < 256; ++i) gGamePalette[i] = {u8(i), u8(255 - i), u8(i / 2), 0};
    std::vector<u8> screen(kScreenW * kScreenH);
    // Neighbouring rows are shifted by 3, so rows stored in the wrong order do not match.
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) screen[y * kScreenW + x] = u8(x + y * 3);
    SaveScreenshot(screen.data());
    std::vector<uint8_t> b;
    ASSERT_TRUE(platform::ReadWholeFile(dir.file("screen0.bmp").c_str(), b));
    // 14 bytes of file header, 40 of info header, 256 * 4 of palette and 640 * 480 pixels: 1078 +
    // 307200 = 308278.
    ASSERT_EQ(b.size(), 308278u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(Le32(b, 2), 308278u);
    EXPECT_EQ(Le32(b, 6), 0u);
    EXPECT_EQ(Le32(b, 10), 1078u);
    EXPECT_EQ(Le32(b, 14), 40u);
    EXPECT_EQ(Le32(b, 18), 640u);
    // A positive height means that the rows are stored from the bottom up.
    EXPECT_EQ(Le32(b, 22), 480u);
    EXPECT_EQ(b[26] | b[27] << 8, 1);
    EXPECT_EQ(b[28] | b[29] << 8, 8);
    // Zero stands for no compression, and in the colour count for the full 256 colours.
    for (size_t at = 30; at < 54; ++at) EXPECT_EQ(b[at], 0) << at;
    for (int i = 0; i < 256; ++i) {
        // A bitmap stores its colours as blue, green, red and a spare byte.
        EXPECT_EQ(b[54 + i * 4 + 0], gGamePalette[i].blue) << i;
        EXPECT_EQ(b[54 + i * 4 + 1], gGamePalette[i].green) << i;
        EXPECT_EQ(b[54 + i * 4 + 2], gGamePalette[i].red) << i;
        EXPECT_EQ(b[54 + i * 4 + 3], 0) << i;
    }
    // The file's first row is the screen's row 479.
    for (int row = 0; row < kScreenH; ++row)
        ASSERT_EQ(std::memcmp(&b[1078 + size_t(row) * 640], &screen[size_t(479 - row) * 640], 640), 0) << row;
}

TEST_F(ScreenshotTest, NumbersGoOnPastTheShotsAlreadyThere) {
    std::vector<u8> screen(kScreenW * kScreenH, 3);
    // Three bytes mark these files, so an overwritten one would show by its size.
    ASSERT_TRUE(platform::WriteWholeFile(dir.file("screen0.bmp").c_str(), "old", 3));
    ASSERT_TRUE(platform::WriteWholeFile(dir.file("screen1.bmp").c_str(), "old", 3));
    // A null screen writes no file and uses up no number: the two real shots after it get 2 and 3.
    SaveScreenshot(nullptr);
    SaveScreenshot(screen.data());
    SaveScreenshot(screen.data());
    std::vector<uint8_t> b;
    ASSERT_TRUE(platform::ReadWholeFile(dir.file("screen0.bmp").c_str(), b));
    EXPECT_EQ(b.size(), 3u) << "an earlier shot is kept";
    EXPECT_TRUE(platform::PathExists(dir.file("screen2.bmp").c_str()));
    EXPECT_TRUE(platform::PathExists(dir.file("screen3.bmp").c_str()));
    EXPECT_FALSE(platform::PathExists(dir.file("screen4.bmp").c_str()));
    // F11 on any screen saves the back buffer as the next shot.
    ASSERT_TRUE(platform::CreateMainWindow("Tolvar2", WndProc));
    gGameMode = MODE_ROSTER;
    platform::SendMessage(platform::WM_KEYDOWN, platform::VK_F11, 0);
    EXPECT_TRUE(platform::PathExists(dir.file("screen4.bmp").c_str()));
    // A folder that cannot be written to: the game goes on.
    std::snprintf(gGameDir, sizeof gGameDir, "%s", "/nonexistent/folder/");
    SaveScreenshot(screen.data());
}

TEST_F(ScreenshotTest, F11InAPauseTakesTheScreenRowsOfAWidePage) {
    // The fixture's pages have rows 704 bytes apart: the shot must still hold 640-pixel rows.
    ASSERT_TRUE(LockMainBuffer());
    // maxX is the last column, 703 here, so the row length is one more.
    const size_t pitch = static_cast<size_t>(gMainBitmap.maxX) + 1;
    ASSERT_GT(pitch, size_t(kScreenW));
    // The 64 bytes behind each visible row are 255. A shot copied as one block of 640-pixel rows
    // would take them in, and the screen's second row would begin with them.
    for (int y = 0; y < kScreenH; ++y)
        for (size_t x = 0; x < pitch; ++x) gMainBitmap.pixels[y * pitch + x] = x < kScreenW ? u8(y) : 255;
    UnlockMainBuffer();
    gGameMode = MODE_PAUSE;
    PauseWndProc(platform::WM_KEYDOWN, platform::VK_F11, 0);
    std::vector<uint8_t> b;
    ASSERT_TRUE(platform::ReadWholeFile(dir.file("screen0.bmp").c_str(), b));
    ASSERT_EQ(b.size(), 308278u);
    for (int row = 0; row < kScreenH; ++row) {
        const std::vector<uint8_t> expected(kScreenW, u8(479 - row));
        ASSERT_EQ(std::memcmp(&b[1078 + size_t(row) * 640], expected.data(), 640), 0) << row;
    }
}

}  // namespace
