// The main map screen on a small world made in code: the command bar's enable rules as a
// table, each command id to what it does, the map's left clicks (select, deselect, switch,
// attack on the other layer, mounting before a move, landing, blowing a bridge), right
// clicks, the hex information line and the hover cursors; the bridge message applied on a
// second machine and refused when it does not hold, and a blown bridge kept across a save
// and a load of the demo data's river scenario.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MessageTap.h"
#include "WorldFixture.h"
#include "net/Message.h"
#include "net/Replay.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "screens/Init.h"
#include "screens/MapScreen.h"
#include "screens/Panels.h"
#include "ui/Animate.h"
#include "ui/Cursor.h"
#include "ui/Display.h"
#include "ui/Effects.h"
#include "ui/Hex.h"
#include "ui/Hotspot.h"
#include "ui/MapObject.h"
#include "ui/Shade.h"
#include "ui/Text.h"
#include "world/Archive.h"
#include "world/DataFiles.h"
#include "world/Gamefile.h"
#include "world/Hex.h"
#include "world/Loadmap.h"
#include "world/Move.h"
#include "world/Phase.h"
#include "world/Place.h"
#include "world/Random.h"
#include "world/Strings.h"

namespace {

// Movement modes as Arm hands them to Equip. The truck gets LEG like the rifles, so on the clear
// map only its range of 8 against their 3 sets the two apart.
enum : u8 { LEG = 3, TRACK = 0, AIR = 5, NAVAL = 6 };
// Record numbers in the equipment table. They must stay below the count of 20 that SetUp gives
// gNumEquipment.
enum : u16 { RIFLES = 1, ENGINEERS = 2, TANK = 3, FLAK = 4, FIGHTER = 5, TRUCK = 6, SHIP = 7 };

// Base of the map screen tests. It sets the game's globals to one known state in play, and its
// helpers drive the real handlers by placing the mouse or the active button first and then calling
// them directly. Tests that change a global which TearDown does not put back must reset it
// themselves.
class MapScreenTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // gSent is shared by all tests, so it is emptied before the tap is set; the counts in a
        // test then hold only its own messages.
        gSent.clear();
        gGameMessageTap = TapMessage;
        // With fog, supply and weather off, what a unit can see, reach or fire on depends only on
        // what the test places.
        gFogOfWar = 0;
        gSupplyRules = 0;
        gWeatherRules = 0;
        gNumEquipment = 20;
        // Arm returns the record itself, so a line can go on to add flags or change a field that
        // Arm set.
        Arm(RIFLES, CLASS_INFANTRY, LEG, 3, 0);
        Arm(ENGINEERS, CLASS_INFANTRY, LEG, 3, 0).flags |= EQUIP_ENGINEER;
        Arm(TANK, CLASS_TANK, TRACK, 4, 1);
        // Arm gives this unit attack values of 6 like the others; the two flags are what keep it
        // from firing on ground targets. The test that attacks a hex with two layers depends on
        // that.
        Arm(FLAK, CLASS_FLAK, TRACK, 3, 1).flags |= EQUIP_NO_SOFT_ATTACK | EQUIP_NO_HARD_ATTACK;
        Arm(FIGHTER, CLASS_FIGHTER, AIR, 8, 2).medium = 1;
        Arm(TRUCK, CLASS_TRUCK, LEG, 8, 0);
        Arm(SHIP, CLASS_SEA_TRANS, NAVAL, 6, 3);
        Map(20, 15, TERRAIN_CLEAR);
        SetPlayer(0, SIDE_ALLIED, 0);
        SetPlayer(1, SIDE_AXIS, 0);
        gPlayers[1].computer = 1;
        gActivePlayer = 0;
        // With -1 the local side may act for the active player. Tests set it to 1 while player 0
        // is active to get another player's turn.
        gLocalPlayer = -1;
        gViewSide = SIDE_ALLIED;
        gTurn = 1;
        gGameMode = MODE_MAP;
        gPrevGameMode = MODE_MAP;
        // The view starts at (40, 35) on the screen. PointAt adds this origin, and a pointer at
        // (5, 5) therefore lies outside the map.
        gViewRect = {40, 35, 599, 438};
        gScrollX = gScrollY = 0;
        gMapPixelWidth = gMapPixelHeight = kMapImageSize;
        SetHotspotTable(MainScreenHotspots);
    }
    void TearDown() override {
        gGameMessageTap = nullptr;
        gPanelFlags = 0;
        gTerrainView = 0;
        gUnitTooltips = 0;
        // The panel unit is a pointer into gUnits, and other tests expect nullptr while no panel
        // was opened, so it must not outlast the test.
        gPanelUnit = nullptr;
        SetHotspotTable(FullMapHotspots);
        gHotspotTable = nullptr;
        WorldTest::TearDown();
    }

    // Fills a record with equal values: each attack and each defence is 6, the range is 1 hex.
    // Differences between units in a test then come from the class, the movement mode, the target
    // type and the flags, not from the strengths.
    static EquipmentRecord& Arm(u16 id, u8 eqClass, u8 mode, u8 maxMove, u8 targetType) {
        EquipmentRecord& e = Equip(id, eqClass, 0, mode, maxMove);
        e.targetType = targetType;
        e.softAttack = e.hardAttack = e.airAttack = e.navalAttack = 6;
        e.groundDefence = e.airDefence = e.closeDefence = 6;
        e.gunRange = 1;
        e.maxAmmo = 10;
        e.maxFuel = 50;
        e.cost = 10;
        e.initiative = 5;
        e.transportable = 1;
        return e;
    }
    // Builds a unit with the full 50 fuel and rebuilds the unit map, through which a hex finds its
    // unit. Tests that write x and y straight into a unit have to call RebuildUnitMap themselves.
    static Unit* Put(u8 player, u8 slot, u16 equip, u16 x, u16 y, u16 organic = 0) {
        Unit* u = BuildUnit(player, slot, equip, x, y, {.organic = organic, .fuel = 50});
        RebuildUnitMap();
        return u;
    }
    // The hex one step from (x, y) in a direction.
    static void Step(u8 dir, u16 x, u16 y, u16* nx, u16* ny) {
        *nx = x;
        *ny = y;
        // HexNeighbour changes the coordinates in place, which is why they are first set to the
        // starting hex. A failed assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(HexNeighbour(dir, nx, ny));
    }

    // Turns a hex into a screen position: the map pixel, less the scroll, plus the corner of the
    // view. With the scroll at 0 a hex at map pixel (200, 100) is pointed at with (240, 135).
    static void PointAt(u16 x, u16 y) {
        gMouseX = HexToPixelX(static_cast<i16>(x)) - gScrollX + gViewRect.x1;
        gMouseY = HexToPixelY(static_cast<i16>(x), static_cast<i16>(y)) - gScrollY + gViewRect.y1;
    }
    static void Click(u16 x, u16 y) {
        PointAt(x, y);
        gActiveButton = MAIN_MAP_VIEW;
        HandleMapClick();
    }
    static void RightClick(u16 x, u16 y) {
        PointAt(x, y);
        gActiveButton = MAIN_MAP_VIEW;
        HandleMapRightClick();
    }
    // Sets no active button, unlike the clicks. The tooltip test uses this to come back from a
    // button to the map.
    static void Hover(u16 x, u16 y) {
        PointAt(x, y);
        ShowHexInfo();
    }
    // Runs a command by its id without looking at whether its button is enabled, so the command
    // cases need not meet the enable rules.
    static void Command(i16 id) {
        gActiveButton = id;
        MainButtonHandler();
    }
};

// ---- The enable rules ----

struct ButtonCase {
    // CaseName makes the test's name out of this text, so each case needs a text of its own.
    const char* name;
    i32 mode;
    bool localTurn, email, network, strategic, soundPanel, moved, waiting;
    // Records 1..19, '1' enabled.
    const char* enabled;
    // The shape expected on the end turn button: 32 in play and 63 once the game is decided.
    i16 endTurnShape;
};

class MainButtons : public MapScreenTest, public ::testing::WithParamInterface<ButtonCase> {};

// Builds the state a case describes, turns each record the wrong way round, runs UpdateMainButtons
// once and reads the flags back as a string of 19 characters. Character i - 1 stands for record i,
// so a failed comparison shows at once which button is wrong.
TEST_P(MainButtons, FollowTheModeTheTurnAndTheGame) {
    const ButtonCase& c = GetParam();
    Put(0, 0, RIFLES, 3, 3);
    Put(0, 1, RIFLES, 3, 5);
    // Built without Put, since a unit in reserve stands on no hex. It is what turns record 4, the
    // deploy button, on in the case with units waiting.
    if (c.waiting) BuildUnit(0, 2, RIFLES, 0, 0, {.state = UNIT_IN_RESERVE});
    ASSERT_TRUE(SetUnitActive(0, 0, 1));
    if (c.moved) {
        // A move of two columns, within the rifles' range of 3, leaves something to take back and
        // so turns record 2 on.
        ASSERT_TRUE(MoveUnit(&gUnits[0][0], 5, 3, false));
    }
    // The mode and the turn are changed only now, so that the selection and the move above still
    // run in plain play on the local turn.
    gGameMode = c.mode;
    gLocalPlayer = c.localTurn ? -1 : 1;
    gEmailGame = c.email;
    gMultiplayer = c.network;
    gStrategicMap = c.strategic;
    gPanelFlags = c.soundPanel ? PANEL_OPTIONS | PANEL_SOUND : 0;
    // Every record starts the opposite way, so that each rule shows.
    for (i32 i = MAIN_NEXT_UNIT; i <= MAIN_CLOSE_OPTIONS; ++i)
        SetTableButtonEnabled(MainScreenHotspots, i, c.enabled[i - 1] != '1');
    UpdateMainButtons();
    std::string got;
    for (i32 i = MAIN_NEXT_UNIT; i <= MAIN_CLOSE_OPTIONS; ++i) {
        const u16 f = MainScreenHotspots[i].flags;
        // Greyed and enabled are two separate flags that must stay opposite; a record with both or
        // neither would fail here even when the string below matches.
        EXPECT_EQ((f & HS_GREYED) != 0, (f & HS_ENABLED) == 0) << i;
        got += (f & HS_ENABLED) ? '1' : '0';
    }
    // Records 14..17 and 19 are the options panel's: its own rules set them; only the sound
    // panel's rule is this screen's.
    std::string want = c.enabled;
    // Copying a character from the result into the wanted string takes that record out of the
    // comparison. With the sound panel open nothing is copied, so there the zeros of these five
    // records are really checked.
    if (!c.soundPanel)
        for (int i : {14, 15, 16, 17, 19}) want[i - 1] = got[i - 1];
    // The grid's record follows the strategic map only in play on the local turn.
    if (c.mode != MODE_MAP || !c.localTurn) want[MAIN_HEX_GRID - 1] = got[MAIN_HEX_GRID - 1];
    EXPECT_EQ(got, want);
    EXPECT_EQ(MainScreenHotspots[MAIN_END_TURN].shape, c.endTurnShape);
    // The check mark is compared with the case in every mode, also where the strategic map button
    // itself is disabled.
    EXPECT_EQ((MainScreenHotspots[MAIN_STRATEGIC_MAP].flags & HS_CHECKED) != 0, c.strategic);
}

//                                  1234567890123456789
INSTANTIATE_TEST_SUITE_P(
    Cases, MainButtons,
    ::testing::Values(ButtonCase{"play on the local turn", MODE_MAP, true, false, false, false, false, false,
                                 false, "1010111001111000010", 32},
                      ButtonCase{"a move to undo and units waiting", MODE_MAP, true, false, false, false,
                                 false, true, true, "1111111001111000010", 32},
                      ButtonCase{"an e mail game offers the last turn", MODE_MAP, true, true, false, false,
                                 false, false, false, "1010111101111000010", 32},
                      ButtonCase{"a network game offers the chat", MODE_MAP, true, false, true, false, false,
                                 false, false, "1010111011111000010", 32},
                      ButtonCase{"the strategic map greys the grid", MODE_MAP, true, false, false, true,
                                 false, false, false, "1010111001111000000", 32},
                      ButtonCase{"another players turn", MODE_MAP, false, false, true, false, false, false,
                                 false, "0000000000000000000", 32},
                      ButtonCase{"choosing a landing hex", MODE_CHOOSE_LANDING, true, false, false, false,
                                 false, false, false, "0000000000000000000", 32},
                      ButtonCase{"the decided game", MODE_MAP_DECIDED, true, false, false, false, false,
                                 false, false, "0000001000010000000", 63},
                      ButtonCase{"the sound panel greys the options panel", MODE_MAP, true, false, false,
                                 false, true, false, false, "1010111001111000000", 32}),
    [](const auto& info) { return CaseName(info.param.name); });

// ---- Commands ----

struct CommandCase {
    const char* name;
    i16 id;
    // Both are plain function pointers, so the lambdas in the table can capture nothing and work
    // on the globals. arrange may be null; it runs after unit 0 is selected and just before the
    // command.
    void (*arrange)();
    bool (*happened)();
};

class MainCommands : public MapScreenTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(MainCommands, RunWhatTheirIdSays) {
    const CommandCase& c = GetParam();
    Put(0, 0, RIFLES, 3, 3);
    Put(0, 1, RIFLES, 3, 5);
    Put(1, 0, RIFLES, 10, 6);
    // This selection must leave no message behind: the first case expects exactly one
    // MSG_SET_ACTIVE_UNIT, from the command itself, and the last case expects gSent to be empty.
    ASSERT_TRUE(SetUnitActive(0, 0, 1));
    if (c.arrange) c.arrange();
    Command(c.id);
    EXPECT_TRUE(c.happened());
}

// A free function rather than a local lambda, because the lambdas in the table cannot capture one.
bool ModeIs(i32 mode) { return gGameMode == mode; }

INSTANTIATE_TEST_SUITE_P(
    Cases, MainCommands,
    ::testing::Values(
        CommandCase{"1 selects the next unit", 1, nullptr,
                    [] { return gActiveUnit == 1 && CountSent(MSG_SET_ACTIVE_UNIT) == 1; }},
        CommandCase{"2 takes the move back", 2, [] { MoveUnit(&gUnits[0][0], 5, 3, false); },
                    [] {
                        // Undo has to do three things: put the unit back on (3, 3), tell the other
                        // machines once, and disable its own button, as the one move has been used
                        // up.
                        return gUnits[0][0].x == 3 && gUnits[0][0].y == 3 && CountSent(MSG_ABORT_MOVE) == 1 &&
                               !(MainScreenHotspots[MAIN_UNDO].flags & HS_ENABLED);
                    }},
        CommandCase{"3 opens the purchase screen", 3, nullptr, [] { return ModeIs(MODE_PURCHASE); }},
        CommandCase{"4 deploys reinforcements on supply hexes", 4, [] { gInitialDeployment = 1; },
                    [] { return ModeIs(MODE_DEPLOY) && gInitialDeployment == 0; }},
        CommandCase{"5 opens the roster", 5, nullptr, [] { return ModeIs(MODE_ROSTER); }},
        CommandCase{"6 shows the air layer", 6, nullptr,
                    [] { return gAirLayer == 1 && (MainScreenHotspots[6].flags & HS_CHECKED); }},
        CommandCase{"7 shows the strategic map", 7, nullptr, [] { return gStrategicMap == 1; }},
        CommandCase{"9 opens the chat panel", 9, nullptr, [] { return gPanelFlags == PANEL_CHAT; }},
        CommandCase{"10 opens the options panel", 10, nullptr, [] { return gPanelFlags == PANEL_OPTIONS; }},
        CommandCase{"19 closes it with the sound panel on it", 19,
                    [] { gPanelFlags = PANEL_OPTIONS | PANEL_SOUND; }, [] { return gPanelFlags == 0; }},
        CommandCase{"16 opens the sound panel", 16, [] { gPanelFlags = PANEL_OPTIONS; },
                    [] { return gPanelFlags == (PANEL_OPTIONS | PANEL_SOUND); }},
        CommandCase{"26 closes the sound panel", 26, [] { gPanelFlags = PANEL_OPTIONS | PANEL_SOUND; },
                    [] { return gPanelFlags == PANEL_OPTIONS; }},
        CommandCase{"12 passes the turn", 12, nullptr,
                    [] { return gActivePlayer == 1 && gPlayers[0].done == 1; }},
        CommandCase{"12 in an e mail game saves the turn file", 12, [] { gEmailGame = 1; },
                    [] { return ModeIs(MODE_SAVE) && gActivePlayer == 0 && gPlayers[0].done == 1; }},
        CommandCase{"12 closes the panels and the strategic map", 12,
                    [] {
                        // In an e mail game the turn ends in the save screen and player 0 stays
                        // active, so this case checks the closing of the panels without a change
                        // of player.
                        gEmailGame = 1;
                        gPanelFlags = PANEL_OPTIONS | PANEL_SOUND;
                        ToggleStrategicMap();
                    },
                    [] { return gPanelFlags == 0 && gStrategicMap == 0; }},
        CommandCase{"13 opens the game menu and comes back here", 13, nullptr,
                    [] { return ModeIs(MODE_GAME_MENU) && gLoadSaveReturnMode == MODE_MAP; }},
        CommandCase{"15 opens the information screen", 15, nullptr, [] { return ModeIs(MODE_INFO); }},
        CommandCase{"17 shows the terrain view", 17, nullptr,
                    [] { return gTerrainView == 1 && (MainScreenHotspots[17].flags & HS_CHECKED); }},
        CommandCase{"18 draws the hex grid", 18, nullptr, [] { return gHexGrid == 1; }},
        CommandCase{"35 opens the load screen", 35, nullptr, [] { return ModeIs(MODE_LOAD); }},
        CommandCase{"37 stops the replay", 37, nullptr, [] { return gReplayStop == 1; }},
        CommandCase{"43 shows unit tooltips", 43, nullptr, [] { return gUnitTooltips == 1; }},
        CommandCase{"any other id does nothing", 41, nullptr,
                    [] { return ModeIs(MODE_MAP) && gSent.empty() && gActiveUnit == 0; }}),
    [](const auto& info) { return CaseName(info.param.name); });

// ---- Left clicks ----

TEST_F(MapScreenTest, ClicksSelectDeselectAndSwitchWithoutMovingOntoFriends) {
    Put(0, 0, RIFLES, 3, 3);
    Put(0, 1, RIFLES, 3, 5);
    Put(1, 0, RIFLES, 10, 6);
    Click(3, 3);
    EXPECT_EQ(gActiveUnit, 0);
    EXPECT_EQ(CountSent(MSG_SET_ACTIVE_UNIT), 1u);
    // A second click on the selected unit deselects it, and a third selects it again, so the
    // result depends on what was selected before the click.
    Click(3, 3);
    EXPECT_EQ(gActiveUnit, -1);
    Click(3, 3);
    EXPECT_EQ(gActiveUnit, 0);
    Click(3, 5);
    EXPECT_EQ(gActiveUnit, 1);
    // Unit 0 was selected when its friend on (3, 5) was clicked: the click switches the selection
    // and must not be taken as a move order. The unary plus passes the field as a plain value that
    // prints as a number.
    EXPECT_EQ(+gUnits[0][0].x, 3);
    EXPECT_EQ(+gUnits[0][0].y, 3);
    EXPECT_EQ(CountSent(MSG_MOVE_UNIT), 0u);
    // An enemy cannot be selected; with nothing selected the click changes nothing.
    Click(3, 5);
    // The click before this one deselected unit 1. Without it a unit would still be selected, and
    // the click on the enemy could mean an order to that unit.
    Click(10, 6);
    EXPECT_EQ(gActiveUnit, -1);
    // A click on an empty hex moves the selected unit there.
    Click(3, 5);
    // The hex lies two columns from unit 1 on (3, 5), within its range of 3, so the move ends on
    // the clicked hex itself.
    Click(5, 4);
    EXPECT_EQ(CountSent(MSG_MOVE_UNIT), 1u);
    EXPECT_EQ(+gUnits[0][1].x, 5);
    EXPECT_EQ(+gUnits[0][1].y, 4);
}

TEST_F(MapScreenTest, ClicksAreTheLocalPlayersAndCutAMoveShort) {
    Put(0, 0, RIFLES, 3, 3);
    // Player 0 is active but the local player is 1, so the click on player 0's unit has no effect.
    gLocalPlayer = 1;
    Click(3, 3);
    EXPECT_EQ(gActiveUnit, -1);
    gLocalPlayer = -1;
    // While a move is being animated a click only asks for the animation to be skipped. It is used
    // up by that and does not also select the unit under it.
    gMoveAnimState = 1;
    Click(3, 3);
    EXPECT_EQ(gSkipMoveAnim, 1);
    EXPECT_EQ(gActiveUnit, -1);
    // TearDown does not reset this, and a value left at 1 would swallow the clicks of the next
    // test.
    gMoveAnimState = 0;
}

TEST_F(MapScreenTest, AClickOnAnEnemyAttacksItOrElseTheUnitOfTheOtherLayer) {
    u16 x = 0, y = 0;
    Step(DIR_N, 6, 6, &x, &y);
    Put(0, 0, FLAK, 6, 6);
    Put(0, 1, TANK, 8, 6);
    // One unit on the ground and one in the air share the hex, so the click itself does not say
    // which of them is meant; the attacker's abilities decide.
    Put(1, 0, RIFLES, x, y);
    Put(1, 1, FIGHTER, x, y);
    // Flak cannot fire on the infantry, so it fires on the fighter above it.
    ASSERT_TRUE(SetUnitActive(0, 0, 1));
    Click(x, y);
    ASSERT_EQ(CountSent(MSG_ATTACK_UNIT), 1u);
    // A reference into gSent, good only until the list is cleared further down.
    const SentMessage& flak = gSent.back();
    EXPECT_EQ(flak.body[3], 1);  // defender player
    EXPECT_EQ(flak.body[4], 1);  // defender slot: the fighter
    EXPECT_TRUE(gUnits[0][0].flags & UNIT_ATTACKED);
    // The tank fires on the infantry it can reach.
    u16 tx = 0, ty = 0;
    // Only the infantry is moved beside the tank; the fighter stays behind on the first hex. The
    // ground unit is now the sole target on the clicked hex.
    Step(DIR_NW, 8, 6, &tx, &ty);
    gUnits[1][0].x = tx;
    gUnits[1][0].y = ty;
    RebuildUnitMap();
    ASSERT_TRUE(SetUnitActive(0, 1, 1));
    // Drops the flak's attack message, which would otherwise make the count below 2.
    gSent.clear();
    Click(tx, ty);
    ASSERT_EQ(CountSent(MSG_ATTACK_UNIT), 1u);
    EXPECT_EQ(gSent.back().body[4], 0);
    EXPECT_EQ(CountSent(MSG_MOVE_UNIT), 0u);
}

TEST_F(MapScreenTest, AHexOnlyTheTruckReachesMountsItFirst) {
    // The rifles walk 3 hexes and their truck drives 8. The hex (8, 7) is 6 columns away, so it
    // can be reached only mounted, while (3, 7) is next to the unit and needs no truck.
    Unit* u = Put(0, 0, RIFLES, 2, 7, TRUCK);
    ASSERT_TRUE(SetUnitActive(0, 0, 1));
    Hover(8, 7);
    EXPECT_EQ(gMouseShape, CURSOR_MOUNT_ALLIED);
    Hover(3, 7);
    EXPECT_EQ(gMouseShape, CURSOR_ARROW);
    Click(8, 7);
    // The order matters: the mount message has to come first, so that a machine applying the two
    // in turn moves a unit that already has the truck's range.
    ASSERT_EQ(gSent.size(), 2u);
    EXPECT_EQ(gSent[0].id, MSG_CHANGE_MOUNT);
    EXPECT_EQ(gSent[1].id, MSG_MOVE_UNIT);
    EXPECT_EQ(+u->current, TRUCK);
    EXPECT_EQ(+u->x, 8);
    EXPECT_EQ(+u->y, 7);
}

TEST_F(MapScreenTest, ChoosingALandingHexLandsOnlyOnOneOfThem) {
    Set(5, 5, TERRAIN_OCEAN);
    Unit* u = Put(0, 0, RIFLES, 5, 5);
    // With both fields set to the ship the rifles are a unit at sea on the ocean hex; landing must
    // bring current back to RIFLES.
    u->carrier = u->current = SHIP;
    ASSERT_TRUE(SetUnitActive(0, 0, 1));
    gGameMode = MODE_CHOOSE_LANDING;
    // Too far from the ship to land on. The click is refused and the mode stays, so the player can
    // choose again.
    Click(11, 2);
    EXPECT_EQ(gGameMode, MODE_CHOOSE_LANDING);
    EXPECT_EQ(CountSent(MSG_DISEMBARK), 0u);
    u16 x = 0, y = 0;
    Step(DIR_N, 5, 5, &x, &y);
    Click(x, y);
    EXPECT_EQ(gGameMode, MODE_MAP);
    EXPECT_EQ(CountSent(MSG_DISEMBARK), 1u);
    EXPECT_EQ(+u->x, x);
    EXPECT_EQ(+u->current, RIFLES);
    // Right clicks do nothing while a hex is chosen.
    gGameMode = MODE_CHOOSE_LANDING;
    // The landed unit stands on this hex. In the normal map mode the same right click would open
    // its panel, so gPanelUnit staying null shows that the mode blocks it.
    RightClick(x, y);
    EXPECT_EQ(gPanelUnit, nullptr);
}

// ---- Bridges ----

// A bridge of map number 2 on hex (6, 5) with roads north and south.
class BridgeTest : public MapScreenTest {
protected:
    void SetUp() override {
        MapScreenTest::SetUp();
        // The bridge table is global and outlives the test, so the whole row of this map is kept
        // here and copied back in TearDown.
        std::memcpy(savedRow, gBridgeTable[kMap], sizeof savedRow);
        gGameMap.mapNumber = kMap;
        BridgeRecord& b = gBridgeTable[kMap][0];
        b.pixelX = 100;
        b.hexX = 6;
        b.hexY = 5;
        gBridgeShapes.frameCount = 1;
        Set(6, 5, TERRAIN_RIVER_FORD);
        Road(6, 5, DIR_N);
        Road(6, 5, DIR_S);
        // The engineer starts next to the bridge, from where it can blow it. The rifles stand well
        // away from it.
        Step(DIR_NW, 6, 5, &ex, &ey);
        Put(0, 0, ENGINEERS, ex, ey);
        Put(0, 1, RIFLES, 10, 2);
    }
    void TearDown() override {
        std::memcpy(gBridgeTable[kMap], savedRow, sizeof savedRow);
        gBridgeShapes.frameCount = 0;
        MapScreenTest::TearDown();
    }
    // A road from (x, y) in the direction, on both hexes.
    void Road(u16 x, u16 y, u8 dir) {
        // Sets the road bit on both hexes, since each hex stores its own side of a road. The
        // neighbour gets the opposite direction: for direction 6 that is (6 + 4) % 8 = 2.
        u16 nx = 0, ny = 0;
        Step(dir, x, y, &nx, &ny);
        gGameMap.hexes[y][x].roads |= static_cast<u8>(1u << dir);
        gGameMap.hexes[ny][nx].roads |= static_cast<u8>(1u << ((dir + 4) % 8));
    }
    static u8 RoadsAt(u16 x, u16 y) { return gGameMap.hexes[y][x].roads; }
    static constexpr i16 kMap = 2;
    BridgeRecord savedRow[kMaxBridges];
    u16 ex = 0, ey = 0;
};

// Blowing a bridge takes two steps: a right click arms it and a left click on the same hex carries
// it out. The test also leaves the hex in between, which disarms it, and must then arm it again.
TEST_F(BridgeTest, ARightClickArmsTheEngineerAndTheNextClickBlowsTheBridge) {
    ASSERT_TRUE(SetUnitActive(0, 0, 1));
    Hover(6, 5);
    RightClick(6, 5);
    EXPECT_EQ(gBridgeArmed, 1);
    EXPECT_EQ(gMouseShape, CURSOR_BRIDGE_ARMED);
    EXPECT_EQ(gActiveUnit, 0);
    Hover(6, 5);  // the pointer moves within the hex: still armed
    EXPECT_EQ(gMouseShape, CURSOR_BRIDGE_ARMED);
    // Leaving the hex drops the armed state, so that a later left click elsewhere cannot blow the
    // bridge.
    Hover(8, 2);
    EXPECT_EQ(gBridgeArmed, 0);
    EXPECT_EQ(gMouseShape, CURSOR_ARROW);
    Hover(6, 5);
    RightClick(6, 5);
    Click(6, 5);
    EXPECT_TRUE(gBridgeDestroyed[0]);
    // The bridge hex loses its roads, and so do the hexes north and south of it. Each of those had
    // only the road to the bridge, so they end at 0 too.
    EXPECT_EQ(RoadsAt(6, 5), 0);
    EXPECT_EQ(RoadsAt(6, 4), 0);
    EXPECT_EQ(RoadsAt(6, 6), 0);
    EXPECT_EQ(gActiveUnit, -1);
    const Unit& e = gUnits[0][0];
    // Blowing the bridge uses up the unit's attack for the turn and also deselects it.
    EXPECT_TRUE(e.flags & UNIT_ATTACKED);
    EXPECT_FALSE(e.flags & UNIT_CAN_ATTACK);
    ASSERT_EQ(CountSent(MSG_BLOW_BRIDGE), 1u);
    // Byte 1 is the unit's slot. The hex follows from byte 3 on, x = 6 and then y = 5, each in two
    // bytes with the low one first.
    const std::vector<u8> body = {0, 0, 0, 6, 0, 5, 0};
    EXPECT_EQ(gSent.back().body, body);
    // Once blown, the engineer arms nothing there.
    ASSERT_TRUE(SetUnitActive(0, 0, 1));
    RightClick(6, 5);
    EXPECT_EQ(gBridgeArmed, 0);
    EXPECT_EQ(gActiveUnit, -1);
}

TEST_F(BridgeTest, OnlyAnEngineerBesideTheBridgeArmsIt) {
    // Not an engineer: the right click deselects.
    ASSERT_TRUE(SetUnitActive(0, 1, 1));
    // The rifles take the engineer's place beside the bridge and the engineer goes far off, so
    // that only the kind of unit can be the reason for the refusal.
    gUnits[0][1].x = ex;
    gUnits[0][1].y = ey;
    gUnits[0][0].x = 10;
    gUnits[0][0].y = 10;
    RebuildUnitMap();
    RightClick(6, 5);
    EXPECT_EQ(gBridgeArmed, 0);
    EXPECT_EQ(gActiveUnit, -1);
    // Two hexes away.
    ASSERT_TRUE(SetUnitActive(0, 0, 1));
    RightClick(6, 7);
    RightClick(6, 5);
    EXPECT_EQ(gBridgeArmed, 0);
    // On the other player's turn nothing is armed or deselected.
    gUnits[0][0].x = ex;
    gUnits[0][0].y = ey;
    RebuildUnitMap();
    ASSERT_TRUE(SetUnitActive(0, 0, 1));
    // The engineer is back beside the bridge and selected, so whose turn it is remains the only
    // thing that stops the right click.
    gLocalPlayer = 1;
    RightClick(6, 5);
    EXPECT_EQ(gBridgeArmed, 0);
    EXPECT_EQ(gActiveUnit, 0);
}

// A copy of what blowing a bridge may change: the map, the blown flags and the units. Take and
// Restore must cover the same parts; state outside them is neither compared nor put back.
struct World {
    GameMap map;
    u8 destroyed[kMaxBridges];
    Unit units[kMaxPlayers][kMaxUnits];
    static World Take() {
        World w;
        w.map = gGameMap;
        std::memcpy(w.destroyed, gBridgeDestroyed, sizeof w.destroyed);
        std::memcpy(w.units, gUnits, sizeof gUnits);
        return w;
    }
    void Restore() const {
        gGameMap = map;
        std::memcpy(gBridgeDestroyed, destroyed, sizeof destroyed);
        std::memcpy(gUnits, units, sizeof units);
        // The unit map is not part of the copy. It follows from the units, so it has to be rebuilt
        // once they are put back.
        RebuildUnitMap();
    }
    bool operator==(const World& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

TEST_F(BridgeTest, TheMessageBlowsTheSameBridgeOnASecondMachineAndIsRecorded) {
    // Taken before the bridge goes, to serve later as the second machine's world.
    const World before = World::Take();
    gReplayRecording = 1;
    // Starting at 0 puts this record at the front of the buffer, which the fixed offsets below
    // depend on.
    gReplayBufferIx = 0;
    ASSERT_TRUE(BlowBridge(&gUnits[0][0], 6, 5, 0));
    gReplayRecording = 0;
    ASSERT_EQ(CountSent(MSG_BLOW_BRIDGE), 1u);
    const std::vector<u8> body = gSent.back().body;
    // The replay holds the record: header id and length, then the body.
    ASSERT_EQ(gReplayBufferIx, 13 + 7);
    EXPECT_EQ(gReplayBuffer[0], MSG_BLOW_BRIDGE);
    EXPECT_EQ(gReplayBuffer[2], 7);
    // The header takes 13 bytes, so the 7 bytes of the body lie at offsets 13 to 19. They must
    // equal what was sent, as a replay applies the same message.
    EXPECT_EQ(std::vector<u8>(gReplayBuffer + 13, gReplayBuffer + 20), body);
    const World blown = World::Take();

    // The second machine: the same world before, the message from player 0.
    before.Restore();
    gSent.clear();
    // Must be the player whose unit the message names; a message from player 1 with this body is
    // refused, as the next test shows.
    gMessageSender = 0;
    EXPECT_TRUE(ApplyGameMessage(MSG_BLOW_BRIDGE, static_cast<i32>(body.size()), body.data(), 1));
    EXPECT_TRUE(World::Take() == blown);
    // Applying a received message must not send it on, or the machines would keep answering each
    // other.
    EXPECT_TRUE(gSent.empty());
    // Applied again, the bridge is gone already.
    EXPECT_FALSE(ApplyGameMessage(MSG_BLOW_BRIDGE, static_cast<i32>(body.size()), body.data(), 1));
    EXPECT_TRUE(World::Take() == blown);
}

TEST_F(BridgeTest, AMessageThatDoesNotHoldChangesNothing) {
    struct Case {
        const char* what;
        std::vector<u8> body;
        i8 sender;
        void (*arrange)();
    };
    // Each case departs in one point from the message that works, {0, 0, 0, 6, 0, 5, 0} sent by
    // player 0 with a fresh engineer beside the bridge, so a refusal can be traced to that point.
    const Case cases[] = {
        {"from another player", {0, 0, 0, 6, 0, 5, 0}, 1, nullptr},
        {"of a unit that is no engineer", {0, 1, 0, 6, 0, 5, 0}, 0, nullptr},
        {"of an engineer two hexes away",
         {0, 0, 0, 6, 0, 5, 0},
         0,
         [] {
             gUnits[0][0].x = 6;
             gUnits[0][0].y = 7;
         }},
        {"of an engineer that attacked",
         {0, 0, 0, 6, 0, 5, 0},
         0,
         [] { gUnits[0][0].flags |= UNIT_ATTACKED; }},
        {"at a hex without a bridge", {0, 0, 0, 5, 0, 5, 0}, 0, nullptr},
        {"of a slot beyond the table", {0, 200, 0, 6, 0, 5, 0}, 0, nullptr},
        {"of the wrong length", {0, 0, 0, 6, 0, 5}, 0, nullptr},
    };
    const World before = World::Take();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        before.Restore();
        if (c.arrange) c.arrange();
        // Taken after arrange, since some cases change a unit themselves; only changes made by the
        // message should count.
        const World arranged = World::Take();
        gMessageSender = c.sender;
        EXPECT_FALSE(ApplyGameMessage(MSG_BLOW_BRIDGE, static_cast<i32>(c.body.size()), c.body.data(), 1));
        EXPECT_TRUE(World::Take() == arranged);
    }
}

// ---- Right clicks ----

TEST_F(MapScreenTest, ARightClickOpensAnyUnitsPanelOrDeselects) {
    Put(0, 0, RIFLES, 3, 3);
    Put(1, 0, RIFLES, 10, 6);
    ASSERT_TRUE(SetUnitActive(0, 0, 1));
    RightClick(10, 6);
    // Any unit's panel may be opened, an enemy's too, and the player's own selection stays as it
    // was.
    EXPECT_EQ(gPanelUnit, &gUnits[1][0]);
    EXPECT_EQ(gActiveUnit, 0);
    // On the other player's turn the panel still opens.
    gPanelUnit = nullptr;
    gLocalPlayer = 1;
    RightClick(3, 3);
    EXPECT_EQ(gPanelUnit, &gUnits[0][0]);
    gLocalPlayer = -1;
    // An empty hex on the local turn: there is no panel to open, so the click deselects instead.
    RightClick(7, 3);
    EXPECT_EQ(gActiveUnit, -1);
    EXPECT_EQ(gMouseShape, CURSOR_ARROW);
}

// ---- Hover ----

TEST_F(MapScreenTest, TheHexLineNamesThePlaceOrTheTerrainAndIgnoresTextsTheFilesLack) {
    SetString(STR_MISC, TERRAIN_CLEAR, "Clear");
    SetString(STR_MISC, TERRAIN_AIRFIELD, "Airfield");
    SetString(STR_MISC, TERRAIN_PORT, "Port");
    SetString(STR_GUI, 410, "Air transports:");
    SetString(STR_GUI, 411, "Sea transports:");
    SetString(STR_SCENARIO, 4, "Gallows Hill");
    gScenario.players[0].airTransMax = 2;
    gScenario.players[0].seaTransMax = 5;
    Set(4, 4, TERRAIN_AIRFIELD);
    Set(5, 4, TERRAIN_PORT);
    Set(6, 4, 900);  // a terrain beyond every text
    // A hex's name counts from 1, with the texts counting from 0: name 5 shows text 4, "Gallows
    // Hill". The hexes are indexed by y first, so the next line names hex (4, 3).
    gScenario.hexes[3][3].name = 5;
    gScenario.hexes[3][4].name = 999;  // beyond the scenario's texts
    struct Case {
        u16 x, y;
        bool terrainView;
        const char* line;
    };
    const Case cases[] = {
        {3, 3, false, " Gallows Hill (3,3)"},
        {3, 3, true, " Clear (3,3)"},
        {4, 3, false, " Clear (4,3)"},
        {4, 4, false, " Airfield (4,4) Air transports: 2"},
        {5, 4, false, " Port (5,4) Sea transports: 5"},
        {6, 4, false, "  (6,4)"},
    };
    // The table covers the fallbacks: a place name gives way to the terrain in the terrain view or
    // when its text does not exist, and a terrain without a text leaves an empty name, hence the
    // two spaces in the last case.
    for (const Case& c : cases) {
        gTerrainView = c.terrainView;
        char line[kHexLineSize];
        FormatHexLine(c.x, c.y, line, sizeof line);
        EXPECT_STREQ(line, c.line);
    }
}

TEST_F(MapScreenTest, HoveringAnEnemyInReachShowsThePredictionWithoutFighting) {
    u16 x = 0, y = 0;
    Step(DIR_N, 6, 6, &x, &y);
    Put(0, 0, TANK, 6, 6);
    Put(1, 0, RIFLES, x, y);
    ASSERT_TRUE(SetUnitActive(0, 0, 1));
    // A copy from before the hover. The prediction must leave the real enemy unchanged byte for
    // byte and send nothing.
    const Unit enemy = gUnits[1][0];
    Hover(x, y);
    EXPECT_EQ(gAttackPreviewShown, 1);
    EXPECT_EQ(gInfoHexX, x);
    EXPECT_EQ(+gInfoUnitPlayer, 1);
    EXPECT_TRUE(gSent.empty());
    EXPECT_EQ(std::memcmp(&gUnits[1][0], &enemy, sizeof enemy), 0);
    Hover(9, 2);
    EXPECT_EQ(gAttackPreviewShown, 0);
    EXPECT_EQ(gInfoUnitShown, 0);
    // 0xFFFF means that no unit is described, since 0 is a real player.
    EXPECT_EQ(+gInfoUnitPlayer, 0xFFFF);
    // Off the map view nothing is described.
    gMouseX = 5;
    gMouseY = 5;
    ShowHexInfo();
    EXPECT_EQ(gInfoHexX, -1);
    EXPECT_EQ(gMouseShape, CURSOR_ARROW);
}

// A button's tooltip goes when the pointer comes back from the button onto the hex described
// last; with unit tooltips on, the unit's own tooltip comes back in its place.
TEST_F(MapScreenTest, BackFromAButtonOnTheLastHexTheButtonsTooltipGoes) {
    SetString(STR_GUI, 33, "Next unit");
    Put(0, 0, RIFLES, 6, 6);
    // The assertions in here end only the lambda, not the test around it.
    auto overButton = [] {
        gActiveButton = 1;  // the next-unit button
        ShowButtonTooltip();
        ASSERT_TRUE(gPopupTexts[0].active);
        ASSERT_STREQ(gPopupTexts[0].text, "Next unit");
    };
    for (const u8 tooltips : {0, 1}) {
        gUnitTooltips = tooltips;
        HidePopupText();
        // Another hex first, so that (6, 6) counts as newly entered. In the second round the last
        // hex described is still (6, 6) from the first.
        Hover(9, 2);
        Hover(6, 6);
        EXPECT_EQ(gPopupTexts[0].active != 0, tooltips == 1) << +tooltips;
        const std::string unitTip = gPopupTexts[0].text;
        overButton();
        // The hex is the same as the last one described, so a check for a changed hex alone would
        // leave the button's text standing. Coming back from a button has to be noticed as well.
        Hover(6, 6);
        EXPECT_EQ(gHoverButton, -1);
        if (tooltips) {
            EXPECT_TRUE(gPopupTexts[0].active);
            EXPECT_EQ(gPopupTexts[0].text, unitTip);
        } else {
            EXPECT_FALSE(gPopupTexts[0].active);
        }
        // Moving on within the hex leaves what shows as it is.
        Hover(6, 6);
        EXPECT_EQ(gPopupTexts[0].active != 0, tooltips == 1) << +tooltips;
    }
    // An empty hex: nothing comes back.
    gUnitTooltips = 1;
    Hover(9, 2);
    overButton();
    Hover(9, 2);
    EXPECT_FALSE(gPopupTexts[0].active);
}

// ---- A saved game keeps its blown bridges ----

// The demo river scenario loaded (its map image too when the display is up), with an engineer
// of player 0 on the hex its first bridge's first road leads to.
struct RiverBridge {
    std::string game, river;
    i16 map = -1;
    u16 bx = 0, by = 0;
    u8 roads = 0;
    Unit* engineer = nullptr;
};

// Fills the struct step by step and stops at the first failure. Callers wrap it in
// ASSERT_NO_FATAL_FAILURE, as its assertions do not end their test by themselves.
void StartRiverBridge(RiverBridge* r) {
    r->game = TOLVAR2_BUILD_DIR "/game";
    ASSERT_TRUE(SetDataPaths(r->game.c_str()));
    char path[kPathSize];
    MakeGamePath("tolvar2.dat", path);
    ASSERT_TRUE(ArchiveOpen(path, 10));
    ASSERT_TRUE(InitGlobalText());
    MakeGamePath("equip97.eqp", path);
    ASSERT_TRUE(LoadEquipmentFile(path));
    r->river = r->game + "/scenario/river.scn";
    ASSERT_TRUE(LoadScenario(r->river.c_str(), SCENARIO_FRESH_ARMIES, SCENARIO_LOAD_MAP));
    r->map = gGameMap.mapNumber;
    ASSERT_TRUE(MapHasBridges(r->map));
    const BridgeRecord& b = gBridgeTable[r->map][0];
    r->bx = static_cast<u16>(b.hexX);
    r->by = static_cast<u16>(b.hexY);
    r->roads = gGameMap.hexes[r->by][r->bx].roads;
    // Also guards the search below, which looks for the lowest set bit and would find none in 0.
    // With bits 1 and 4 set it stops at direction 1.
    ASSERT_NE(r->roads, 0);
    u8 dir = 0;
    while (!(r->roads & (1u << dir))) ++dir;
    u16 ex = r->bx, ey = r->by;
    ASSERT_TRUE(HexNeighbour(dir, &ex, &ey));
    for (Unit& u : gUnits[0])
        if (u.state == UNIT_ON_MAP && (gEquipmentTable[u.base].flags & EQUIP_ENGINEER)) r->engineer = &u;
    ASSERT_NE(r->engineer, nullptr);
    // The engineer was found by its base equipment, so it is switched to that; otherwise it might
    // still be riding its transport.
    SwitchUnitEquipment(r->engineer, EQUIP_SLOT_BASE, 0);
    r->engineer->x = ex;
    r->engineer->y = ey;
    // A unit that has already attacked may not blow a bridge, so the flag is cleared whatever the
    // scenario says.
    r->engineer->flags &= ~UNIT_ATTACKED;
    RebuildUnitMap();
}

TEST(BridgeSave, ALoadedGameCutsTheRoadsOfItsBlownBridges) {
    ResetGameState();
    platform::PlatformOptions o;
    o.backend = platform::Backend::Headless;
    ASSERT_TRUE(platform::InitPlatform(o));
    TempDir scratch;
    CopyName(gGameDir, (scratch.path() + "/").c_str());
    RiverBridge r;
    ASSERT_NO_FATAL_FAILURE(StartRiverBridge(&r));
    const u16 bx = r.bx, by = r.by;
    // Kept from before the blow, to show later that the scenario loaded again really has its
    // bridge back.
    const u8 roads = r.roads;
    const std::string& river = r.river;
    Unit* engineer = r.engineer;
    ASSERT_TRUE(BlowBridge(engineer, static_cast<i16>(bx), static_cast<i16>(by), 0));
    ASSERT_EQ(gGameMap.hexes[by][bx].roads, 0);
    const GameMap blown = gGameMap;
    const std::string save = scratch.path() + "/bridge.sav";
    ASSERT_TRUE(SaveGameFile(save.c_str(), WITHOUT_TAIL, WITHOUT_TAIL, WITHOUT_TAIL));

    // The scenario again has its bridge; the saved game has not.
    ASSERT_TRUE(LoadScenario(river.c_str(), SCENARIO_FRESH_ARMIES, SCENARIO_LOAD_MAP));
    // The roads are back, so if they are gone after the next load it was the saved game that cut
    // them and not something left in memory.
    ASSERT_EQ(gGameMap.hexes[by][bx].roads, roads);
    ASSERT_TRUE(LoadGameFile(save.c_str(), WITHOUT_TAIL, WITHOUT_TAIL));
    EXPECT_EQ(gBridgeDestroyed[0], 1);
    // Compares the whole map and not just the bridge's hex, so the ends of the roads on the
    // neighbouring hexes count too.
    EXPECT_EQ(std::memcmp(gGameMap.hexes, blown.hexes, sizeof blown.hexes), 0);
    ClearLoadedWorld();
    ArchiveClose();
    platform::ShutdownPlatform();
    ResetGameState();
}

// Blowing a bridge draws the same dice whether or not its explosion is shown (the machines
// and replays of a game must stay in step): with the map image loaded and without a display.
TEST(BridgeDice, TheExplosionDrawsTheSameDiceShownOrNot) {
    // Indexed by shown: element 0 is the run without a display, element 1 the run with one.
    u32 after[2] = {};
    for (const bool shown : {false, true}) {
        ResetGameState();
        platform::PlatformOptions o;
        o.backend = platform::Backend::Headless;
        ASSERT_TRUE(platform::InitPlatform(o));
        gAppActive = 1;
        TempDir scratch;
        CopyName(gGameDir, (scratch.path() + "/").c_str());
        if (shown) {
            const std::string game = TOLVAR2_BUILD_DIR "/game";
            ASSERT_TRUE(SetDataPaths(game.c_str()));
            char path[kPathSize];
            MakeGamePath("tolvar2.dat", path);
            ASSERT_TRUE(ArchiveOpen(path, 10));
            // The display must be up before StartRiverBridge, because the scenario's map image is
            // loaded only then.
            ASSERT_TRUE(SetUpDisplay());
            ASSERT_TRUE(InitPalette());
            ASSERT_TRUE(LoadInterfaceShapes());
        }
        RiverBridge r;
        ASSERT_NO_FATAL_FAILURE(StartRiverBridge(&r));
        // Makes sure that the two runs really differ; without an image in the second one the test
        // would compare the same thing twice.
        ASSERT_EQ(DisplayIsUp() && gMapPixelWidth > 0, shown);
        ResetRandom();
        SeedRandom(4711);
        const u32 before = RandomState();
        // maxX and maxY are the last valid positions, hence the + 1: 9 and 4 would give 10 * 5 =
        // 50 bytes. Without a display the count is 0 and the copy below is empty.
        const size_t imageBytes = shown ? size_t(gMapBitmap.maxX + 1) * (gMapBitmap.maxY + 1) : 0;
        const std::vector<u8> image(gMapBitmap.pixels, gMapBitmap.pixels + imageBytes);
        ASSERT_TRUE(BlowBridge(r.engineer, static_cast<i16>(r.bx), static_cast<i16>(r.by), 0));
        // Shown, the broken bridge is drawn into the map image.
        if (shown) {
            EXPECT_NE(std::vector<u8>(gMapBitmap.pixels, gMapBitmap.pixels + imageBytes), image);
        }
        EXPECT_EQ(gBridgeDestroyed[0], 1);
        EXPECT_EQ(gGameMap.hexes[r.by][r.bx].roads, 0);
        after[shown] = RandomState();
        // Stronger than the comparison at the end: two runs drawing the same number of dice would
        // agree with each other, but not with the state from before.
        EXPECT_EQ(after[shown], before) << "a blown bridge draws no die; shown " << shown;
        if (shown) ReleaseGraphics();
        ClearLoadedWorld();
        ArchiveClose();
        platform::ShutdownPlatform();
        gAppActive = 0;
        ResetGameState();
    }
    EXPECT_EQ(after[0], after[1]);
}

}  // namespace
