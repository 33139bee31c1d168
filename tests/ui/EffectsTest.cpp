// Effects: button shapes by index, the explosion's dice, tooltip places, the unit texts, the
// explosion on the map and the strategic overview's button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DisplayFixture.h"
#include "FontFixture.h"
#include "WorldFixture.h"
#include "ui/Effects.h"
#include "ui/Hex.h"
#include "ui/Hotspot.h"
#include "world/Loadmap.h"
#include "world/Parse.h"
#include "world/Random.h"

namespace {

// Checks the rules that turn an index, a die roll or a hex into something shown: button frames,
// explosion types, tooltip corners, a crater on the map. The plain tests call one function on a
// table of cases. The dice tests look for a fitting generator state with StateRolling, restore it,
// and compare the state left behind as well as the outcome. EffectsTest adds a display and small
// shapes of one colour per frame, so that a single pixel of the map image tells which frame was
// drawn where.
TEST(ButtonShapes, IndexesResolveToTheirSheetFrameAndLooks) {
    // index goes in and frame comes out: GetButtonShape takes off the first index of the sheet, so
    // 100 in the sheet that starts at 92 is frame 8. The other three values belong to the sheet
    // and are the same for its first and last button.
    struct Case {
        i16 index;
        const ShapeTable* sheet;
        i16 frame, up, down, greyed;
    } cases[] = {
        {0, &gUiShapes, 0, 0, 71, 142},          {91, &gUiShapes, 91, 0, 71, 142},
        {92, &gPurchaseShapes, 0, 0, 20, 40},    {100, &gPurchaseShapes, 8, 0, 20, 40},
        {134, &gPurchaseShapes, 42, 0, 20, 40},  {135, &gStartPicture, 0, 0, 10, 0},
        {146, &gStartPicture, 11, 0, 10, 0},     {147, &gDossierShapes, 0, 0, 0, 0},
        {165, &gInspectShapes, 0, 0, 0, 0},      {185, &gLoadSaveShapes, 0, 0, 10, 20},
        {198, &gForcesShapes, 0, 0, 9, 18},      {232, &gScenarioShapes, 9, 0, 9, 18},
        {234, &gCampaignShapes, 0, 0, 9, 18},    {241, &gMultiplayerShapes, 0, 0, 9, 18},
        {260, &gEditScenShapes, 0, 0, 19, 38},   {288, &gEditScenShapes, 28, 0, 19, 38},
        {289, &gCareerShapes, 0, 0, 0, 0},       {291, &gNewEquipShapes, 0, 0, 0, 0},
        {293, &gHotkeyShapes, 0, 0, 0, 0},       {294, &gViewUnitShapes, 0, 0, 1, 1},
        {314, &gViewUnitShapes, 20, 0, 1, 1},    {315, &gEditButtonShapes, 0, 0, 17, 34},
        {324, &gEditButtonShapes, 9, 0, 17, 34}, {331, &gEditButtonShapes, 16, 0, 17, 34},
    };
    for (const Case& k : cases) {
        i16 i = k.index;
        EXPECT_EQ(GetButtonShape(&i), k.sheet) << k.index;
        EXPECT_EQ(i, k.frame) << k.index;
        EXPECT_EQ(V(gButtonFrameUp), k.up) << k.index;
        EXPECT_EQ(V(gButtonFrameDown), k.down) << k.index;
        EXPECT_EQ(V(gButtonFrameGreyed), k.greyed) << k.index;
    }
    // -1 and 332 lie just outside the sheets, and 233 falls between the scenario and the campaign
    // sheet. Without a sheet the index is left as it was.
    for (i16 none : {-1, 233, 332, 1000}) {
        i16 i = none;
        EXPECT_EQ(GetButtonShape(&i), nullptr) << none;
        EXPECT_EQ(i, none);
    }
}

// A generator state from which 1-die rolls of the given sides show the given values.
struct Roll {
    i32 sides, value;
};
// Tries states from 1 upwards and returns the first that gives the whole script. A value its die
// cannot show would keep the search from ending. The trial rolls have moved the generator on, so a
// caller restores the returned state before using it.
u32 StateRolling(const std::vector<Roll>& script) {
    for (u32 s = 1;; ++s) {
        RestoreRandom(s, 0);
        bool ok = true;
        for (const Roll& r : script) ok = ok && static_cast<i32>(RollDice(1, r.sides)) == r.value;
        if (ok) return s;
    }
}

class ExplosionDice : public WorldTest {
protected:
    void SetUp() override {
        ResetGameState();
        Equip(1, CLASS_TANK, 0, 0, 6);
        Equip(2, CLASS_FIGHTER, 1, 0, 9);
        gNumEquipment = 3;
    }
    void TearDown() override { ResetRandom(); }
};

// A ground unit rolls 1d4 first. On a 1 its terrain picks the type; otherwise, and for swamp, a
// 1d2 chooses between 1d3 - 1 and 1d2 + 6. The seventh case rolls 3, 1, 2: the 3 is no 1, the 1
// picks 1d3 - 1, and 2 - 1 gives type 1.
TEST_F(ExplosionDice, TheTypeFollowsTheDiceInTheirFixedOrder) {
    struct Case {
        u16 equipment;
        u16 terrain;
        std::vector<Roll> script;
        i16 type;
    } cases[] = {
        {2, TERRAIN_CITY, {{5, 3}}, 5},            // aircraft: 1d5 + 2
        {1, TERRAIN_CLEAR, {{4, 1}, {2, 1}}, 16},  // open ground: 1d2 + 15
        {1, TERRAIN_HILL, {{4, 1}, {2, 2}}, 17},
        {1, TERRAIN_BOCAGE, {{4, 1}, {2, 1}}, 16},
        {1, TERRAIN_CITY, {{4, 1}, {2, 2}}, 10},           // city: 1d2 + 8
        {1, TERRAIN_FOREST, {{4, 1}}, 18},                 // forest: no further die
        {1, TERRAIN_CLEAR, {{4, 3}, {2, 1}, {3, 2}}, 1},   // not 1: as terrain 10, 1d3 - 1
        {1, TERRAIN_FOREST, {{4, 4}, {2, 2}, {2, 1}}, 7},  // not 1: as terrain 10, 1d2 + 6
        {1, TERRAIN_SWAMP, {{4, 1}, {2, 2}, {2, 2}}, 8},
    };
    for (const Case& k : cases) {
        const u32 start = StateRolling(k.script);
        RestoreRandom(start, 0);
        // Rolls the script by itself to learn where the generator should stand. The right type
        // reached with one die more or fewer still fails.
        for (const Roll& r : k.script) RollDice(1, r.sides);
        const u32 after = RandomState();
        RestoreRandom(start, 0);
        Unit u{};
        u.base = u.current = k.equipment;
        EXPECT_EQ(PickExplosionType(&u, 0, k.terrain), k.type)
            << "equipment " << k.equipment << " terrain " << k.terrain;
        // Exactly the scripted dice were drawn, so every machine stays in step.
        EXPECT_EQ(RandomState(), after) << "equipment " << k.equipment << " terrain " << k.terrain;
    }
}

// Without a unit the type is the number plus 10, held between 0 and 18: 3 gives 13, 40 gives 18
// and -20 gives 0. The state set at the start must not move.
TEST_F(ExplosionDice, BridgesDrawNoDiceAndStayInsideTheTable) {
    RestoreRandom(12345, 0);
    for (const auto& [number, type] :
         std::vector<std::pair<i16, i16>>{{0, 10}, {3, 13}, {8, 18}, {9, 18}, {40, 18}, {-20, 0}}) {
        EXPECT_EQ(PickExplosionType(nullptr, number, 9), type) << number;
        EXPECT_EQ(RandomState(), 12345u);
    }
    EXPECT_EQ(gExplosionTypes[16].crater, 1);
    EXPECT_EQ(V(gExplosionTypes[18].firstFrame), 249);
}

// Hex 5,4 has its centre at 210, 225 on the map. Half the width of 40 comes off x; y gains the
// view's top of 35 and loses 40: 190, 220. The right edge of 564 holds a tooltip 80 wide at x 484.
TEST(Tooltips, AUnitTooltipStaysInsideTheMapView) {
    gViewRect = {0, 35, 564, 438};
    gScrollX = gScrollY = 0;
    struct Case {
        i16 hx, hy, width, lines;
        i16 x, y;
    } cases[] = {
        {5, 4, 40, 4, 210 - 20, 225 + 35 - 40},  // centred above the hex centre
        {5, 8, 40, 4, 190, 438 - 40},            // near the bottom: moved up so every line shows
        {12, 4, 80, 3, 564 - 80, 195},           // near the right edge: moved left
        {0, 0, 60, 3, 0, 35},                    // the top left corner: kept in the view
    };
    for (const Case& k : cases) {
        i16 x = 0, y = 0;
        PlaceUnitTooltip(k.hx, k.hy, k.width, k.lines, &x, &y);
        EXPECT_EQ(x, k.x) << k.hx << "," << k.hy;
        EXPECT_EQ(y, k.y) << k.hx << "," << k.hy;
    }
    gViewRect = {0, 0, 639, 479};
}

TEST(Tooltips, AButtonTooltipGoesWhereItsScreenWantsIt) {
    HotspotRecord r{};
    r.x1 = 100, r.y1 = 200, r.x2 = 124, r.y2 = 224;
    // Modes 1 and 2 place the tooltip its own width left of the button and 15 above its top: 70,
    // 185. Modes 5 and 7 place it 2 below the bottom, at 226. Mode 30 centres it on 318, away from
    // the button.
    struct Case {
        i32 mode;
        i16 x, y;
    } cases[] = {
        {1, 100 - 30, 185}, {2, 70, 185},       {5, 100, 226},
        {7, 100, 226},      {30, 318 - 15, 59}, {4, 100 - 30 - 15, 207},
    };
    for (const Case& k : cases) {
        i16 x = 0, y = 0;
        PlaceButtonTooltip(k.mode, r, 30, &x, &y);
        EXPECT_EQ(x, k.x) << "mode " << k.mode;
        EXPECT_EQ(y, k.y) << "mode " << k.mode;
    }
}

class EffectsTest : public DisplayTest {
protected:
    TestFont font_;
    void SetUp() override {
        DisplayTest::SetUp();
        std::memset(gUnits, 0, sizeof gUnits);
        std::memset(gEquipmentTable, 0, sizeof gEquipmentTable);
        gNumEquipment = 2;
        gEquipmentTable[1].eqClass = CLASS_TANK;
        gPlayers[0].present = 1;
        gActivePlayer = 0;
        gViewSide = 0;
        gFogOfWar = 0;
    }
    void TearDown() override {
        // FreeTable empties the table before the base class releases the graphics.
        FreeTable(gExplodeShapes);
        std::memset(gUnits, 0, sizeof gUnits);
        ResetRandom();
        DisplayTest::TearDown();
    }
};

TEST_F(EffectsTest, AnExplosionOnOpenGroundLeavesItsCraterAndHidesTheUnit) {
    // Explosion frames of colours 1 .. 250 in turn, 20 x 10, drawn from their corner.
    std::vector<u8> colours;
    // No frame has colour 0, so a drawn pixel stands out on the cleared map, and neighbouring
    // frames differ.
    for (int f = 0; f < 264; ++f) colours.push_back(static_cast<u8>(1 + f % 250));
    gExplodeShapes = MakeTable(SolidShapes(20, 10, colours));
    std::memset(gMapBitmap.pixels, 0, size_t(gMapBitmap.maxX + 1) * (gMapBitmap.maxY + 1));
    Unit& u = gUnits[0][0];
    u.state = UNIT_ON_MAP;
    u.base = u.current = 1;
    u.x = 5, u.y = 4;
    u.object = -1;
    const i16 object = AllocMapObject(60, 50);
    ASSERT_GE(object, 0);
    u.object = object;
    MapObject& o = gMapObjects[object];
    o.kind = OBJECT_UNIT;
    o.player = 0, o.unit = 0;
    o.x = HexToPixelX(5), o.y = HexToPixelY(5, 4);
    o.flags |= OBJ_SEEN | OBJ_DRAWN;
    // Clear ground, 1d4 shows 1, 1d2 shows 1: type 16, which leaves a crater.
    RestoreRandom(StateRolling({{4, 1}, {2, 1}}), 0);
    EXPECT_TRUE(AnimateExplosion(object));
    EXPECT_TRUE(o.flags & OBJ_HIDDEN);
    EXPECT_FALSE(o.flags & (OBJ_SEEN | OBJ_ACTIVE));
    // The crater is the type's last frame, where the effect stood: its box (the frame and
    // 10 rows) rises from the hex's bottom edge.
    const u8 crater = colours[234 + 15 - 1];
    // 25 rows down to the hex's bottom edge, then 20 up: the frame's 10 and the 10 below it. The
    // crater fills rows top to top + 9.
    const int top = o.y + 25 - 20;
    EXPECT_NE(MapAt(o.x, top - 1), crater);
    EXPECT_EQ(MapAt(o.x - 10, top), crater);
    EXPECT_EQ(MapAt(o.x + 9, top + 9), crater);
    EXPECT_NE(MapAt(o.x, top + 10), crater);
    for (int i = 0; i < kMaxMapObjects; ++i)
        EXPECT_TRUE(i == object || !(gMapObjects[i].flags & OBJ_IN_USE))
            << "the effect object " << i << " was freed";
}

TEST_F(EffectsTest, TheExplosionDrawsItsDiceEvenWithNoObjectFreeToShowIt) {
    Unit& u = gUnits[0][0];
    u.state = UNIT_ON_MAP;
    u.base = u.current = 1;
    u.x = 5, u.y = 4;
    u.object = 0;
    gMapObjects[0].kind = OBJECT_UNIT;
    gMapObjects[0].player = 0, gMapObjects[0].unit = 0;
    // With each object in use the effect gets none. Nothing is shown and the result is false, yet
    // the dice are drawn and the unit is hidden, so the generator ends where it would have with an
    // effect.
    for (MapObject& o : gMapObjects) o.flags |= OBJ_IN_USE;
    const u32 start = StateRolling({{4, 2}, {2, 1}, {3, 1}});
    RestoreRandom(start, 0);
    for (int sides : {4, 2, 3}) RollDice(1, sides);
    const u32 after = RandomState();
    RestoreRandom(start, 0);
    EXPECT_FALSE(AnimateExplosion(0));
    EXPECT_EQ(RandomState(), after);
    EXPECT_TRUE(gMapObjects[0].flags & OBJ_HIDDEN);
}

TEST_F(EffectsTest, ABlownBridgeShowsItsBrokenPictureEvenPastTheExplosionTable) {
    std::vector<u8> colours(264, 9);
    gExplodeShapes = MakeTable(SolidShapes(12, 12, colours));
    gBridgeShapes = MakeTable(SolidShapes(10, 6, {77, 78}));
    std::memset(gMapBitmap.pixels, 0, size_t(gMapBitmap.maxX + 1) * (gMapBitmap.maxY + 1));
    std::memset(gBridgeDestroyed, 0, sizeof gBridgeDestroyed);
    const BridgeRecord savedRow[2] = {gBridgeTable[0][0], gBridgeTable[0][1]};
    const i16 savedMap = gCurrentMap;
    gCurrentMap = 0;
    gBridgeTable[0][0] = {300, 200, 290, 190, 1, {}, 6, 4};
    // 30 plus 10 would be type 40 and is held to 18. The broken picture is frame 1 of
    // gBridgeShapes, as the bridge is number 1, and covers 400, 260 to 409, 265.
    gBridgeTable[0][1] = {400, 260, 390, 250, 30, {}, 8, 5};  // a number past the table's types
    DestroyBridge(1);
    EXPECT_EQ(gBridgeDestroyed[1], 1);
    EXPECT_EQ(gBridgeDestroyed[0], 0);
    EXPECT_EQ(MapAt(400, 260), 78);
    EXPECT_EQ(MapAt(409, 265), 78);
    EXPECT_EQ(MapAt(300, 200), 0);
    for (int i = 0; i < kMaxMapObjects; ++i) EXPECT_FALSE(gMapObjects[i].flags & OBJ_IN_USE) << i;
    gBridgeTable[0][0] = savedRow[0];
    gBridgeTable[0][1] = savedRow[1];
    gCurrentMap = savedMap;
    FreeTable(gBridgeShapes);
}

TEST_F(EffectsTest, TheCombatPredictionNamesBothLosses) {
    gStringTable[STR_MISC][23] = const_cast<char*>("Losses: ");
    gStringTable[STR_MISC][24] = const_cast<char*>(" Kills: ");
    Unit a{}, d{};
    d.state = UNIT_ON_MAP;
    d.base = d.current = 1;
    ShowCombatPrediction(&a, &d, 3, 12);
    EXPECT_STREQ(gScratchText, "Losses: 3   Kills: 12 ");
    gStringTable[STR_MISC][23] = gStringTable[STR_MISC][24] = nullptr;
}

TEST_F(EffectsTest, TheStrategicToggleChecksItsOwnButton) {
    HotspotRecord table[3] = {};
    // The button is found by its text id. The second entry starts checked and has to stay so
    // through a toggle, which shows that other buttons are left alone.
    table[0].textId = 42;  // the strategic overview's button
    table[1].textId = 41;
    table[1].flags = HS_CHECKED;
    table[2].flags = HS_END;
    SetHotspotTable(table);
    const u8 before = gStrategicMap;
    ToggleStrategicMap();
    EXPECT_NE(gStrategicMap, before);
    EXPECT_EQ((table[0].flags & HS_CHECKED) != 0, gStrategicMap != 0);
    EXPECT_TRUE(table[1].flags & HS_CHECKED);
    ToggleStrategicMap();
    EXPECT_EQ(gStrategicMap, before);
    EXPECT_EQ((table[0].flags & HS_CHECKED) != 0, gStrategicMap != 0);
    // The table is a local array, so the global pointer to it is dropped before the array goes.
    SetHotspotTable(nullptr);
}

}  // namespace
