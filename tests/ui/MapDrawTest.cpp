// What is drawn into the map image and taken out again: hex shading, outlines and the grid,
// the object-image pool, saved backgrounds and unit sprites.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>

#include "DisplayFixture.h"
#include "WorldFixture.h"
#include "drawlib/DrawTestSupport.h"
#include "ui/Animate.h"
#include "ui/Hex.h"
#include "world/Move.h"
#include "world/Upkeep.h"
#include "world/ShapeNames.h"

namespace {

TEST(ShadeRemap, TableOneIsTheInverseOfTableZero) {
    FillRemap();
    for (int i = 0; i < 256; ++i) EXPECT_EQ(gShadeRemap[1][gShadeRemap[0][i]], i);
    for (int i : {0, 252, 253, 254, 255}) EXPECT_EQ(gShadeRemap[0][i], i);
    EXPECT_EQ(gShadeRemap[0][1], 0x03);
    EXPECT_EQ(gShadeRemap[0][0x10], 0x12);
}

TEST_F(DisplayTest, ShadingToAnyLevelAndBackRestoresEveryPixel) {
    PatternMapImage();
    const std::vector<u8> before = MapImage();
    // Every hex to 0, a level it already has changes nothing, then every hex back.
    for (i16 y = 0; y < kMapRows; ++y)
        for (i16 x = 0; x < kMapColumns; ++x) ShadeHex(x, y, 0);
    EXPECT_NE(MapImage(), before);
    const std::vector<u8> shaded = MapImage();
    ShadeHex(3, 3, 0);
    EXPECT_EQ(MapImage(), shaded);
    // A hex of the interior is remapped, pixel for pixel, through table 0.
    i16 left = 0, top = 0;
    HexBoxOrigin(10, 10, &left, &top);
    EXPECT_EQ(MapAt(left + 30, top + 25), gShadeRemap[0][before[size_t(top + 25) * (gMapBitmap.maxX + 1) + left + 30]]);
    ClearAllHexShade();
    EXPECT_EQ(MapImage(), before);
    // Outside the map nothing happens.
    gGameMap.width = 10;
    ShadeHex(12, 3, 0);
    EXPECT_EQ(MapImage(), before);
    EXPECT_EQ(gHexShade[3][12], 1);
}

TEST_F(DisplayTest, ShadingAHexMatchesAPlainPerPixelRemapOnBothPaths) {
    PatternMapImage();
    const std::vector<u8> before = MapImage();
    // Inside the image, touching its edges, and cut by each edge and corner.
    const struct {
        i16 x, y;
    } hexes[] = {{10, 10}, {1, 0}, {42, 10}, {41, 37}, {0, 0}, {2, 0}, {43, 10}, {10, 38}, {44, 39}};
    const int stride = gMapBitmap.maxX + 1;
    for (bool wide : {false, true}) {
        if (UseWideRemap(wide) != wide) continue;  // the processor has no wide path
        for (const auto& h : hexes) {
            SCOPED_TRACE(testing::Message() << "wide " << wide << " hex " << h.x << "," << h.y);
            std::vector<u8> expected = before;
            i16 left = 0, top = 0;
            HexBoxOrigin(h.x, h.y, &left, &top);
            for (int r = 0; r < kHexBoxHeight; ++r)
                for (int c = kHexRowSpans[r][0]; c < kHexRowSpans[r][1]; ++c) {
                    const int px = left + c, py = top + r;
                    if (px < 0 || py < 0 || px >= stride || py > gMapBitmap.maxY) continue;
                    u8& p = expected[size_t(py) * stride + px];
                    p = gShadeRemap[0][p];
                }
            ShadeHex(h.x, h.y, 0);
            EXPECT_EQ(MapImage(), expected);
            ShadeHex(h.x, h.y, 1);
            EXPECT_EQ(MapImage(), before);
        }
    }
    UseWideRemap(true);
}

TEST_F(DisplayTest, GridDrawThenEraseIsTheIdentity) {
    PatternMapImage();
    // Pixels of the grid's and the outline's own colours, and 255, lie under the lines too.
    for (int x = 0; x < 1920; x += 3) MapAt(x, 0) = 255, MapAt(x, 50) = kGridColour, MapAt(x, 100) = kOutlineColour;
    const std::vector<u8> before = MapImage();
    DrawHexGrid(false);
    EXPECT_GT(gGridDotCount, 0u);
    i16 left = 0, top = 0;
    HexBoxOrigin(5, 4, &left, &top);
    EXPECT_EQ(MapAt(left + 20, top), kGridColour);
    EraseHexGrid();
    EXPECT_EQ(MapImage(), before);
    // With the objects and shading on: the grid is drawn under them and comes off again.
    ShadeHex(5, 4, 0);
    DrawHexGrid(true);
    EXPECT_EQ(gHexShade[4][5], 1);  // no shading routine installed: the map stays plain
    EraseHexGrid();
    EXPECT_EQ(MapImage(), before);
}

// A move map where the hexes of a block are in range in the surface layer.
void RangeBlock(i16 x1, i16 y1, i16 x2, i16 y2) {
    for (auto& row : gMoveMap)
        for (MoveMapCell& c : row) c.layer[0].state = c.layer[1].state = MOVE_UNREACHED;
    for (i16 y = y1; y <= y2; ++y)
        for (i16 x = x1; x <= x2; ++x) gMoveMap[y][x].layer[0].state = 2;
}

TEST_F(DisplayTest, TheMoveRangeOutlineComesOffExactly) {
    PatternMapImage();
    const std::vector<u8> before = MapImage();
    ClearPlayers();
    gPlayers[0].present = 1;
    gPlayers[0].side = 0;
    gActivePlayer = 0;
    gViewSide = 0;
    RangeBlock(4, 4, 7, 6);
    OutlineMoveRange();
    EXPECT_EQ(gHexShade[5][5], 0);
    EXPECT_EQ(gHexShade[5][9], 1);
    EXPECT_GT(gHexOutlineCount, 0);
    // The edge of an out-of-range hex towards the range is drawn in the outline colour.
    i16 left = 0, top = 0;
    HexBoxOrigin(5, 3, &left, &top);
    EXPECT_EQ(MapAt(left + 30, top + 49), kOutlineColour);
    // A second range replaces the first; clearing leaves the picture as it was.
    RangeBlock(10, 10, 12, 12);
    OutlineMoveRange();
    EXPECT_EQ(gHexShade[5][5], 1);
    ClearHexOutline();
    ClearAllHexShade();
    EXPECT_EQ(MapImage(), before);
    // A computer player's turn: the whole map shaded, no outline.
    gPlayers[0].computer = 1;
    OutlineMoveRange();
    EXPECT_EQ(gHexOutlineCount, 0);
    EXPECT_EQ(gHexShade[0][0], 0);
    // The shading stays as it is only while every hex is remapped, asked again and again.
    SetHexShadeCallback(OutlineMoveRange);
    EXPECT_TRUE(HexShadeIsSettled());
    ShadeHex(7, 3, 1);
    EXPECT_FALSE(HexShadeIsSettled());
    ShadeHex(7, 3, 0);
    EXPECT_TRUE(HexShadeIsSettled());
    EXPECT_TRUE(HexShadeIsSettled());
    ClearAllHexShade();
    EXPECT_EQ(MapImage(), before);
    ClearPlayers();
}

TEST_F(DisplayTest, TheOutlineStopsAtFiveHundredHexesAndStillComesOff) {
    PatternMapImage();
    const std::vector<u8> before = MapImage();
    ClearPlayers();
    gPlayers[0].present = 1;
    gActivePlayer = 0;
    gViewSide = 0;
    // A checkerboard of ranges: nearly every hex has edges to draw.
    for (auto& row : gMoveMap)
        for (MoveMapCell& c : row) c.layer[0].state = c.layer[1].state = MOVE_UNREACHED;
    for (i16 y = 0; y < kMapRows; ++y)
        for (i16 x = 0; x < kMapColumns; x += 2) gMoveMap[y][x + (y & 1)].layer[0].state = 1;
    LogCapture log;
    OutlineMoveRange();
    EXPECT_EQ(gHexOutlineCount, kMaxOutlineHexes);
    EXPECT_LE(gOutlineDotCount, kMaxOutlineDots);
    ClearHexOutline();
    ClearAllHexShade();
    EXPECT_EQ(MapImage(), before);
    ClearPlayers();
}

TEST_F(DisplayTest, PoolBlocksSplitMergeAndAddUpAfterARandomSequence) {
    ReleaseGraphics();  // a small pool of our own
    ASSERT_TRUE(InitObjectHeap(20000));
    // Best fit with the split rule: a rest that cannot hold a header and a tag stays on.
    void* a = ObjectHeapAlloc(100);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(ObjectHeapUsedBytes(), 113u);
    EXPECT_EQ(ObjectHeapFreeBytes() + ObjectHeapUsedBytes(), 20000u);
    void* b = ObjectHeapAlloc(200);
    ObjectHeapFree(a);
    // A 113-byte free hole: 100 fits it whole, 95 too (the 5-byte rest is no block).
    void* c = ObjectHeapAlloc(95);
    EXPECT_EQ(c, a);
    EXPECT_EQ(ObjectHeapUsedBytes(), 113u + 213u);
    ObjectHeapFree(c);
    ObjectHeapFree(b);
    EXPECT_EQ(ObjectHeapFreeBytes(), 20000u);
    // Neighbours freed merge back into one block: the whole pool can be taken again.
    EXPECT_NE(ObjectHeapAlloc(20000 - 13), nullptr);
    ReleaseGraphics();
    ASSERT_TRUE(InitObjectHeap(200000));
    TestRandom rnd(7);
    std::map<void*, u32> live;
    for (int step = 0; step < 3000; ++step) {
        if (live.empty() || rnd.In(0, 2) > 0) {
            const i32 n = rnd.In(1, 3000);
            void* p = ObjectHeapAlloc(n);
            if (!p) continue;
            std::memset(p, 0xAB, static_cast<size_t>(n));
            live[p] = static_cast<u32>(n);
        } else {
            auto it = live.begin();
            std::advance(it, rnd.In(0, static_cast<i32>(live.size()) - 1));
            ObjectHeapFree(it->first);
            live.erase(it);
        }
        ASSERT_EQ(ObjectHeapFreeBytes() + ObjectHeapUsedBytes(), 200000u) << step;
    }
    for (auto& [p, n] : live) ObjectHeapFree(p);
    EXPECT_EQ(ObjectHeapFreeBytes(), 200000u);
    EXPECT_NE(ObjectHeapAlloc(200000 - 13), nullptr);
    // A pointer that is not a block in use is refused and logged.
    LogCapture log;
    char outside = 0;
    ObjectHeapFree(&outside);
    EXPECT_TRUE(log.has("corrupted mem block in free !!!\n"));
}

TEST_F(DisplayTest, SavedBackgroundsAreClippedAtTheMapEdges) {
    PatternMapImage();
    const std::vector<u8> before = MapImage();
    struct Case {
        i16 x, y;
        i16 saveX, saveY, saveW, saveH;
    } cases[] = {
        {-20, 100, 0, 100, 60 - 20, 60},
        {100, -30, 100, 0, 60, 30},
        {1900, 1890, 1900, 1890, 20, 30},
        {1950, 10, 1950, 10, 0, 60},
        {500, 500, 500, 500, 60, 60},
    };
    for (const Case& c : cases) {
        const i16 o = AllocMapObject(60, 50);
        ASSERT_GE(o, 0);
        SaveUnderObject(c.x, c.y, o);
        EXPECT_EQ(gMapObjects[o].saveX, c.saveX) << c.x;
        EXPECT_EQ(gMapObjects[o].saveY, c.saveY) << c.y;
        EXPECT_EQ(gMapObjects[o].saveW, c.saveW) << c.x;
        EXPECT_EQ(gMapObjects[o].saveH, c.saveH) << c.y;
        // Paint over the saved area, then put it back.
        for (int y = c.saveY; y < c.saveY + c.saveH; ++y)
            for (int x = c.saveX; x < c.saveX + c.saveW; ++x) MapAt(x, y) = 0;
        RestoreUnderObject(o);
        EXPECT_EQ(MapImage(), before) << c.x << "," << c.y;
        FreeMapObject(o);
    }
    EXPECT_EQ(ObjectHeapUsedBytes(), 0u);
}

TEST_F(DisplayTest, TheObjectTableAndPoolRunOut) {
    for (int i = 0; i < kMaxMapObjects; ++i) ASSERT_EQ(AllocMapObject(2, 2), i);
    EXPECT_EQ(AllocMapObject(2, 2), -1);
    for (int i = 0; i < kMaxMapObjects; ++i) FreeMapObject(static_cast<i16>(i));
    EXPECT_EQ(ObjectHeapUsedBytes(), 0u);
    EXPECT_EQ(AllocMapObject(2000, 2000), -1);  // no image that large
}

// Units with icons: frames 0..8 are 60 x 50 pictures whose left half has one colour and
// right half another, so a mirrored frame shows.
class SpriteTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        std::vector<std::vector<u8>> pictures(9, std::vector<u8>(60 * 50));
        std::vector<ShapeFrameSource> frames;
        for (int f = 0; f < 9; ++f) {
            for (int y = 0; y < 50; ++y)
                for (int x = 0; x < 60; ++x) pictures[f][y * 60 + x] = static_cast<u8>(x < 30 ? 140 + f : 160 + f);
            ShapeFrameSource s;
            s.pixels = pictures[f].data();
            s.width = 60;
            s.height = 50;
            frames.push_back(s);
        }
        std::vector<u8> file;
        ASSERT_TRUE(EncodeShapeFile(frames, file));
        gIconShapes[3] = MakeTable(file);
        gUnitInfoShapes = MakeTable(SolidShapes(4, 4, std::vector<u8>(300, 230)));
        gHexShapes = MakeTable(SolidShapes(56, 2, {231}));
        gEquipmentTable[1].shape = 3;
        gEquipmentTable[1].eqClass = CLASS_TANK;
        gNumEquipment = 2;
        gPlayers[0].present = 1;
        gActivePlayer = 0;
        gViewSide = 0;
    }
    // Equipment 2 a fighter (the air layer), player 1 an enemy side, fog of war on.
    static void FightersAndAnEnemyUnderFog() {
        gEquipmentTable[2].shape = 3;
        gEquipmentTable[2].eqClass = CLASS_FIGHTER;
        gEquipmentTable[2].medium = 1;
        gNumEquipment = 3;
        gPlayers[1].present = 1;
        gPlayers[1].side = 1;
        gFogOfWar = 1;
    }
    // Frames shaped as the game's own: an icon's 60 x 50 picture drawn only in a 40 x 39 box
    // off its middle, the badges small plates low in theirs and the marker round the hex, so
    // that a part of the map image may hold a unit's badge and not its icon.
    static void TrimmedFrames() {
        auto frames = [](int count, auto colourAt) {
            std::vector<std::vector<u8>> pictures(size_t(count), std::vector<u8>(60 * 50));
            std::vector<ShapeFrameSource> sources;
            for (int f = 0; f < count; ++f) {
                for (int y = 0; y < 50; ++y)
                    for (int x = 0; x < 60; ++x) pictures[size_t(f)][size_t(y) * 60 + x] = colourAt(f, x, y);
                ShapeFrameSource s;
                s.pixels = pictures[size_t(f)].data();
                s.width = 60;
                s.height = 50;
                s.transparent = 0;
                sources.push_back(s);
            }
            std::vector<u8> file;
            EXPECT_TRUE(EncodeShapeFile(sources, file));
            return MakeTable(file);
        };
        FreeTable(gIconShapes[3]);
        gIconShapes[3] = frames(9, [](int f, int x, int y) {
            const bool drawn = x >= 17 && x < 57 && y >= 2 && y < 41;
            return static_cast<u8>(!drawn ? 0 : x < 37 ? 140 + f : 160 + f);
        });
        FreeTable(gUnitInfoShapes);
        gUnitInfoShapes = frames(281, [](int f, int x, int y) {
            const bool drawn = x >= 19 && x < 39 && y >= 36 && y < 49;
            return static_cast<u8>(drawn ? 20 + f % 200 : 0);
        });
        FreeTable(gHexShapes);
        gHexShapes = MakeTable(SolidShapes(56, 48, {231}));
    }
    i16 PlaceTank(u16 x, u16 y, i16 facing) {
        Unit& u = WorldTest::AddUnit(0, 1, x, y);
        u.facing = facing;
        gMapObjects[u.object].facing = facing;
        return u.object;
    }
};

TEST_F(SpriteTest, ASpriteDrawnAndTakenOffLeavesTheMapImageAsItWas) {
    PatternMapImage();
    const std::vector<u8> before = MapImage();
    const i16 a = PlaceTank(5, 5, 2);
    const i16 b = PlaceTank(0, 0, 12);     // half off the picture's left edge, mirrored
    const i16 c = PlaceTank(42, 38, 4);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ASSERT_GE(c, 0);
    gActiveUnit = 0;  // a's marker too
    RefreshObjectVisibility(false, false);
    EXPECT_TRUE(gMapObjects[a].flags & OBJ_DRAWN);
    EXPECT_NE(MapImage(), before);
    const MapObject& oa = gMapObjects[a];
    EXPECT_EQ(MapAt(oa.x - oa.hotX + 1, oa.y - oa.hotY + 5), 142);  // frame 2, left half
    // Facing 12 draws frame 4 mirrored over exactly the same columns.
    const MapObject& oc = gMapObjects[c];
    gMapObjects[c].facing = 12;
    RefreshObjectVisibility(false, false);
    EXPECT_EQ(MapAt(oc.x - oc.hotX, oc.y - oc.hotY + 5), 164);
    EXPECT_EQ(MapAt(oc.x - oc.hotX + 59, oc.y - oc.hotY + 5), 144);
    EXPECT_EQ(MapAt(oc.x - oc.hotX + 60, oc.y - oc.hotY + 5), before[size_t(oc.y - oc.hotY + 5) * (gMapBitmap.maxX + 1) + oc.x - oc.hotX + 60]);
    // Refreshing again draws the same picture: what was under the objects was put back first.
    const std::vector<u8> drawn = MapImage();
    RefreshObjectVisibility(false, false);
    EXPECT_EQ(MapImage(), drawn);
    RestoreUnderAllObjects();
    EXPECT_EQ(MapImage(), before);
}

// A game played without a display has no map image, and its refreshes only keep the objects'
// records: they must leave every object's flags, icon slot and hot spot as a full refresh
// with the image leaves them (ground and air units, a unit whose icons are missing, one
// whose slot is up to date, idle and active slots, a picture, an enemy hidden by the fog).
TEST_F(SpriteTest, ARefreshWithoutTheMapImageLeavesTheObjectsAsOneWithIt) {
    gEquipmentTable[2] = gEquipmentTable[1];
    gEquipmentTable[2].eqClass = CLASS_FIGHTER;
    gEquipmentTable[2].medium = 1;
    gEquipmentTable[3] = gEquipmentTable[1];
    gEquipmentTable[3].shape = 5;  // no icons loaded there
    gNumEquipment = 4;
    gPlayers[1].present = 1;
    gPlayers[1].side = 1;
    gFogOfWar = 1;
    const i16 tank = PlaceTank(5, 5, 2);
    const i16 fighter = WorldTest::AddUnit(0, 2, 7, 5).object;
    const i16 missing = WorldTest::AddUnit(0, 3, 9, 5).object;
    const i16 current = PlaceTank(11, 5, 0);
    gMapObjects[current].frame = 3;
    gMapObjects[current].hotX = 7;  // left as it is while the slot follows the equipment
    const i16 active = PlaceTank(13, 5, 0);
    gMapObjects[active].flags |= OBJ_ACTIVE;
    Unit& enemy = WorldTest::AddUnit(1, 1, 15, 5);
    enemy.flags &= ~UNIT_SPOTTED;
    const i16 picture = AllocMapObject(20, 20);
    const i16 idle = AllocMapObject(20, 20);
    ASSERT_GE(idle, 0);
    gMapObjects[picture].kind = OBJECT_EFFECT;
    FreeMapObject(idle);
    gMapObjects[idle].flags |= OBJ_SAVED | OBJ_DRAWN;
    for (i16 o : {tank, fighter, missing, current, active, enemy.object, picture}) ASSERT_GE(o, 0);
    // Their equipment changed since their icons were taken.
    for (i16 o : {tank, fighter, missing, active, enemy.object})
        gMapObjects[o].frame = gMapObjects[o].hotX = gMapObjects[o].hotY = 0;

    static MapObject start[kMaxMapObjects], with[kMaxMapObjects];
    std::memcpy(start, gMapObjects, sizeof start);
    RefreshObjectVisibility(kKeepMapImage, kSkipShadeCallback);
    std::memcpy(with, gMapObjects, sizeof with);
    std::memcpy(gMapObjects, start, sizeof start);
    u8* const pixels = gMapBitmap.pixels;
    gMapBitmap.pixels = nullptr;
    RefreshObjectVisibility(kRebuildMapImage, kSkipShadeCallback);
    gMapBitmap.pixels = pixels;
    for (int i = 0; i < kMaxMapObjects; ++i) {
        const MapObject &a = with[i], &b = gMapObjects[i];
        EXPECT_EQ(a.flags, b.flags) << "object " << i;
        EXPECT_EQ(a.frame, b.frame) << "object " << i;
        EXPECT_EQ(a.hotX, b.hotX) << "object " << i;
        EXPECT_EQ(a.hotY, b.hotY) << "object " << i;
    }
    // The scene holds what it is meant to.
    EXPECT_EQ(gMapObjects[fighter].frame, 3);
    EXPECT_EQ(gMapObjects[missing].frame, 5);
    EXPECT_EQ(gMapObjects[current].hotX, 7);
    EXPECT_FALSE(gMapObjects[enemy.object].flags & OBJ_DRAWN);
    EXPECT_FALSE(gMapObjects[idle].flags & (OBJ_SAVED | OBJ_DRAWN));
}

TEST_F(SpriteTest, AnActiveSpriteDrawnAndTakenOffLeavesTheViewAsItWas) {
    PatternMapImage();
    gViewRect = {40, 35, 599, 438};
    gViewBuffer = {&gMainBitmap, 40, 35, 599, 438};
    const i16 o = PlaceTank(6, 4, 11);
    gActiveObjects[1] = o;
    gMapObjects[o].flags |= OBJ_ACTIVE | OBJ_SEEN;
    RefreshObjectVisibility(false, false);  // an active object stays out of the map image
    EXPECT_FALSE(gMapObjects[o].flags & OBJ_DRAWN);
    BltMapView(gScrollX, gScrollY);
    const std::vector<u8> plain = BackBuffer();
    ASSERT_TRUE(DrawObjects());
    const MapObject& m = gMapObjects[o];
    const size_t row = size_t(35 + m.y - m.hotY + 3) * kScreenW;
    EXPECT_EQ(BackBuffer()[row + 40 + m.x - m.hotX + 30], 145);  // facing 11: frame 5 mirrored
    EXPECT_EQ(BackBuffer()[row + 40 + m.x - m.hotX + 59], 145);
    // Not seen any more: the next frame only puts the map image back.
    gMapObjects[o].flags &= ~OBJ_SEEN;
    ASSERT_TRUE(DrawObjects());
    EXPECT_EQ(BackBuffer(), plain);
    gActiveObjects[1] = -1;
}

// What a refresh leaves in each object besides the map image: its flags and the rectangle of
// its saved background.
std::vector<std::array<int, 5>> ObjectStates() {
    std::vector<std::array<int, 5>> states;
    for (const MapObject& o : gMapObjects)
        states.push_back({static_cast<int>(o.flags), o.saveX, o.saveY, o.saveW, o.saveH});
    return states;
}

// The part refreshes' tests run with whole frames and with frames trimmed as the game's are.
class RefreshFramesTest : public SpriteTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        if (GetParam()) TrimmedFrames();
    }
};

INSTANTIATE_TEST_SUITE_P(Frames, RefreshFramesTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Trimmed" : "Whole");
                         });

// A refresh that redraws only the objects that changed (and those overlapping them) leaves
// the map image exactly as a full refresh does, and every saved background clean, through a
// long run of moves, nudges, turns, selections, losses, hidden and removed units on crowded hexes,
// units destroyed and others placed in the slots they freed (the slots never used name unit
// 0 of player 0, which changes with the rest).
TEST_P(RefreshFramesTest, APartRefreshDrawsWhatAFullOneDraws) {
    PatternMapImage();
    const std::vector<u8> clean = MapImage();
    gMapObjects[0] = {};
    std::vector<i16> objects;
    for (u16 i = 0; i < 24; ++i)
        objects.push_back(PlaceTank(static_cast<u16>(3 + (i % 6)), static_cast<u16>(3 + i / 6), i % 16));
    RebuildUnitMap();
    RefreshObjectVisibility(false, false);
    const u32 partBefore = gPartObjectRefreshes;
    u32 seed = 7;
    const auto next = [&seed](u32 n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int step = 0; step < 280; ++step) {
        const u32 pick = next(static_cast<u32>(objects.size()));
        MapObject& o = gMapObjects[objects[pick]];
        Unit& u = gUnits[o.player][o.unit];
        switch (next(8)) {
        case 0: {  // a move to another hex
            u.x = static_cast<u16>(2 + next(9));
            u.y = static_cast<u16>(2 + next(6));
            u16 px = 0, py = 0;
            HexToPixel(static_cast<i16>(u.x), static_cast<i16>(u.y), &px, &py);
            o.x = static_cast<i16>(px);
            o.y = static_cast<i16>(py);
            RebuildUnitMap();
            break;
        }
        case 1: o.facing = static_cast<i16>(next(16)); break;
        case 2: gActiveUnit = static_cast<i16>(o.unit); break;
        case 3: u.strength = static_cast<u8>(1 + next(10)); break;
        case 4: o.flags ^= OBJ_ACTIVE; break;
        case 5:  // placed first, the new unit takes a slot unused so far or freed before
            objects[pick] = PlaceTank(static_cast<u16>(2 + next(9)), static_cast<u16>(2 + next(6)),
                                      static_cast<i16>(next(16)));
            ASSERT_GE(objects[pick], 0);
            DestroyUnit(&u, 0);
            RebuildUnitMap();
            break;
        case 6:  // nudged off its hex's centre, so that the boxes' edges fall anywhere
            o.x = static_cast<i16>(o.x + static_cast<i16>(next(41)) - 20);
            o.y = static_cast<i16>(o.y + static_cast<i16>(next(41)) - 20);
            break;
        default: u.state = u.state == UNIT_ON_MAP ? UNIT_IN_RESERVE : UNIT_ON_MAP; break;
        }
        RefreshObjectVisibility(false, false);
        // Part refreshes follow each other; every seventh the result is checked.
        if (step % 7 != 6) continue;
        const std::vector<u8> part = MapImage();
        const auto states = ObjectStates();
        RestoreUnderAllObjects();
        ASSERT_EQ(MapImage(), clean) << "step " << step;
        RefreshObjectVisibility(true, false);
        ASSERT_EQ(MapImage(), part) << "step " << step;
        ASSERT_EQ(ObjectStates(), states) << "step " << step;
    }
    EXPECT_GT(gPartObjectRefreshes, partBefore);
    // Anything else drawing into the map image makes the next refresh a full one.
    const u32 full = gFullObjectRefreshes;
    DrawHexMarkers(4, 4);
    RefreshObjectVisibility(false, false);
    EXPECT_EQ(gFullObjectRefreshes, full + 1);
}

// The refreshes of a move as the computer makes it, each a part one: the object selected,
// its saved background given up and the unit and object moved, the move settled (the refresh
// before and after the unit's flags change and an enemy is spotted), the object deselected,
// and the refresh after; onto and off crowded hexes, with fighters over tanks. Wherever the
// run is stopped, the map image is the full refresh's and every saved background clean.
TEST_P(RefreshFramesTest, TheRefreshesOfAMoveDrawWhatAFullOneDraws) {
    FightersAndAnEnemyUnderFog();
    PatternMapImage();
    const std::vector<u8> clean = MapImage();
    std::vector<i16> movers;
    for (u16 i = 0; i < 10; ++i)
        movers.push_back(
            PlaceTank(static_cast<u16>(4 + i % 4), static_cast<u16>(4 + i / 4), static_cast<i16>(i)));
    for (u16 x : {5, 6}) {
        const i16 fighter = WorldTest::AddUnit(0, 2, x, static_cast<u16>(x - 1)).object;
        movers.push_back(fighter);
    }
    std::vector<Unit*> enemies;
    for (u16 i = 0; i < 4; ++i) {
        Unit& e = WorldTest::AddUnit(1, 1, static_cast<u16>(5 + i), 7);
        e.side = 1;
        enemies.push_back(&e);
    }
    RebuildUnitMap();
    RefreshObjectVisibility(false, true);
    const u32 parts = gPartObjectRefreshes;
    u32 refreshes = 0;
    const auto check = [&](int move, int stage) {
        ++refreshes;
        // Stopped at a different stage from move to move, so that part refreshes run on.
        if ((move + stage) % 4 != 0) return;
        const std::vector<u8> part = MapImage();
        const auto states = ObjectStates();
        RestoreUnderAllObjects();
        ASSERT_EQ(MapImage(), clean) << "move " << move << " stage " << stage;
        RefreshObjectVisibility(true, false);
        ASSERT_EQ(MapImage(), part) << "move " << move << " stage " << stage;
        ASSERT_EQ(ObjectStates(), states) << "move " << move << " stage " << stage;
    };
    for (int move = 0; move < 24; ++move) {
        const i16 object = movers[static_cast<size_t>(move * 7 % movers.size())];
        MapObject& o = gMapObjects[object];
        Unit& u = gUnits[o.player][o.unit];
        gActiveUnit = static_cast<i16>(u.index);
        SelectMapObject(object, false);
        check(move, 0);
        o.flags &= ~OBJ_SAVED;
        u.x = static_cast<u16>(3 + (u.x + move) % 6);
        u.y = static_cast<u16>(3 + (u.y + move / 2) % 5);
        u16 px = 0, py = 0;
        HexToPixel(static_cast<i16>(u.x), static_cast<i16>(u.y), &px, &py);
        o.x = static_cast<i16>(px);
        o.y = static_cast<i16>(py);
        RebuildUnitMap();
        RefreshObjectVisibility(false, true);
        check(move, 1);
        u.flags ^= UNIT_CAN_MOVE;
        enemies[static_cast<size_t>(move % 4)]->flags ^= UNIT_SPOTTED;
        RefreshObjectVisibility(false, true);
        check(move, 2);
        DeselectMapObject(object);
        check(move, 3);
        RefreshObjectVisibility(false, true);
        check(move, 4);
    }
    EXPECT_EQ(gPartObjectRefreshes - parts, refreshes);
}

// A look reads more than its own object: its unit, that unit's equipment record, the active
// unit, the spotting and, for a unit off the shown layer, which unit stands on its hex. A
// change to any of these alone, with the object's own fields as they were, shows after the
// next refresh exactly as a full refresh draws it.
struct BesideTheObject {
    const char* name;
    void (*change)(const i16* objects);
    bool part;  // a part refresh follows it (else the refresh is a full one)
};

void PrintTo(const BesideTheObject& c, std::ostream* os) { *os << c.name; }

class PartRefreshTest : public SpriteTest, public testing::WithParamInterface<BesideTheObject> {};

// The scene: own tanks 0..2, a fighter on tank 0's hex (its badge under the tank's) and
// another alone, an enemy tank under fog of war, unspotted, a bridge picture on tank 2's hex
// and the object of a tank in reserve under it, its slot after the picture's.
enum { kTank0, kTank1, kTank2, kFighter, kLoneFighter, kEnemy, kBridge, kLateTank, kSceneObjects };

TEST_P(PartRefreshTest, AChangeBesideTheObjectShowsAsAFullRefreshDrawsIt) {
    FreeTable(gUnitInfoShapes);
    std::vector<u8> badgeColours(300);
    for (size_t i = 0; i < badgeColours.size(); ++i) badgeColours[i] = static_cast<u8>(20 + i % 200);
    // Hot spots off the frames' corners, the drawings still within the saved backgrounds.
    gUnitInfoShapes = MakeTable(SolidShapes(6, 6, badgeColours, 0, 3));
    gIconShapes[4] = MakeTable(SolidShapes(40, 30, std::vector<u8>(9, 77)));
    ShapeTable bridge = MakeTable(SolidShapes(50, 20, {88}, 25, 10));
    FreeTable(gHexShapes);
    gHexShapes = MakeTable(SolidShapes(50, 48, {231}, 2, 2));  // the marker shows round the icon
    gBridgeIconSlot = 4;
    FightersAndAnEnemyUnderFog();
    PatternMapImage();
    const std::vector<u8> clean = MapImage();
    i16 objects[kSceneObjects];
    objects[kTank0] = PlaceTank(5, 5, 3);
    objects[kTank1] = PlaceTank(6, 5, 5);
    objects[kTank2] = PlaceTank(5, 7, 9);
    objects[kFighter] = WorldTest::AddUnit(0, 2, 5, 5).object;
    objects[kLoneFighter] = WorldTest::AddUnit(0, 2, 9, 9).object;
    Unit& enemy = WorldTest::AddUnit(1, 1, 7, 6);
    enemy.side = 1;
    objects[kEnemy] = enemy.object;
    objects[kBridge] = AllocMapObject(50, 20);
    objects[kLateTank] = PlaceTank(8, 3, 6);
    for (i16 o : objects) ASSERT_GE(o, 0);
    MapObject& b = gMapObjects[objects[kBridge]];
    b.kind = OBJECT_EFFECT;
    b.shapes = &bridge;
    b.x = gMapObjects[objects[kTank2]].x;
    b.y = static_cast<i16>(gMapObjects[objects[kTank2]].y + 10);
    // The late tank's object stands under the picture, its unit in reserve.
    MapObject& late = gMapObjects[objects[kLateTank]];
    late.x = b.x;
    late.y = b.y;
    gUnits[late.player][late.unit].state = UNIT_IN_RESERVE;
    RebuildUnitMap();
    gActiveUnit = static_cast<i16>(gMapObjects[objects[kTank0]].unit);
    RefreshObjectVisibility(false, false);
    const std::vector<u8> before = MapImage();
    const u32 parts = gPartObjectRefreshes;
    GetParam().change(objects);
    RefreshObjectVisibility(false, false);
    const std::vector<u8> part = MapImage();
    EXPECT_NE(part, before);  // the change shows
    EXPECT_EQ(gPartObjectRefreshes, parts + (GetParam().part ? 1 : 0));
    RestoreUnderAllObjects();
    EXPECT_EQ(MapImage(), clean);
    RefreshObjectVisibility(true, false);
    EXPECT_EQ(MapImage(), part);
    FreeTable(bridge);
}

Unit& UnitOfScene(const i16* objects, int which) {
    const MapObject& o = gMapObjects[objects[which]];
    return gUnits[o.player][o.unit];
}

const BesideTheObject kBesideTheObject[] = {
    {"ATankComesOntoTheLoneFightersHex",
     [](const i16* objects) {
         // The unit is moved before its object follows, far from where the object stands:
         // the fighter's badge goes under the tank's at once.
         UnitOfScene(objects, kTank1).x = 9;
         UnitOfScene(objects, kTank1).y = 9;
         RebuildUnitMap();
     },
     true},
    {"TheActiveUnitChanges",
     [](const i16* objects) { gActiveUnit = static_cast<i16>(UnitOfScene(objects, kTank1).index); }, true},
    {"AStrengthChanges", [](const i16* objects) { UnitOfScene(objects, kLoneFighter).strength = 3; }, true},
    {"TheEnemyIsSpotted", [](const i16* objects) { UnitOfScene(objects, kEnemy).flags |= UNIT_SPOTTED; },
     true},
    {"AUnitStartsBridging", [](const i16* objects) { UnitOfScene(objects, kTank2).flags |= UNIT_BRIDGING; },
     true},
    {"APictureDrawnFlagIsClearedFromOutside",
     [](const i16* objects) {
         gMapObjects[objects[kBridge]].flags &= ~OBJ_DRAWN;
         UnitOfScene(objects, kTank2).strength = 4;
     },
     true},
    {"AUnitComesOutUnderThePicture",
     [](const i16* objects) { UnitOfScene(objects, kLateTank).state = UNIT_ON_MAP; }, true},
    {"AnEquipmentIconChangesInPlace", [](const i16*) { gEquipmentTable[1].shape = 4; }, false},
};

INSTANTIATE_TEST_SUITE_P(Looks, PartRefreshTest, testing::ValuesIn(kBesideTheObject),
                         [](const testing::TestParamInfo<BesideTheObject>& info) {
                             return std::string(info.param.name);
                         });

// A marker that reaches past its unit's saved background on the left and above, with its hot
// spot inside its frame: a part refresh that puts it on a unit draws all of it, as the full
// refresh does (what lies past the saved backgrounds is never put back, by either).
// A hex taken by the unit standing on it shows the taker's flag, also once the unit moves on:
// the capture draws the flag under the unit, where its saved background holds the old one.
TEST_F(SpriteTest, AHexTakenUnderAUnitKeepsItsNewFlag) {
    FreeTable(gFlagShapes);
    gFlagShapes = MakeTable(SolidShapes(20, 14, {201, 202}));
    const auto flag = [](u32 nation, void (*draw)(i16, i16)) {
        ScenarioHex& hex = gScenario.hexes[5][5];
        hex.bits = (hex.bits & ~SHEX_NATION) | nation;
        draw(5, 5);
    };
    PatternMapImage();
    flag(1, DrawHexMarkers);
    flag(2, DrawHexMarkers);
    const std::vector<u8> taken = MapImage();
    PatternMapImage();
    flag(1, DrawHexMarkers);
    ASSERT_GE(PlaceTank(5, 5, 2), 0);
    RefreshObjectVisibility(kRebuildMapImage, kSkipShadeCallback);
    // Taken as a move ends: the flag drawn, then the move's last refresh.
    flag(2, DrawHexMarkersUnderObjects);
    RefreshObjectVisibility(kRebuildMapImage, kSkipShadeCallback);
    RestoreUnderAllObjects();
    EXPECT_EQ(MapImage(), taken);
    FreeTable(gFlagShapes);
}

TEST_F(SpriteTest, AMarkerReachingPastTheSavedBackgroundIsDrawnWhole) {
    FreeTable(gHexShapes);
    gHexShapes = MakeTable(SolidShapes(64, 60, {231}, 6, 6));
    PatternMapImage();
    const i16 a = PlaceTank(5, 5, 2), b = PlaceTank(8, 5, 11);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    gActiveUnit = gMapObjects[a].unit;
    RefreshObjectVisibility(false, false);
    gActiveUnit = gMapObjects[b].unit;
    const u32 parts = gPartObjectRefreshes;
    RefreshObjectVisibility(false, false);
    EXPECT_EQ(gPartObjectRefreshes, parts + 1);
    const MapObject& o = gMapObjects[b];
    EXPECT_EQ(MapAt(o.x - 34, o.y - 30), 231);  // the marker's corner, past the saved box
    const std::vector<u8> part = MapImage();
    RefreshObjectVisibility(true, false);
    EXPECT_EQ(MapImage(), part);
}

TEST_F(SpriteTest, ViewFollowsObjectsAndHexes) {
    gViewRect = {40, 35, 599, 438};
    gMapPixelWidth = 1920;
    gMapPixelHeight = 1920;
    CenterViewOnHex(20, 20);
    EXPECT_EQ(gScrollX, HexToPixelX(20) - 280);
    EXPECT_EQ(gScrollY, HexToPixelY(20, 20) - 202);
    CenterViewOnHex(0, 0);
    EXPECT_EQ(gScrollX, 0);
    EXPECT_EQ(gScrollY, 0);
    const i16 o = PlaceTank(30, 30, 0);
    EXPECT_TRUE(EnsureObjectVisible(&gMapObjects[o]));
    EXPECT_FALSE(EnsureObjectVisible(&gMapObjects[o]));
}

}  // namespace
