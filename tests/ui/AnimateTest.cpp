// Movement animation: motion tracks that end on their hex centres, facings and turning,
// straight legs along hex sides, and unit moves that are settled once.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "DisplayFixture.h"
#include "WorldFixture.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "ui/Animate.h"
#include "ui/Hex.h"
#include "ui/MapObject.h"
#include "world/ShapeNames.h"
#include "world/Hex.h"
#include "world/Mount.h"
#include "world/Move.h"
#include "world/Phase.h"
#include "world/Scenario.h"
#include "world/Victory.h"

namespace {

struct Sum {
    int dx = 0, dy = 0;
};
Sum TrackSum(u16 t) {
    Sum s;
    for (int k = 0; k < gMotionTracks[t].steps; ++k)
        s.dx += gMotionTracks[t].dx[k], s.dy += gMotionTracks[t].dy[k];
    return s;
}

TEST(MotionTrack, EveryNeighbourIsReachedExactlyFromBothColumnParities) {
    std::memset(&gGameMap, 0, sizeof gGameMap);
    gGameMap.width = 20;
    gGameMap.height = 20;
    // The facing each direction's leg takes: north 8 (up), south 0 (down), the neighbours
    // to the sides a sector from the horizontal (they lie 25 pixels up or down, 45 across).
    const u8 facing[8] = {8, 5, 4, 3, 0, 13, 12, 11};
    for (i16 col : {2, 3}) {
        for (u8 dir : kHexDirections) {
            u16 x = static_cast<u16>(col), y = 5;
            ASSERT_TRUE(HexNeighbour(dir, &x, &y));
            ClearMotionTrack(0);
            AddHexMotionSegment(0, col, 5, static_cast<i16>(x), static_cast<i16>(y));
            const Sum s = TrackSum(0);
            EXPECT_EQ(s.dx, HexToPixelX(static_cast<i16>(x)) - HexToPixelX(col))
                << "column " << col << " direction " << int(dir);
            EXPECT_EQ(s.dy, HexToPixelY(static_cast<i16>(x), static_cast<i16>(y)) - HexToPixelY(col, 5))
                << "column " << col << " direction " << int(dir);
            EXPECT_GT(V(gMotionTracks[0].steps), 0);
            EXPECT_EQ(gMotionTracks[0].facing[0], facing[dir])
                << "column " << col << " direction " << int(dir);
        }
    }
}

TEST(MotionTrack, TheNorthEastLegOfAnEvenColumnAsItsStepsShowIt) {
    // 45 right, 25 up: 11 steps of (+4, -2), the remainder spread over the track.
    ClearMotionTrack(1);
    AddMotionSegment(1, 30, 125, 75, 100);
    ASSERT_EQ(V(gMotionTracks[1].steps), 11);
    for (int k = 0; k < 11; ++k) {
        EXPECT_EQ(gMotionTracks[1].dx[k], k == 0 ? 5 : 4) << k;
        EXPECT_EQ(gMotionTracks[1].dy[k], (k == 0 || k == 2 || k == 5) ? -3 : -2) << k;
    }
}

TEST(MotionTrack, AFullTrackTakesNoSegmentThatWouldOverflowIt) {
    ClearMotionTrack(2);
    gMotionTracks[2].steps = 990;
    AddMotionSegment(2, 0, 0, 80, 0);  // 20 steps
    EXPECT_EQ(V(gMotionTracks[2].steps), 990);
    AddMotionSegment(2, 0, 0, 36, 0);  // 9 steps still fit
    EXPECT_EQ(V(gMotionTracks[2].steps), 999);
    ClearMotionTrack(2);
}

TEST(MotionTrack, DirectionSectorsRunCounterClockwiseFromTheRight) {
    struct Case {
        i16 x2, y2;
        u8 sector;
    } cases[] = {{10, 0, 0},   {10, -10, 2}, {0, -10, 4},  {-10, 0, 8}, {0, 10, 12},
                 {10, 10, 14}, {0, 0, 0},    {10, -3, 0},  {10, -6, 1}, {10, -9, 1},
                 {9, -10, 3},  {3, -10, 4},  {-10, -6, 7}, {-6, 10, 11}};
    for (const Case& k : cases)
        EXPECT_EQ(FacingFromVector(0, 0, k.x2, k.y2), k.sector) << k.x2 << "," << k.y2;
}

TEST(MotionTrack, TwoStepsAlongAHexSideBecomeOneStraightLeg) {
    std::memset(&gGameMap, 0, sizeof gGameMap);
    gGameMap.width = 20;
    gGameMap.height = 20;
    std::memset(gMapObjects, 0, sizeof gMapObjects);
    Unit u{};
    u.state = UNIT_ON_MAP;
    u.object = 7;
    // From (2, 2) north-east to (3, 1), then south-east to (4, 2): the line from start to
    // end runs along the hex sides between them, so the unit goes straight east.
    gPath[0] = {4, 2, 0};
    gPath[1] = {3, 1, 0};
    gPath[2] = {2, 2, 0};
    gPathLength = 2;
    BuildUnitMotionTrack(&u, 3);
    const Sum s = TrackSum(3);
    EXPECT_EQ(s.dx, 90);
    EXPECT_EQ(s.dy, 0);
    for (int k = 0; k < gMotionTracks[3].steps; ++k) EXPECT_EQ(gMotionTracks[3].dy[k], 0) << k;
    ClearMotionTrack(3);
}

TEST(Turning, TheShorterWayRoundAndAHalfTurnGoesUp) {
    struct Case {
        i16 from;
        u8 to;
        i16 next;
    } cases[] = {{2, 14, 1}, {14, 2, 15}, {0, 8, 1}, {8, 0, 7},
                 {15, 1, 0}, {1, 15, 0},  {4, 5, 5}, {12, 4, 11}};
    for (const Case& k : cases) {
        MapObject o{};
        o.kind = OBJECT_EFFECT;
        o.facing = k.from;
        u16 frame = 99;
        TurnObjectToward(&o, k.to, &frame);
        EXPECT_EQ(V(o.facing), k.next) << k.from << " -> " << int(k.to);
        EXPECT_EQ(frame, k.next <= 8 ? k.next : 16 - k.next);
    }
}

TEST(Turning, AUnitTurnsBeforeItMovesAlongItsTrack) {
    std::memset(gMapObjects, 0, sizeof gMapObjects);
    for (u16 t = 0; t < kMotionTracks; ++t) ClearMotionTrack(t);
    MapObject& o = gMapObjects[5];
    o.kind = OBJECT_UNIT;
    o.player = -1;
    o.facing = 2;
    o.x = 100, o.y = 100;
    ClearMotionTrack(1);
    gMotionTracks[1].object = 5;
    gMotionTracks[1].steps = 2;
    gMotionTracks[1].dx[0] = gMotionTracks[1].dx[1] = 0;
    gMotionTracks[1].facing[0] = gMotionTracks[1].facing[1] = 14;
    std::vector<int> seen;
    gNow = 1000;
    o.stepTime = 0;
    for (int i = 0; i < 8 && gMotionStep[1] < 2; ++i) {
        EXPECT_EQ(AnimateObjects(), 2);
        seen.push_back(o.facing);
        // Another call in the same millisecond finds the object not yet due.
        const u8 again = AnimateObjects();
        EXPECT_EQ(again, gMotionStep[1] < 2 ? 1 : 0);
        gNow += gFrameDelay;
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 0, 15, 14, 14, 14}));
    EXPECT_EQ(AnimateObjects(), 0);
    ClearMotionTrack(1);
}

// A small world on the headless display: a recon unit that may move on after a move, so
// that settling its move twice would show in its move points.
class MoveTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        ResetGameState();
        std::memset(gMapObjects, 0, sizeof gMapObjects);
        for (i16& a : gActiveObjects) a = -1;
        for (u16 t = 0; t < kMotionTracks; ++t) ClearMotionTrack(t);
        WorldTest::Map(16, 12, TERRAIN_CLEAR);
        gGameMap.width = 16;
        gGameMap.height = 12;
        WorldTest::Equip(1, CLASS_RECON, 0, 0, 6);
        gNumEquipment = 2;
        gPlayers[0].present = 1;
        gPlayers[0].side = SIDE_AXIS;
        gActivePlayer = 0;
        gViewSide = 0;
        Unit& u = WorldTest::AddUnit(0, 1, 2, 5);
        u.moves = 6;
        u.flags |= UNIT_CAN_MOVE;
        u.object = -1;
        const i16 o = AllocMapObject(60, 50);
        ASSERT_GE(o, 0);
        u.object = o;
        MapObject& m = gMapObjects[o];
        m.kind = OBJECT_UNIT;
        m.player = 0;
        m.unit = static_cast<i16>(u.index);
        m.x = HexToPixelX(2), m.y = HexToPixelY(2, 5);
        unit_ = &u;
        gActiveUnit = static_cast<i16>(u.index);
        RebuildUnitMap();
        ComputeMoveRange(unit_, 255, 255);
    }
    void TearDown() override {
        platform::SetWindowProc(nullptr);
        gSkipMoveAnim = 0;
        for (u16 t = 0; t < kMotionTracks; ++t) ClearMotionTrack(t);
        ResetGameState();
        DisplayTest::TearDown();
    }
    // Runs the main loop's animation step until no track runs.
    static void RunMainLoopAnimation() {
        for (int i = 0; i < 5000; ++i) {
            platform::AdvanceVirtualClock(gFrameDelay);
            gNow = platform::Milliseconds();
            AnimateObjectsAndSettle();
            if (FirstIdleTrack() == 0 && gMoveAnimState == 0) return;
        }
        ADD_FAILURE() << "the tracks never ended";
    }
    Unit* unit_ = nullptr;
};

constexpr u32 kSkipClick = 0x8001;
int32_t SkipOnClick(uint32_t message, uint32_t, int32_t) {
    if (message == kSkipClick) gSkipMoveAnim = 1;
    return 0;
}

TEST_F(MoveTest, AMoveCutShortEndsOnItsHexAndIsSettledOnce) {
    platform::SetWindowProc(SkipOnClick);
    platform::PostMessage(kSkipClick, 0, 0);
    ASSERT_TRUE(MoveUnit(unit_, 5, 5, false));
    EXPECT_EQ(V(unit_->x), 5);
    const MapObject& o = gMapObjects[unit_->object];
    EXPECT_EQ(V(o.x), HexToPixelX(5));
    EXPECT_EQ(V(o.y), HexToPixelY(5, 5));
    // Straight east to (4, 5), then south-east: it faces its last leg.
    EXPECT_EQ(V(unit_->facing), 3);
    const u8 moves = unit_->moves;
    const u32 flags = unit_->flags;
    EXPECT_LT(moves, 6);
    RunMainLoopAnimation();
    EXPECT_EQ(V(unit_->moves), moves);
    EXPECT_EQ(V(unit_->flags), flags);
}

TEST_F(MoveTest, AnAppliedMoveIsSettledAtOnceAndNotAgainWhenItsTrackEnds) {
    ASSERT_TRUE(MoveUnitDirect(unit_, 5, 5, true));
    EXPECT_NE(FirstIdleTrack(), 0) << "the track plays in the main loop";
    const u8 moves = unit_->moves;
    EXPECT_LT(moves, 6);
    RunMainLoopAnimation();
    EXPECT_EQ(V(unit_->moves), moves);
    const MapObject& o = gMapObjects[unit_->object];
    EXPECT_EQ(V(o.x), HexToPixelX(5));
    EXPECT_EQ(V(o.y), HexToPixelY(5, 5));
}

TEST_F(MoveTest, AReceivedMoveThatCannotBeRepeatedIsRefusedAndTheGameGoesOn) {
    LogCapture log;
    // Off the map: no path, twice.
    EXPECT_FALSE(MoveUnit(unit_, 40, 30, true));
    EXPECT_TRUE(log.has("Failed Move Unit Once"));
    EXPECT_TRUE(log.has("MoveUnit function failed \n"));
    EXPECT_EQ(V(unit_->x), 2);
    // A local move that fails only answers false.
    EXPECT_FALSE(MoveUnit(unit_, 40, 30, false));
    EXPECT_TRUE(MoveUnit(unit_, 3, 5, false));
}

// Moves drawn among other units, a fighter over one of them, an enemy under fog of war that a
// move spots and a hex of the enemy's that it takes, in the part refreshes a move makes: the
// selection's and the one after the range, which draws what the settling's two and the
// deselect's would (nothing is shown between them); the hex taken draws every object again.
// An attack's settling where the unit stands makes one, the settling's last. The map image is
// the full refresh's after each move and settling, every saved background clean and every
// object's flags and saved rectangle as the full refresh leaves them.
TEST_F(MoveTest, MovesAmongOtherUnitsDrawWhatAFullRefreshDraws) {
    std::vector<u8> iconColours(9), badgeColours(300);
    for (size_t i = 0; i < iconColours.size(); ++i) iconColours[i] = static_cast<u8>(140 + i);
    for (size_t i = 0; i < badgeColours.size(); ++i) badgeColours[i] = static_cast<u8>(20 + i % 200);
    // Badges and marker with hot spots off their frames' corners, within the saved backgrounds.
    gIconShapes[3] = MakeTable(SolidShapes(60, 50, iconColours));
    gUnitInfoShapes = MakeTable(SolidShapes(6, 6, badgeColours, 0, 3));
    gHexShapes = MakeTable(SolidShapes(50, 48, {231}, 2, 2));
    gEquipmentTable[1].shape = 3;
    WorldTest::Equip(2, CLASS_TANK, 0, 0, 4);
    gEquipmentTable[2].shape = 3;
    WorldTest::Equip(3, CLASS_FIGHTER, 0, 0, 8);
    gEquipmentTable[3].shape = 3;
    gEquipmentTable[3].medium = 1;
    gNumEquipment = 4;
    for (u16 x : {3, 4, 5}) WorldTest::AddUnit(0, 2, x, 4);
    WorldTest::AddUnit(0, 2, 4, 6);
    WorldTest::AddUnit(0, 3, 4, 4);
    gPlayers[1].present = 1;
    gPlayers[1].side = SIDE_ALLIED;
    gFogOfWar = 1;
    Unit& enemy = WorldTest::AddUnit(1, 2, 6, 5);
    enemy.side = SIDE_ALLIED;
    enemy.flags &= ~UNIT_SPOTTED;
    // The hex taken is not the last one the enemy holds to win.
    gScenario.hexes[5][5].bits |= 2u << SHEX_OWNER_SHIFT;
    gScenario.hexes[11][15].bits |= 2u << SHEX_OWNER_SHIFT;
    gVictoryHexes[SIDE_AXIS][0] = {15, 11, 0};
    gVictoryHexCount[SIDE_AXIS] = 1;
    RebuildUnitMap();
    PatternMapImage();
    const std::vector<u8> clean = MapImage();
    RefreshObjectVisibility(false, true);
    EXPECT_NE(MapImage(), clean);
    platform::SetWindowProc(SkipOnClick);
    const struct {
        u16 x, y;
        bool spots, takes, attacks;
    } moves[] = {{4, 5, false, false, false},
                 {5, 5, true, true, false},
                 {3, 5, false, false, false},
                 {3, 5, false, false, true}};
    for (const auto& to : moves) {
        SCOPED_TRACE(testing::Message() << "to " << to.x << "," << to.y << (to.attacks ? ", attacking" : ""));
        const u32 parts = gPartObjectRefreshes, fulls = gFullObjectRefreshes;
        const bool spotted = enemy.flags & UNIT_SPOTTED;
        if (to.attacks) {
            // Its readiness badge goes.
            unit_->flags = (unit_->flags | UNIT_ATTACKED) & ~UNIT_CAN_ATTACK;
            FinishUnitMove(unit_, FINISH_ACTION, FINISH_NO_AMBUSH_CHECK);
        } else {
            platform::PostMessage(kSkipClick, 0, 0);
            unit_->moves = 6;
            unit_->flags = (unit_->flags | UNIT_CAN_MOVE | UNIT_CAN_ATTACK) & ~UNIT_MOVED;
            ComputeMoveRange(unit_, 255, 255);
            ASSERT_TRUE(MoveUnit(unit_, to.x, to.y, false));
        }
        EXPECT_EQ((enemy.flags & UNIT_SPOTTED) != 0, spotted || to.spots);
        if (to.takes) {
            EXPECT_EQ(HexOwner(to.x, to.y), 0);
        }
        EXPECT_EQ(gFullObjectRefreshes, fulls + (to.takes ? 1 : 0));
        EXPECT_EQ(gPartObjectRefreshes, parts + (to.attacks ? 1 : 2));
        const std::vector<u8> part = MapImage();
        std::vector<std::array<int, 5>> states;
        for (const MapObject& o : gMapObjects)
            states.push_back({int(o.flags), o.saveX, o.saveY, o.saveW, o.saveH});
        RestoreUnderAllObjects();
        ASSERT_EQ(MapImage(), clean);
        RefreshObjectVisibility(true, true);
        ASSERT_EQ(MapImage(), part);
        for (size_t i = 0; i < states.size(); ++i) {
            const MapObject& o = gMapObjects[i];
            ASSERT_EQ(states[i], (std::array<int, 5>{int(o.flags), o.saveX, o.saveY, o.saveW, o.saveH})) << i;
        }
    }
}

}  // namespace
