// Pages, surfaces, copies, palette and lost surfaces on the headless backend.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "platform/Display.h"
#include "platform/Platform.h"
#include "platform/Threads.h"

using namespace platform;

namespace {

// Each test gets a platform and display of its own on the headless backend, so page contents,
// palette and present counts never carry over. Tests draw through the public calls or straight
// into memory with Lock and At, then compare either the page memory or, with Shown, the frame that
// was presented.
class DisplayTest : public ::testing::Test {
protected:
    // The platform has to be up before the display. A failed ASSERT here leaves only Start, but
    // googletest then skips the test body because the failure happened during SetUp.
    void Start(int pagePitch) {
        PlatformOptions options;
        options.backend = Backend::Headless;
        options.pagePitch = pagePitch;
        ASSERT_TRUE(InitPlatform(options));
        ASSERT_TRUE(InitDisplay());
    }
    void SetUp() override { Start(0); }
    void TearDown() override { ShutdownPlatform(); }

    // Gives the surface's memory as a view that is used after the unlock. The view stays with the
    // memory, not with the role: after a flip, one taken from the back buffer points at the page
    // now in front. Locking the whole back page also makes any copy still owed to it, so a test
    // that wants to see an owed copy waiting must look before it calls this.
    static LockedSurface Lock(Surface* s) {
        LockedSurface l;
        EXPECT_EQ(LockSurface(s, &l), Result::Ok);
        EXPECT_EQ(UnlockSurface(s), Result::Ok);
        return l;
    }
    // Rows are pitch bytes apart, which may be more than the width. The result is a reference, so
    // tests also write pixels through it.
    static uint8_t& At(const LockedSurface& l, int x, int y) {
        return l.pixels[static_cast<size_t>(y) * l.pitch + x];
    }
    // Reads the presented frame, not a page. Its rows are kScreenWidth apart whatever the pitch of
    // the pages is.
    static uint8_t Shown(int x, int y) {
        PresentedFrame f;
        EXPECT_TRUE(ReadPresentedFrame(&f));
        return f.pixels[static_cast<size_t>(y) * kScreenWidth + x];
    }
};

TEST_F(DisplayTest, FlipSwapsThePagesAndShowsTheBackBuffer) {
    // The two addresses identify the pages, so the checks after the flip can tell a swap of memory
    // from a copy of its contents.
    uint8_t* firstBack = Lock(BackBuffer()).pixels;
    uint8_t* firstFront = Lock(PrimarySurface()).pixels;
    ASSERT_EQ(FillRect(BackBuffer(), nullptr, 7), Result::Ok);
    EXPECT_EQ(Shown(5, 5), 0);
    ASSERT_EQ(Flip(), Result::Ok);
    EXPECT_EQ(Shown(5, 5), 7);
    // The back buffer is now the old front page, the same memory as before.
    LockedSurface back = Lock(BackBuffer());
    EXPECT_EQ(back.pixels, firstFront);
    EXPECT_EQ(Lock(PrimarySurface()).pixels, firstBack);
    EXPECT_EQ(At(back, 5, 5), 0);
    ASSERT_EQ(Flip(), Result::Ok);
    EXPECT_EQ(Shown(5, 5), 0);
    // FlipToGDI brings the first page to the front.
    ASSERT_EQ(Flip(), Result::Ok);
    EXPECT_EQ(Shown(5, 5), 7);
    // Three flips have been made by now, so the second page is in front and FlipToGDI has a real
    // change to make. After an even number the check below would pass even if it did nothing.
    ASSERT_EQ(FlipToGDI(), Result::Ok);
    EXPECT_EQ(Lock(PrimarySurface()).pixels, firstFront);
}

TEST_F(DisplayTest, FlipWhileTheBackBufferIsLockedIsRefused) {
    LockedSurface l;
    ASSERT_EQ(LockSurface(BackBuffer(), &l), Result::Ok);
    EXPECT_EQ(Flip(), Result::SurfaceBusy);
    // The refused flip left the lock as it was, so this unlock succeeds and only the next one
    // finds nothing to release.
    ASSERT_EQ(UnlockSurface(BackBuffer()), Result::Ok);
    EXPECT_EQ(UnlockSurface(BackBuffer()), Result::NotLocked);
    EXPECT_EQ(Flip(), Result::Ok);
}

TEST_F(DisplayTest, ColourKeyedCopiesSkipIndex255) {
    Surface* cursor = CreateSurface(90, 70);
    ASSERT_NE(cursor, nullptr);
    // The view is taken before the fill and stays good after it. The four source pixels end up as
    // 255, 12 above 0, 255, which over a ground of 40 must give 40, 12 above 0, 40.
    LockedSurface c = Lock(cursor);
    ASSERT_EQ(FillRect(cursor, nullptr, 255), Result::Ok);
    At(c, 1, 0) = 12;
    At(c, 0, 1) = 0;  // index 0 is drawn like any other
    ASSERT_EQ(FillRect(BackBuffer(), nullptr, 40), Result::Ok);
    Rect src{0, 0, 2, 2};

    // Asking for a keyed copy from a surface that has no key is an error, not a plain copy.
    EXPECT_EQ(BltFast(BackBuffer(), 100, 50, cursor, &src, kBltSourceKey), Result::NoColorKey);
    ASSERT_EQ(SetColorKey(cursor, 255), Result::Ok);
    ASSERT_EQ(BltFast(BackBuffer(), 100, 50, cursor, &src, kBltSourceKey), Result::Ok);
    LockedSurface b = Lock(BackBuffer());
    EXPECT_EQ(At(b, 100, 50), 40);
    EXPECT_EQ(At(b, 101, 50), 12);
    EXPECT_EQ(At(b, 100, 51), 0);
    EXPECT_EQ(At(b, 101, 51), 40);

    // Without the flag the key is copied too; Blt behaves the same way.
    Rect dst{200, 60, 202, 62};
    ASSERT_EQ(Blt(BackBuffer(), &dst, cursor, &src, kBltSourceKey), Result::Ok);
    EXPECT_EQ(At(b, 200, 60), 40);
    EXPECT_EQ(At(b, 201, 60), 12);
    ASSERT_EQ(BltFast(BackBuffer(), 300, 70, cursor, &src, 0), Result::Ok);
    EXPECT_EQ(At(b, 300, 70), 255);

    // A row wider than the copy takes at a time: every third pixel the key.
    for (int x = 0; x < 83; ++x) At(c, x, 5) = x % 3 == 0 ? 255 : static_cast<uint8_t>(x);
    Rect row{0, 5, 83, 6};
    // The target starts at column 3 and 83 is no multiple of 8 or 16, so the copy also has a
    // remainder to handle at the end of the row. Source columns 0, 3, 6 and so on keep the ground
    // of 40, the others show their own column number.
    ASSERT_EQ(BltFast(BackBuffer(), 3, 400, cursor, &row, kBltSourceKey), Result::Ok);
    for (int x = 0; x < 83; ++x) EXPECT_EQ(At(b, 3 + x, 400), x % 3 == 0 ? 40 : x) << x;
}

TEST_F(DisplayTest, RectanglesOutsideTheirSurfaceAreRefusedUntouched) {
    Surface* label = CreateSurface(200, 60);
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(FillRect(label, nullptr, 9), Result::Ok);
    // Right and bottom edges are exclusive: a right edge of 200 would still fit the label and 201
    // is one too far. A target at 635 with a width of 10 would end at 645 on a screen 640 wide.
    struct Case {
        Rect src;
        int x, y;
    } cases[] = {
        {{0, 0, 201, 10}, 0, 0},  // source beyond its right edge
        {{-1, 0, 10, 10}, 0, 0},  // negative source
        {{5, 5, 4, 10}, 0, 0},    // upside down
        {{0, 0, 10, 10}, 635, 0}, // target beyond the screen's right
        {{0, 0, 10, 10}, 0, -1},  // target above the screen
    };
    for (const Case& c : cases)
        EXPECT_EQ(BltFast(BackBuffer(), c.x, c.y, label, &c.src, 0), Result::InvalidRect);
    Rect bad{630, 470, 641, 480};
    EXPECT_EQ(FillRect(BackBuffer(), &bad, 3), Result::InvalidRect);
    LockedSurface b = Lock(BackBuffer());
    // The page is still all zero, so a refused rectangle is neither clipped nor drawn in part.
    // ASSERT stops at the first wrong pixel instead of reporting every one.
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) ASSERT_EQ(At(b, x, y), 0) << x << "," << y;
    // Left equals right, so there is no column to copy. That is accepted, unlike the upside down
    // rectangle above, whose right edge lies before its left.
    Rect empty{10, 10, 10, 20};
    EXPECT_EQ(BltFast(BackBuffer(), 0, 0, label, &empty, 0), Result::Ok);
}

TEST_F(DisplayTest, OverlappingCopiesWithinOneSurfaceMatchACopyThroughScratch) {
    Surface* s = CreateSurface(64, 48);
    ASSERT_NE(s, nullptr);
    LockedSurface l = Lock(s);
    // Neighbouring pixels differ, so a pixel read after it was overwritten shows up. The pattern
    // also puts the key value 200 into the source: at (10, 10) it is 70 + 130.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) At(l, x, y) = static_cast<uint8_t>(x * 7 + y * 13);
    // The source is 30 x 20, so every one of these moves overlaps it. They go both ways along each
    // axis because a fixed copying direction would be right for one sign and spoil its own source
    // for the other.
    const int moves[][2] = {{3, 2}, {-3, -2}, {5, 0}, {-5, 0}, {0, 4}, {0, -4}};
    for (auto& mv : moves) {
        // Each move starts from what the last one left. The snapshot is packed to 64 bytes a row,
        // hence the copy row by row, and it serves as both the start for the two runs and the
        // source of the expected values.
        std::vector<uint8_t> before(static_cast<size_t>(64) * 48);
        for (int y = 0; y < 48; ++y) std::memcpy(&before[y * 64], &At(l, 0, y), 64);
        Rect src{10, 10, 40, 30};
        for (uint32_t flags : {0u, kBltSourceKey}) {
            SetColorKey(s, flags ? 200 : -1);
            // The plain run has changed the surface, so the keyed run needs the same start put
            // back.
            for (int y = 0; y < 48; ++y) std::memcpy(&At(l, 0, y), &before[y * 64], 64);
            ASSERT_EQ(BltFast(s, 10 + mv[0], 10 + mv[1], s, &src, flags), Result::Ok);
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x) {
                    uint8_t want = before[y * 64 + x];
                    // Works back from the target to the source pixel in the snapshot. For the
                    // first move, (13, 12) comes from (10, 10), which holds 200: the plain copy
                    // puts 200 there and the keyed one leaves the old 91 + 156 = 247.
                    int sx = x - mv[0], sy = y - mv[1];
                    if (sx >= 10 && sx < 40 && sy >= 10 && sy < 30) {
                        uint8_t p = before[sy * 64 + sx];
                        if (!flags || p != 200) want = p;
                    }
                    ASSERT_EQ(At(l, x, y), want) << mv[0] << "," << mv[1] << " at " << x << "," << y;
                }
        }
    }
}

TEST_F(DisplayTest, BltScalesToTheTargetRectangle) {
    Surface* s = CreateSurface(4, 2);
    ASSERT_NE(s, nullptr);
    LockedSurface l = Lock(s);
    for (int i = 0; i < 8; ++i) At(l, i % 4, i / 4) = static_cast<uint8_t>(i + 1);
    Rect dst{0, 0, 8, 4};
    ASSERT_EQ(Blt(BackBuffer(), &dst, s, nullptr, 0), Result::Ok);
    LockedSurface b = Lock(BackBuffer());
    // Each source pixel covers 2 x 2 target pixels. Target (5, 3) comes from source (2, 1), which
    // holds 1 * 4 + 2 + 1 = 7.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(At(b, x, y), (y / 2) * 4 + x / 2 + 1);
}

TEST_F(DisplayTest, PaletteChangesShowWithoutAFlip) {
    PaletteEntry grey[256];
    for (int i = 0; i < 256; ++i) grey[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
    ASSERT_EQ(SetPaletteEntries(0, 256, grey), Result::Ok);
    PresentedFrame f;
    ASSERT_TRUE(ReadPresentedFrame(&f));
    // Counted once the grey palette is in, so the one further present expected below belongs to
    // the red entry alone.
    uint32_t presents = f.presentCount;
    PaletteEntry red{200, 10, 20, 0};
    ASSERT_EQ(SetPaletteEntries(0, 1, &red), Result::Ok);
    ASSERT_TRUE(ReadPresentedFrame(&f));
    EXPECT_EQ(f.presentCount, presents + 1);
    // Red is the highest byte: 200, 10, 20 are c8, 0a, 14.
    EXPECT_EQ(f.Rgb(0, 0), 0xc80a14u);  // page 0 is all index 0

    PaletteEntry back[256];
    ASSERT_EQ(GetPaletteEntries(0, 256, back), Result::Ok);
    EXPECT_EQ(back[0].red, 200);
    // Changing entry 0 left the rest of the grey ramp alone.
    EXPECT_EQ(back[100].green, 100);
    // 250 + 7 is 257, one more than the 256 entries. The range is refused, not shortened.
    EXPECT_EQ(SetPaletteEntries(250, 7, grey), Result::InvalidParams);
    EXPECT_EQ(GetPaletteEntries(-1, 2, back), Result::InvalidParams);
}

TEST_F(DisplayTest, FrontPageWritesShowAtTheNextPresent) {
    Rect r{0, 0, 10, 10};
    ASSERT_EQ(FillRect(BackBuffer(), &r, 5), Result::Ok);
    // Drawn on the front page itself, so it shows without a flip. The rectangle ends before column
    // and row 10, which is why (10, 10) stays 0.
    ASSERT_EQ(BltFast(PrimarySurface(), 0, 0, BackBuffer(), &r, 0), Result::Ok);
    EXPECT_EQ(Shown(9, 9), 5);
    EXPECT_EQ(Shown(10, 10), 0);
}

TEST_F(DisplayTest, ACopyThatChangesNothingOnTheScreenIsNotShownAgain) {
    Rect r{0, 0, 10, 10};
    ASSERT_EQ(FillRect(BackBuffer(), &r, 5), Result::Ok);
    ASSERT_EQ(BltFast(PrimarySurface(), 0, 0, BackBuffer(), &r, 0), Result::Ok);
    PresentedFrame f;
    ASSERT_TRUE(ReadPresentedFrame(&f));
    const uint32_t presents = f.presentCount;
    // The same copy again finds the front page already holding these pixels, so the present count
    // must stand still.
    ASSERT_EQ(BltFast(PrimarySurface(), 0, 0, BackBuffer(), &r, 0), Result::Ok);
    ASSERT_TRUE(ReadPresentedFrame(&f));
    EXPECT_EQ(f.presentCount, presents);
    // One pixel that differs is shown.
    Rect one{9, 9, 10, 10};
    ASSERT_EQ(FillRect(BackBuffer(), &one, 6), Result::Ok);
    ASSERT_EQ(BltFast(PrimarySurface(), 0, 0, BackBuffer(), &r, 0), Result::Ok);
    EXPECT_EQ(Shown(9, 9), 6);
    // Shown has just read a frame too, yet the count is only one higher: reading a frame is not a
    // present.
    ASSERT_TRUE(ReadPresentedFrame(&f));
    EXPECT_EQ(f.presentCount, presents + 1);
}

// A copy of the front page's rectangle owed to the back page waits until something could
// tell, and then is made only where it could: the back page always reads as if it were
// made, and what covers a part of it makes that part unneeded. The front page holds 5, the
// back page 9, a spare surface 7 (its colour key); 100..300 x 100..200 is owed.
TEST_F(DisplayTest, ALateCopyIsMadeWhereAndWhenSomethingCouldTell) {
    const Rect owed{100, 100, 300, 200};
    Surface* spare = CreateSurface(40, 40);
    ASSERT_NE(spare, nullptr);
    using Action = void (*)(Surface*);
    const struct {
        const char* what;
        Action act;
        bool waits;         // the back page's memory at (250, 180) still holds 9
        uint8_t memory120;  // the back page's memory at (120, 120)
        // What ordinary locks read afterwards: the back page at (250, 180), (120, 120) and (99,
        // 99), the last just outside the owed area, the front page at (120, 120) and (50, 50), and
        // the spare at (20, 20).
        uint8_t back250, back120, back99, front120, front50, spare20;
    } cases[] = {
        {"a lock elsewhere",
         [](Surface*) {
             LockedSurface l;
             Rect a{0, 0, 50, 50};
             LockSurface(BackBuffer(), &l, &a);
             UnlockSurface(BackBuffer());
         },
         true, 9, 5, 5, 9, 5, 5, 7},
        {"a lock of a corner of it",
         [](Surface*) {
             LockedSurface l;
             // Only 100..130 of this rectangle is owed. That part is copied, (99, 99) inside the
             // lock but outside the owed area keeps 9, and the rest of the owed area goes on
             // waiting.
             Rect a{90, 90, 130, 130};
             LockSurface(BackBuffer(), &l, &a);
             UnlockSurface(BackBuffer());
         },
         true, 5, 5, 5, 9, 5, 5, 7},
        {"a lock of all of it",
         [](Surface*) {
             LockedSurface l;
             LockSurface(BackBuffer(), &l);
             UnlockSurface(BackBuffer());
         },
         false, 5, 5, 5, 9, 5, 5, 7},
        {"a peek of a corner of it",
         [](Surface*) {
             LockedSurface l;
             Rect a{0, 0, 130, 130};
             // A peek needs no unlock, but it settles its area just as a lock does.
             PeekSurface(BackBuffer(), &l, &a);
         },
         true, 5, 5, 5, 9, 5, 5, 7},
        {"a copy out of a corner",
         [](Surface* s) {
             Rect a{90, 90, 130, 130};
             // Spare (20, 20) comes from back page (110, 110). The owed copy has to be made there
             // before the read, or the spare would receive the stale 9.
             BltFast(s, 0, 0, BackBuffer(), &a, 0);
         },
         true, 5, 5, 5, 9, 5, 5, 5},
        {"a fill over all of it",
         [](Surface*) {
             Rect a{100, 100, 300, 200};
             // The fill replaces everything that was owed, so the debt is dropped. A copy made
             // later would wipe out the 3 again.
             FillRect(BackBuffer(), &a, 3);
         },
         false, 3, 3, 3, 9, 5, 5, 7},
        {"a fill over a corner",
         [](Surface*) {
             Rect a{90, 90, 150, 150};
             FillRect(BackBuffer(), &a, 3);
         },
         true, 3, 5, 3, 3, 5, 5, 7},
        {"a keyed copy over all of it",
         [](Surface* s) {
             Rect a{0, 0, 40, 40}, d{90, 90, 310, 210};
             // The spare holds nothing but its key, so this draws no pixel at all. A keyed copy
             // therefore cannot count as covering its target: the owed pixels must be there first
             // to show through, and the back page reads 5.
             Blt(BackBuffer(), &d, s, &a, kBltSourceKey);
         },
         false, 5, 5, 5, 9, 5, 5, 7},
        {"a corner overwritten through the lock",
         [](Surface*) {
             const Rect a{90, 90, 130, 130};
             // Announced before the lock, as the old contents are not needed. The loop then writes
             // 40 bytes in each of the 40 rows, the whole announced rectangle, so no pixel in it
             // depends on what was there before.
             WillOverwrite(BackBuffer(), &a);
             LockedSurface l;
             LockSurface(BackBuffer(), &l, &a);
             for (int y = a.top; y < a.bottom; ++y) std::memset(l.pixels + y * l.pitch + a.left, 4, 40);
             UnlockSurface(BackBuffer());
         },
         true, 4, 5, 4, 4, 5, 5, 7},
        {"the front page drawn on a corner",
         [](Surface*) {
             Rect a{110, 110, 130, 130};
             // The debt is for the front page as it was when the copy was asked for. The corner
             // must reach the back page before the 8 lands on it, so the front reads 8 there and
             // the back 5.
             FillRect(PrimarySurface(), &a, 8);
         },
         true, 5, 5, 5, 9, 8, 5, 7},
        {"the back page shown where it holds the same",
         [](Surface*) { BltFast(PrimarySurface(), 0, 0, BackBuffer(), nullptr, 0); }, true, 9, 5, 5, 9, 5, 9,
         7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Fills the page that the flip brings to the front with 5, then the new back page with 9.
        // Both fills cover a whole page, so nothing owed by the case before survives into this
        // one.
        ASSERT_EQ(FillRect(BackBuffer(), nullptr, 5), Result::Ok);
        ASSERT_EQ(Flip(), Result::Ok);
        ASSERT_EQ(FillRect(BackBuffer(), nullptr, 9), Result::Ok);
        ASSERT_EQ(FillRect(spare, nullptr, 7), Result::Ok);
        ASSERT_EQ(SetColorKey(spare, 7), Result::Ok);
        ASSERT_EQ(CopyFrontToBackLater(&owed), Result::Ok);
        c.act(spare);
        LockedSurface memory;
        // An empty area settles nothing, so this gives a view of the back page's raw memory. These
        // checks have to come before the lock of the whole back page below, which makes all that
        // is still owed.
        const Rect none{0, 0, 0, 0};
        ASSERT_EQ(PeekSurface(BackBuffer(), &memory, &none), Result::Ok);
        EXPECT_EQ(At(memory, 250, 180), c.waits ? 9 : c.back250);
        EXPECT_EQ(At(memory, 120, 120), c.memory120);
        EXPECT_EQ(At(Lock(spare), 20, 20), c.spare20);
        const LockedSurface front = Lock(PrimarySurface());
        EXPECT_EQ(At(front, 120, 120), c.front120);
        EXPECT_EQ(At(front, 50, 50), c.front50);
        const LockedSurface back = Lock(BackBuffer());
        EXPECT_EQ(At(back, 250, 180), c.back250);
        EXPECT_EQ(At(back, 120, 120), c.back120);
        EXPECT_EQ(At(back, 99, 99), c.back99);
    }
    // Two owed rectangles both wait, and a flip shows the page as copied.
    const Rect other{400, 300, 420, 320};
    ASSERT_EQ(FillRect(BackBuffer(), nullptr, 5), Result::Ok);
    ASSERT_EQ(Flip(), Result::Ok);
    ASSERT_EQ(FillRect(BackBuffer(), nullptr, 9), Result::Ok);
    ASSERT_EQ(CopyFrontToBackLater(&owed), Result::Ok);
    ASSERT_EQ(CopyFrontToBackLater(&other), Result::Ok);
    // The flip has to settle both debts, because from here on the page is on the screen. (50, 50)
    // lies in neither rectangle and keeps 9.
    ASSERT_EQ(Flip(), Result::Ok);
    EXPECT_EQ(Shown(250, 180), 5);
    EXPECT_EQ(Shown(410, 310), 5);
    EXPECT_EQ(Shown(50, 50), 9);
    // One inside another, one across the edge of the next, one around the first two.
    ASSERT_EQ(FillRect(BackBuffer(), nullptr, 5), Result::Ok);
    ASSERT_EQ(Flip(), Result::Ok);
    ASSERT_EQ(FillRect(BackBuffer(), nullptr, 9), Result::Ok);
    // The debts overlap, and the points are chosen to tell them apart: (95, 95) is only in the
    // last, (320, 220) only in the third, and (155, 155) in all but the third. (335, 235) is just
    // outside them all.
    for (const Rect& r : {owed, Rect{150, 150, 160, 160}, Rect{290, 190, 330, 230}, Rect{90, 90, 310, 210}})
        ASSERT_EQ(CopyFrontToBackLater(&r), Result::Ok);
    ASSERT_EQ(Flip(), Result::Ok);
    for (const auto& [x, y] :
         {std::pair{95, 95}, std::pair{155, 155}, std::pair{250, 180}, std::pair{320, 220}})
        EXPECT_EQ(Shown(x, y), 5) << x << "," << y;
    EXPECT_EQ(Shown(50, 50), 9);
    EXPECT_EQ(Shown(335, 235), 9);
    ReleaseSurface(spare);
}

// A read of back-page areas that all still wait for their copy is answered from the front
// page and leaves the copies waiting; one that reaches past them gets the back page, brought
// up to date in the areas only. Front 5, back 9; two owed rectangles side by side.
TEST_F(DisplayTest, ABackPageReadWhereAllStillWaitsReadsTheFrontPage) {
    const Rect left{100, 100, 200, 200}, right{200, 100, 300, 200};
    // Sets up the same state for each block below. It runs before the block takes its lock guard,
    // and the guard of the block before has already gone out of scope.
    const auto prepare = [&] {
        ASSERT_EQ(FillRect(BackBuffer(), nullptr, 5), Result::Ok);
        ASSERT_EQ(Flip(), Result::Ok);
        ASSERT_EQ(FillRect(BackBuffer(), nullptr, 9), Result::Ok);
        ASSERT_EQ(CopyFrontToBackLater(&left), Result::Ok);
        ASSERT_EQ(CopyFrontToBackLater(&right), Result::Ok);
    };
    // A page's memory as it is, settling nothing.
    const auto page = [](Surface* s) {
        LockedSurface m;
        const Rect none{0, 0, 0, 0};
        EXPECT_EQ(PeekSurface(s, &m, &none), Result::Ok);
        return m;
    };
    // Reads one byte of the back page without settling it, so a 9 inside an owed rectangle means
    // that its copy still waits. The auto result makes it a copy of the byte, not a reference.
    const auto memory = [&](int x, int y) { return At(page(BackBuffer()), x, y); };
    LockedSurface p;
    {
        prepare();
        DisplayLockGuard lock;
        // 150..250 lies in neither owed rectangle alone, as they meet at column 200, but the two
        // together cover it. That is enough for an answer from the front page.
        const Rect areas[] = {{150, 120, 250, 130}, {110, 150, 120, 160}};  // the first across both
        ASSERT_EQ(PeekBackPage(areas, 2, &p), Result::Ok);
        EXPECT_EQ(p.pixels, page(PrimarySurface()).pixels);
        EXPECT_EQ(At(p, 240, 125), 5);
        EXPECT_EQ(memory(240, 125), 9);  // still waits
        EXPECT_EQ(memory(115, 155), 9);
    }
    {
        prepare();
        DisplayLockGuard lock;
        // Columns 300 to 309 are not owed, and there the front page would give 5 where the back
        // page holds 9. One such area decides the answer for all of them, so the first is brought
        // up to date on the back page too.
        const Rect areas[] = {{150, 120, 160, 130}, {290, 150, 310, 160}};  // the second reaches past
        ASSERT_EQ(PeekBackPage(areas, 2, &p), Result::Ok);
        EXPECT_EQ(p.pixels, page(BackBuffer()).pixels);
        EXPECT_EQ(At(p, 155, 125), 5);
        EXPECT_EQ(At(p, 295, 155), 5);
        EXPECT_EQ(At(p, 305, 155), 9);
        EXPECT_EQ(memory(250, 180), 9);  // outside the areas it still waits
    }
    {
        prepare();
        DisplayLockGuard lock;
        // With no areas there is nothing to settle, and the back page comes back with its old 9 at
        // (150, 150).
        ASSERT_EQ(PeekBackPage(nullptr, 0, &p), Result::Ok);
        EXPECT_EQ(p.pixels, page(BackBuffer()).pixels);
        EXPECT_EQ(memory(150, 150), 9);
    }
    // A null list is accepted only with a count of 0.
    EXPECT_EQ(PeekBackPage(nullptr, 1, &p), Result::InvalidParams);
}

// What a keeper of part of the screen put on both pages is reported gone exactly where
// either page was drawn on since, in whole groups of eight columns; copies that only bring
// the pages level carry the marks instead, and a flip leaves them with the page memory.
void LockBack(Rect r) {
    LockedSurface l;
    // No pixel is written: the lock alone counts as drawing on the area.
    LockSurface(BackBuffer(), &l, &r);
    UnlockSurface(BackBuffer());
}

TEST_F(DisplayTest, WhatWasKeptIsGoneWhereEitherPageWasDrawnOnSince) {
    Surface* spare = CreateSurface(16, 16);
    ASSERT_NE(spare, nullptr);
    // Static, so that the lambdas below can use it without a capture, which would stop them from
    // being plain function pointers. It is eight groups of eight columns wide.
    static constexpr Rect kept{0, 0, 64, 40};
    using Action = void (*)(Surface*);
    const struct {
        const char* what;
        Action act;
        std::vector<Rect> gone;
    } cases[] = {
        {"nothing", [](Surface*) {}, {}},
        {"a flip", [](Surface*) { Flip(); }, {}},
        {"a lock of an area",
         [](Surface*) {
             LockBack({8, 8, 24, 16});
         },
         {{8, 8, 24, 16}}},
        {"a fill of the front page in part of a group",
         [](Surface*) {
             // Columns 3 to 8 touch the groups 0..8 and 8..16, so 0..16 is reported. Rows are not
             // rounded and stay 5..6.
             const Rect r{3, 5, 9, 6};
             FillRect(PrimarySurface(), &r, 2);
         },
         {{0, 5, 16, 6}}},
        {"a plain copy",
         [](Surface* s) { BltFast(BackBuffer(), 40, 20, s, nullptr, 0); },
         {{40, 20, 56, 36}}},
        {"two columns of marks",
         [](Surface*) {
             // An untouched group lies between the two and their heights differ, so they come back
             // as two rectangles, from left to right.
             LockBack({0, 0, 8, 4});
             LockBack({16, 0, 24, 8});
         },
         {{0, 0, 8, 4}, {16, 0, 24, 8}}},
        {"a copy that brings the front page level",
         [](Surface*) {
             LockBack({16, 0, 24, 8});
             // This draws on the front page over all of the kept area, but only with what the back
             // page holds. So the one group locked before is reported and not the whole area.
             BltFast(PrimarySurface(), 0, 0, BackBuffer(), &kept, 0);
         },
         {{16, 0, 24, 8}}},
        {"a lock of the whole page",
         [](Surface*) {
             // The mark covers the whole page, while the report is cut to the area asked about.
             LockedSurface l;
             LockSurface(BackBuffer(), &l);
             UnlockSurface(BackBuffer());
         },
         {kept}},
        {"lost pages", [](Surface*) { InjectSurfaceLoss(nullptr); }, {kept}},
        // The keeper's own drawing, put on both pages as a flip's late copy puts it.
        {"drawn again and kept",
         [](Surface*) {
             const Rect r{8, 8, 24, 16};
             LockBack(r);
             // Has to follow the drawing: it declares what is now on the back page as kept. After
             // the flip that page is in front, and the late copy carries its kept state to the
             // other one, so neither page reports a change.
             KeepBackPage(r);
             Flip();
             CopyFrontToBackLater(&r);
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case of lost pages also loses the spare. Restoring a surface that was not lost is
        // accepted, so this can run before every case.
        ASSERT_EQ(RestoreSurface(spare), Result::Ok);
        ASSERT_EQ(RestoreSurface(BackBuffer()), Result::Ok);
        // Kept on the back page, then on the other by the late copy after the flip.
        KeepBackPage(kept);
        ASSERT_EQ(Flip(), Result::Ok);
        ASSERT_EQ(CopyFrontToBackLater(&kept), Result::Ok);
        Rect parts[8];
        // Shows that the start is clean, so whatever is reported after the action comes from the
        // action.
        ASSERT_EQ(PageChanges(kept, parts, 8), 0);
        c.act(spare);
        const int n = PageChanges(kept, parts, 8);
        ASSERT_EQ(n, static_cast<int>(c.gone.size()));
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(parts[i].left, c.gone[i].left) << i;
            EXPECT_EQ(parts[i].top, c.gone[i].top) << i;
            EXPECT_EQ(parts[i].right, c.gone[i].right) << i;
            EXPECT_EQ(parts[i].bottom, c.gone[i].bottom) << i;
        }
        if (n > 1) {
            // When the parts do not fit into the room given, the answer is -1 and not a shortened
            // list.
            EXPECT_EQ(PageChanges(kept, parts, 1), -1);
        }
    }
    ReleaseSurface(spare);
}

// The change mark moves with everything that changes what a surface holds or reads as, and
// only with that: two equal marks say that nothing was drawn in between.
TEST_F(DisplayTest, TheChangeMarkMovesWithEveryDrawingAndOnlyWithIt) {
    Surface* spare = CreateSurface(40, 40);
    ASSERT_NE(spare, nullptr);
    const Rect r{10, 10, 30, 30};
    using Action = void (*)(Surface*);
    const struct {
        const char* what;
        Action act;
        bool moves;
    } cases[] = {
        {"a fill", [](Surface* s) { FillRect(s, nullptr, 3); }, true},
        {"a copy", [](Surface* s) { BltFast(BackBuffer(), 0, 0, s, nullptr, 0); }, true},
        {"a scaled copy",
         [](Surface* s) {
             Rect d{0, 0, 80, 80};
             Blt(BackBuffer(), &d, s, nullptr, 0);
         },
         true},
        {"a keyed copy", [](Surface* s) { BltFast(BackBuffer(), 0, 0, s, nullptr, kBltSourceKey); }, true},
        {"a lock and unlock",
         [](Surface* s) {
             LockedSurface l;
             LockSurface(s, &l);
             UnlockSurface(s);
         },
         true},
        {"a colour key", [](Surface* s) { SetColorKey(s, 4); }, true},
        {"a flip", [](Surface*) { Flip(); }, true},
        {"an owed copy",
         [](Surface*) {
             Rect a{0, 0, 8, 8};
             CopyFrontToBackLater(&a);
         },
         true},
        {"a lost surface", [](Surface* s) { InjectSurfaceLoss(s); }, true},
        {"a peek",
         [](Surface* s) {
             LockedSurface l;
             PeekSurface(s, &l);
             PeekSurface(BackBuffer(), &l);
         },
         false},
        {"a copy to the screen that changes nothing",
         [](Surface*) { BltFast(PrimarySurface(), 0, 0, BackBuffer(), nullptr, 0); }, false},
        {"a refused copy",
         [](Surface* s) {
             // One column and row beyond the 40 x 40 spare. The refused call draws nothing, so the
             // mark must stay.
             Rect a{0, 0, 41, 41};
             BltFast(BackBuffer(), 0, 0, s, &a, 0);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(RestoreSurface(spare), Result::Ok);
        // The preparation decides what the cases mean: a key of 7 makes setting 4 a real change,
        // and two pages both full of 5 make the copy to the screen one that changes nothing. It
        // all has to be done before the mark is read.
        ASSERT_EQ(SetColorKey(spare, 7), Result::Ok);
        ASSERT_EQ(FillRect(BackBuffer(), nullptr, 5), Result::Ok);
        ASSERT_EQ(FillRect(PrimarySurface(), nullptr, 5), Result::Ok);
        const uint32_t before = DisplayChanges();
        // Asking for the mark must not move it, or every case would seem to draw.
        EXPECT_EQ(DisplayChanges(), before);
        c.act(spare);
        // Only whether the marks differ counts, not by how much.
        EXPECT_EQ(DisplayChanges() != before, c.moves);
    }
    // While a surface is locked its memory may change at any time: every mark is new.
    LockedSurface l;
    ASSERT_EQ(LockSurface(spare, &l, &r), Result::Ok);
    const uint32_t locked = DisplayChanges();
    EXPECT_NE(DisplayChanges(), locked);
    ASSERT_EQ(UnlockSurface(spare), Result::Ok);
    const uint32_t unlocked = DisplayChanges();
    // With the lock gone, the mark is steady again.
    EXPECT_EQ(DisplayChanges(), unlocked);
    ReleaseSurface(spare);
}

TEST_F(DisplayTest, LostSurfacesReportLostUntilRestored) {
    Surface* map = CreateSurface(1920, 1920);
    ASSERT_NE(map, nullptr);
    // The address is noted before the loss, to compare with the one after the restore.
    uint8_t* pixels = Lock(map).pixels;
    InjectSurfaceLoss(map);
    LockedSurface l;
    // Done twice because reporting the loss must not clear it.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(LockSurface(map, &l), Result::SurfaceLost);
        Rect r{0, 0, 640, 480};
        EXPECT_EQ(BltFast(BackBuffer(), 0, 0, map, &r, 0), Result::SurfaceLost);
        EXPECT_EQ(FillRect(map, nullptr, 1), Result::SurfaceLost);
    }
    EXPECT_EQ(Flip(), Result::Ok);  // the pages were not lost
    ASSERT_EQ(RestoreSurface(map), Result::Ok);
    EXPECT_EQ(Lock(map).pixels, pixels);  // stays in place

    // A null surface means every one, so the map just restored is lost again along with both
    // pages.
    InjectSurfaceLoss(nullptr);
    EXPECT_EQ(Flip(), Result::SurfaceLost);
    EXPECT_EQ(LockSurface(BackBuffer(), &l), Result::SurfaceLost);
    EXPECT_EQ(FillRect(map, nullptr, 1), Result::SurfaceLost);
    ASSERT_EQ(RestoreSurface(PrimarySurface()), Result::Ok);  // restores both pages
    EXPECT_EQ(Flip(), Result::Ok);
    EXPECT_EQ(LockSurface(BackBuffer(), &l), Result::Ok);
    UnlockSurface(BackBuffer());
    // Restoring the pages brings back only the pages: each other surface needs a restore of its
    // own.
    EXPECT_EQ(FillRect(map, nullptr, 1), Result::SurfaceLost);
}

TEST_F(DisplayTest, CallsBeforeTheDisplayIsUpFail) {
    // Takes down the display alone. TearDown still shuts down the platform afterwards, so that has
    // to work with the display already gone.
    ShutdownDisplay();
    EXPECT_EQ(BackBuffer(), nullptr);
    EXPECT_EQ(Flip(), Result::NoDisplay);
    EXPECT_EQ(CreateSurface(10, 10), nullptr);
    PaletteEntry e{};
    EXPECT_EQ(SetPaletteEntries(0, 1, &e), Result::NoDisplay);
    EXPECT_STREQ(ResultName(Result::SurfaceLost), "DDERR_SURFACELOST");
}

class WidePitchTest : public DisplayTest {
protected:
    // Replaces the base SetUp instead of extending it, so the display is started once, with rows
    // of 1024 bytes. TearDown is inherited.
    void SetUp() override { Start(1024); }
};

TEST_F(WidePitchTest, PitchLargerThanWidthIsKeptAndRespected) {
    LockedSurface b = Lock(BackBuffer());
    EXPECT_EQ(b.pitch, 1024);
    EXPECT_EQ(b.width, 640);
    Surface* cursor = CreateSurface(90, 70, 128);
    ASSERT_NE(cursor, nullptr);
    LockedSurface c = Lock(cursor);
    EXPECT_EQ(c.pitch, 128);
    EXPECT_EQ(CreateSurface(90, 70, 80), nullptr);  // a pitch below the width

    ASSERT_EQ(FillRect(cursor, nullptr, 3), Result::Ok);
    // Column 90 is the first byte after the cursor's width, still inside its row of 128.
    for (int y = 0; y < 70; ++y) EXPECT_EQ(At(c, 90, y), 0) << "padding written on row " << y;
    // 550 + 90 is 640 and 410 + 70 is 480, so the cursor ends exactly in the screen's bottom right
    // corner and one byte too many in a row would land in the padding at column 640.
    ASSERT_EQ(BltFast(BackBuffer(), 550, 410, cursor, nullptr, 0), Result::Ok);
    for (int y = 0; y < kScreenHeight; ++y) EXPECT_EQ(At(b, 640, y), 0) << "padding written on row " << y;
    // The padding check above comes first, because after the flip the view b belongs to the front
    // page.
    ASSERT_EQ(Flip(), Result::Ok);
    EXPECT_EQ(Shown(550, 410), 3);
    EXPECT_EQ(Shown(639, 479), 3);
    EXPECT_EQ(Shown(549, 410), 0);
    EXPECT_EQ(Shown(550, 409), 0);
}

}  // namespace
