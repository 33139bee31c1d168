/*
 * Records small games into a replay file, plays them back and compares the whole game state, byte
 * for byte, with what was recorded. A replay is a run of records, each a 13-byte message header
 * and a body, and the start and end-of-turn records are followed by a snapshot of the game. A test
 * normally calls NewReplay, changes the game, flushes the buffer, opens the replay, plays records
 * until one is refused and closes it, which brings the running game back. Game and replay live in
 * globals, so the fixture resets them around each test and keeps its files in a temporary folder.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "WorldFixture.h"
#include "net/Message.h"
#include "net/Replay.h"
#include "ui/MapObject.h"
#include "world/DataFiles.h"
#include "world/Equip.h"
#include "world/Gamefile.h"
#include "world/Loadmap.h"
#include "world/Scenario.h"
#include "world/Strings.h"
#include "world/Phase.h"
#include "world/Place.h"
#include "world/Prices.h"
#include "world/Random.h"
#include "world/Upkeep.h"
#include "world/Unit.h"
#include "world/Victory.h"

namespace {

// The values are also the indexes into gEquipmentTable. Index 0 stays an entry of class
// CLASS_NONE.
enum : u16 { EQ_RIFLES = 1, EQ_TANK = 2, EQ_COUNT = 3 };

// The raw memory of a value, for comparing and for building expected file contents. Padding is
// included, so it suits plain types whose bytes are all set.
template <class T>
std::string Bytes(const T& v) {
    return std::string(reinterpret_cast<const char*>(&v), sizeof v);
}

// Copies the value out, because an offset in a file need not be aligned for the type. The offset
// plus the size of T must lie within the string.
template <class T>
T GetAt(const std::string& file, size_t offset) {
    T v{};
    std::memcpy(&v, file.data() + offset, sizeof v);
    return v;
}

// Only the id and the length are filled in. Records compare equal to this, so their checksum,
// serial and sender are zero in the file.
std::string Header(i16 id, i16 length) {
    MessageHeader h{};
    h.id = id;
    h.length = length;
    return Bytes(h);
}

// What a replay must reproduce: the units in use (but for their map objects, which are the
// machine's own, and the spotting marks, which every snapshot works out afresh), the hexes,
// prestige, the turn and the active player.
std::string GameState() {
    // Units and hexes are taken by value in the loops, so the masking below changes the copies and
    // leaves the game alone.
    std::string s;
    for (const auto& row : gUnits)
        for (Unit u : row) {
            // A free slot may still hold bytes of a unit that is gone; they are no part of the
            // game and would show up as false differences.
            if (u.state == UNIT_FREE) std::memset(&u, 0, sizeof u);
            u.object = 0;
            u.flags &= ~UNIT_SPOTTED;
            s += Bytes(u);
        }
    for (const auto& row : gScenario.hexes)
        for (ScenarioHex hex : row) {
            // The shift binds tighter than the or, so this clears two neighbouring bits,
            // SHEX_SPOTTED and the one above it.
            hex.bits &= ~(SHEX_SPOTTED | SHEX_SPOTTED << 1);
            s += Bytes(hex);
        }
    return s + Bytes(gPrestige) + Bytes(gTurn) + Bytes(gActivePlayer);
}

// Gives "same" or a place, so that a failed comparison prints an offset instead of two whole
// games. "abc" and "abd" give sizes 3 and 3, first difference at 2. When one string is the
// beginning of the other, the place is the length of the shorter.
std::string FirstDifference(const std::string& a, const std::string& b) {
    if (a == b) return "same";
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
           ", first difference at " + std::to_string(i);
}

class ReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGameState();
        ASSERT_TRUE(SetDataPaths(dir.path().c_str()));
        // One class per equipment id, in the order of the enum above.
        const u8 classes[EQ_COUNT] = {CLASS_NONE, CLASS_INFANTRY, CLASS_TANK};
        for (u16 id = 0; id < EQ_COUNT; ++id) {
            gEquipmentTable[id].eqClass = classes[id];
            gEquipmentTable[id].name = id;
            gEquipmentTable[id].flags = EQUIP_IN_USE;
            AddEquipCountry(gEquipmentTable[id], COUNTRY_GERMANY);
        }
        gNumEquipment = EQ_COUNT;
        GameMap m;
        // Zeroes the whole struct, padding included, so the file written from it has known bytes:
        // an empty map of 20 by 15.
        std::memset(&m, 0, sizeof m);
        m.mapNumber = -1;
        m.width = 20;
        m.height = 15;
        // Has to be on disk before BuildGame, which loads it by name.
        WriteBytes(dir.file("scenario/test.map"), Bytes(m));
        BuildGame();
    }
    void TearDown() override { ResetGameState(); }
    // Forgets the game built or loaded, keeping the equipment.
    static void ClearWorld() {
        ClearLoadedWorld();
        ResetGameGlobals();
    }
    // The slot must be free: AllocUnitSlotAt is expected to hand back the very number asked for.
    // The units end at strength 6, which leaves room for the replacements that the tests play.
    static void AddUnit(u8 player, i16 slot, u16 base, u16 x, u16 y) {
        ASSERT_EQ(AllocUnitSlotAt(player, slot), slot);
        ASSERT_NE(BuildUnit(player, static_cast<u8>(slot), base, x, y,
                            {.flags = 0, .moves = 0, .strength = 6, .fuel = 0, .ammo = 0, .loaded = true}),
                  nullptr);
        gUnits[player][slot].strength = 6;  // below the full strength the loading gave back
    }
    // Can be called again in the middle of a test to put a different running game in place. The
    // world is cleared first because AddUnit needs its slots free. Tests rely on the numbers set
    // here, such as the 300 prestige of player 0.
    static void BuildGame() {
        ClearWorld();
        SetDefaultScenario();
        CopyName(gScenario.mapName, "test.map");
        SetPlayer(0, SIDE_ALLIED, 0);
        SetPlayer(1, SIDE_AXIS, 1);
        gPlayers[1].computer = 1;
        ASSERT_TRUE(LoadMapFile("test.map", 1));
        gTurn = 1;
        gActivePlayer = 0;
        gPrestige[0] = 300;
        gPrestige[1] = 200;
        AddUnit(0, 0, EQ_RIFLES, 2, 2);
        AddUnit(0, 4, EQ_TANK, 3, 2);
        AddUnit(1, 0, EQ_TANK, 8, 8);
    }
    // Plays a message into the running game and records it, as its send function would.
    template <class T>
    void Do(u8 id, const T& body) {
        // Calls the apply function from the table and not ApplyGameMessage, which makes a record
        // of its own and would put the message into the replay twice.
        const auto* bytes = reinterpret_cast<const u8*>(&body);
        RecordReplayMessage(id, sizeof body, bytes);
        ASSERT_TRUE(gApplyMessage[id](sizeof body, bytes, 0)) << GetMessageName(id);
    }
    static MsgReplacements Replace(u8 player, u16 unit, u8 strength, u16 cost) {
        MsgReplacements m{};
        m.player = player;
        m.unit = unit;
        m.strength = strength;
        m.cost = cost;
        return m;
    }
    // A short game: a seed and replacements, an end of turn, replacements and a unit lost.
    // Returns the game state after the end of turn and at the end.
    void RecordShortGame(std::string* afterTurn, std::string* atEnd) {
        NewReplay();
        ASSERT_EQ(gReplayRecording, 1);
        Do(MSG_SET_SEED, MsgSetSeed{1234});
        Do(MSG_REPLACEMENTS, Replace(0, 0, 2, 30));
        // Set directly, with no message for it. A playback can learn of turn 2 only from the
        // snapshot that goes with the end of turn.
        gTurn = 2;
        ASSERT_TRUE(RecordReplayEndOfTurn());
        *afterTurn = GameState();
        Do(MSG_REPLACEMENTS, Replace(0, 4, 1, 12));
        Do(MSG_DESTROY_UNIT, MsgDestroyUnit{1, 0, 0});
        *atEnd = GameState();
        // The last two records may still be in the buffer; without the flush the file would end at
        // the end of turn.
        ASSERT_TRUE(FlushReplayBuffer());
    }
    std::string GamePath(const char* name) { return dir.file(name); }
    TempDir dir;
};

TEST_F(ReplayTest, RecordingWritesStartRecordsAndEndsOfTurn) {
    const std::string snapshotPath = GamePath("snap.sav");
    // The same game saved without a replay (last argument 0) tells how long a snapshot is, so the
    // offsets below need no fixed size.
    ASSERT_TRUE(SaveGameFile(snapshotPath.c_str(), 0, 0, 0));
    const size_t snapshot = ReadBytes(snapshotPath).size();

    NewReplay();
    EXPECT_STREQ(gReplayFileName, GamePath("tolvar2.rpy").c_str());
    std::string file = ReadBytes(GamePath("tolvar2.rpy"));
    // The start header says length 0 although a whole snapshot follows. The length covers the
    // message body alone.
    ASSERT_EQ(file.size(), 13 + snapshot);
    EXPECT_EQ(file.substr(0, 13), Header(MSG_START, 0));

    const MsgSetSeed seed{77};
    RecordReplayMessage(MSG_SET_SEED, sizeof seed, reinterpret_cast<const u8*>(&seed));
    // Messages that are no records of their own are left out.
    RecordReplayMessage(MSG_CHAT, 0, nullptr);
    EXPECT_EQ(ReadBytes(GamePath("tolvar2.rpy")).size(), file.size()) << "kept in the buffer";
    // Ending the turn writes out the buffered seed together with the end-of-turn record and its
    // snapshot.
    MessageEndTurn();
    file = ReadBytes(GamePath("tolvar2.rpy"));
    // Two headers with snapshots, for the start and the end of turn, and between them the seed
    // record of 13 + 4 = 17 bytes.
    ASSERT_EQ(file.size(), 2 * (13 + snapshot) + 13 + 4);
    EXPECT_EQ(file.substr(13 + snapshot, 17), Header(MSG_SET_SEED, 4) + Bytes(seed));
    EXPECT_EQ(file.substr(13 + snapshot + 17, 13), Header(MSG_END_OF_TURN, 0));

    // E-mail games start a replay at each change of player instead.
    gEmailGame = 1;
    EXPECT_FALSE(RecordReplayEndOfTurn());
    EXPECT_EQ(ReadBytes(GamePath("tolvar2.rpy")).size(), file.size());
}

TEST_F(ReplayTest, TheBufferFlushesBeforeItWouldReachItsSize) {
    NewReplay();
    const size_t start = ReadBytes(GamePath("tolvar2.rpy")).size();
    std::vector<u8> body(968, 0x5A);
    // Recording does not compare the length with the id, so a seed message may be made 968 bytes
    // long: 13 + 968 = 981 bytes in the buffer.
    RecordReplayMessage(MSG_SET_SEED, 968, body.data());
    EXPECT_EQ(gReplayBufferIx, 981);
    // 981 + 13 + 6 makes exactly 1000: the buffer goes out first.
    RecordReplayMessage(MSG_CHANGE_MOUNT, 6, body.data());
    EXPECT_EQ(ReadBytes(GamePath("tolvar2.rpy")).size(), start + 981);
    // 13 + 6, the second record alone in the emptied buffer.
    EXPECT_EQ(gReplayBufferIx, 19);
    // Nothing longer than one buffer's record is taken.
    std::vector<u8> huge(988, 1);
    // 13 + 988 = 1001 bytes would not fit even an empty buffer, so it is left out and what is
    // waiting stays as it was.
    RecordReplayMessage(MSG_SET_SEED, 988, huge.data());
    EXPECT_EQ(gReplayBufferIx, 19);
}

TEST_F(ReplayTest, PlaybackReachesTheRecordedGameAndRestoresTheRunningOne) {
    std::string afterTurn, atEnd;
    RecordShortGame(&afterTurn, &atEnd);
    const std::string recorded = ReadBytes(GamePath("tolvar2.rpy"));
    // The game goes on after the recording.
    gPrestige[0] = 999;
    gViewSide = SIDE_AXIS;
    const std::string running = GameState();

    ASSERT_TRUE(ReplayOpen(GamePath("tolvar2.rpy").c_str()));
    int records = 0;
    while (PlayReplayRecord(0, 0)) ++records;
    EXPECT_EQ(records, 6) << "start, seed, replacements, end of turn, replacements, loss";
    EXPECT_EQ(FirstDifference(GameState(), atEnd), "same");
    // The state must be compared with atEnd before this, since closing puts the running game back.
    ReplayClose();
    EXPECT_EQ(FirstDifference(GameState(), running), "same");

    // The whole playback, as the main screen runs it.
    PlayReplay(GamePath("tolvar2.rpy").c_str(), 0, 0);
    EXPECT_EQ(FirstDifference(GameState(), running), "same");
    EXPECT_EQ(gViewSide, SIDE_AXIS);
    EXPECT_EQ(gInReplay, 0);
    EXPECT_STREQ(gReplayFileName, GamePath("tolvar2.rpy").c_str());
    // Playing applies the same messages that a live game records, so the file being read would
    // grow if recording went on meanwhile.
    EXPECT_EQ(ReadBytes(GamePath("tolvar2.rpy")), recorded) << "nothing recorded while playing";
    EXPECT_EQ(gReplayBufferIx, 0);
}

TEST_F(ReplayTest, AnUpgradeAndADisbandPlayBackToTheSameGame) {
    gEquipmentTable[EQ_RIFLES].cost = 5;
    gEquipmentTable[EQ_TANK].cost = 10;
    NewReplay();
    // The riflemen become tanks (12 x (10 - 5 / 2) prestige); the tank is disbanded for its
    // value, as the purchase screen does both.
    ASSERT_TRUE(UpgradeUnitEquipment(&gUnits[0][0], EQ_TANK, 0, 0));
    // 5 / 2 is 2 in whole numbers, so the price is 12 x 8 = 96 and 204 remains.
    ASSERT_EQ(gPrestige[0], 300 - 96);
    // The sale is recorded here. The prestige and the loss of the unit below are done by hand and
    // add no record, so playing the sale has to bring about both: 204 + 120 = 324 prestige and an
    // empty slot 4.
    MessageSellUnit(0, 4, 120);
    gPrestige[0] = static_cast<i16>(gPrestige[0] + 120);
    DestroyUnit(&gUnits[0][4], 0);
    const std::string atEnd = GameState();
    ASSERT_TRUE(FlushReplayBuffer());

    ASSERT_TRUE(ReplayOpen(GamePath("tolvar2.rpy").c_str()));
    int records = 0;
    while (PlayReplayRecord(0, 0)) ++records;
    EXPECT_EQ(records, 3) << "start, the upgrade's mount change, the sale";
    EXPECT_EQ(FirstDifference(GameState(), atEnd), "same");
    ReplayClose();
}

TEST_F(ReplayTest, APlaybackWithoutARunningGameRestoresNothing) {
    std::string afterTurn, atEnd;
    RecordShortGame(&afterTurn, &atEnd);
    ClearWorld();  // no game runs: the replay is watched from the start screen
    // In place before the replay is opened, to catch whatever opening and closing log.
    LogCapture log;
    ASSERT_TRUE(ReplayOpen(GamePath("tolvar2.rpy").c_str()));
    while (PlayReplayRecord(0, 0)) {
    }
    ReplayClose();
    // With no game set aside at the start, closing has nothing to put back and must not report
    // that as a failure.
    EXPECT_EQ(FirstDifference(GameState(), atEnd), "same") << "the replay's game stays";
    EXPECT_FALSE(log.has("could not be restored")) << log.text();
    EXPECT_FALSE(std::filesystem::exists(GamePath("kq2.tmp")));
}

TEST_F(ReplayTest, AGameEndedByTheTurnLimitEndsWithTheSameResultWhenPlayedBack) {
    // By reference, so the limits themselves become 1 and the first turn is also the last.
    for (u8& limit : gScenario.header.turnLimit) limit = 1;
    gPlayers[0].computer = 1;
    NewReplay();
    // The first call passes play to the second player; the second finds nobody left in this turn
    // and returns -1. Only then is the next turn started, and that is where the limit is noticed.
    ASSERT_NE(EndPlayerTurn(0), -1);
    ASSERT_EQ(EndPlayerTurn(0), -1);
    EXPECT_EQ(StartNewTurn(1, 0), 0) << "past the last turn";
    ASSERT_NE(gVictoryLevel, VICTORY_UNDECIDED);
    // Copied now because the game built below replaces the one that produced them.
    const u8 side = gVictorySide, level = gVictoryLevel;
    ASSERT_TRUE(FlushReplayBuffer());

    BuildGame();
    ASSERT_TRUE(ReplayOpen(GamePath("tolvar2.rpy").c_str()));
    while (PlayReplayRecord(0, 0)) {
    }
    // Read while the replay is still open; closing brings back the running game, which has no
    // result yet.
    EXPECT_EQ(gVictorySide, side);
    EXPECT_EQ(gVictoryLevel, level);
    ReplayClose();
}

// A network machine records what the others sent as it applies it, and the end of another
// machine's turn with its snapshot; played back, the replay re-seeds its dice as the
// network game did (every sound re-seeds there), and a single-player game's does not.
TEST_F(ReplayTest, ANetworkMachinesReplayHoldsWhatArrivedAndItsDiceRule) {
    gMultiplayer = 1;
    // This machine plays player 1, so what player 0 does reaches it as messages.
    gLocalPlayer = 1;
    const std::string snapshotPath = GamePath("snap.sav");
    // Taken after the network settings are made, just before the replay starts, so it measures the
    // same game as the start record's snapshot.
    ASSERT_TRUE(SaveGameFile(snapshotPath.c_str(), 0, 0, 0));
    const size_t snapshot = ReadBytes(snapshotPath).size();
    NewReplay();
    const MsgReplacements arrived = Replace(0, 0, 2, 30);
    const auto* body = reinterpret_cast<const u8*>(&arrived);
    ASSERT_TRUE(ApplyGameMessage(MSG_REPLACEMENTS, sizeof arrived, body, 1));
    // One byte too few for the id. Had it been recorded, the end-of-turn header would not be found
    // at the offset checked below.
    EXPECT_FALSE(ApplyGameMessage(MSG_REPLACEMENTS, sizeof arrived - 1, body, 1)) << "refused, not recorded";
    PlayEndTurn(1, 1);
    ASSERT_EQ(gActivePlayer, 1);
    const std::string afterTurn = GameState();
    ASSERT_TRUE(FlushReplayBuffer());
    const std::string file = ReadBytes(GamePath("tolvar2.rpy"));
    EXPECT_EQ(file.substr(13 + snapshot, 13 + sizeof arrived),
              Header(MSG_REPLACEMENTS, sizeof arrived) + Bytes(arrived));
    // Two headers, the start snapshot and the 6-byte body lie before it.
    EXPECT_EQ(file.substr(2 * 13 + snapshot + sizeof arrived, 13), Header(MSG_END_OF_TURN, 0));

    struct Case {
        u8 multiplayer;
        bool reseeds;
    };
    for (const Case c : {Case{1, true}, Case{0, false}}) {
        SCOPED_TRACE(c.multiplayer ? "network game" : "single-player game");
        BuildGame();
        gMultiplayer = c.multiplayer;
        gLocalPlayer = 1;
        NewReplay();
        ASSERT_TRUE(ApplyGameMessage(MSG_REPLACEMENTS, sizeof arrived, body, 1));
        PlayEndTurn(1, 1);
        ASSERT_TRUE(FlushReplayBuffer());
        // Changed after recording, so the dice rule must come from the replay and not from the
        // machine that watches it.
        gMultiplayer = 0;  // watched outside any network game
        BuildGame();
        ASSERT_TRUE(ReplayOpen(GamePath("tolvar2.rpy").c_str()));
        while (PlayReplayRecord(0, 0)) {
        }
        EXPECT_EQ(FirstDifference(GameState(), afterTurn), "same");
        EXPECT_EQ(gNetworkDice, c.reseeds ? 1 : 0);
        // Seeds, notes the state, lets a roll move it on and seeds again with the same value.
        // Under the network rule the state returns to the noted one; under the single-player rule
        // a seed equal to the last is passed over and the state stays where the roll left it.
        SeedRandom(gLastSeed);
        const u32 first = RandomState();
        RollDice(1, 20);
        SeedRandom(gLastSeed);
        EXPECT_EQ(RandomState() == first, c.reseeds) << "a re-seed at the last seed restarts the dice";
        ReplayClose();
        EXPECT_EQ(gNetworkDice, 0) << "the running game's rule is back";
    }
}

TEST_F(ReplayTest, PlaybackStopsAfterTheFirstEndOfTurnWhenAsked) {
    std::string afterTurn, atEnd;
    RecordShortGame(&afterTurn, &atEnd);
    ASSERT_TRUE(ReplayOpen(GamePath("tolvar2.rpy").c_str()));
    int records = 0;
    while (PlayReplayRecord(1, 0)) ++records;
    // Four records are played but three are counted: start, seed and replacements return true,
    // while the end of turn is carried out and then returns false.
    EXPECT_EQ(records, 3) << "the end of turn is played and ends it";
    EXPECT_EQ(FirstDifference(GameState(), afterTurn), "same");
    ReplayClose();
}

TEST_F(ReplayTest, SeekingJumpsToTheStateAfterAnEndOfTurn) {
    std::string afterTurn, atEnd;
    RecordShortGame(&afterTurn, &atEnd);
    const std::string running = GameState();
    EXPECT_FALSE(ReplaySeekTurn(1)) << "no replay open";

    ASSERT_TRUE(ReplayOpen(GamePath("tolvar2.rpy").c_str()));
    // Loads the snapshot stored with the first end of turn instead of playing up to it, and leaves
    // the reading place just behind, so playback goes on with the second replacements.
    ASSERT_TRUE(ReplaySeekTurn(1));
    EXPECT_EQ(gReplayTurn, 1);
    EXPECT_EQ(FirstDifference(GameState(), afterTurn), "same");
    // Playing on from there reaches the end of the game.
    while (PlayReplayRecord(0, 0)) {
    }
    EXPECT_EQ(FirstDifference(GameState(), atEnd), "same");

    // Back to the start: the START record comes again.
    ReplayPrevTurn();
    EXPECT_EQ(gReplayTurn, 0);
    ReplayNextTurn();
    EXPECT_EQ(gReplayTurn, 1);
    // Turn 0 lies before the start record, so the next record played is the start itself and the
    // record count begins again at 1.
    ASSERT_TRUE(ReplaySeekTurn(0));
    EXPECT_TRUE(PlayReplayRecord(0, 0));
    EXPECT_EQ(gReplayRecordCount, 1);

    // Past the last end of turn: refused, and the playback ends at its next record.
    EXPECT_FALSE(ReplaySeekTurn(2));
    EXPECT_EQ(gReplayTurn, 0);
    EXPECT_FALSE(PlayReplayRecord(0, 0));
    ReplayClose();
    EXPECT_EQ(FirstDifference(GameState(), running), "same");
}

TEST_F(ReplayTest, BrokenReplaysEndThePlaybackCleanly) {
    ASSERT_TRUE(SaveGameFile(GamePath("snap.sav").c_str(), 0, 0, 0));
    const size_t snapshot = ReadBytes(GamePath("snap.sav")).size();
    std::string afterTurn, atEnd;
    RecordShortGame(&afterTurn, &atEnd);
    const std::string good = ReadBytes(GamePath("tolvar2.rpy"));
    // Offsets into the intact file, each the one before plus a header and a body: 4 bytes for the
    // seed, 6 for the replacements.
    const size_t seed = 13 + snapshot;                 // the first record after START
    const size_t replace = seed + 13 + 4;
    const size_t endOfTurn = replace + 13 + 6;

    using Patch = std::function<void(std::string&)>;
    struct Case {
        const char* what;
        // 2 stands for the start and the seed, 3 for those and the replacements. The damaged
        // record is not counted.
        int played;  // records played before the end
        // Works on a copy of the intact file. The lambdas take the offsets by value.
        Patch patch;
    } cases[] = {
        {"an empty file", 0, [](std::string& f) { f.clear(); }},
        {"a file cut in its first snapshot", 0, [](std::string& f) { f.resize(5000); }},
        {"a record cut in its body", 2, [=](std::string& f) { f.resize(replace + 13 + 3); }},
        {"a record cut in its header", 2, [=](std::string& f) { f.resize(replace + 5); }},
        {"a snapshot cut short", 3, [=](std::string& f) { f.resize(endOfTurn + 13 + 100); }},
        {"a length that does not fit the id", 2,
         [=](std::string& f) { f.replace(replace, 13, Header(MSG_REPLACEMENTS, 5)); }},
        {"a negative length", 2,
         [=](std::string& f) { f.replace(replace, 13, Header(MSG_REPLACEMENTS, -6)); }},
        {"an id a replay never holds", 2,
         [=](std::string& f) { f.replace(replace, 13, Header(MSG_CHAT, 6)); }},
        {"an id beyond the set", 2,
         [=](std::string& f) { f.replace(replace, 13, Header(40, 6)); }},
        {"a replay that does not start with a game", 0,
         [=](std::string& f) { f = f.substr(seed); }},
        {"a body the apply function refuses", 2,
         [=](std::string& f) { f[replace + 13] = 9; }},  // player 9
    };
    // Whatever the damage, both ways of playing must end with this state again, even after records
    // that did change the game.
    const std::string running = GameState();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bad = good;
        c.patch(bad);
        WriteBytes(GamePath("bad.rpy"), bad);
        // Opening succeeds for every one of these, the empty file included; the damage comes to
        // light when records are played.
        ASSERT_TRUE(ReplayOpen(GamePath("bad.rpy").c_str()));
        // The loop below also stops at 20, so a reader that stuck on a bad record would fail the
        // count instead of hanging the test.
        int records = 0;
        while (PlayReplayRecord(0, 0) && records < 20) ++records;
        EXPECT_EQ(records, c.played);
        ReplayClose();
        EXPECT_EQ(FirstDifference(GameState(), running), "same");
        PlayReplay(GamePath("bad.rpy").c_str(), 0, 0);
        EXPECT_EQ(FirstDifference(GameState(), running), "same");
    }
}

TEST_F(ReplayTest, SavedGamesCarryTheReplay) {
    std::string afterTurn, atEnd;
    RecordShortGame(&afterTurn, &atEnd);
    const std::string replay = ReadBytes(GamePath("tolvar2.rpy"));
    const std::string save = GamePath("save/a.sav");
    std::filesystem::create_directories(GamePath("save"));
    // The last argument, 1, makes the save carry the replay.
    ASSERT_TRUE(SaveGameFile(save.c_str(), 0, 0, 1));
    const std::string file = ReadBytes(save);
    // Checked first because the offsets below are unsigned subtractions, which would wrap round on
    // a file that is too short.
    ASSERT_GT(file.size(), replay.size() + 4);
    // The replay is the tail of the save, with its length in the four bytes before it.
    EXPECT_EQ(GetAt<u32>(file, file.size() - replay.size() - 4), replay.size());
    EXPECT_EQ(file.substr(file.size() - replay.size()), replay);

    // Loading it makes that replay the last one and drops the one being recorded.
    const std::string state = GameState();
    // Puts another game in place, so the equal state below has to come from the load.
    BuildGame();
    ASSERT_TRUE(LoadGameFile(save.c_str(), 0, 1));
    EXPECT_EQ(FirstDifference(GameState(), state), "same");
    EXPECT_EQ(ReadBytes(GamePath("w5last.rpy")), replay);
    EXPECT_FALSE(std::filesystem::exists(GamePath("tolvar2.rpy")));
    EXPECT_STREQ(gReplayFileName, GamePath("w5last.rpy").c_str());

    // Saved again, the game carries the extracted replay on.
    ASSERT_TRUE(SaveGameFile(save.c_str(), 0, 0, 1));
    // The first 12 bytes are left out of the comparison; game and replay after them must match
    // exactly.
    EXPECT_EQ(ReadBytes(save).substr(12), file.substr(12));
}

TEST_F(ReplayTest, AMissingReplayIsSavedEmptyAndAnUnreadableOneFailsTheSave) {
    std::filesystem::create_directories(GamePath("save"));
    const std::string save = GamePath("save/a.sav");
    // Names a replay file that does not exist, since nothing has been recorded in this test.
    MakeGamePath("tolvar2.rpy", gReplayFileName);
    ASSERT_TRUE(SaveGameFile(save.c_str(), 0, 0, 1));
    const std::string file = ReadBytes(save);
    // A length of 0 with nothing behind it, so the count is the last thing in the save.
    EXPECT_EQ(GetAt<u32>(file, file.size() - 4), 0u);
    EXPECT_TRUE(LoadGameFile(save.c_str(), 0, 1));

    // A replay that cannot be read fails the save, and the old file stays.
    std::filesystem::create_directories(GamePath("tolvar2.rpy"));
    MakeGamePath("tolvar2.rpy", gReplayFileName);
    // Makes the game differ from the saved one, so a save that did overwrite the old file would
    // show.
    gPrestige[0] = 5;
    EXPECT_FALSE(SaveGameFile(save.c_str(), 0, 0, 1));
    EXPECT_EQ(ReadBytes(save), file);
}

TEST_F(ReplayTest, AFailedExtractionKeepsTheReplayAndTheGame) {
    std::string afterTurn, atEnd;
    RecordShortGame(&afterTurn, &atEnd);
    const std::string replay = ReadBytes(GamePath("tolvar2.rpy"));
    std::filesystem::create_directories(GamePath("save"));
    const std::string save = GamePath("save/a.sav");
    ASSERT_TRUE(SaveGameFile(save.c_str(), 0, 0, 1));
    // The running game now differs from the saved one, so a load that stopped halfway would leave
    // a trace in the state.
    BuildGame();
    const std::string before = GameState();
    // The last replay cannot be written: its temporary is taken by a folder.
    std::filesystem::create_directories(GamePath("w5last.rpy.tmp~"));
    // The load must fail as a whole: the game, the replay being recorded and its name all stay as
    // they were.
    EXPECT_FALSE(LoadGameFile(save.c_str(), 0, 1));
    EXPECT_EQ(FirstDifference(GameState(), before), "same");
    EXPECT_EQ(ReadBytes(GamePath("tolvar2.rpy")), replay);
    EXPECT_STREQ(gReplayFileName, GamePath("tolvar2.rpy").c_str());
}

}  // namespace
