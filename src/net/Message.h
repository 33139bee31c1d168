// Game messages: every change of the game state that another machine or a replay must
// repeat. One send function per message packs a fixed little-endian body, appends it to the
// replay being recorded and hands it to the network in a network game; one apply function
// per message checks the body and repeats the change through the same rule function, told
// that the change comes from a message so that nothing is sent back.
#pragma once
#include <cstddef>

#include "base/Types.h"

struct Unit;

// clang-format off
enum : u8 {
    MSG_START = 0, MSG_MOVE_UNIT, MSG_END_OF_TURN, MSG_ATTACK_UNIT, MSG_SET_SEED,
    MSG_CHANGE_MOUNT, MSG_DISEMBARK, MSG_EMBARK, MSG_SUPPLY, MSG_PURCHASE, MSG_PLACE_UNIT,
    MSG_PICKUP_UNIT, MSG_REPLACEMENTS, MSG_DESTROY_UNIT, MSG_SET_ACTIVE_UNIT, MSG_ABORT_MOVE,
    MSG_SET_PLAYER, MSG_SET_SCENARIO, MSG_CHAT, MSG_INC_COUNTER, MSG_RESEND, MSG_SELL_UNIT,
    MSG_SWAP_PLAYERS, MSG_SET_PRESTIGE, MSG_PLAYER_QUIT, MSG_TIME_LIMIT, MSG_RECEIPT,
};
// clang-format on
// An engineer blew a bridge: every machine and the replay cut the same roads.
enum : u8 { MSG_BLOW_BRIDGE = MSG_RECEIPT + 1 };

constexpr int kNumMessageIds = 28;
// A message is at most 1000 bytes with its 13-byte header.
constexpr int kMaxMessageSize = 1000;
constexpr int kMaxMessageBody = 987;
constexpr int kMessageNameSize = 30;
// MSG_START: the player table, then the scenario file name without its NUL.
constexpr int kStartPlayersSize = 24;
constexpr int kStartNameChars = 19;
// A destination of 0 is every other player of the session.
constexpr u32 kToAll = 0;

#pragma pack(push, 1)
struct MessageHeader {
    i16 id;
    i16 length;    // of the body that follows
    u32 checksum;  // sum of the body bytes taken as signed 8-bit values
    u32 serial;
    u8 sender;     // the sender's player slot
};

struct MsgMoveUnit {
    i16 player;
    i16 unit;
    i16 x;
    i16 y;
};
struct MsgAttackUnit {
    u8 attackerPlayer;
    u16 attackerUnit;
    u8 defenderPlayer;
    u16 defenderUnit;
    u16 range;
    u8 surprised;  // 1 a surprise, 2 reaction fire (ATTACK_REACTION: the defender fired out of turn)
    u32 seed;
    u8 show;  // the sender showed the combat
};
struct MsgSetSeed {
    u32 seed;
};
struct MsgChangeMount {
    u8 player;
    u16 unit;
    u8 slot;  // 0 base, 1 organic transport, 2 carrier
    u16 equipment;
};
struct MsgDisembark {
    u8 player;
    u16 unit;
    i16 x;
    i16 y;
};
// EMBARK, SUPPLY and PICKUP_UNIT name a unit only.
struct MsgUnit {
    u8 player;
    u16 unit;
};
struct MsgPurchase {
    i16 equipment;
    i16 transport;  // 0 or less: none
    i16 player;
    u8 auxiliary;   // bought as a non-core unit
};
struct MsgPlaceUnit {
    i16 x;
    i16 y;
    u8 player;
    u16 unit;
    u8 force;  // the sender's, not read
};
struct MsgReplacements {
    u8 player;
    u8 strength;  // points added
    u16 unit;
    u16 cost;     // prestige
};
struct MsgDestroyUnit {
    u8 player;
    u16 unit;
    u8 flag;  // not read
};
struct MsgSetActiveUnit {
    u8 player;
    i16 unit;
};
struct MsgAbortMove {
    u8 player;
    i16 unit;
    u8 undo[39];  // the sender's undo record
};
struct MsgSetPlayer {
    u8 slot;
    u8 numPlayers;
    u32 playerId;  // the session's id of the player
    char name[30];
};
struct MsgSetScenario {
    char name[30];
};
struct MsgChat {
    char text[99];
    u8 zero;
    u8 mode;    // screen the line belongs to: 4 main map, 18 network set-up
    u8 sender;  // the sender's player slot
};
struct MsgIncCounter {
    u8 value;
};
struct MsgResend {
    u32 messageId;
    u8 sender;
};
struct MsgSellUnit {
    u8 player;
    u16 unit;
    i16 price;
};
struct MsgSwapPlayers {
    u8 first;
    u8 second;
};
struct MsgSetPrestige {
    u8 slot;
    u32 percent;
};
struct MsgPlayerQuit {
    u8 slot;
};
struct MsgTimeLimit {
    u16 minutes;
};
struct MsgReceipt {
    u8 slot;
    u32 serial;
};
struct MsgBlowBridge {
    u8 player;
    u16 unit;  // the engineer
    i16 x;     // the bridge's hex
    i16 y;
};
#pragma pack(pop)

static_assert(sizeof(MessageHeader) == 13);
static_assert(offsetof(MessageHeader, checksum) == 4);
static_assert(offsetof(MessageHeader, serial) == 8);
static_assert(offsetof(MessageHeader, sender) == 12);
static_assert(sizeof(MsgMoveUnit) == 8);
static_assert(sizeof(MsgAttackUnit) == 14);
static_assert(offsetof(MsgAttackUnit, defenderPlayer) == 3);
static_assert(offsetof(MsgAttackUnit, range) == 6);
static_assert(offsetof(MsgAttackUnit, seed) == 9);
static_assert(offsetof(MsgAttackUnit, show) == 13);
static_assert(sizeof(MsgSetSeed) == 4);
static_assert(sizeof(MsgChangeMount) == 6);
static_assert(offsetof(MsgChangeMount, slot) == 3);
static_assert(sizeof(MsgDisembark) == 7);
static_assert(offsetof(MsgDisembark, x) == 3);
static_assert(sizeof(MsgUnit) == 3);
static_assert(sizeof(MsgPurchase) == 7);
static_assert(sizeof(MsgPlaceUnit) == 8);
static_assert(offsetof(MsgPlaceUnit, player) == 4);
static_assert(offsetof(MsgPlaceUnit, force) == 7);
static_assert(sizeof(MsgReplacements) == 6);
static_assert(offsetof(MsgReplacements, unit) == 2);
static_assert(sizeof(MsgDestroyUnit) == 4);
static_assert(sizeof(MsgSetActiveUnit) == 3);
static_assert(sizeof(MsgAbortMove) == 42);
static_assert(offsetof(MsgAbortMove, undo) == 3);
static_assert(sizeof(MsgSetPlayer) == 36);
static_assert(offsetof(MsgSetPlayer, playerId) == 2);
static_assert(offsetof(MsgSetPlayer, name) == 6);
static_assert(sizeof(MsgSetScenario) == 30);
static_assert(sizeof(MsgChat) == 102);
static_assert(offsetof(MsgChat, mode) == 100);
static_assert(sizeof(MsgIncCounter) == 1);
static_assert(sizeof(MsgResend) == 5);
static_assert(sizeof(MsgSellUnit) == 5);
static_assert(sizeof(MsgSwapPlayers) == 2);
static_assert(sizeof(MsgSetPrestige) == 5);
static_assert(sizeof(MsgPlayerQuit) == 1);
static_assert(sizeof(MsgTimeLimit) == 2);
static_assert(sizeof(MsgReceipt) == 5);
static_assert(sizeof(MsgBlowBridge) == 7);
static_assert(offsetof(MsgBlowBridge, x) == 3);

// Body length of each id; MSG_START's is 24 or more (its value here is that minimum).
extern const i16 gMessageLength[kNumMessageIds];
// Names of the messages for diagnostics.
extern const char gMessageNames[kNumMessageIds][kMessageNameSize];
// The name of id, or "?" outside 0..26.
const char* GetMessageName(i32 id);
// The ids a replay records as they are (1, 3 to 15, 21 and 27).
bool IsRecordedMessage(i32 id);
bool CheckMessageSize(i32 length, i32 expected);

// The player slot of the machine whose message is being applied, -1 when not known (a
// replay, a local call). The transport sets it around each apply.
extern i8 gMessageSender;
// Set while an apply function runs: a rule function that tries to send from inside it is
// refused, so a change that came from a message never goes out again.
extern u8 gApplyingMessage;
// Sends that were refused while applying a message.
extern u32 gEchoedMessages;

// Every message the send functions emit, before it is recorded or sent; null for none.
// Lets tests and diagnostics see what the rules send.
using GameMessageTap = void (*)(u8 id, i32 length, const u8* body);
extern GameMessageTap gGameMessageTap;

// ---- Send functions ----
void SendStartMessage(const char* scenarioFileName);
void MessageMoveUnit(i16 player, i16 unit, i16 x, i16 y);
// The end of the active player's turn: an END_OF_TURN record with a snapshot in the replay
// (not in e-mail games), an empty body to the other machines.
void MessageEndTurn();
// The attack and the dice seed it was fought with; the receiver seeds its dice with it and
// fights the same combat.
void MessageAttack(const Unit* attacker, const Unit* defender, u16 range, u8 surprised, u32 seed,
                   u8 show);
void MessageSaveSeed(u32 seed);
// The unit's player and slot go first in every unit message. The callers send only when
// the change did not come from a message.
void MessageChangeMount(const Unit* unit, u8 slot, i16 equipmentId);
void MessageDisembark(const Unit* unit, i16 column, i16 row);
void MessageEmbark(const Unit* unit);
void MessageSupply(const Unit* unit);
void MessagePurchase(i16 equipment, i16 transport, i16 player, u8 auxiliary);
void MessagePlace(i16 x, i16 y, const Unit* unit, u8 force);
void MessagePickUpUnit(const Unit* unit);
void MessageReplacements(const Unit* unit, u8 strengthAdded, u16 cost);
void MessageDestroyUnit(const Unit* unit);
void MessageSetUnitActive(u8 player, i16 unit);
// Sends the undo record as it stands (gUndoState) with the unit.
void MessageAbortMove(u8 player, i16 unit);
void MessageSetPlayer(u8 slot, u32 playerId, const char* name);
void MessageSetScenario(const char* scenarioFileName);
void MessageChat(const char* text, u8 senderSlot, u8 screenMode, u32 destination);
void MessageIncCounter(u8 value, u32 destination);
void MessageResend(u32 messageId, u8 senderSlot, u32 destination);
void MessageSellUnit(u8 player, i16 unit, i16 price);
void MessageSwapPlayer(u8 first, u8 second);
void MessageSetPrestige(u8 slot, u32 percent);
void MessagePlayerQuit(u8 slot);
void MessageTimeLimitQuit(u16 minutes);
void MessageReceipt(u8 ownSlot, u32 serial, u32 destination);
void MessageBlowBridge(const Unit* engineer, i16 x, i16 y);

// ---- Apply functions: (body length, body, show); true when the message was applied ----
using ApplyMessageFn = bool (*)(i32 length, const u8* body, i8 show);

bool PlayStartMsg(i32 length, const u8* body, i8 show);
bool PlayMoveUnit(i32 length, const u8* body, i8 show);
// The end of a turn from the network (fromNetwork set) or from a replay.
bool PlayEndTurn(i8 fromNetwork, i8 show);
bool PlayAttack(i32 length, const u8* body, i8 show);
bool PlaySetSeed(i32 length, const u8* body, i8 show);
bool PlayChangeMount(i32 length, const u8* body, i8 show);
bool PlayDisembark(i32 length, const u8* body, i8 show);
bool PlayEmbark(i32 length, const u8* body, i8 show);
bool PlaySupply(i32 length, const u8* body, i8 show);
bool PlayPurchase(i32 length, const u8* body, i8 show);
bool PlayPlaceUnit(i32 length, const u8* body, i8 show);
bool PlayPickUpUnit(i32 length, const u8* body, i8 show);
bool PlayReplacement(i32 length, const u8* body, i8 show);
bool PlayDestroyUnit(i32 length, const u8* body, i8 show);
bool PlaySetActive(i32 length, const u8* body, i8 show);
bool PlayAbortMove(i32 length, const u8* body, i8 show);
bool PlaySetPlayer(i32 length, const u8* body, i8 show);
bool PlaySetScenario(i32 length, const u8* body, i8 show);
bool PlayChat(i32 length, const u8* body, i8 show);
bool PlayIncCounter(i32 length, const u8* body, i8 show);
bool PlaySellUnit(i32 length, const u8* body, i8 show);
bool PlaySwapPlayer(i32 length, const u8* body, i8 show);
bool PlaySetPrestige(i32 length, const u8* body, i8 show);
bool PlayPlayerQuit(i32 length, const u8* body, i8 show);
bool PlayTimeLimit(i32 length, const u8* body, i8 show);
bool PlayReceipt(i32 length, const u8* body, i8 show);
// Only an engineer of the sending player next to an intact bridge blows it.
bool PlayBlowBridge(i32 length, const u8* body, i8 show);

// The network's apply functions by id (END_OF_TURN as received from the network; null
// for MSG_RESEND).
extern const ApplyMessageFn gApplyMessage[kNumMessageIds];
// Applies a received message by id; false for an unknown id or a refused body.
bool ApplyGameMessage(i32 id, i32 length, const u8* body, i8 show);
