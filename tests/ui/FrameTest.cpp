// Frame composition on the headless backend: the dirty list, page copies and flips, the full
// redraw by game mode, blits, the map image from its tiles and the hex markers.
#include <gtest/gtest.h>

#include "DisplayFixture.h"
#include "ui/Cursor.h"
#include "ui/Effects.h"
#include "ui/Hex.h"
#include "ui/Hotspot.h"
#include "ui/Modal.h"
#include "world/DataFiles.h"

namespace {

TEST(DirtyRects, MergeClampAndOverflow) {
    struct Add {
        i32 x1, y1, x2, y2;
    };
    struct Case {
        const char* what;
        std::vector<Add> adds;
        std::vector<DirtyRect> expected;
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
    for (int i = 0; i < kMaxDirtyRects; ++i) AddDirtyRect(i * 30, 0, i * 30 + 10, 10);
    EXPECT_EQ(gDirtyCount, kMaxDirtyRects);
    EXPECT_FALSE(gFullScreenDirty);
    AddDirtyRect(0, 100, 10, 110);
    EXPECT_TRUE(gFullScreenDirty);
    ClearDirtyRects();
}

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
    for (platform::Surface* s : {gCursorSurface, gLabelSurface}) {
        platform::InjectSurfaceLoss(s);
        EXPECT_FALSE(InitVFX());
        platform::RestoreSurface(s);
        EXPECT_TRUE(InitVFX());
    }
}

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
    EXPECT_FALSE(DrawShape(&gScreenBuffer, &gUiShapes, 1, 100, 50));
    EXPECT_FALSE(gMainBufferLocked);
    u16 w = 0, h = 0;
    GetShapeFrameSize(0, &gUiShapes, &w, &h);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 6);
    GetShapeFrameSize(3, &gUiShapes, &w, &h);
    EXPECT_EQ(w, 80);
    EXPECT_EQ(h, 50);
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
    for (const Case& c : cases) EXPECT_EQ(ScreenModeToDraw(c.mode, c.prev), c.drawn) << c.mode;
}

TEST_F(DisplayTest, RedrawScreenFlipsOnlyWhileActive) {
    gGameMode = MODE_MAP;
    gNeedRedraw = 1;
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
    EXPECT_TRUE(BltClipped(-10, 460, gMapSurface, &src, 0));
    EXPECT_EQ(src.left, 110);
    EXPECT_EQ(src.bottom, 120);
    const std::vector<u8> back = BackBuffer();
    EXPECT_EQ(back[460 * kScreenW + 0], MapAt(110, 100));
    EXPECT_EQ(back[479 * kScreenW + 29], MapAt(139, 119));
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
        std::snprintf(name, sizeof name, map < 10 ? "map0%i%i%i.shp" : "map%i%i%i.shp", map, c, r);
        const std::vector<u8> file = SolidShapes(w, h, {colour});
        WriteBytes(dir.file(std::string("map/") + name), std::string(file.begin(), file.end()));
    }
    TempDir dir;
};

TEST_F(MapImageTest, TwoByTwoTilesMakeTheirPictureAndTheMapSize) {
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
    EXPECT_LE(gScrollX, 1280 - kScreenW - 1 < 0 ? 0 : 1280 - kScreenW - 1);
    // Every call rebuilds: a pixel changed since is drawn again.
    MapAt(5, 5) = 1;
    ASSERT_TRUE(LoadMapImage(3));
    EXPECT_EQ(MapAt(5, 5), 100);
}

TEST_F(MapImageTest, AMissingFirstTileLoadsNothing) {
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
    gScenario.hexes[3][4].bits = 2 | SHEX_VICTORY_AXIS | (SHEX_SUPPLY << 1);  // nation 1, both marks
    gScenario.hexes[5][6].bits = 3;                                           // nation 2, no mark
    gScenario.hexes[7][8].bits = SHEX_VICTORY_AXIS;                           // no nation: nothing
    ASSERT_TRUE(LoadMapImage(5));
    // Flag frame nation - 1, centred, its bottom on the hex's bottom edge.
    const i16 cx = HexToPixelX(6), cy = HexToPixelY(6, 5);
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
    SetHotspotTable(nullptr);
}

}  // namespace
