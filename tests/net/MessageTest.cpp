/*
 * Checks the game messages of network play and replays: the byte layout the send functions
 * produce, the bodies ApplyGameMessage refuses, and what the accepted ones do to the world.
 * Outgoing messages are caught by a tap and read from gSent, while hand-written bodies go straight
 * to ApplyGameMessage. World copies the globals a message may touch, so a refusal is proved by
 * equal copies before and after. The round trips run a local action, put the earlier world back,
 * apply the message that action sent and expect the same world again. All of it works on shared
 * globals, so each test relies on the fixture's SetUp having laid out the same small map first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "MessageTap.h"
#include "WorldFixture.h"
#include "net/Message.h"
#include "net/Mplay.h"
#include "net/Remote.h"
#include "net/Replay.h"
#include "platform/MessageBox.h"
#include "screens/MapScreen.h"
#include "ui/Display.h"
#include "ui/Hotspot.h"
#include "ui/MapObject.h"
#include "world/Equip.h"
#include "world/Map.h"
#include "world/Mount.h"
#include "world/Move.h"
#include "world/Phase.h"
#include "world/Place.h"
#include "world/Random.h"
#include "world/Scenario.h"
#include "world/Unit.h"
#include "world/Upkeep.h"
#include "world/Victory.h"

namespace {

// Equipment ids used as table indexes and, since they all fit in one byte, written directly as the
// low byte of an id in hand-made message bodies. SetUp sets gNumEquipment to 7, so 1 to 6 are
// usable and 7 is the first id past the table.
enum : u16 { RIFLES = 1, LORRY = 2, FIGHTER = 3, AIRLIFT = 4, FREIGHTER = 5, PANZER = 6 };

// Everything a message may change, copied whole so that two worlds can be compared.
struct World {
    // The arrays must have the same dimensions as the globals they mirror, because Take and
    // Restore copy as many bytes as the global has. A new field also needs a line in Take and in
    // Diff, or it is not filled or not named in a failure.
    Unit units[kMaxPlayers][kMaxUnits];
    PlayerSlot players[kMaxPlayers];
    i16 prestige[kMaxPlayers];
    i32 handicap[kMaxPlayers];
    ScenarioPlayer scenarioPlayers[4];
    ScenarioHex hexes[kMapRows][kMapColumns];
    PlaceListEntry place[kPlaceListSize];
    i16 placeCount, placeSelected, activePlayer, activeUnit;
    UndoRecord undo;
    MoveMapCell moveMap[kMoveMapRows][kMoveMapColumns];
    MPlayPlayerSlot slots[4];
    u8 numPlayers;
    u16 turnTime;
    ReceiptSlot receipts[kMaxReceipts];
    ChatLine chat[kChatLines];
    i16 chatIx;
    u8 gotChat;
    u32 lastSeed;
    i16 scrollX, scrollY;
    u8 forcedSide;

    static World Take() {
        World w;
        // operator== compares raw bytes, padding included, so the gaps between fields are zeroed
        // before the fields are filled. Without this, two copies of the same world could differ.
        std::memset(&w, 0, sizeof w);
        std::memcpy(w.units, gUnits, sizeof gUnits);
        std::memcpy(w.players, gPlayers, sizeof gPlayers);
        std::memcpy(w.prestige, gPrestige, sizeof gPrestige);
        std::memcpy(w.handicap, gHandicap, sizeof gHandicap);
        std::memcpy(w.scenarioPlayers, gScenario.players, sizeof gScenario.players);
        std::memcpy(w.hexes, gScenario.hexes, sizeof gScenario.hexes);
        std::memcpy(w.place, gPlaceTable, sizeof gPlaceTable);
        w.placeCount = gPlaceCount;
        w.placeSelected = gPlaceSelectedUnit;
        w.activePlayer = gActivePlayer;
        w.activeUnit = gActiveUnit;
        w.undo = gUndoState;
        std::memcpy(w.moveMap, gMoveMap, sizeof gMoveMap);
        std::memcpy(w.slots, gMPlaySlots, sizeof gMPlaySlots);
        w.numPlayers = gNumPlayers;
        w.turnTime = gTurnTimeLimit;
        std::memcpy(w.receipts, gReceipts, sizeof gReceipts);
        std::memcpy(w.chat, gChatLog, sizeof gChatLog);
        w.chatIx = gChatIx;
        w.gotChat = gGotChatMessage;
        w.lastSeed = gLastSeed;
        w.scrollX = gScrollX;
        w.scrollY = gScrollY;
        w.forcedSide = gForcedVictorySide;
        return w;
    }
    // Writes the copied tables back so that a second run starts from the same position. gGameMode
    // is not part of World; a test that depends on it has to save and restore it itself, as the
    // round trip does.
    void Restore() const {
        std::memcpy(gUnits, units, sizeof gUnits);
        std::memcpy(gPlayers, players, sizeof gPlayers);
        std::memcpy(gPrestige, prestige, sizeof gPrestige);
        std::memcpy(gHandicap, handicap, sizeof gHandicap);
        std::memcpy(gScenario.players, scenarioPlayers, sizeof gScenario.players);
        std::memcpy(gScenario.hexes, hexes, sizeof gScenario.hexes);
        std::memcpy(gPlaceTable, place, sizeof gPlaceTable);
        gPlaceCount = placeCount;
        gPlaceSelectedUnit = placeSelected;
        gActivePlayer = activePlayer;
        gActiveUnit = activeUnit;
        gUndoState = undo;
        std::memcpy(gMoveMap, moveMap, sizeof gMoveMap);
        std::memcpy(gMPlaySlots, slots, sizeof gMPlaySlots);
        gNumPlayers = numPlayers;
        gTurnTimeLimit = turnTime;
        std::memcpy(gReceipts, receipts, sizeof gReceipts);
        std::memcpy(gChatLog, chat, sizeof gChatLog);
        gChatIx = chatIx;
        gGotChatMessage = gotChat;
        gScrollX = scrollX;
        gScrollY = scrollY;
        gForcedVictorySide = forcedSide;
    }
    // A byte comparison over the whole struct, which works because Take starts from zeroed memory.
    // Copies to be compared should therefore come from Take and not be filled by hand.
    bool operator==(const World& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

// Where two worlds differ, for a readable failure.
std::string Diff(const World& a, const World& b) {
    // Units are reported one by one as player/slot, so a change to the second unit of player 0
    // reads "unit 0/1". The other fields are reported by name only, and equal worlds give an empty
    // string.
    std::string out;
    for (int p = 0; p < kMaxPlayers; ++p)
        for (int s = 0; s < kMaxUnits; ++s)
            if (std::memcmp(&a.units[p][s], &b.units[p][s], sizeof(Unit)))
                out += "unit " + std::to_string(p) + "/" + std::to_string(s) + " ";
// Expands to a complete statement that compares one field in both worlds and adds its name to out,
// which is why the uses below stand side by side without semicolons. It relies on a, b and out
// being in scope.
#define FIELD(f) \
    if (std::memcmp(&a.f, &b.f, sizeof a.f)) out += #f " ";
    FIELD(players) FIELD(prestige) FIELD(handicap) FIELD(scenarioPlayers) FIELD(hexes) FIELD(place)
    FIELD(placeCount) FIELD(placeSelected) FIELD(activePlayer) FIELD(activeUnit) FIELD(undo)
    FIELD(moveMap) FIELD(slots) FIELD(numPlayers) FIELD(turnTime) FIELD(receipts) FIELD(chat)
    FIELD(chatIx) FIELD(gotChat) FIELD(lastSeed) FIELD(scrollX) FIELD(scrollY) FIELD(forcedSide)
#undef FIELD
    return out;
}

// The starting position for these tests: Axis player 0 to move with rifles at 3,3, a tank at 5,5
// and rifles waiting in reserve in slot 2, against Allied player 1 with rifles at 4,3. The
// hand-written bodies below depend on these slots and hexes.
class MessageTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        gGotChatMessage = 0;  // the map screen's, not the game's
        gGameMode = MODE_MAP;
        gFogOfWar = 0;
        gSupplyRules = 0;
        // Set with the six records in mind: ids are checked against this count, so 7 in a body is
        // refused as past the table.
        gNumEquipment = 7;
        Equip(RIFLES, CLASS_INFANTRY, 0, 3, 3).transportable = 3;
        Equip(LORRY, CLASS_TRUCK, 0, 2, 6);
        Equip(FIGHTER, CLASS_FIGHTER, 1, 5, 10);
        Equip(AIRLIFT, CLASS_AIRTRANS, 1, 5, 12);
        Equip(FREIGHTER, CLASS_SEA_TRANS, 0, 6, 8);
        Equip(PANZER, CLASS_TANK, 0, 0, 6);
        // A map of 12 by 10 makes column 12 the first one off the map, which the malformed move
        // uses.
        gGameMap.width = 12;
        gGameMap.height = 10;
        SetPlayer(0, SIDE_AXIS, 0);
        SetPlayer(1, SIDE_ALLIED, 0);
        gScenario.players[0].side = SIDE_AXIS;
        gScenario.players[1].side = SIDE_ALLIED;
        // Two air and two sea transports are allowed, so a test can see the allowance go from 2 to
        // 1 and back.
        gScenario.players[0].airTransMax = 2;
        gScenario.players[0].seaTransMax = 2;
        gActivePlayer = 0;
        gPrestige[0] = 500;
        gPrestige[1] = 500;
        // Fills the place list with 0xFF bytes so that stale entries cannot pass for unit 0, which
        // a zeroed table would name.
        std::memset(gPlaceTable, 0xFF, sizeof gPlaceTable);
        Put(0, 0, RIFLES, 3, 3);
        Put(0, 1, PANZER, 5, 5);
        Put(1, 0, RIFLES, 4, 3);
        // The reserve unit is a copy of the rifles in slot 0, so that unit has to be built first.
        // The index, state and position are then changed, since the copy would otherwise claim
        // slot 0 and stand on 3,3 too.
        Unit& waiting = gUnits[0][2];
        waiting = gUnits[0][0];
        waiting.index = 2;
        waiting.state = UNIT_IN_RESERVE;
        waiting.x = kOffMapX;
        waiting.y = kOffMapY;
        RebuildUnitMap();
        // Cleared after the units are set up and just before the tap goes in, so the tests count
        // from zero messages.
        gSent.clear();
        gGameMessageTap = TapMessage;
    }
    void TearDown() override {
        gGotChatMessage = 0;
        WorldTest::TearDown();
    }

    // Hides the base class's Equip and adds the values these tests need. Fuel 40 and ammunition 8
    // are twice what Put gives a unit, which leaves room for a resupply, and the cost is not zero.
    static EquipmentRecord& Equip(u16 id, u8 eqClass, u8 medium, u8 mode, u8 maxMove) {
        EquipmentRecord& e = WorldTest::Equip(id, eqClass, medium, mode, maxMove);
        e.maxFuel = 40;
        e.maxAmmo = 8;
        e.cost = 10;
        e.countries[1] = 0x80;  // Germany
        return e;
    }
    // Builds a unit at half supply: 20 of 40 fuel and 4 of 8 ammunition.
    static Unit* Put(u8 player, u8 slot, u16 equip, u16 x, u16 y) {
        return BuildUnit(player, slot, equip, x, y, {.fuel = 20, .ammo = 4, .nation = 8});
    }
    template <class T>
    static std::vector<u8> Bytes(const T& body) {
        const u8* p = reinterpret_cast<const u8*>(&body);
        return std::vector<u8>(p, p + sizeof body);
    }
    // Passes the body's real size as the length, so a test makes a wrong length simply by adding
    // or dropping bytes. With show left at 0 the message is applied without being shown.
    static bool Apply(u8 id, const std::vector<u8>& body, i8 show = 0) {
        return ApplyGameMessage(id, static_cast<i32>(body.size()), body.data(), show);
    }
};

// ---- Layouts ----

TEST_F(MessageTest, EveryIdHasItsBodyLengthAndName) {
    // The expected body lengths in id order, ids 0 to 27. The first, 24, is the fixed part of the
    // start message: a scenario file name of varying length follows it.
    const i16 lengths[kNumMessageIds] = {24, 8,  0,  14, 4,   6, 7, 3, 3, 7, 8, 3, 6, 4,
                                         3,  42, 36, 30, 102, 1, 5, 5, 2, 5, 1, 2, 5, 7};
    for (int id = 0; id < kNumMessageIds; ++id) EXPECT_EQ(gMessageLength[id], lengths[id]) << id;
    EXPECT_STREQ(GetMessageName(MSG_SET_SCENARIO), "Replay SET SCENARIO");
    EXPECT_STREQ(GetMessageName(MSG_SET_PRESTIGE), "Replay Set Prestige Mod");
    EXPECT_STREQ(GetMessageName(MSG_RECEIPT), "Replay Receipt");
    EXPECT_STREQ(GetMessageName(MSG_BLOW_BRIDGE), "Replay BLOW_BRIDGE");
    // Both sides of the id range are tried: 27 is the last id, so 28 and -1 must give the
    // placeholder and not read outside the name table.
    EXPECT_STREQ(GetMessageName(28), "?");
    EXPECT_STREQ(GetMessageName(-1), "?");
}

TEST_F(MessageTest, SendFunctionsPackLittleEndianBodiesAtTheirOffsets) {
    gMultiplayer = 1;  // the network-only messages go out too
    const Unit* a = &gUnits[0][1];
    const Unit* d = &gUnits[1][0];
    // The values have different bytes so that a swapped order or a shifted offset shows up: 0x0102
    // must arrive as 2, 1 and 0xA1B2C3D4 as D4, C3, B2, A1. A unit travels as its player byte and
    // a 16-bit slot, here 0, 1, 0 for the attacker and 1, 0, 0 for the defender.
    MessageAttack(a, d, 0x0102, 1, 0xA1B2C3D4, 1);
    MessagePlace(0x0203, 0x0405, a, 1);
    MessageReplacements(a, 3, 0x0708);
    MessageSetPlayer(2, 0x11223344, "Kurt");
    MessageChat("hello", 1, 18, 0);
    MessageReceipt(3, 0x01020304, 77);
    MessageSellUnit(0, 0x0102, 0x0304);
    ASSERT_EQ(gSent.size(), 7u);
    EXPECT_EQ(gSent[0].body, (std::vector<u8>{0, 1, 0, 1, 0, 0, 2, 1, 1, 0xD4, 0xC3, 0xB2, 0xA1, 1}));
    EXPECT_EQ(gSent[1].body, (std::vector<u8>{3, 2, 5, 4, 0, 1, 0, 1}));
    // Here the strength sits between the player and the slot: player 0, strength 3, slot 1, then
    // 0x0708 as 8, 7. This differs from the other unit messages, where the slot follows the player
    // directly.
    EXPECT_EQ(gSent[2].body, (std::vector<u8>{0, 3, 1, 0, 8, 7}));
    // 36 bytes are the slot, the number of players, a four-byte id and 30 bytes of name starting
    // at offset 6. The number of players is not an argument; it is taken from gNumPlayers.
    ASSERT_EQ(gSent[3].body.size(), 36u);
    EXPECT_EQ(gSent[3].body[0], 2);
    EXPECT_EQ(gSent[3].body[1], gNumPlayers);
    EXPECT_EQ(gSent[3].body[2], 0x44);
    EXPECT_STREQ(reinterpret_cast<const char*>(&gSent[3].body[6]), "Kurt");
    // The text fills bytes 0 to 99, the screen's mode is at 100 and the sender's slot at 101, so
    // the two come in the opposite order to MessageChat's arguments.
    ASSERT_EQ(gSent[4].body.size(), 102u);
    EXPECT_STREQ(reinterpret_cast<const char*>(gSent[4].body.data()), "hello");
    EXPECT_EQ(gSent[4].body[99], 0);
    EXPECT_EQ(gSent[4].body[100], 18);
    EXPECT_EQ(gSent[4].body[101], 1);
    // The receipt's last argument, 77, does not appear in the five bytes; they hold slot 3 and the
    // serial.
    EXPECT_EQ(gSent[5].body, (std::vector<u8>{3, 4, 3, 2, 1}));
    EXPECT_EQ(gSent[6].body, (std::vector<u8>{0, 2, 1, 4, 3}));
}

TEST_F(MessageTest, LongTextsAreCutAndStartCarriesThePlayerTable) {
    gMultiplayer = 1;
    const std::string longName(40, 'n');
    MessageSetScenario(longName.c_str());
    MessageChat(std::string(150, 'c').c_str(), 0, 4, 0);
    SendStartMessage("landing.scn");
    ASSERT_EQ(gSent.size(), 3u);
    // The field has 30 bytes and the last is kept for the terminating zero, so 40 characters
    // become 29. In the same way the chat text of 150 becomes 99 in a field of 100.
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(gSent[0].body.data())), 29u);
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(gSent[1].body.data())), 99u);
    // The start message has no fixed name field: 24 bytes of gPlayers are followed by the 11
    // characters of the file name without a terminating zero, so the receiver has to take the
    // name's length from the message length.
    ASSERT_EQ(gSent[2].body.size(), 24u + 11u);
    EXPECT_EQ(std::memcmp(gSent[2].body.data(), gPlayers, 24), 0);
    EXPECT_EQ(std::string(gSent[2].body.begin() + 24, gSent[2].body.end()), "landing.scn");
}

TEST_F(MessageTest, NetworkOnlyMessagesStayLocalOutsideANetworkGameAndNullUnitsSendNothing) {
    // The first six calls have usable arguments and are held back because no network game is on.
    // The calls after them pass a null unit or text, which must end quietly without a message and
    // without a read through the pointer.
    MessageChat("hi", 0, 4, 0);
    MessageSetPrestige(0, 100);
    MessageSwapPlayer(0, 1);
    MessagePlayerQuit(0);
    MessageTimeLimitQuit(5);
    MessageReceipt(0, 1, 0);
    MessageAttack(nullptr, &gUnits[1][0], 1, 0, 0, 0);
    MessagePlace(1, 1, nullptr, 0);
    MessagePickUpUnit(nullptr);
    MessageSetPlayer(0, 1, nullptr);
    MessageSetScenario(nullptr);
    EXPECT_TRUE(gSent.empty());
}

// ---- Refusals ----

// A valid body of every id that has an apply function, for the refusal tests.
std::vector<u8> ValidBody(u8 id) {
    // Starts from zeros of the id's fixed length and sets just the bytes a plain zero would get
    // wrong. Unlisted ids keep the zero body, which names player 0 and slot 0 where the message
    // has such fields.
    std::vector<u8> b(static_cast<size_t>(gMessageLength[id]), 0);
    switch (id) {
        case MSG_START: b.resize(24 + 5); std::memcpy(b.data() + 24, "x.scn", 5); break;
        // Slot 0 of player 0 to hex 4,4. The slot lies at offset 2 in this message, one byte later
        // than in the messages where it follows the player byte directly.
        case MSG_MOVE_UNIT: b = {0, 0, 0, 0, 4, 0, 4, 0}; break;
        case MSG_ATTACK_UNIT: b[3] = 1; break;
        case MSG_CHANGE_MOUNT: b[3] = 1; b[4] = LORRY; break;
        case MSG_PURCHASE: b[0] = RIFLES; break;
        // Hex 2,2 comes first, then player 0, slot 2 and no force. Slot 2 is the fixture's reserve
        // unit, the one that can be placed.
        case MSG_PLACE_UNIT: b = {2, 0, 2, 0, 0, 2, 0, 0}; break;
        case MSG_SET_PLAYER: b[1] = 2; b[6] = 'K'; break;
        case MSG_SET_SCENARIO: b[0] = 'x'; break;
        case MSG_CHAT: b[0] = 'h'; b[100] = 4; break;
        case MSG_SET_PRESTIGE: b[1] = 100; break;
        default: break;
    }
    return b;
}

TEST_F(MessageTest, AWrongLengthOrNoBodyIsRefusedForEveryIdWithTheWorldUnchanged) {
    for (u8 id = 0; id < kNumMessageIds; ++id) {
        // This id gets its own check after the loop, with a body of the right length that is
        // refused all the same.
        if (id == MSG_RESEND) continue;
        const World before = World::Take();
        std::vector<u8> body = ValidBody(id);
        // A start message may be longer than its table length, so an extra byte could be part of
        // the file name. Cutting one byte off "x.scn" would also leave a possible name, so the
        // loop tests 23 bytes instead, one short of the player table.
        if (id != MSG_START) {
            std::vector<u8> longer = body;
            longer.push_back(0);
            EXPECT_FALSE(Apply(id, longer)) << GetMessageName(id);
        }
        if (!body.empty()) {
            body.pop_back();
            if (id != MSG_START) {
                EXPECT_FALSE(Apply(id, body)) << GetMessageName(id);
            }
        }
        if (id == MSG_START) {
            EXPECT_FALSE(Apply(id, std::vector<u8>(23, 0)));
        }
        // A length that matches does not excuse a missing body. Ids with length 0 are left out
        // because they have no body to miss.
        if (gMessageLength[id] > 0) {
            EXPECT_FALSE(ApplyGameMessage(id, gMessageLength[id], nullptr, 0)) << GetMessageName(id);
        }
        EXPECT_EQ(World::Take(), before) << GetMessageName(id) << ": " << Diff(World::Take(), before);
    }
    EXPECT_FALSE(ApplyGameMessage(kNumMessageIds, 0, nullptr, 0));
    EXPECT_FALSE(ApplyGameMessage(-1, 0, nullptr, 0));
    EXPECT_FALSE(ApplyGameMessage(MSG_RESEND, 5, ValidBody(MSG_RESEND).data(), 0));
    EXPECT_TRUE(gSent.empty());
}

TEST_F(MessageTest, MalformedBodiesAreRefusedWithTheWorldUnchanged) {
    // The tank is put aboard so that "embarked already" is refused for that reason, and so that
    // disembarking it to column 40 fails on the hex and not because it was never embarked.
    gUnits[0][1].carrier = FREIGHTER;  // embarked on a freighter at 5,5
    gUnits[0][1].current = FREIGHTER;
    // Slot 0 is in the game and slot 2 is not, so the quit from slot 2 is refused for the empty
    // seat.
    gMPlaySlots[0].used = 1;
    const World before = World::Take();
    struct Case {
        const char* what;
        u8 id;
        std::vector<u8> body;
    } cases[] = {
        {"move: player 4", MSG_MOVE_UNIT, {4, 0, 0, 0, 4, 0, 4, 0}},
        {"move: slot 100", MSG_MOVE_UNIT, {0, 0, 100, 0, 4, 0, 4, 0}},
        {"move: negative slot", MSG_MOVE_UNIT, {0, 0, 0xFF, 0xFF, 4, 0, 4, 0}},
        {"move: not the active player", MSG_MOVE_UNIT, {1, 0, 0, 0, 4, 0, 4, 0}},
        {"move: empty slot", MSG_MOVE_UNIT, {0, 0, 9, 0, 4, 0, 4, 0}},
        {"move: hex off the map", MSG_MOVE_UNIT, {0, 0, 0, 0, 12, 0, 4, 0}},
        {"move: negative row", MSG_MOVE_UNIT, {0, 0, 0, 0, 4, 0, 0xFF, 0xFF}},
        {"attack: itself", MSG_ATTACK_UNIT, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"attack: waiting defender", MSG_ATTACK_UNIT, {1, 0, 0, 0, 2, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"attack: player 9", MSG_ATTACK_UNIT, {9, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"mount: slot 3", MSG_CHANGE_MOUNT, {0, 0, 0, 3, LORRY, 0}},
        {"mount: id past the table", MSG_CHANGE_MOUNT, {0, 0, 0, 1, 7, 0}},
        {"mount: id 0", MSG_CHANGE_MOUNT, {0, 0, 0, 0, 0, 0}},
        {"mount: tank as carrier", MSG_CHANGE_MOUNT, {0, 0, 0, 2, PANZER, 0}},
        {"disembark: not embarked", MSG_DISEMBARK, {0, 0, 0, 4, 0, 4, 0}},
        {"disembark: hex off the map", MSG_DISEMBARK, {0, 1, 0, 40, 0, 4, 0}},
        {"embark: embarked already", MSG_EMBARK, {0, 1, 0}},
        {"supply: waiting unit", MSG_SUPPLY, {0, 2, 0}},
        {"purchase: id 0", MSG_PURCHASE, {0, 0, 0, 0, 0, 0, 0}},
        {"purchase: id past the table", MSG_PURCHASE, {9, 0, 0, 0, 0, 0, 0}},
        {"purchase: transport not a truck", MSG_PURCHASE, {RIFLES, 0, PANZER, 0, 0, 0, 0}},
        {"purchase: absent player", MSG_PURCHASE, {RIFLES, 0, 0, 0, 2, 0, 0}},
        {"purchase: flag 2", MSG_PURCHASE, {RIFLES, 0, 0, 0, 0, 0, 2}},
        {"place: unit on the map", MSG_PLACE_UNIT, {2, 0, 2, 0, 0, 0, 0, 0}},
        {"place: hex off the map", MSG_PLACE_UNIT, {0x2C, 0, 2, 0, 0, 2, 0, 0}},
        {"place: slot 200", MSG_PLACE_UNIT, {2, 0, 2, 0, 0, 200, 0, 0}},
        {"pick up: waiting unit", MSG_PICKUP_UNIT, {0, 2, 0}},
        {"pick up: other player", MSG_PICKUP_UNIT, {1, 0, 0}},
        {"replacements: empty slot", MSG_REPLACEMENTS, {0, 1, 50, 0, 0, 0}},
        {"replacements: strength past 255", MSG_REPLACEMENTS, {0, 250, 0, 0, 0, 0}},
        {"destroy: empty slot", MSG_DESTROY_UNIT, {3, 0, 0, 0}},
        {"set active: other player", MSG_SET_ACTIVE_UNIT, {1, 0, 0}},
        {"set active: slot -1", MSG_SET_ACTIVE_UNIT, {0, 0xFF, 0xFF}},
        {"set player: slot 4", MSG_SET_PLAYER, {}},
        {"set player: name without end", MSG_SET_PLAYER, {}},
        {"scenario: folder in the name", MSG_SET_SCENARIO, {}},
        {"scenario: dot dot", MSG_SET_SCENARIO, {'.', '.'}},
        {"chat: sender 4", MSG_CHAT, {}},
        {"chat: no end", MSG_CHAT, {}},
        {"sell: negative price", MSG_SELL_UNIT, {0, 0, 0, 0xFF, 0xFF}},
        {"sell: other player", MSG_SELL_UNIT, {1, 0, 0, 1, 0}},
        {"swap: slot 4", MSG_SWAP_PLAYERS, {0, 4}},
        {"prestige: slot 4", MSG_SET_PRESTIGE, {4, 100, 0, 0, 0}},
        {"prestige: percent 1000", MSG_SET_PRESTIGE, {0, 0xE8, 3, 0, 0}},
        {"quit: slot 4", MSG_PLAYER_QUIT, {4}},
        {"quit: slot not in the game", MSG_PLAYER_QUIT, {2}},
        {"time limit: 60 minutes", MSG_TIME_LIMIT, {60, 0}},
        {"start: folder in the name", MSG_START, {}},
        {"start: bad player table", MSG_START, {}},
    };
    // The reference is not const because the long bodies, empty in the table, are built here. The
    // label chooses how, so renaming such a case means changing its text in both places.
    // Multi-byte values in the table are little-endian: 0xE8, 3 is 1000 and 0xFF, 0xFF is -1.
    for (Case& c : cases) {
        std::vector<u8>& b = c.body;
        const std::string what = c.what;
        if (what == "set player: slot 4") b = ValidBody(MSG_SET_PLAYER), b[0] = 4;
        if (what == "set player: name without end") {
            b = ValidBody(MSG_SET_PLAYER);
            // Fills all 30 name bytes, 6 to 35, so no terminating zero is left and reading it as a
            // string would run past the body.
            std::memset(b.data() + 6, 'a', 30);
        }
        if (what == "scenario: folder in the name") {
            b.assign(30, 0);
            std::memcpy(b.data(), "../x.scn", 8);
        }
        // The padding makes the length right, so the name is exactly ".." and has to be refused
        // for what it says.
        if (what == "scenario: dot dot") b.resize(30, 0);
        if (what == "chat: sender 4") b = ValidBody(MSG_CHAT), b[101] = 4;
        // Byte 99 is the last of the text field and must be zero, even though this text already
        // ends after one character.
        if (what == "chat: no end") b = ValidBody(MSG_CHAT), b[99] = 'z';
        if (what == "start: folder in the name") {
            b.assign(24, 0);
            const std::string name = "../../etc/x";
            b.insert(b.end(), name.begin(), name.end());
        }
        if (what == "start: bad player table") {
            b = ValidBody(MSG_START);
            b[0] = 1;
            b[4] = 7;  // side
        }
        // Makes sure a case is refused for its content and not for a wrong length. The start
        // message has no single right length, so its size is compared with itself.
        ASSERT_EQ(b.size(), static_cast<size_t>(c.id == MSG_START ? b.size() : gMessageLength[c.id])) << c.what;
        EXPECT_FALSE(Apply(c.id, b)) << c.what;
        const World after = World::Take();
        EXPECT_EQ(after, before) << c.what << ": " << Diff(after, before);
        // Puts the world back even if a case did change it, so that one failure does not cause
        // more in the cases after it.
        before.Restore();
    }
    EXPECT_TRUE(gSent.empty());
    EXPECT_EQ(gEchoedMessages, 0u);
}

TEST_F(MessageTest, ChatAndQuitMustComeFromTheSlotTheyName) {
    gMultiplayer = 1;
    gMPlaySlots[1].used = 1;
    // The message arrives from slot 0 but names slot 1, so one player would be speaking or
    // quitting for another. With the sender set to 1 the same chat bytes are accepted.
    gMessageSender = 0;
    std::vector<u8> chat = ValidBody(MSG_CHAT);
    chat[101] = 1;
    const World before = World::Take();
    EXPECT_FALSE(Apply(MSG_CHAT, chat));
    EXPECT_FALSE(Apply(MSG_PLAYER_QUIT, {1}));
    EXPECT_EQ(World::Take(), before);
    gMessageSender = 1;
    EXPECT_TRUE(Apply(MSG_CHAT, chat));
    EXPECT_EQ(gChatIx, 1);
    EXPECT_EQ(gGotChatMessage, 1);
}

// The first unit's selection, announced by the machine that ended the turn, may arrive after
// the new player began to move: the machine playing that player keeps its own selection and
// move range; every other machine, and a replay, follows the announcement.
TEST_F(MessageTest, AnnouncedSelectionLeavesTheMovingMachinesOwn) {
    const struct {
        const char* where;
        u8 multiplayer;
        i8 local;
        i16 selected;
    } cases[] = {
        {"the machine on the move", 1, 0, 0},
        {"another machine", 1, 1, 1},
        {"a replay", 0, -1, 1},
    };
    for (const auto& c : cases) {
        gMultiplayer = c.multiplayer;
        gLocalPlayer = c.local;
        // Every case starts with the rifles in slot 0 selected and their move range computed; the
        // announcement then names the tank in slot 1.
        ASSERT_TRUE(SetUnitActive(0, 0, 1));
        static MoveMapCell range[kMoveMapRows][kMoveMapColumns];
        std::memcpy(range, gMoveMap, sizeof range);
        EXPECT_TRUE(Apply(MSG_SET_ACTIVE_UNIT, {0, 1, 0})) << c.where;
        EXPECT_EQ(gActiveUnit, c.selected) << c.where;
        // The range must be unchanged exactly when the selection is. A machine that follows the
        // announcement has to recompute it, because the tank moves from another hex with another
        // reach.
        EXPECT_EQ(std::memcmp(range, gMoveMap, sizeof range) == 0, c.selected == 0) << c.where;
    }
    gMultiplayer = 0;
    gLocalPlayer = -1;
}

// ---- Round trips: a local action's message repeats it on a copy of the world ----

struct RoundTrip {
    // One local action and the message it should send. The functions work on the globals, so the
    // same entry can prepare the world that both the action and the message start from.
    const char* name;
    u8 id;
    std::function<void()> prepare;  // both worlds
    std::function<void()> local;    // sends the message
};

// The parameter is an index into RoundTrips(), not the entry itself.
class MessageRoundTrip : public MessageTest, public ::testing::WithParamInterface<int> {};

// The asserts inside these functions leave just the function, not the test. The test still
// notices, since an action that stops early either sends no message or leaves a world that has to
// match. Prepare functions must not send, because gSent is not cleared after them.
std::vector<RoundTrip> RoundTrips() {
    return {
        {"set active unit", MSG_SET_ACTIVE_UNIT, [] {}, [] { SetUnitActive(0, 1, 0); }},
        {"place unit", MSG_PLACE_UNIT, [] { gGameMode = MODE_SCENARIO_EDITOR_DEPLOY; },
         [] {
             Unit* u = &gUnits[0][2];
             // Applying a placement resets these flags and the moves, so the local side does the
             // same before placing; otherwise the two worlds would differ in the unit's state.
             u->flags &= ~(UNIT_ACTED | UNIT_MOVED | UNIT_ATTACKED);
             u->flags |= UNIT_CAN_ATTACK | UNIT_CAN_MOVE;
             u->moves = gEquipmentTable[u->current].maxMove;
             ASSERT_TRUE(PlaceUnitUnder(7, 7, u, 0, 1, 1, ScreenPlaceRules()));  // the panel's click
             RebuildUnitMap();
         }},
        {"pick up unit", MSG_PICKUP_UNIT, [] { gGameMode = MODE_SCENARIO_EDITOR_DEPLOY; },
         [] {
             ASSERT_TRUE(ReturnUnitToPlaceList(&gUnits[0][0], 0));
             RebuildUnitMap();
         }},
        {"change mount", MSG_CHANGE_MOUNT, [] { gUnits[0][0].organic = LORRY; },
         [] {
             ASSERT_TRUE(SwitchUnitEquipment(&gUnits[0][0], EQUIP_SLOT_ORGANIC, 1));
             // The move map is part of the comparison, and applying a mount change leaves the
             // range of the remounted unit in it, so the local side computes it as well.
             ComputeMoveRange(&gUnits[0][0], 255, 255);
         }},
        {"resupply", MSG_SUPPLY, [] { gSupplyRules = 1; },
         [] {
             ASSERT_TRUE(CanResupply(&gUnits[0][0]));
             ResupplyUnit(&gUnits[0][0], 0);
         }},
        {"reinforce", MSG_REPLACEMENTS,
         [] {
             // The fixture switches the supply rules off, and strength 6 leaves something to
             // reinforce.
             gSupplyRules = 1;
             gUnits[0][0].strength = 6;
         },
         [] {
             ASSERT_TRUE(CanReinforce(&gUnits[0][0]));
             ApplyReinforcement(&gUnits[0][0], 0);
         }},
        {"sell unit", MSG_SELL_UNIT,
         [] {
             // Lists the reserve unit in slot 2 as the one entry of the place list, so that the
             // sale has an entry to remove.
             gPlaceTable[0] = {2, 0};
             gPlaceCount = 1;
             gGameMode = MODE_PURCHASE;
         },
         [] {
             // The sale is made of separate steps, and the message has to repeat them all: the
             // unit leaves the place list, prestige goes from 500 to 620 and the unit is
             // destroyed. The destruction must not send a message of its own, as the test expects
             // a single one.
             RemoveFromPlaceList(2);
             MessageSellUnit(0, 2, 120);
             gPrestige[0] = static_cast<i16>(gPrestige[0] + 120);
             DestroyUnit(&gUnits[0][2], 0);
         }},
        {"set player", MSG_SET_PLAYER, [] { gMPlaySlots[0].used = 1; },
         [] { MPlaySetPlayer(2, 0x51, "Anna", false); }},
        {"swap players", MSG_SWAP_PLAYERS,
         [] {
             gMultiplayer = 1;
             // Both seats must be taken for a swap, and id 7 in slot 0 makes the two
             // distinguishable afterwards.
             gMPlaySlots[0].used = gMPlaySlots[1].used = 1;
             gMPlaySlots[0].id = 7;
             gLastSerial[0] = 3;
         },
         [] { MPlaySwapPlayers(0, 1, false); }},
        {"abort move", MSG_ABORT_MOVE,
         [] {
             // The rifles are selected at 3,3 and then put on 4,4 by hand, which gives the abort a
             // move to take back.
             SetUnitActive(0, 0, 1);
             gUnits[0][0].x = 4;
             gUnits[0][0].y = 4;
             RebuildUnitMap();
         },
         [] { AbortUnitMove(&gUnits[0][0], 0); }},
    };
}

TEST_P(MessageRoundTrip, RepeatsTheLocalChangeWithoutSendingAgain) {
    const RoundTrip t = RoundTrips()[static_cast<size_t>(GetParam())];
    t.prepare();
    const World start = World::Take();
    // Kept apart because World does not hold the game mode, and some actions need the mode their
    // prepare function set.
    const i32 startMode = gGameMode;
    t.local();
    // One action must send exactly one message; a second one would make the receiving machine
    // repeat part of the change.
    ASSERT_EQ(gSent.size(), 1u) << t.name;
    const SentMessage sent = gSent[0];
    EXPECT_EQ(sent.id, t.id);
    EXPECT_EQ(sent.body.size(), static_cast<size_t>(gMessageLength[t.id]));
    const World local = World::Take();

    // From here the same globals play the other machine: back at the start, with just the message
    // to go by.
    start.Restore();
    gGameMode = startMode;
    gSent.clear();
    EXPECT_TRUE(Apply(sent.id, sent.body, 0)) << t.name;
    // If applying a message sent it on, two machines could keep answering each other.
    // gEchoedMessages is checked as well, because a send attempted during an apply is dropped and
    // counted there and would not show in gSent.
    EXPECT_TRUE(gSent.empty()) << t.name << " sent from its apply function";
    EXPECT_EQ(gEchoedMessages, 0u);
    const World applied = World::Take();
    EXPECT_EQ(applied, local) << t.name << ": " << Diff(applied, local);
}

// The range follows the length of the list, so a new entry in RoundTrips() runs without a change
// here.
INSTANTIATE_TEST_SUITE_P(Messages, MessageRoundTrip, ::testing::Range(0, static_cast<int>(RoundTrips().size())),
                         [](const auto& info) { return CaseName(RoundTrips()[static_cast<size_t>(info.param)].name); });

// ---- Effects of the messages without a local rule here ----

TEST_F(MessageTest, SeedSupplyDestroyTimeLimitAndPrestigeTakeEffect) {
    EXPECT_TRUE(Apply(MSG_SET_SEED, {0x78, 0x56, 0x34, 0x12}));
    EXPECT_EQ(gLastSeed, 0x12345678u);
    // 59 is the highest limit tried that is accepted; 60 is among the malformed bodies.
    EXPECT_TRUE(Apply(MSG_TIME_LIMIT, {59, 0}));
    EXPECT_EQ(gTurnTimeLimit, 59);
    EXPECT_TRUE(Apply(MSG_SET_PRESTIGE, {1, 150, 0, 0, 0}));
    EXPECT_EQ(gHandicap[1], 150);
    EXPECT_TRUE(Apply(MSG_DESTROY_UNIT, {1, 0, 0, 9}));
    EXPECT_EQ(V(gUnits[1][0].state), UNIT_FREE);
    EXPECT_TRUE(Apply(MSG_SUPPLY, {0, 1, 0}));
    EXPECT_TRUE(gSent.empty());
}

TEST_F(MessageTest, ReplacementsNeverTakeThePrestigeBelowZero) {
    gPrestige[0] = 30;
    gUnits[0][0].strength = 6;
    // Three points of strength for a price of 100 with 30 in hand: the strength goes from 6 to 9
    // and the prestige stops at 0, not -70. The unit has then used its turn and can neither move
    // nor attack.
    EXPECT_TRUE(Apply(MSG_REPLACEMENTS, {0, 3, 0, 0, 100, 0}));
    EXPECT_EQ(V(gUnits[0][0].strength), 9);
    EXPECT_EQ(gPrestige[0], 0);
    EXPECT_TRUE(V(gUnits[0][0].flags) & UNIT_ACTED);
    EXPECT_FALSE(V(gUnits[0][0].flags) & (UNIT_CAN_MOVE | UNIT_CAN_ATTACK));
    EXPECT_FALSE(Apply(MSG_REPLACEMENTS, {0, 3, 9, 0, 1, 0}));  // no unit: "BAD UNIT"
}

TEST_F(MessageTest, AFailedPlacementStillAnswersTrueWithFlagsAndMovesReset) {
    Unit& u = gUnits[0][2];
    // Starts with a used-up unit so that the reset can be seen even though the placement fails.
    u.flags = UNIT_ACTED | UNIT_MOVED;
    u.moves = 0;
    // 4,3 holds the enemy's infantry: the forced placement is refused all the same.
    EXPECT_TRUE(Apply(MSG_PLACE_UNIT, {4, 0, 3, 0, 0, 2, 0, 1}));
    EXPECT_EQ(V(u.state), UNIT_IN_RESERVE);
    EXPECT_EQ(V(u.x), kOffMapX);
    EXPECT_EQ(V(u.flags), static_cast<u32>(UNIT_CAN_ATTACK | UNIT_CAN_MOVE));
    // 3 is the rifles' full movement. The answer true therefore means that the message was
    // handled, not that the unit stands on the map.
    EXPECT_EQ(V(u.moves), 3);
    // The same unit placed on the free hex 8,8 does reach the map, so the refusal before came from
    // the occupied hex.
    EXPECT_TRUE(Apply(MSG_PLACE_UNIT, {8, 0, 8, 0, 0, 2, 0, 1}));
    EXPECT_EQ(V(u.state), UNIT_ON_MAP);
    EXPECT_EQ(GetStandingUnit(8, 8, 0), &u);
}

TEST_F(MessageTest, AMountChangeOfAnUnseenUnitLeavesTheView) {
    gFogOfWar = 1;
    gViewSide = SIDE_ALLIED;
    // A map of 1920 by 1920 pixels leaves room to scroll, so the zeros checked at the end are not
    // merely the result of a map too small to move.
    gMapPixelWidth = 1920;
    gMapPixelHeight = 1920;
    gScrollX = 0;
    gScrollY = 0;
    gUnits[0][0].flags &= ~UNIT_SPOTTED;
    gUnits[0][0].organic = LORRY;
    // Applied with show on, the case in which the view could jump to the unit. The Allied viewer
    // has not spotted it, and a jump would give its position away, while the mount itself still
    // has to change.
    EXPECT_TRUE(Apply(MSG_CHANGE_MOUNT, {0, 0, 0, 1, LORRY, 0}, 1));
    EXPECT_EQ(V(gUnits[0][0].organic), LORRY);
    EXPECT_EQ(V(gUnits[0][0].current), LORRY);
    EXPECT_EQ(gScrollX, 0);
    EXPECT_EQ(gScrollY, 0);
}

TEST_F(MessageTest, ADeploymentTransportIsTakenOnBothMachinesAndGivenBackOnPickUp) {
    // The sender gave a waiting unit that may fly or sail a freighter; the allowance is
    // taken here as it was there, and the pick-up gives it back.
    EXPECT_TRUE(Apply(MSG_CHANGE_MOUNT, {0, 2, 0, 2, FREIGHTER, 0}));
    EXPECT_EQ(V(gScenario.players[0].seaTransMax), 1);
    EXPECT_EQ(V(gUnits[0][2].current), FREIGHTER);
    gGameMode = MODE_SCENARIO_EDITOR_DEPLOY;
    // Placed without force while carried by the freighter, which gives the pick-up a unit with a
    // transport to hand back.
    EXPECT_TRUE(Apply(MSG_PLACE_UNIT, {8, 0, 8, 0, 0, 2, 0, 0}));
    EXPECT_TRUE(Apply(MSG_PICKUP_UNIT, {0, 2, 0}));
    EXPECT_EQ(V(gScenario.players[0].seaTransMax), 2);
    // The pick-up undoes the transport completely: the unit is plain rifles again, has no carrier
    // and is back in the place list as unit 2.
    EXPECT_EQ(V(gUnits[0][2].current), RIFLES);
    EXPECT_EQ(V(gUnits[0][2].carrier), 0);
    ASSERT_EQ(gPlaceCount, 1);
    EXPECT_EQ(V(gPlaceTable[0].unit), 2);
}

TEST_F(MessageTest, ChatGoesToTheLogOfItsScreen) {
    std::vector<u8> chat = ValidBody(MSG_CHAT);
    chat[100] = 18;
    // Set beforehand to show that a line for the staging room clears it, although the line is
    // logged.
    gGotChatMessage = 1;
    EXPECT_TRUE(Apply(MSG_CHAT, chat));  // the staging room's line, while the map is shown
    EXPECT_EQ(gChatIx, 1);
    EXPECT_STREQ(gChatLog[0].text, "h");
    EXPECT_EQ(gGotChatMessage, 0);
    // 7 is a mode whose chat is not logged here: the answer is false and the index stays at 1, yet
    // the flag is set.
    chat[100] = 7;
    EXPECT_FALSE(Apply(MSG_CHAT, chat));
    EXPECT_EQ(gGotChatMessage, 1);
    EXPECT_EQ(gChatIx, 1);
}

TEST_F(MessageTest, IncCounterIsAcceptedByLengthAndDoesNothing) {
    const World before = World::Take();
    // The answer is false and the world stays as it was, so a caller cannot take this message as
    // applied.
    EXPECT_FALSE(Apply(MSG_INC_COUNTER, {5}));
    EXPECT_EQ(World::Take(), before);
}

TEST_F(MessageTest, ReceiptsMarkTheirSerialOnlyForTheAnsweringSlot) {
    // Serial 42 lacks just the answer of slot 1, so that one receipt completes it. Serial 43 lacks
    // slots 1 and 2 and is there to show that a receipt for 42 leaves other waiting entries alone.
    gReceipts[0] = {1, 0, {1, 0, 1, 1}, 42};
    gReceipts[1] = {1, 0, {1, 0, 0, 1}, 43};
    EXPECT_TRUE(Apply(MSG_RECEIPT, {1, 42, 0, 0, 0}));
    EXPECT_EQ(gReceipts[0].acknowledged[1], 1u);
    EXPECT_EQ(gReceipts[0].complete, 1u);
    EXPECT_EQ(gReceipts[1].acknowledged[1], 0u);
    const World before = World::Take();
    EXPECT_TRUE(Apply(MSG_RECEIPT, {1, 99, 0, 0, 0}));  // nobody waits for serial 99
    EXPECT_TRUE(Apply(MSG_RECEIPT, {7, 43, 0, 0, 0}));  // slot 7: noted, nothing changes
    gMessageSender = 3;
    EXPECT_TRUE(Apply(MSG_RECEIPT, {2, 43, 0, 0, 0}));  // slot 3 cannot confirm for slot 2
    EXPECT_EQ(World::Take(), before);
    // Four bytes instead of five: the serial is cut short and the receipt is refused, unlike the
    // harmless ones above, which are answered true.
    EXPECT_FALSE(Apply(MSG_RECEIPT, {1, 43, 0, 0}));
}

TEST_F(MessageTest, APlayerWhoQuitsTheGameLosesAtLevelZero) {
    // The slot is in use, has id 9 and a name; the name must appear in the message box that
    // reports the quit.
    gMPlaySlots[1] = {1, 9, "Anna"};
    gVictoryLevel = VICTORY_UNDECIDED;
    EXPECT_TRUE(Apply(MSG_PLAYER_QUIT, {1}));
    EXPECT_EQ(gForcedVictorySide, kNoForcedVictory);
    EXPECT_NE(std::string(platform::LastMessageBoxText()).find("Anna"), std::string::npos);
}

TEST_F(MessageTest, AQuitInTheStagingRoomGoesBackToTheStartScreen) {
    gGameMode = MODE_NETWORK_SETUP;
    gMPlaySlots[1] = {1, 9, "Anna"};
    EXPECT_FALSE(Apply(MSG_PLAYER_QUIT, {2}));  // an empty seat
    // 18 is the value of MODE_NETWORK_SETUP, so the refused quit has left the staging room open.
    EXPECT_EQ(gGameMode, 18);
    EXPECT_TRUE(Apply(MSG_PLAYER_QUIT, {1}));
    EXPECT_EQ(gGameMode, 1);
}

TEST_F(MessageTest, SetPlayerAndScenarioFromTheHost) {
    std::vector<u8> b = ValidBody(MSG_SET_PLAYER);
    b[0] = 3;
    // The second byte is the number of players and ends up in gNumPlayers, while the first chooses
    // the slot to fill.
    b[1] = 3;
    b[2] = 0x44;
    std::memcpy(b.data() + 6, "Hans", 5);
    EXPECT_TRUE(Apply(MSG_SET_PLAYER, b));
    EXPECT_EQ(V(gMPlaySlots[3].used), 1);
    EXPECT_EQ(V(gMPlaySlots[3].id), 0x44u);
    EXPECT_STREQ(gMPlaySlots[3].name, "Hans");
    EXPECT_EQ(gNumPlayers, 3);

    char title[] = "Landing", file[] = "landing.scn";
    gScenarioList[0].title = title;
    gScenarioList[0].fileName = file;
    gNumScenarios = 1;
    // Starts at -1, no selection, so that finding the file name in the list at index 0 is visible
    // as a change.
    gSelectedScenario = -1;
    std::vector<u8> s(30, 0);
    std::memcpy(s.data(), "landing.scn", 11);
    EXPECT_TRUE(Apply(MSG_SET_SCENARIO, s));
    EXPECT_EQ(gSelectedScenario, 0);
    // The list entry points at the two local arrays above, so it has to be emptied before they go
    // out of scope.
    gScenarioList[0] = {};
    gNumScenarios = 0;
    EXPECT_TRUE(gSent.empty());
}

TEST_F(MessageTest, StartWithAMissingScenarioChangesNothing) {
    // The all-zero player table differs from the fixture's gPlayers, so copying it before the
    // scenario has been found would show up as a changed world. The name has 35 characters, more
    // than the 29 a scenario message can carry.
    std::vector<u8> b(24, 0);
    const std::string name = "nosuchscenario-with-a-long-name.scn";
    b.insert(b.end(), name.begin(), name.end());
    const World before = World::Take();
    EXPECT_FALSE(Apply(MSG_START, b));
    EXPECT_EQ(World::Take(), before);
}

TEST_F(MessageTest, RecordedIdsAreThoseAReplayHolds) {
    for (int id = 0; id < kNumMessageIds; ++id) {
        // Ids 16 to 18, the player, scenario and chat messages, belong to setting up and talking
        // and are not kept in a replay, nor is the start message with id 0.
        const bool recorded = id == 1 || (id >= 3 && id <= 15) || id == 21 || id == MSG_BLOW_BRIDGE;
        EXPECT_EQ(IsRecordedMessage(id), recorded) << id;
    }
}

TEST_F(MessageTest, ASendFromInsideAnApplyIsRefused) {
    // While this is set, a send is dropped and counted in gEchoedMessages. The other tests check
    // that count for zero to find apply functions that try to send.
    gApplyingMessage = 1;
    MessageSaveSeed(5);
    gApplyingMessage = 0;
    EXPECT_TRUE(gSent.empty());
    EXPECT_EQ(gEchoedMessages, 1u);
}

}  // namespace
