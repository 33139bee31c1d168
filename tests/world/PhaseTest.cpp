/*
 * Plays turn changes on a small two-player game and checks the resulting game state together with
 * the messages sent and the log text. The game lives in globals, which the fixture resets and
 * fills before each test; sent messages collect in gSent and log text in gLog. Ending a player's
 * turn yields the next player, or -1 when the round is over and a new turn has to be started by
 * the caller. Later tests apply one machine's messages to a saved copy of the game, to show that
 * both machines arrive at the same state.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MessageTap.h"
#include "WorldFixture.h"
#include "net/Replay.h"
#include "base/Debug.h"
#include "ui/Hotspot.h"
#include "ui/MapObject.h"
#include "world/Equip.h"
#include "world/Map.h"
#include "world/Phase.h"
#include "world/Random.h"
#include "world/Scenario.h"
#include "world/Unit.h"
#include "world/Victory.h"

namespace {

// Text is only appended here, so a test that looks for the absence of a message clears it before
// the step it checks.
std::string gLog;

void CaptureLog(const char* text) { gLog += text; }

constexpr u16 kInfantry = 1;

// Players 0 (axis, human) and 1 (allied, computer) on a clear 10 x 10 map; each has units
// in slots 3, 10 and 42 on the map.
class TurnTest : public ::testing::Test {
protected:
    // The reset comes first because everything after it writes into the same globals. The
    // equipment record and the players are in place before units that refer to them are added.
    void SetUp() override {
        ResetGameState();
        gGameMode = MODE_MAP;
        gNumEquipment = 2;
        EquipmentRecord& e = gEquipmentTable[kInfantry];
        e.eqClass = CLASS_INFANTRY;
        e.maxMove = 3;
        e.maxFuel = 0;
        e.maxAmmo = 6;
        gGameMap.width = 10;
        gGameMap.height = 10;
        ScenarioHeader& h = gScenario.header;
        h.day = 1;
        h.month = 6;
        h.year = 42;
        h.turnsPerDay = 1;
        h.latitude = 1;
        h.turnLimit[0] = 20;
        h.turnLimit[1] = 25;
        h.turnLimit[2] = 30;
        Present(0, SIDE_AXIS, false);
        Present(1, SIDE_ALLIED, true);
        // The slot picks the column: 3 gives 5, 10 gives 2 and 42 gives 4. The player picks the
        // row, so no two of these units share a hex.
        for (u8 p = 0; p < 2; ++p)
            for (i16 slot : {3, 10, 42}) AddUnit(p, slot, static_cast<u16>(2 + slot % 5), p + 2);
        // The records are emptied only after the units are built, so that the set-up cannot add to
        // what a test counts.
        gSent.clear();
        gLog.clear();
        gGameMessageTap = TapMessage;
        SetDebugLogSink(CaptureLog);
    }
    void TearDown() override {
        // The sink is detached before the reset, which keeps text logged by the reset out of gLog.
        SetDebugLogSink(nullptr);
        ResetGameState();
    }
    static void Present(u8 p, u8 side, bool computer) {
        SetPlayer(p, side, 0);
        gPlayers[p].computer = computer ? 1 : 0;
    }
    // The unit stays in the player's slot in gUnits, so a test can change its state or flags
    // through the returned reference.
    static Unit& AddUnit(u8 p, i16 slot, u16 x, u16 y) {
        return *BuildUnit(p, static_cast<u8>(slot), kInfantry, x, y,
                          {.moves = 0, .fullStrength = 0, .fuel = 0, .ammo = 6});
    }
};

// ---- turn order -------------------------------------------------------------------------

TEST_F(TurnTest, PresentPlayersTakeTheirTurnsInOrder) {
    // The sets include gaps and missing low players. For {1, 3} the new turn activates 1, ending
    // that turn returns 3, and ending that one returns -1, which gives the order 1, 3.
    const std::vector<std::vector<int>> sets = {{0, 2}, {1, 3}, {0, 1, 2, 3}, {3}, {1, 2}, {0}};
    for (const auto& present : sets) {
        ClearPlayers();
        for (int p : present) Present(static_cast<u8>(p), static_cast<u8>(p % 2), false);
        gActivePlayer = -1;
        // With this mark set, the first StartNewTurn keeps the turn number at 1. It is used up by
        // that call, so the second one advances to 2.
        gFirstTurn = 1;
        gTurn = 1;
        ASSERT_EQ(StartNewTurn(0, 1), 1);
        std::vector<int> order = {gActivePlayer};
        for (i16 next; (next = EndPlayerTurn(1)) >= 0;) {
            // Stops the loop should the round never report its end; a correct round is shorter
            // than this.
            ASSERT_LT(order.size(), 8u);
            order.push_back(next);
        }
        EXPECT_EQ(order, present);
        // The next round starts again with the lowest present player.
        StartNewTurn(0, 1);
        EXPECT_EQ(gActivePlayer, present.front());
        EXPECT_EQ(gTurn, 2);
        // A mark left over from the old round would make a player count as finished before
        // playing.
        for (int p : present) EXPECT_EQ(gPlayers[p].done, 0) << p;
    }
}

TEST_F(TurnTest, EndingATurnWithNoActivePlayerStartsFromPlayerZero) {
    gActivePlayer = -1;
    // No active player is treated as player 0: that player is marked done and the turn passes to
    // 1.
    EXPECT_EQ(EndPlayerTurn(1), 1);
    EXPECT_EQ(gPlayers[0].done, 1);
}

TEST_F(TurnTest, EveryPlayerGetsIncomeAndArrivalsBeforeAnyonePlays) {
    ClearPlayers();
    Present(1, SIDE_AXIS, false);
    Present(3, SIDE_ALLIED, true);
    // The table starts at zero, so entry 1 holds the income for turn 2, the turn that is about to
    // start.
    gScenario.players[1].prestigePerTurn[1] = 40;
    gScenario.players[3].prestigePerTurn[1] = 25;
    // A reinforcement of the last player due on turn 2.
    Unit& arrival = AddUnit(3, 7, 5, 5);
    // The unit was built on the map, so it is moved back to the reserve with turn 2 as its due
    // turn.
    arrival.state = UNIT_IN_RESERVE;
    arrival.arrival = 2;
    gActivePlayer = 3;
    gTurn = 1;
    StartNewTurn(0, 1);
    EXPECT_EQ(gTurn, 2);
    // Player 1 is active, yet player 3 has already received income and its arrival below. Both
    // happen for the whole round when the turn starts, not when a player's own turn comes up.
    EXPECT_EQ(gActivePlayer, 1);
    EXPECT_EQ(gPrestige[1], 40);
    EXPECT_EQ(gPrestige[3], 25);
    EXPECT_EQ(gUnits[3][7].state, UNIT_ON_MAP);
}

TEST_F(TurnTest, CampaignScenarioWithHumanFirstPlayerGoesToDeploymentFirst) {
    // The first present player decides, read while no player is active yet.
    const struct {
        bool present0, computer0, present1, computer1;
        bool deploys;
    } cases[] = {
        {true, false, true, true, true},   {true, true, true, false, false},
        {false, false, true, false, true}, {false, false, true, true, false},
    };
    // In the third case player 0 is missing, so player 1 is the first present player; being human,
    // that player deploys. In the second, player 0 is present but a computer, so the human in
    // place 1 does not count and turn 1 starts at once.
    for (const auto& c : cases) {
        ClearPlayers();
        if (c.present0) Present(0, SIDE_AXIS, c.computer0);
        if (c.present1) Present(1, SIDE_ALLIED, c.computer1);
        gCampaignGame = 1;
        gCampaignIx = 3;
        gActivePlayer = -1;
        // The values checked afterwards are set back for each case, since StartGame changes them
        // and the cases share one fixture.
        gDeploymentPending = 0;
        gTurn = 0;
        gGameMode = MODE_MAP;
        StartGame(1);
        if (c.deploys) {
            EXPECT_EQ(gDeploymentPending, 1);
            EXPECT_EQ(gGameMode, 24);
            EXPECT_EQ(gTurn, 0);
            // No turn has begun; the roster shows the army of the first player, who deploys.
            EXPECT_EQ(gActivePlayer, c.present0 ? 0 : 1);
        } else {
            EXPECT_EQ(gDeploymentPending, 0);
            EXPECT_EQ(gTurn, 1);
            EXPECT_GE(gActivePlayer, 0);
        }
    }
}

TEST_F(TurnTest, StartingAGameBeginsTurnOneWithTheFirstUnit) {
    gActivePlayer = -1;
    StartGame(1);
    EXPECT_EQ(gTurn, 1);
    EXPECT_EQ(gFirstTurn, 0);
    EXPECT_EQ(gActivePlayer, 0);
    // Of the slots 3, 10 and 42 the lowest is selected.
    EXPECT_EQ(gActiveUnit, 3);
    EXPECT_EQ(gVictoryLevel, VICTORY_UNDECIDED);
    EXPECT_EQ(gScenario.header.day, 1);  // the first turn does not advance the date
    // The unit was built with no moves; starting the turn gives it the equipment's full movement
    // of 3.
    EXPECT_EQ(gUnits[0][3].moves, 3);
    EXPECT_EQ(gUnits[0][3].ammo, 12);  // refilled to twice the equipment's ammunition
    // No end of turn in turn 1; the selection is announced.
    EXPECT_EQ(CountSent(MSG_END_OF_TURN), 0u);
    EXPECT_EQ(CountSent(MSG_SET_ACTIVE_UNIT), 1u);
}

// ---- messages and machines in step ------------------------------------------------------

TEST_F(TurnTest, QuietOrFromMessageTurnChangesSendNothing) {
    gActivePlayer = 0;
    gTurn = 4;
    EXPECT_EQ(EndPlayerTurn(1), 1);
    EXPECT_EQ(EndPlayerTurn(1), -1);
    EXPECT_EQ(StartNewTurn(1, 1), 1);
    // The argument 1 silences the messages only. The state still moves on through player 1 and the
    // end of the round back to player 0, with that player's first unit selected.
    EXPECT_TRUE(gSent.empty());
    EXPECT_EQ(gActivePlayer, 0);
    EXPECT_EQ(gActiveUnit, 3);
}

TEST_F(TurnTest, TurnChangeSendsTheEndOfTurnBeforeTheSelection) {
    gActivePlayer = 0;
    gTurn = 4;
    ASSERT_EQ(EndPlayerTurn(0), 1);
    ASSERT_EQ(gSent.size(), 2u);
    EXPECT_EQ(gSent[0].id, MSG_END_OF_TURN);
    EXPECT_TRUE(gSent[0].body.empty());
    EXPECT_EQ(gSent[1].id, MSG_SET_ACTIVE_UNIT);
    // The body holds the player in one byte, then the unit slot in two bytes with the low one
    // first: 3, 0 is slot 3.
    EXPECT_EQ(gSent[1].body, (std::vector<u8>{1, 3, 0}));

    gSent.clear();
    // Player 1 is the last of the round, so this returns -1 and the caller has to start the new
    // turn itself.
    ASSERT_EQ(EndPlayerTurn(0), -1);
    EXPECT_TRUE(gSent.empty());  // the new turn announces itself
    ASSERT_EQ(StartNewTurn(1, 0), 1);
    ASSERT_EQ(gSent.size(), 2u);
    EXPECT_EQ(gSent[0].id, MSG_END_OF_TURN);
    EXPECT_EQ(gSent[1].id, MSG_SET_ACTIVE_UNIT);
    EXPECT_EQ(gSent[1].body, (std::vector<u8>{0, 3, 0}));
}

// What one machine holds of the game, to run the same turn change twice.
struct World {
    Unit units[kMaxPlayers][kMaxUnits];
    PlayerSlot players[kMaxPlayers];
    ArrivalList arrivals[kMaxPlayers];
    ScenarioState scenario;
    i16 activePlayer, activeUnit, turn, prestige[kMaxPlayers], weatherLeft;
    i32 weather, precipitation;
    u8 firstTurn, victoryLevel, victorySide;

    // Takes the copy that Restore puts back. A global that a turn change reads or writes belongs
    // in both methods, or the second run would start from what the first one left behind.
    void Save() {
        std::memcpy(units, gUnits, sizeof units);
        std::memcpy(players, gPlayers, sizeof players);
        std::memcpy(arrivals, gArrivedReinforcements, sizeof arrivals);
        scenario = gScenario;
        activePlayer = gActivePlayer;
        activeUnit = gActiveUnit;
        turn = gTurn;
        std::memcpy(prestige, gPrestige, sizeof prestige);
        weatherLeft = gWeatherTurnsLeft;
        weather = gWeather;
        precipitation = gPrecipitation;
        firstTurn = gFirstTurn;
        victoryLevel = gVictoryLevel;
        victorySide = gVictorySide;
    }
    // Puts all saved values back, so that the same turn change can run again from the same start.
    // The random generator is not part of the copy and has to be seeded separately.
    void Restore() const {
        std::memcpy(gUnits, units, sizeof units);
        std::memcpy(gPlayers, players, sizeof players);
        std::memcpy(gArrivedReinforcements, arrivals, sizeof arrivals);
        gScenario = scenario;
        gActivePlayer = activePlayer;
        gActiveUnit = activeUnit;
        gTurn = turn;
        std::memcpy(gPrestige, prestige, sizeof prestige);
        gWeatherTurnsLeft = weatherLeft;
        gWeather = weather;
        gPrecipitation = precipitation;
        gFirstTurn = firstTurn;
        gVictoryLevel = victoryLevel;
        gVictorySide = victorySide;
    }
    // The spotted mark of a unit follows the side this machine views, so it may differ.
    bool SameGame(const World& o) const {
        for (int p = 0; p < kMaxPlayers; ++p)
            for (int s = 0; s < kMaxUnits; ++s) {
                // Works on copies, so clearing the spotted mark for the comparison leaves both
                // saved worlds as they were.
                Unit a = units[p][s], b = o.units[p][s];
                a.flags &= ~UNIT_SPOTTED;
                b.flags &= ~UNIT_SPOTTED;
                // Comparing whole units byte by byte covers each field, including ones added to
                // Unit later.
                if (std::memcmp(&a, &b, sizeof(Unit)) != 0) {
                    ADD_FAILURE() << "unit " << p << "/" << s << " differs";
                    return false;
                }
            }
        // Arrival lists, the first-turn mark and the victory result are saved and restored, but
        // they take no part in this comparison.
        return std::memcmp(players, o.players, sizeof players) == 0 &&
               std::memcmp(&scenario, &o.scenario, sizeof scenario) == 0 &&
               activePlayer == o.activePlayer && activeUnit == o.activeUnit && turn == o.turn &&
               std::memcmp(prestige, o.prestige, sizeof prestige) == 0 &&
               weatherLeft == o.weatherLeft && weather == o.weather &&
               precipitation == o.precipitation;
    }
};

// A receiving machine applies what the other sent, as the message handlers will: the end of
// turn from the network, then the selection, both without sending anything back.
void ApplyOnOtherMachine(const std::vector<SentMessage>& messages) {
    for (const SentMessage& m : messages) {
        if (m.id == MSG_END_OF_TURN) {
            // One message covers both kinds of change. The receiver finds out by itself whether
            // the round is over: a negative result means no player is left, and only then does it
            // start the new turn.
            if (EndPlayerTurn(1) < 0) StartNewTurn(1, 1);
        } else if (m.id == MSG_SET_ACTIVE_UNIT) {
            ASSERT_EQ(m.body.size(), 3u);
            // Joins the two bytes again, low byte first: {1, 3, 0} gives player 1 and unit 3.
            const i16 unit = static_cast<i16>(m.body[1] | m.body[2] << 8);
            // The player in the message must already be active here, or the selection is refused.
            // That is why the end of turn has to be applied before it.
            EXPECT_TRUE(SetUnitActive(m.body[0], static_cast<u16>(unit), 1));
        }
    }
}

TEST_F(TurnTest, MachinesStayInStepThroughEndsOfTurn) {
    gMultiplayer = 1;
    Present(1, SIDE_ALLIED, false);  // two humans, one a machine
    // Entry 1 is the income of turn 2, which begins at the second change below.
    gScenario.players[0].prestigePerTurn[1] = 30;
    gScenario.players[1].prestigePerTurn[1] = 20;
    gLocalPlayer = 0;
    SeedRandom(1234);
    gActivePlayer = -1;
    StartGame(1);
    gSent.clear();

    // Each World holds the full unit tables of all players, so the three are kept on the heap
    // instead of the stack.
    auto world = std::make_unique<World>(), sender = std::make_unique<World>(),
         receiver = std::make_unique<World>();
    // Player 0 ends his turn, then player 1 ends the round; each time the other machine
    // applies the messages.
    for (int change = 0; change < 2; ++change) {
        // The common starting point of both runs, taken before the sender changes anything.
        world->Save();
        // The sending machine is the one whose player is ending the turn.
        gLocalPlayer = static_cast<i8>(gActivePlayer);
        SeedRandom(5000 + change);
        if (EndPlayerTurn(0) < 0) StartNewTurn(1, 0);
        // A copy is needed because gSent is emptied before the receiver runs and then shows what
        // the receiver itself sends.
        const std::vector<SentMessage> sent = gSent;
        ASSERT_FALSE(sent.empty());
        sender->Save();

        // From here on the same globals stand for the other machine, rewound to the moment before
        // the change.
        world->Restore();
        // Swaps the local player: 0 becomes 1 and 1 becomes 0.
        gLocalPlayer = static_cast<i8>(1 - gLocalPlayer);
        // The same seed as for the sender, so that random draws during the change come out alike
        // on both machines.
        SeedRandom(5000 + change);
        gSent.clear();
        gLog.clear();
        ApplyOnOtherMachine(sent);
        EXPECT_TRUE(gSent.empty()) << "the receiver sent " << gSent.size() << " messages";
        EXPECT_EQ(gLog.find("SetUnitActive FAILED"), std::string::npos) << gLog;
        receiver->Save();
        EXPECT_TRUE(sender->SameGame(*receiver)) << "change " << change;
        // The first change hands over to player 1. The second ends the round, so player 0 is
        // active again.
        EXPECT_EQ(receiver->activePlayer, change == 0 ? 1 : 0);
        EXPECT_EQ(receiver->activeUnit, 3);
        gSent.clear();
    }
    // The game goes on from the receiver's state. The sender's run was rewound, so the turn
    // advanced once and each income was added once.
    EXPECT_EQ(gTurn, 2);
    EXPECT_EQ(gPrestige[0], 30);
    EXPECT_EQ(gPrestige[1], 20);
}

// The next player ends its turn while this machine still waits on the receipts of its own
// end of turn (the other machine's end of turn is applied inside that wait): the selection
// of the turn we handed on would arrive after the new turn began, so it is not sent.
TEST_F(TurnTest, NoSelectionIsAnnouncedForATurnThatEndedMeanwhile) {
    // A lambda that captures nothing can serve as a plain function pointer, and it can still use a
    // static variable. The variable outlives the test, so it is set back before each run.
    static bool ended;
    ended = false;
    gGameMessageTap = [](u8 id, i32 length, const u8* body) {
        TapMessage(id, length, body);
        if (id == MSG_END_OF_TURN && !ended) {
            // Set before the nested call, so that an end-of-turn message sent from inside it could
            // not start another one.
            ended = true;
            // This runs while the outer EndPlayerTurn is still sending. It ends player 1's turn
            // and with it the round, so turn 5 begins with player 0.
            ApplyGameMessage(MSG_END_OF_TURN, 0, nullptr, 1);
        }
    };
    gActivePlayer = 0;
    gTurn = 4;
    // The outer call still returns 1, the player it handed the turn to, although player 0 is
    // active again by the time it returns.
    ASSERT_EQ(EndPlayerTurn(0), 1);
    EXPECT_EQ(gTurn, 5);
    EXPECT_EQ(gActivePlayer, 0);
    EXPECT_EQ(CountSent(MSG_END_OF_TURN), 1u);
    EXPECT_EQ(CountSent(MSG_SET_ACTIVE_UNIT), 0u);
}

TEST_F(TurnTest, NoUnitToSelectSendsNoSelection) {
    // Zeroing the slots leaves player 1 in the game without a unit, so the turn is still handed
    // over.
    std::memset(gUnits[1], 0, sizeof gUnits[1]);
    gActivePlayer = 0;
    gTurn = 4;
    ASSERT_EQ(EndPlayerTurn(0), 1);
    EXPECT_EQ(gActiveUnit, -1);
    EXPECT_EQ(CountSent(MSG_SET_ACTIVE_UNIT), 0u);
    // An empty selection must not be passed to SetUnitActive at all, since that would log a
    // failure.
    EXPECT_EQ(gLog.find("SetUnitActive FAILED"), std::string::npos) << gLog;
}

// ---- selecting and cycling units --------------------------------------------------------

TEST_F(TurnTest, SelectionOnlyForAUnitOfTheActivePlayer) {
    gActivePlayer = 0;
    gActiveUnit = 3;
    // The first pair names a real unit whose player is not active. {7, 3} names a player who is
    // not in the game, {0, 50} an empty slot, and 0xFFFF is what -1 becomes as a u16.
    const struct {
        u16 player, unit;
    } refused[] = {{1, 10}, {0, 0xFFFF}, {0, 100}, {0, 5000}, {7, 3}, {0, 50}};
    for (const auto& c : refused) {
        gLog.clear();
        EXPECT_FALSE(SetUnitActive(c.player, c.unit, 0));
        EXPECT_NE(gLog.find("SetUnitActive FAILED for unit["), std::string::npos);
        // A refused selection leaves the earlier one in place.
        EXPECT_EQ(gActiveUnit, 3);
    }
    EXPECT_TRUE(gSent.empty());
    gUndoAvailable = 1;
    EXPECT_TRUE(SetUnitActive(0, 42, 0));
    EXPECT_EQ(gActiveUnit, 42);
    // Selecting another unit gives up the undo of the last move.
    EXPECT_EQ(gUndoAvailable, 0);
    ASSERT_EQ(gSent.size(), 1u);
    EXPECT_EQ(gSent[0].body, (std::vector<u8>{0, 42, 0}));
    gLog.clear();
    EXPECT_TRUE(SetUnitActive(0, 10, 1));
    // With 1 as the last argument the selection is made but not sent, so the count stays at one.
    EXPECT_EQ(gSent.size(), 1u);
}

TEST_F(TurnTest, UnitCycleSkipsWhatCannotActAndNeverOffersTheSelection) {
    std::memset(gUnits[0], 0, sizeof gUnits[0]);
    gActivePlayer = 0;
    struct Case {
        std::vector<int> movable;  // slots on the map that may move
        std::vector<int> skipped;  // of those, skipped
        i16 selected;
        i16 next, prev;
    };
    // Both directions wrap around. With 7 selected and 99 skipped, the next unit is found past the
    // end at 2 and the previous one is 5. When slot 0 is both the selection and the only unit,
    // there is nothing to offer and the result is -1.
    const Case cases[] = {
        {{2, 5, 7, 99}, {}, -1, 2, 99},
        {{2, 5, 7, 99}, {}, 2, 5, 99},
        {{2, 5, 7, 99}, {}, 99, 2, 7},
        {{2, 5, 7, 99}, {99}, 7, 2, 5},
        {{2, 5, 7, 99}, {5}, 2, 7, 99},
        {{2, 5, 7, 99}, {2, 5, 7, 99}, -1, -1, -1},
        {{0}, {}, 0, -1, -1},
        {{0, 99}, {}, 0, 99, 99},
        {{0}, {}, -1, 0, 0},
        {{50}, {}, 150, 50, 50},  // a selection outside the slots counts as none
    };
    for (const Case& c : cases) {
        std::memset(gUnits[0], 0, sizeof gUnits[0]);
        for (int s : c.movable) AddUnit(0, static_cast<i16>(s), 4, 4);
        for (int s : c.skipped) gUnits[0][s].flags |= UNIT_SKIP_CYCLE;
        // Units the cycle passes over: one that has moved, one waiting off the map.
        AddUnit(0, 60, 4, 4).flags = UNIT_CAN_ATTACK;
        // Slots 60 and 61 lie between 7 and 99, so a cycle that failed to pass over them would
        // return one of them instead of the expected slot.
        AddUnit(0, 61, 4, 4).state = UNIT_IN_RESERVE;
        gActiveUnit = c.selected;
        EXPECT_EQ(NextUnit(), c.next) << "selected " << c.selected;
        EXPECT_EQ(PrevUnit(), c.prev) << "selected " << c.selected;
        // The answer follows NextUnit: if the selected unit is the only one that can move, this is
        // false.
        EXPECT_EQ(HasUnitsToMove(), c.next >= 0) << "selected " << c.selected;
    }
    gActivePlayer = -1;
    EXPECT_EQ(NextUnit(), -1);
    EXPECT_EQ(PrevUnit(), -1);
    EXPECT_FALSE(HasUnitsToMove());
}

// ---- prestige, view side, local turn, e-mail --------------------------------------------

TEST_F(TurnTest, TurnPrestigeByHandicap) {
    // The handicap is a percentage and fractions are dropped towards zero: 33 at 150 is 49.5 and
    // adds 49, while -7 at 150 is -10.5 and adds -10. The total is held within an i16, so 32700
    // plus 100 ends at 32767. Turns 0, 31 and -1 have no income.
    const struct {
        i16 perTurn;
        i32 handicap;
        i16 turn;
        i16 before, after;
    } cases[] = {
        {33, 150, 1, 0, 49},        {33, 100, 5, 10, 43},         {33, 50, 30, 0, 16},
        {-7, 150, 2, 0, -10},       {33, 150, 0, 5, 5},           {33, 150, 31, 5, 5},
        {33, 150, -1, 5, 5},        {100, 100, 1, 32700, 32767},  {-100, 100, 1, -32700, -32768},
        {32767, 300, 1, 0, 32767},  {0, 150, 1, 7, 7},            {20, 0, 1, 7, 7},
    };
    for (const auto& c : cases) {
        // Clears the entry of the previous case, which might otherwise pay out on this case's
        // turn.
        std::memset(gScenario.players[2].prestigePerTurn, 0, sizeof gScenario.players[2].prestigePerTurn);
        if (c.turn >= 1 && c.turn <= kPrestigeTurns)
            gScenario.players[2].prestigePerTurn[c.turn - 1] = c.perTurn;
        gHandicap[2] = c.handicap;
        gPrestige[2] = c.before;
        gTurn = c.turn;
        AddTurnPrestige(2);
        EXPECT_EQ(gPrestige[2], c.after) << c.perTurn << " x " << c.handicap << " on turn " << c.turn;
    }
    gPrestige[0] = 9;
    AddTurnPrestige(4);
    AddTurnPrestige(255);
    // A player index outside the table must not end up changing the first player's prestige.
    EXPECT_EQ(gPrestige[0], 9);
}

TEST_F(TurnTest, ViewSideOfThePlayerAboutToPlay) {
    ClearPlayers();
    Present(0, SIDE_AXIS, true);
    Present(1, SIDE_ALLIED, false);
    Present(2, SIDE_AXIS, true);
    SetViewSide(1);
    EXPECT_EQ(gViewSide, SIDE_ALLIED);
    // Player 0 is a computer, and so is the other axis player, 2. The first human is player 1, so
    // the view stays allied.
    SetViewSide(0);  // no human on its side: the first human's
    EXPECT_EQ(gViewSide, SIDE_ALLIED);
    Present(3, SIDE_AXIS, false);
    // Player 2 is still a computer, but player 3 is now a human on the same side, so the axis view
    // is used.
    SetViewSide(2);
    EXPECT_EQ(gViewSide, SIDE_AXIS);
    EXPECT_EQ(gFogOfWar, 1);

    // With no human left there is no side to view from, and the fog is switched off.
    gPlayers[1].computer = gPlayers[3].computer = 1;
    SetViewSide(1);
    EXPECT_EQ(gViewSide, SIDE_NONE);
    EXPECT_EQ(gFogOfWar, 0);

    gFogOfWar = 1;
    gMultiplayer = 1;
    gLocalPlayer = 2;
    // In a multiplayer game the local player decides, not the argument: local player 2 is axis
    // although player 1 is allied.
    SetViewSide(1);
    EXPECT_EQ(gViewSide, SIDE_AXIS);
    gLocalPlayer = -1;
    SetViewSide(1);  // no local player: unchanged
    EXPECT_EQ(gViewSide, SIDE_AXIS);
    SetViewSide(-1);
    // Outside multiplayer too, an index without a player leaves the view as it was.
    gMultiplayer = 0;
    SetViewSide(-1);
    SetViewSide(9);
    EXPECT_EQ(gViewSide, SIDE_AXIS);
}

TEST_F(TurnTest, LocalPlayersTurn) {
    const struct {
        i16 active;
        i8 local;
        i32 mode;
        bool local_turn;
    } cases[] = {
        {0, -1, MODE_MAP, true},
        {0, 0, MODE_MAP, true},
        {0, 1, MODE_MAP, false},
        {1, -1, MODE_MAP, false},
        {1, 1, MODE_MAP, false},
        {1, 1, MODE_SCENARIO_SETTINGS, true},
        {1, -1, MODE_SCENARIO_EDITOR_DEPLOY, true},
        {1, 0, MODE_SCENARIO_EDITOR_DEPLOY, false},
        {-1, -1, MODE_MAP, false},
        {-1, -1, MODE_SCENARIO_SETTINGS, true},
        // The map picker belongs to the editors, though its number comes before theirs.
        {1, -1, MODE_MAP_FILE_SELECT, true},
        {-1, -1, MODE_MAP_FILE_SELECT, true},
        {1, -1, MODE_CAMPAIGN_SELECT, false},
    };
    // On the map the active player must be human, and the local player must be either -1 or that
    // same player; {1, 1} fails because player 1 is a computer. In the editor modes a computer or
    // no active player is accepted, but a different local player is still refused.
    for (const auto& c : cases) {
        gActivePlayer = c.active;
        gLocalPlayer = c.local;
        gGameMode = c.mode;
        // The local player is an i8, which a stream would print as a character, so the message
        // converts it to int.
        EXPECT_EQ(IsLocalPlayersTurn(), c.local_turn)
            << "active " << c.active << " local " << int(c.local) << " mode " << c.mode;
    }
}

TEST_F(TurnTest, NextEmailPlayerFollowsTheLastOneWhoFinished) {
    ClearPlayers();
    for (u8 p : {0, 1, 3}) Present(p, static_cast<u8>(p % 2), false);
    const struct {
        std::vector<int> done;
        i16 next;
    } cases[] = {{{0}, 1}, {{0, 1}, 3}, {{1}, 3}, {{3}, 0}, {{1, 3}, 0}, {{0, 1, 3}, 0}};
    // The search starts after the highest player marked done, passes over the missing player 2 and
    // wraps around. With only 1 done the result is 3, although 0 has not finished either; with 3
    // done it is 0.
    for (const auto& c : cases) {
        for (auto& p : gPlayers) p.done = 0;
        for (int p : c.done) gPlayers[p].done = 1;
        gActivePlayer = 1;
        EXPECT_EQ(NextEmailPlayer(), c.next);
    }
    for (auto& p : gPlayers) p.done = 0;
    gActivePlayer = -1;
    // With nobody done and no active player, player 0 is made active and taken as the one who just
    // played, so 1 comes next.
    EXPECT_EQ(NextEmailPlayer(), 1);
    EXPECT_EQ(gActivePlayer, 0);
    EXPECT_NE(gLog.find("EMAIL = gActivePlayer = 0 \n"), std::string::npos);
}

}  // namespace
