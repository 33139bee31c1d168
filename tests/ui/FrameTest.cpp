// Frame composition on the headless backend: the dirty list, page copies and flips, the full
// redraw by game mode, blits, the map image from its tiles and the hex markers.
#include <gtest/gtest.h>

#include "DisplayFixture.h"
#include "FontFixture.h"
#include "ui/Cursor.h"
#include "ui/Effects.h"
#include "ui/Hex.h"
#include "ui/Hotspot.h"
#include "ui/KeptShape.h"
#include "ui/Modal.h"
#include "world/DataFiles.h"

namespace {

// AddDirtyRect takes inclusive corners, while the list stores right and bottom one past the last
// pixel: adding 0,0 to 9,9 is kept as {0, 0, 10, 10}. Two areas merge once their stored edges
// meet, so a left of 10 joins that entry and a left of 11, with column 10 free between them,
// starts a new one.
TEST(DirtyRects, MergeClampAndOverflow) {
    struct Add {
        i32 x1, y1, x2, y2;
    };
    struct Case {
        const char* what;
        std::vector<Add> adds;
        std::vector<DirtyRect> expected;
        // Expected state of gFullScreenDirty. It stays false in the whole table, even for the area
        // clamped to the full 640 x 480; the flag is raised by a list that overflows, which is
        // tried after the loop.
        bool full;
    } cases[] = {
        {"clamped to the screen", {{-10, -10, 700, 500}}, {{0, 0, 640, 480}}, false},
        {"sharing an edge merges", {{0, 0, 9, 9}, {10, 0, 19, 9}}, {{0, 0, 20, 10}}, false},
        {"touching a corner merges", {{0, 0, 9, 9}, {10, 10, 12, 12}}, {{0, 0, 13, 13}}, false},
        {"a gap keeps two entries", {{0, 0, 9, 9}, {11, 0, 19, 9}}, {{0, 0, 10, 10}, {11, 0, 20, 10}}, false},
        {"the first touching entry grows, entries are not merged after",
         {{0, 0, 9, 9}, {20, 0, 29, 9}, {5, 0, 24, 9}},
         {{0, 0, 25, 10}, {20, 0, 30, 10}},
         false},
        {"wholly off the screen is dropped alone",
         {{0, 0, 9, 9}, {700, 10, 720, 20}, {10, 500, 20, 510}, {-30, -30, -1, -1}},
         {{0, 0, 10, 10}},
         false},
    };
    for (const Case& c : cases) {
        ClearDirtyRects();
        for (const Add& a : c.adds) AddDirtyRect(a.x1, a.y1, a.x2, a.y2);
        // The count is asserted before the entries are read by index. The comparison depends on
        // order: a grown entry keeps its place, and the later entry it now overlaps stays in the
        // list.
        ASSERT_EQ(gDirtyCount, static_cast<i16>(c.expected.size())) << c.what;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(gDirtyRects[i].left, c.expected[i].left) << c.what;
            EXPECT_EQ(gDirtyRects[i].top, c.expected[i].top) << c.what;
            EXPECT_EQ(gDirtyRects[i].right, c.expected[i].right) << c.what;
            EXPECT_EQ(gDirtyRects[i].bottom, c.expected[i].bottom) << c.what;
        }
        EXPECT_EQ(gFullScreenDirty != 0, c.full) << c.what;
    }
    // Twenty apart fill the list; a 21st that touches none asks for the whole screen.
    ClearDirtyRects();
    // Each area starts 30 pixels after the one before and is 11 wide, so none touch. With twenty
    // of them the last covers columns 570 to 580, still on the screen, so none is lost to
    // clamping.
    for (int i = 0; i < kMaxDirtyRects; ++i) AddDirtyRect(i * 30, 0, i * 30 + 10, 10);
    EXPECT_EQ(gDirtyCount, kMaxDirtyRects);
    EXPECT_FALSE(gFullScreenDirty);
    AddDirtyRect(0, 100, 10, 110);
    EXPECT_TRUE(gFullScreenDirty);
    ClearDirtyRects();
}

// The back page is filled with 7 and the front page still holds 0, so the colour found on the
// front tells whether a pixel was copied. Column 20 is the first one past the marked area and must
// stay 0.
TEST_F(DisplayTest, UpdateScreenCopiesOnlyTheDirtyAreasAndTheWholeScreenOnOverflow) {
    ASSERT_TRUE(LockMainBuffer());
    DrawBuffer all = gScreenBuffer;
    GfxFill(&all, 7);
    UnlockMainBuffer();
    AddDirtyRect(10, 10, 19, 19);
    EXPECT_TRUE(UpdateScreen(false));
    const std::vector<u8> front = Page(gPrimarySurface);
    EXPECT_EQ(front[15 * kScreenW + 15], 7);
    EXPECT_EQ(front[15 * kScreenW + 20], 0);
    EXPECT_EQ(gDirtyCount, 0);
    // The bound is inclusive, which adds one area more than the list holds. The front page must
    // then equal the back page everywhere, not just inside the areas that found room.
    for (int i = 0; i <= kMaxDirtyRects; ++i) AddDirtyRect(i * 30, 100, i * 30 + 5, 105);
    ASSERT_TRUE(gFullScreenDirty);
    EXPECT_TRUE(UpdateScreen(false));
    EXPECT_EQ(Page(gPrimarySurface), BackBuffer());
    EXPECT_FALSE(gFullScreenDirty);
}

TEST_F(DisplayTest, UpdateScreenWithALostSurfaceRestoresAndGoesOn) {
    ASSERT_TRUE(LockMainBuffer());
    DrawBuffer all = gScreenBuffer;
    GfxFill(&all, 9);
    UnlockMainBuffer();
    AddDirtyRect(0, 0, 9, 9);
    AddDirtyRect(100, 100, 109, 109);
    // The loss is injected on the primary surface alone, after the back page was painted. Of the
    // two marked areas the check reads the second, at 105,105, because the first copy is the one
    // that runs into the loss.
    platform::InjectSurfaceLoss(gPrimarySurface);
    // The first copy meets the loss: the surfaces come back and the next copy is made.
    EXPECT_TRUE(UpdateScreen(false));
    EXPECT_FALSE(platform::IsSurfaceLost(gPrimarySurface));
    EXPECT_EQ(gDirtyCount, 0);
    EXPECT_EQ(Page(gPrimarySurface)[105 * kScreenW + 105], 9);
}

TEST_F(DisplayTest, RestoredSurfacesHideTheSystemCursorAndPutTheArrowBack) {
    // The surfaces go while a box shows the system cursor and the pointer is the attack cursor.
    HideSystemCursor();
    ShowSystemCursor();
    // ShowCursor returns the counter after changing it, so the value before the call is the result
    // plus one; the next line undoes the change. From 0, the call gives -1, shown becomes 0 and
    // the counter is back at 0.
    const int shown = platform::ShowCursor(false) + 1;  // the display counter as it stands
    platform::ShowCursor(true);
    gMouseShape = CURSOR_ATTACK;
    gCursorHotX = gCursorHotY = 12;
    platform::InjectSurfaceLoss(nullptr);
    ASSERT_EQ(RestoreSurfaces(), 0);
    EXPECT_EQ(gMouseShape, 0);
    EXPECT_EQ(gCursorHotX, 0);
    EXPECT_EQ(gCursorHotY, 0);
    // Hidden again: the counter went down by one.
    EXPECT_EQ(platform::ShowCursor(true), shown);
    platform::ShowCursor(false);
    ShowSystemCursor();
}

TEST_F(DisplayTest, TheDrawingSetUpNeedsTheCursorAndLabelSurfacesToo) {
    // One surface is lost at a time and restored before the next turn, so each failure of InitVFX
    // comes from that surface alone, and the success after the restore shows that nothing else
    // stood in the way.
    for (platform::Surface* s : {gCursorSurface, gLabelSurface}) {
        platform::InjectSurfaceLoss(s);
        EXPECT_FALSE(InitVFX());
        platform::RestoreSurface(s);
        EXPECT_TRUE(InitVFX());
    }
}

// The box is painted on the back page before the flip. Afterwards the other page is the back one,
// and it never had the box drawn on it, so finding 33 there too proves that its contents were
// brought up to date.
TEST_F(DisplayTest, FlipSwapsThePagesAndBringsBothUpToDate) {
    ASSERT_TRUE(LockMainBuffer());
    DrawBuffer box = {&gMainBitmap, 50, 60, 59, 69};
    GfxFill(&box, 33);
    UnlockMainBuffer();
    AddDirtyRect(50, 60, 59, 69);
    const i16 page = gFlipPage;
    const u32 frames = gFrameCount;
    FlipSurface();
    EXPECT_EQ(gFlipPage, 1 - page);
    EXPECT_EQ(gFrameCount, frames + 1);
    EXPECT_EQ(Page(gPrimarySurface)[65 * kScreenW + 55], 33);
    EXPECT_EQ(BackBuffer()[65 * kScreenW + 55], 33);
}

// After a flip the back page is brought up to date only where and when something needs
// it. Whatever is drawn or shown before the next frame must find the page as if it had
// been copied at the flip: two frames at different scroll positions leave the back page's
// memory holding the older view, which must never reach the screen.
TEST_F(DisplayTest, WhatIsDrawnAfterAFlipFindsThePageAsShown) {
    TestFont font;
    PatternMapImage();
    // Inclusive corners: the view is 560 x 404 pixels. Several cases below draw across its edge on
    // purpose, such as the shape at 590,430, which runs past the corner at 599,438, so that pixels
    // inside and outside the view are both tested.
    gViewRect = {40, 35, 599, 438};
    gViewBuffer = {&gMainBitmap, 40, 35, 599, 438};
    gUiShapes = MakeTable(SolidShapes(30, 20, {61}, 0, 0));
    // A ring: its middle shows what lies under it.
    std::vector<u8> ring(30 * 20, 65);
    for (int y = 5; y < 15; ++y)
        for (int x = 5; x < 25; ++x) ring[size_t(y) * 30 + size_t(x)] = 0;
    ShapeFrameSource ringFrame;
    ringFrame.pixels = ring.data();
    ringFrame.width = 30;
    ringFrame.height = 20;
    ringFrame.transparent = 0;
    std::vector<uint8_t> ringFile;
    ASSERT_TRUE(EncodeShapeFile({ringFrame}, ringFile));
    // Static so that the lambda drawing it needs no capture. The cases hold plain function
    // pointers, and a lambda that captures does not convert to one; the spot surface is handed in
    // as a parameter for the same reason.
    static ShapeTable ringShapes;
    ringShapes = MakeTable(ringFile);
    platform::Surface* spot = platform::CreateSurface(30, 20);
    ASSERT_NE(spot, nullptr);
    ASSERT_EQ(platform::FillRect(spot, nullptr, 62), platform::Result::Ok);
    using Draw = void (*)(platform::Surface*);
    const struct {
        const char* what;
        Draw draw;
    } cases[] = {
        {"a shape", [](platform::Surface*) { DrawShape(&gScreenBuffer, &gUiShapes, 0, 300, 200); }},
        {"a kept shape", [](platform::Surface*) { DrawKeptShape(&gScreenBuffer, &gUiShapes, 0, 590, 430); }},
        {"a kept shape cut to a box",
         [](platform::Surface*) {
             // Drawn at -5,-5 from the corner of a box 10 wide and 30 high, the 30 x 20 shape
             // covers the box's first 15 rows. The marked area spans all 30, so the rows below the
             // shape reach the screen with whatever the page holds there.
             DrawBuffer box = {&gMainBitmap, 300, 100, 309, 129};
             DrawKeptShape(&box, &gUiShapes, 0, -5, -5);
             AddDirtyRect(300, 100, 309, 129);
         }},
        {"a kept shape with a hole",
         [](platform::Surface*) { DrawKeptShape(&gScreenBuffer, &ringShapes, 0, 250, 250); }},
        {"a text", [](platform::Surface*) { DrawTextAt(560, 20, &gScreenBuffer, "%s", "Ab\n\ncd"); }},
        {"a filled box", [](platform::Surface*) { FillRectColor(30, 30, 50, 50, 63); }},
        {"a blit",
         [](platform::Surface* s) {
             // The source rectangle excludes its right and bottom edges, while the marked area
             // includes them: 30 x 20 at 200,420 ends at 229,439. The last row lies just below the
             // view, whose bottom is 438.
             platform::Rect r = {0, 0, 30, 20};
             BltClipped(200, 420, s, &r, 0);
             AddDirtyRect(200, 420, 229, 439);
         }},
        {"pixels through the lock",
         [](platform::Surface*) {
             ASSERT_TRUE(LockMainBuffer());
             DrawBuffer box = {&gMainBitmap, 100, 100, 104, 104};
             GfxFill(&box, 64);
             UnlockMainBuffer();
             AddDirtyRect(100, 100, 104, 104);
         }},
        {"the pointer moved over the view",
         [](platform::Surface*) {
             // The order matters: the pointer is erased while gMouseX and gMouseY still give the
             // place where it was drawn, 320,240 as set by play, and is drawn again after they
             // change.
             EraseMouseCursor();
             gMouseX = 420;
             gMouseY = 300;
             DrawMouseCursor();
         }},
        {"the whole screen marked", [](platform::Surface*) { gFullScreenDirty = 1; }},
        {"the view blitted again", [](platform::Surface*) { BltMapView(gScrollX, gScrollY); }},
    };
    // The screen after a frame at each of two scroll positions, the drawing, a partial update
    // and a flip without a view blit, with the view copied on demand or at the flip.
    auto play = [&](Draw draw, bool onDemand) {
        gCopyOnDemand = onDemand;
        gMouseX = 320;
        gMouseY = 240;
        // Two frames are needed because there are two pages. After the flips at 0 and 24, the page
        // that becomes the back one was last drawn at scroll 0, which is the older view that must
        // not show through.
        for (i16 scroll : {0, 24}) {
            AddDirtyRect(0, 0, kScreenW - 1, kScreenH - 1);
            BltMapView(scroll, scroll);
            gScrollX = gScrollY = scroll;
            FlipSurface();
        }
        draw(spot);
        UpdateScreen(false);
        std::vector<u8> shown = Page(gPrimarySurface);
        FlipSurface();
        const std::vector<u8> flipped = Page(gPrimarySurface);
        shown.insert(shown.end(), flipped.begin(), flipped.end());
        return shown;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Copying at the flip gives the reference picture; copying on demand has to match it byte
        // for byte over both screens.
        const std::vector<u8> expected = play(c.draw, false);
        EXPECT_TRUE(play(c.draw, true) == expected);
    }
    gCopyOnDemand = true;
    platform::ReleaseSurface(spot);
    FreeTable(gUiShapes);
    FreeTable(ringShapes);
}

TEST_F(DisplayTest, DrawShapeMarksTheFramesDrawnBox) {
    // A 10 x 6 frame whose hot spot is its centre: the box lies around the point drawn at.
    gUiShapes = MakeTable(SolidShapes(10, 6, {40}, 5, 3));
    ClearDirtyRects();
    EXPECT_TRUE(DrawShape(&gScreenBuffer, &gUiShapes, 0, 100, 50));
    ASSERT_EQ(gDirtyCount, 1);
    EXPECT_EQ(gDirtyRects[0].left, 95);
    EXPECT_EQ(gDirtyRects[0].top, 47);
    EXPECT_EQ(gDirtyRects[0].right, 105);
    EXPECT_EQ(gDirtyRects[0].bottom, 53);
    // The sheet was made from one colour and so has frame 0 alone. Asking for frame 1 must fail
    // without leaving the main buffer locked.
    EXPECT_FALSE(DrawShape(&gScreenBuffer, &gUiShapes, 1, 100, 50));
    EXPECT_FALSE(gMainBufferLocked);
    u16 w = 0, h = 0;
    GetShapeFrameSize(0, &gUiShapes, &w, &h);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 6);
    // A frame the sheet does not have gives a fixed size of 80 x 50 and not zero, so callers still
    // get a usable box.
    GetShapeFrameSize(3, &gUiShapes, &w, &h);
    EXPECT_EQ(w, 80);
    EXPECT_EQ(h, 50);
}

// Pictures for the kept frames: holes, colours 0 and 255 drawn, runs longer than one code
// holds, a hot spot inside, a frame of one row, and one with nothing to draw.
std::vector<u8> KeptShapeFile() {
    // The colour that stands for a hole. The pictures start filled with it, and pixels meant to be
    // drawn must avoid it.
    constexpr u8 kClear = 7;
    struct Picture {
        int w, h, hotX, hotY;
        std::vector<u8> pixels;
    };
    std::vector<Picture> pictures = {
        {300, 40, 150, 20, {}}, {40, 200, 0, 0, {}}, {640, 1, 3, 0, {}}, {5, 5, 2, 2, {}}};
    for (Picture& p : pictures) p.pixels.assign(size_t(p.w) * p.h, kClear);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 300; ++x) {
            u8& v = pictures[0].pixels[size_t(y) * 300 + x];
            // Holes are blocks 9 wide and 5 high, every fourth along a row and shifted by one
            // block for each band of five rows. In row 0, columns 0 to 8 are clear, 9 to 35 drawn
            // and 36 to 44 clear again.
            if ((x / 9 + y / 5) % 4 == 0) continue;  // holes
            v = x < 140 ? static_cast<u8>(y % 3 == 0 ? 255 : 0) : static_cast<u8>((x * 31 + y * 17) & 0xFF);
            // The byte pattern can land on the hole colour by chance: at x 281, y 0 the sum is
            // 8711, whose low byte is 7. Changing it to 255 keeps that pixel drawn.
            if (v == kClear) v = 255;
        }
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 40; ++x)
            if (x != y % 40) pictures[1].pixels[size_t(y) * 40 + x] = static_cast<u8>(200 + (x + y) % 56);
    // One row with runs of 150 equal pixels parted by gaps of 50: colour 1 from column 0, 2 from
    // 200, 3 from 400, and a shorter run of 4 from 600 to the edge at 639.
    for (int x = 0; x < 640; ++x)
        if (x % 200 < 150) pictures[2].pixels[size_t(x)] = static_cast<u8>(x / 200 + 1);
    std::vector<ShapeFrameSource> frames;
    for (Picture& p : pictures) {
        ShapeFrameSource f;
        // The frame borrows the pixels held in pictures, so that vector has to stay alive and
        // unchanged until EncodeShapeFile has read them.
        f.pixels = p.pixels.data();
        f.width = p.w;
        f.height = p.h;
        f.hotX = p.hotX;
        f.hotY = p.hotY;
        f.transparent = kClear;
        frames.push_back(f);
    }
    std::vector<u8> out;
    EXPECT_TRUE(EncodeShapeFile(frames, out));
    return out;
}

// The kept frames draw exactly what DrawShape and the library's mirrored drawing draw, on the
// screen and off it, whole, in pieces, half outside, wholly outside and into empty clips:
// pixels, result and dirty box.
TEST_F(DisplayTest, KeptShapesDrawWhatDrawShapeDraws) {
    gUiShapes = MakeTable(KeptShapeFile());
    std::vector<u8> offScreen(size_t(320) * 200);
    Bitmap memory = {offScreen.data(), 319, 199, 0, 0};
    ASSERT_TRUE(LockMainBuffer());
    const size_t screenBytes = size_t(gMainBitmap.maxX + 1) * (gMainBitmap.maxY + 1);
    std::vector<u8> screenGround(screenBytes), memoryGround(offScreen.size());
    // Both grounds vary from pixel to pixel, so a hole that gets painted, or a pixel drawn outside
    // the clip, shows up as a difference.
    for (size_t i = 0; i < screenBytes; ++i) screenGround[i] = static_cast<u8>(i * 7 / 5);
    for (size_t i = 0; i < offScreen.size(); ++i) memoryGround[i] = static_cast<u8>(i * 3);
    auto ground = [&] {
        ASSERT_TRUE(LockMainBuffer());
        std::memcpy(gMainBitmap.pixels, screenGround.data(), screenBytes);
        // Both vectors have the same size, so this copies into the storage that memory points at.
        // Swapping or moving them instead would leave that bitmap aimed at the wrong buffer.
        offScreen = memoryGround;
        UnlockMainBuffer();
        ClearDirtyRects();
    };
    auto picture = [&] {
        EXPECT_TRUE(LockMainBuffer());
        std::vector<u8> all(gMainBitmap.pixels, gMainBitmap.pixels + screenBytes);
        UnlockMainBuffer();
        all.insert(all.end(), offScreen.begin(), offScreen.end());
        // The marked areas join the pixels as low and high byte of each edge, since edges go
        // beyond 255: 640 becomes 128 and 2. One vector comparison then covers the picture, the
        // list in its order and the full screen flag.
        for (i16 i = 0; i < gDirtyCount; ++i)
            for (i32 v :
                 {gDirtyRects[i].left, gDirtyRects[i].top, gDirtyRects[i].right, gDirtyRects[i].bottom})
                all.push_back(static_cast<u8>(v)), all.push_back(static_cast<u8>(v >> 8));
        all.push_back(gFullScreenDirty);
        return all;
    };
    u32 seed = 12345;
    // Gives a number from lo to hi, both included. The fixed seed makes every run draw the same
    // cases, so the index printed on a failure finds the case again. The low bits of such a
    // generator repeat quickly and are shifted out.
    auto next = [&seed](i32 lo, i32 hi) {
        seed = seed * 1103515245u + 12345u;
        return lo + static_cast<i32>((seed >> 8) % static_cast<u32>(hi - lo + 1));
    };
    int drawn = 0, refused = 0;
    for (int c = 0; c < 400; ++c) {
        const bool screen = next(0, 3) != 0;
        DrawBuffer area = {screen ? &gMainBitmap : &memory, next(-30, screen ? 660 : 300),
                           next(-30, screen ? 480 : 190), 0, 0};
        // The far corner may lie up to 3 before the near one, which gives clips of zero or
        // negative size. Near corners also start off the bitmap, so cases cover clips that are
        // empty, partly outside or wholly outside.
        area.x2 = area.x1 + next(-3, 300);
        area.y2 = area.y1 + next(-3, 200);
        if (c % 30 == 0) area = gScreenBuffer;
        constexpr i32 kFrames[] = {0, 0, 0, 1, 1, 1, 2, 2, 3, 4};  // 4 is no frame of the file
        const i32 frame = kFrames[next(0, 9)];
        const i32 x = next(-160, area.x2 - area.x1 + 160), y = next(-60, area.y2 - area.y1 + 60);
        ground();
        // The drawing calls take the clip by a pointer they could write through, so each gets a
        // fresh copy and all of them start from the same area.
        DrawBuffer copy = area;
        const bool expected = DrawShape(&copy, &gUiShapes, frame, x, y);
        const std::vector<u8> want = picture();
        ground();
        copy = area;
        ASSERT_EQ(DrawKeptShape(&copy, &gUiShapes, frame, x, y), expected) << c;
        ASSERT_EQ(picture(), want) << c << " frame " << frame << " at " << x << "," << y;
        EXPECT_FALSE(gMainBufferLocked) << c;
        (expected ? drawn : refused) += 1;

        ground();
        copy = area;
        // The cast makes -0x10000, equal in size to the 0x10000 after it but negative, which
        // mirrors the frame without resizing it. The result is a number and not a yes or no, and
        // DrawKeptShapeMirrored must return the same one.
        const i32 mirrored = GfxShapeXform(&copy, gUiShapes.data, gUiShapes.size, frame, x, y, gScratchImage,
                                           kScratchImageSize, 0, static_cast<i32>(0xFFFF0000u), 0x10000, 0);
        const std::vector<u8> wantMirrored = picture();
        ground();
        copy = area;
        ASSERT_EQ(DrawKeptShapeMirrored(&copy, &gUiShapes, frame, x, y), mirrored) << c;
        ASSERT_EQ(picture(), wantMirrored) << c << " mirrored frame " << frame << " at " << x << "," << y;
    }
    // Guards the random cases themselves: if nearly all were refused, or none were, the
    // comparisons above would pass while proving little.
    EXPECT_GT(drawn, 100);
    EXPECT_GT(refused, 30);

    // A sheet loaded again in the same place draws its new picture once the keeper forgets.
    ground();
    // Drawing frame 1 first makes the keeper hold its old picture. The new sheet then goes into
    // the same gUiShapes, so the table's address cannot tell old from new and ForgetKeptShapes has
    // to be called.
    ASSERT_TRUE(DrawKeptShape(&gScreenBuffer, &gUiShapes, 1, 0, 0));
    FreeTable(gUiShapes);
    const std::vector<u8> plain = SolidShapes(40, 200, {90, 91});
    gUiShapes = MakeTable(plain);
    ForgetKeptShapes();
    ASSERT_TRUE(DrawKeptShape(&gScreenBuffer, &gUiShapes, 1, 10, 10));
    ASSERT_TRUE(LockMainBuffer());
    // Screen pixel 20,20 is pixel 10,10 of the frame drawn at 10,10. The new frame 1 is solid 91,
    // while the old one had a hole there, so a kept old picture could not give this value.
    EXPECT_EQ(gMainBitmap.pixels[size_t(20) * (gMainBitmap.maxX + 1) + 20], 91);
    UnlockMainBuffer();
}

// The screen each mode draws, and the overlay drawn over it.
TEST(RedrawScreenModes, OverlaysDrawTheScreenUnderThem) {
    struct Case {
        i32 mode, prev, drawn;
    } cases[] = {
        {MODE_MAP, MODE_START, MODE_MAP},
        {MODE_START, MODE_MAP, MODE_START},
        {MODE_GAME_MENU, MODE_MAP, MODE_MAP},
        {MODE_PAUSE, MODE_INSPECT, MODE_INSPECT},
        {MODE_QUESTION, MODE_ROSTER, MODE_ROSTER},
        {MODE_ENTRY_FIELD, MODE_SAVE, MODE_SAVE},
        {MODE_TEXT_BOX, MODE_START, MODE_START},
        {MODE_DEPLOY, MODE_MAP, MODE_DEPLOY},
    };
    // An overlay draws the mode that was there before it, while a mode with a screen of its own
    // ignores prev: MODE_DEPLOY after MODE_MAP still draws MODE_DEPLOY.
    for (const Case& c : cases) EXPECT_EQ(ScreenModeToDraw(c.mode, c.prev), c.drawn) << c.mode;
}

TEST_F(DisplayTest, RedrawScreenFlipsOnlyWhileActive) {
    gGameMode = MODE_MAP;
    gNeedRedraw = 1;
    // While inactive the call must fail, count no frame and leave gNeedRedraw set, so the redraw
    // is still owed and happens on the first call after activation.
    gAppActive = 0;
    const u32 frames = gFrameCount;
    EXPECT_FALSE(RedrawScreen());
    EXPECT_TRUE(gNeedRedraw);
    EXPECT_EQ(gFrameCount, frames);
    gAppActive = 1;
    EXPECT_TRUE(RedrawScreen());
    EXPECT_FALSE(gNeedRedraw);
    EXPECT_EQ(gFrameCount, frames + 1);
}

TEST_F(DisplayTest, TheMainScreenShowsTheMapAtTheScrollPosition) {
    PatternMapImage();
    gGameMode = MODE_MAP;
    gViewRect = {40, 35, 599, 438};
    gScrollX = 300;
    gScrollY = 200;
    gNeedRedraw = 1;
    ASSERT_TRUE(RedrawScreen());
    const std::vector<u8> shown = Page(gPrimarySurface);
    // Opposite corners of the view and a point inside it. Screen 40,35 shows map pixel 300,200 and
    // screen 599,438 shows 859,603; a point outside the view stays 0.
    for (auto [sx, sy] : {std::pair{40, 35}, {599, 438}, {321, 200}})
        EXPECT_EQ(shown[size_t(sy) * kScreenW + sx], MapAt(sx - 40 + 300, sy - 35 + 200)) << sx << "," << sy;
    EXPECT_EQ(shown[10 * kScreenW + 10], 0);
}

TEST_F(DisplayTest, ScrollIsClampedFromBelowForAMapSmallerThanTheView) {
    struct Case {
        i16 width, height, x, y, wantX, wantY;
    } cases[] = {
        {1920, 1920, 5000, 5000, 1920 - 560 - 1, 1920 - 404 - 1},
        {1920, 1920, -50, -7, 0, 0},
        {400, 300, 100, 100, 0, 0},  // the picture is smaller than the view
        {400, 300, -100, -100, 0, 0},
    };
    gViewRect = {40, 35, 599, 438};
    for (const Case& c : cases) {
        gMapPixelWidth = c.width;
        gMapPixelHeight = c.height;
        gScrollX = c.x;
        gScrollY = c.y;
        ClampScroll();
        EXPECT_EQ(gScrollX, c.wantX) << c.width << " " << c.x;
        EXPECT_EQ(gScrollY, c.wantY) << c.height << " " << c.y;
    }
    gMapPixelWidth = 400;
    gMapPixelHeight = 300;
    gScrollX = 900;
    SetMapViewRect(40, 35, 565, 438, false);
    EXPECT_EQ(gScrollX, 0);
    EXPECT_EQ(gViewBuffer.x2, 565);
    SetMapViewRect(40, 35, 700, 438, false);  // off the screen: ignored
    EXPECT_EQ(gViewRect.x2, 565);
}

TEST_F(DisplayTest, BltClippedCutsTheSourceAtTheScreenEdges) {
    PatternMapImage();
    platform::Rect src = {100, 100, 140, 130};
    // The source rectangle is changed in place. Ten columns fall left of the screen, moving left
    // from 100 to 110, and 460 + 30 runs ten rows past 480, moving bottom from 130 to 120.
    EXPECT_TRUE(BltClipped(-10, 460, gMapSurface, &src, 0));
    EXPECT_EQ(src.left, 110);
    EXPECT_EQ(src.bottom, 120);
    const std::vector<u8> back = BackBuffer();
    EXPECT_EQ(back[460 * kScreenW + 0], MapAt(110, 100));
    EXPECT_EQ(back[479 * kScreenW + 29], MapAt(139, 119));
    // An area with nothing left to draw, whether off the screen or with its edges reversed, counts
    // as success and not as a failure.
    platform::Rect away = {0, 0, 10, 10};
    EXPECT_TRUE(BltClipped(650, 10, gMapSurface, &away, 0));
    platform::Rect empty = {10, 10, 5, 5};
    EXPECT_TRUE(BltClipped(0, 0, gMapSurface, &empty, 0));
}

// Tile pictures in a temporary map folder: map n's tile (c, r) is a w x h solid rectangle.
class MapImageTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        ASSERT_TRUE(SetDataPaths(dir.path().c_str()));
        gFlagShapes = MakeTable(SolidShapes(20, 13, {201, 202, 203}, 0, 0));
        gUiShapes = MakeTable(SolidShapes(24, 26, std::vector<u8>(13, 210), 0, 0));
    }
    void Tile(int map, int c, int r, int w, int h, u8 colour) {
        char name[32];
        // The map number always takes two digits, followed by one each for column and row: map 3,
        // column 0, row 1 is map0301.shp, and map 12, column 1, row 0 is map1210.shp.
        std::snprintf(name, sizeof name, map < 10 ? "map0%i%i%i.shp" : "map%i%i%i.shp", map, c, r);
        const std::vector<u8> file = SolidShapes(w, h, {colour});
        WriteBytes(dir.file(std::string("map/") + name), std::string(file.begin(), file.end()));
    }
    TempDir dir;
};

TEST_F(MapImageTest, TwoByTwoTilesMakeTheirPictureAndTheMapSize) {
    // The colour names the tile, 100 plus ten per column plus one per row, so the pixel checks
    // below show that columns and rows are not swapped: 110 is the right of the top row and 101
    // the left of the bottom one.
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 2; ++r) Tile(3, c, r, 640, 480, static_cast<u8>(100 + 10 * c + r));
    ASSERT_TRUE(SetDataPaths(dir.path().c_str()));
    PatternMapImage();
    gScrollX = 1500;
    ASSERT_TRUE(LoadMapImage(3));
    EXPECT_EQ(gCurrentMap, 3);
    EXPECT_EQ(gMapPixelWidth, 1280);
    EXPECT_EQ(gMapPixelHeight, 960);
    EXPECT_EQ(MapAt(0, 0), 100);
    EXPECT_EQ(MapAt(700, 10), 110);
    EXPECT_EQ(MapAt(10, 500), 101);
    EXPECT_EQ(MapAt(1279, 959), 111);
    // The hexes the picture holds.
    u16 hx = 0, hy = 0;
    ASSERT_TRUE(MapPixelToHex(1280, 960, &hx, &hy));
    EXPECT_EQ(gGameMap.width, hx + 1);
    EXPECT_EQ(gGameMap.height, hy + 1);
    // The scroll of 1500 set before loading does not fit the new picture and must come down to at
    // most 1280 - 640 - 1 = 639.
    EXPECT_LE(gScrollX, 1280 - kScreenW - 1 < 0 ? 0 : 1280 - kScreenW - 1);
    // Every call rebuilds: a pixel changed since is drawn again.
    MapAt(5, 5) = 1;
    ASSERT_TRUE(LoadMapImage(3));
    EXPECT_EQ(MapAt(5, 5), 100);
}

TEST_F(MapImageTest, AMissingFirstTileLoadsNothing) {
    // Only the tile in column 1 exists at first. Without tile 0,0 the load fails, leaving no
    // current map and a zero pixel width but the game map's width untouched. Once that tile is
    // added, the same map loads as 1280 x 480.
    Tile(12, 1, 0, 640, 480, 50);
    ASSERT_TRUE(SetDataPaths(dir.path().c_str()));
    const u16 width = gGameMap.width;
    EXPECT_FALSE(LoadMapImage(12));
    EXPECT_EQ(gCurrentMap, -1);
    EXPECT_EQ(gMapPixelWidth, 0);
    EXPECT_EQ(gGameMap.width, width);
    Tile(12, 0, 0, 640, 480, 50);
    EXPECT_TRUE(LoadMapImage(12));
    EXPECT_EQ(gMapPixelWidth, 1280);
    EXPECT_EQ(gMapPixelHeight, 480);
}

TEST_F(MapImageTest, HexMarkersShowTheNationAndTheObjective) {
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 4; ++r) Tile(5, c, r, 640, 480, 90);
    ASSERT_TRUE(SetDataPaths(dir.path().c_str()));
    // The first index is the row and the second the column, so hexes[5][6] is looked up below as
    // HexToPixelY(6, 5). Its value 3 draws flag frame 2, whose colour is 203.
    gScenario.hexes[3][4].bits = 2 | SHEX_VICTORY_AXIS | (SHEX_SUPPLY << 1);  // nation 1, both marks
    gScenario.hexes[5][6].bits = 3;                                           // nation 2, no mark
    gScenario.hexes[7][8].bits = SHEX_VICTORY_AXIS;                           // no nation: nothing
    ASSERT_TRUE(LoadMapImage(5));
    // Flag frame nation - 1, centred, its bottom on the hex's bottom edge.
    const i16 cx = HexToPixelX(6), cy = HexToPixelY(6, 5);
    // The flag is 20 x 13, so it spans cx - 10 to cx + 9 and cy + 12 to cy + 24. Two opposite
    // corners must show it, and the pixels just right of and just below the last corner must show
    // the ground.
    EXPECT_EQ(MapAt(cx - 10, cy + 25 - 13), 203);
    EXPECT_EQ(MapAt(cx + 9, cy + 24), 203);
    EXPECT_EQ(MapAt(cx + 10, cy + 24), 90);
    EXPECT_EQ(MapAt(cx, cy + 25), 90);
    // The objective marker over the flag.
    EXPECT_EQ(MapAt(HexToPixelX(4) - 12, HexToPixelY(4, 3) + 29 - 26), 210);
    EXPECT_EQ(MapAt(HexToPixelX(8), HexToPixelY(8, 7) + 20), 90);
}

TEST_F(DisplayTest, ButtonsDrawTheirLookByState) {
    // Sheet mainbutn: frame 5 up, 5 + 71 down, 5 + 142 greyed.
    std::vector<u8> colours(213, 0);
    colours[5] = 1;
    colours[76] = 2;
    colours[147] = 3;
    gUiShapes = MakeTable(SolidShapes(4, 4, colours));
    HotspotRecord table[] = {
        {HS_VISIBLE, 10, 10, 30, 30, 5, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
        {HS_VISIBLE | HS_CHECKED, 40, 10, 60, 30, 5, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
        {HS_VISIBLE | HS_GREYED | HS_CHECKED, 70, 10, 90, 30, 5, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
        {HS_SHAPE_ONLY | HS_PRESSED, 100, 10, 120, 30, 5, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
        {HS_VISIBLE | HS_BLINK, 130, 10, 150, 30, 5, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
        {0, 160, 10, 180, 30, 5, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
        {HS_END, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    SetHotspotTable(table);
    gGotChatMessage = 1;
    RedrawButtons();
    std::vector<u8> back = BackBuffer();
    // Holds back by reference, so after back is read again the same helper looks at the new page.
    // It samples one pixel inside the top left corner of each 4 x 4 button picture.
    auto at = [&](int x) { return back[11 * kScreenW + x]; };
    EXPECT_EQ(at(11), 1);
    EXPECT_EQ(at(41), 2);
    EXPECT_EQ(at(71), 3);
    EXPECT_EQ(at(101), 1);  // shape only: the base look whatever the state
    EXPECT_EQ(at(131), 1);  // blinking: normal first ...
    EXPECT_EQ(at(161), 0);  // neither visible nor shape only
    RedrawButton(4);
    back = BackBuffer();
    EXPECT_EQ(at(131), 2);  // ... then pressed
    RedrawButton(6);        // the end record and beyond are ignored
    gGotChatMessage = 0;
    // The table is a local array, so it is detached here before it goes out of scope and leaves
    // the global pointing at dead records.
    SetHotspotTable(nullptr);
}

}  // namespace
