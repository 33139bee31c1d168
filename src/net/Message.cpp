/*
 * Carries game actions between machines and into the replay, in both directions. A send function
 * packs its arguments into a fixed body and passes it to Emit, which serves the tap, the replay
 * recording and the network. In the other direction ApplyGameMessage looks up the id in
 * gApplyMessage, and the function found there checks the body against this machine's own state
 * before it repeats the action. The two directions meet in gApplyingMessage: while it is above
 * zero, sends other than receipts are dropped, so a repeated action does not go round again. The
 * length, name and apply tables are indexed by message id and have to stay in the same order.
 */
#include "net/Message.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "net/Mplay.h"
#include "net/Remote.h"
#include "net/Replay.h"
#include "platform/MessageBox.h"
#include "base/Debug.h"
#include "ui/ScreenActions.h"
#include "world/Prices.h"
#include "ui/Animate.h"
#include "ui/Display.h"
#include "ui/Hotspot.h"
#include "ui/Effects.h"
#include "ui/MapObject.h"
#include "world/Combat.h"
#include "world/DataFiles.h"
#include "world/Dossier.h"
#include "world/Equip.h"
#include "world/Map.h"
#include "world/Mount.h"
#include "world/Move.h"
#include "world/Phase.h"
#include "world/Place.h"
#include "world/Random.h"
#include "world/Scenario.h"
#include "world/Strings.h"
#include "world/Unit.h"
#include "world/Upkeep.h"
#include "world/Victory.h"
#include "world/Weather.h"

// MessageAbortMove and PlayAbortMove copy the undo record as raw bytes between gUndoState and the
// message field. With different sizes those copies would cut the record short or run past it.
static_assert(sizeof(UndoRecord) == sizeof(MsgAbortMove::undo));

// The body length of each id, in id order; 0 is the end of turn, which has no body.
// ApplyGameMessage records an arriving message only when its length equals the entry here. The
// start message's entry covers the player table alone, since the scenario name behind it varies in
// length.
const i16 gMessageLength[kNumMessageIds] = {
    kStartPlayersSize,       sizeof(MsgMoveUnit),    0,
    sizeof(MsgAttackUnit),   sizeof(MsgSetSeed),     sizeof(MsgChangeMount),
    sizeof(MsgDisembark),    sizeof(MsgUnit),        sizeof(MsgUnit),
    sizeof(MsgPurchase),     sizeof(MsgPlaceUnit),   sizeof(MsgUnit),
    sizeof(MsgReplacements), sizeof(MsgDestroyUnit), sizeof(MsgSetActiveUnit),
    sizeof(MsgAbortMove),    sizeof(MsgSetPlayer),   sizeof(MsgSetScenario),
    sizeof(MsgChat),         sizeof(MsgIncCounter),  sizeof(MsgResend),
    sizeof(MsgSellUnit),     sizeof(MsgSwapPlayers), sizeof(MsgSetPrestige),
    sizeof(MsgPlayerQuit),   sizeof(MsgTimeLimit),   sizeof(MsgReceipt),
    sizeof(MsgBlowBridge),
};

// In id order, like the length table. The compiler rejects a name that does not fit
// kMessageNameSize together with its closing zero.
const char gMessageNames[kNumMessageIds][kMessageNameSize] = {
    "Replay START",        "Replay MOVE_UNIT",    "Replay END_OF_TURN",
    "Replay ATTACK_UNIT",  "Replay SET_SEED",     "Replay CHANGE_MOUNT",
    "Replay DISEMBARK",    "Replay EMBARK",       "Replay SUPPLY",
    "Replay PURCHASE",     "Replay PLACE_UNIT",   "Replay PICKUP_UNIT",
    "Replay REPLACEMENTS", "Replay DESTROY_UNIT", "Replay SET_ACTIVE_UNIT",
    "Replay ABORT_MOVE",   "Replay SET_PLAYER",   "Replay SET SCENARIO",
    "Replay CHAT",         "Replay Inc Counter",  "Replay Resend Message",
    "Replay Sell Unit",    "Replay Swap Players", "Replay Set Prestige Mod",
    "Replay Player Quit",  "Replay Time Limit",   "Replay Receipt",
    "Replay BLOW_BRIDGE",
};

// The slot whose message is being applied. A negative value means there is no sender to compare
// with, and the apply functions then skip their sender checks.
i8 gMessageSender = -1;
// A depth rather than a flag: one message can be applied while another is still running, and sends
// must stay blocked until the outermost one is finished.
u8 gApplyingMessage = 0;
// How many sends RefusedAsEcho has dropped.
u32 gEchoedMessages = 0;
// Sees each message that passes the echo check, before the replay and the network do. Null when
// nobody listens; for an end of turn it is called with a null body and length 0.
GameMessageTap gGameMessageTap = nullptr;

// The range check lets log lines be written even for an id that is itself the error.
const char* GetMessageName(i32 id) {
    return id >= 0 && id < kNumMessageIds ? gMessageNames[id] : "?";
}

// Picks the ids Emit writes to the replay. The range relies on the id order: it runs from 3
// (attack) to 15 (abort move), so an id inserted between them would be recorded too. The end of
// turn, id 2, is left out because MessageEndTurn records it by a function of its own.
bool IsRecordedMessage(i32 id) {
    return id == MSG_MOVE_UNIT || (id >= MSG_ATTACK_UNIT && id <= MSG_ABORT_MOVE) || id == MSG_SELL_UNIT ||
           id == MSG_BLOW_BRIDGE;
}

bool CheckMessageSize(i32 length, i32 expected) { return length == expected; }

namespace {

// Handicaps the staging room offers, and its longest turn time.
constexpr u32 kMinHandicap = 50;
constexpr u32 kMaxHandicap = 300;
constexpr u16 kMaxTurnMinutes = 59;
// A chat with this mode goes to AddChatLine, one with MODE_MAP to AddGameChatLine; see PlayChat.
constexpr u8 kChatModeSetup = 18;
constexpr u8 kIgnoreNobody = 255;

// ---- Sending ----

// A change that came from a message was made on every machine already. Receipts are the
// exception: a box shown while applying still confirms what arrives meanwhile.
bool RefusedAsEcho(u8 id) {
    if (!gApplyingMessage || id == MSG_RECEIPT) return false;
    ++gEchoedMessages;
    DebugLog("%s not sent: the change came from a message \n", GetMessageName(id));
    return true;
}

// The common steps of every send: the replay for the recorded ids, then the network.
void Emit(u8 id, i32 length, const void* body, u32 destination = kToAll) {
    const u8* bytes = static_cast<const u8*>(body);
    // This has to be the first step: a dropped echo must reach neither the tap nor the replay,
    // where the action would otherwise stand twice.
    if (RefusedAsEcho(id)) return;
    if (gGameMessageTap) gGameMessageTap(id, length, bytes);
    // Recording does not depend on gMultiplayer, so a game on one machine gets its replay by the
    // same path.
    if (gReplayRecording && IsRecordedMessage(id)) RecordReplayMessage(id, length, bytes);
    if (gMultiplayer) SendGameMessage(destination, id, static_cast<i16>(length), bytes);
}

// Together with the player this is how a unit is named in a message: the receiver finds it again
// as gUnits[player][slot], so both machines must keep their units in the same slots.
u16 SlotOf(const Unit* unit) { return unit->index; }

// ---- Applying ----

// Marks an apply function as running for as long as it is in scope.
struct ApplyScope {
    // Counting up here and down in the destructor keeps the depth right on each return path of an
    // apply function, early ones included.
    ApplyScope() { ++gApplyingMessage; }
    ~ApplyScope() { --gApplyingMessage; }
    // A copy would lower the count on destruction without having raised it.
    ApplyScope(const ApplyScope&) = delete;
    ApplyScope& operator=(const ApplyScope&) = delete;
};

// Returns false so that an apply function can log and give up in one return statement. The callers
// that return a pointer ignore the result and return null.
bool Refuse(u8 id, const char* what) {
    DebugLog("%s refused: bad %s \n", GetMessageName(id), what);
    return false;
}

// Copies a fixed-length body out; false for no body or a length other than the id's.
template <class T>
bool Unpack(u8 id, i32 length, const u8* body, T* out) {
    // The length must match exactly, so a longer body is refused just like a shorter one, and no
    // field of T is left unset on success.
    if (!body || !CheckMessageSize(length, static_cast<i32>(sizeof(T)))) {
        DebugLog("%s refused: length %d \n", GetMessageName(id), length);
        return false;
    }
    // A copy instead of a cast, because the body may lie at any alignment. T therefore has to be a
    // plain struct that can be copied byte by byte.
    std::memcpy(out, body, sizeof(T));
    return true;
}

// The first test keeps a negative player from matching while no player is active.
bool ActivePlayerIs(i32 player) { return gActivePlayer >= 0 && gActivePlayer == player; }

// The state a unit must be in: Any accepts whatever slot is not free, OnMap a unit on the map,
// Waiting one in reserve.
enum class Need : u8 { Any, OnMap, Waiting };

// The unit a body names, when it holds a unit in the state the action needs.
Unit* BodyUnit(u8 id, i32 player, i32 slot, Need need) {
    // Player and slot come in as i32, so that a negative value from a signed field and a large one
    // from an unsigned field both keep their value and fail these tests. Both must pass before
    // gUnits is indexed.
    if (player < 0 || player >= kMaxPlayers) {
        Refuse(id, "player");
        return nullptr;
    }
    if (slot < 0 || slot >= kMaxUnits) {
        Refuse(id, "unit slot");
        return nullptr;
    }
    Unit* u = &gUnits[player][slot];
    // A free slot fails even with Need::Any; its other fields describe no unit.
    const bool ok = u->state != UNIT_FREE &&
                    (need == Need::Any || (need == Need::OnMap && u->state == UNIT_ON_MAP) ||
                     (need == Need::Waiting && u->state == UNIT_IN_RESERVE));
    // The actions work from the unit's current equipment, so a unit whose equipment cannot be
    // found is refused here once for all of them.
    if (!ok || !GetEquipment(u->current)) {
        Refuse(id, "unit");
        return nullptr;
    }
    return u;
}

void CenterIfSeen(const Unit* u, i8 show) {
    // A unit the viewer cannot see leaves the view where it is; moving the map there would give
    // its position away.
    if (show && IsUnitVisible(u)) CenterViewOnHex(static_cast<i16>(u->x), static_cast<i16>(u->y));
}

// A name field ends within its size and can only name a file of its folder.
bool IsFieldFileName(const char* field, size_t size) {
    // The search for the closing zero must come first: IsPlainFileName gets only a pointer and
    // would read on past a field that has no end.
    return std::memchr(field, 0, size) != nullptr && IsPlainFileName(field);
}

// Checks a received player table before it may replace gPlayers. The flags must be 0 or 1; the
// side is tested for present players only, as an empty slot may hold anything there.
bool PlayerTableOk(const PlayerSlot* players) {
    for (int p = 0; p < kMaxPlayers; ++p) {
        const PlayerSlot& s = players[p];
        if (s.present > 1 || s.done > 1 || s.computer > 1 || s.stance > 1) return false;
        if (s.present && s.side > SIDE_ALLIED) return false;
    }
    return true;
}

// The sender's deployment took a transport from the allowance for a waiting unit that may
// go by air or by sea; the same change repeated here takes it too, so that taking the unit
// back later gives it back on every machine alike.
void TakeDeploymentTransport(const Unit& u, u16 carrierId) {
    const EquipmentRecord* base = GetEquipment(u.base);
    const EquipmentRecord* carrier = GetEquipment(carrierId);
    // Nothing is taken unless both ids are known and the base equipment is of kind 3, the one with
    // a choice of transport.
    if (!base || !carrier || base->transportable != 3 || u.player >= kMaxPlayers) return;
    ScenarioPlayer& sp = gScenario.players[u.player];
    // A carrier of the sea transport class draws on the sea allowance, any other on the air
    // allowance.
    u8& allowance = carrier->eqClass == CLASS_SEA_TRANS ? sp.seaTransMax : sp.airTransMax;
    // The allowance is a single unsigned byte: one step below 0 would make it 255.
    if (allowance > 0) --allowance;
}

// Gives PlayEndTurn the signature the apply table needs, with fromNetwork set. The body may be
// null, since its length must be 0.
bool PlayEndTurnMessage(i32 length, const u8* body, i8 show) {
    (void)body;
    if (!CheckMessageSize(length, 0)) return Refuse(MSG_END_OF_TURN, "length");
    return PlayEndTurn(1, show);
}

}  // namespace

// ---- Send functions ----

void SendStartMessage(const char* scenarioFileName) {
    // The body is the player table followed by the name without a closing zero; the receiver works
    // out the name's length from the message length. A 10-character name gives kStartPlayersSize +
    // 10 bytes.
    if (!scenarioFileName) return;
    u8 body[kMaxMessageBody];
    std::memcpy(body, gPlayers, kStartPlayersSize);
    size_t n = std::strlen(scenarioFileName);
    // The name is cut to the room left behind the table, so the copy stays inside body.
    if (n > kMaxMessageBody - kStartPlayersSize) n = kMaxMessageBody - kStartPlayersSize;
    std::memcpy(body + kStartPlayersSize, scenarioFileName, n);
    Emit(MSG_START, static_cast<i32>(kStartPlayersSize + n), body);
}

void MessageMoveUnit(i16 player, i16 unit, i16 x, i16 y) {
    const MsgMoveUnit m = {player, unit, x, y};
    Emit(MSG_MOVE_UNIT, sizeof m, &m);
}

// Repeats the steps of Emit in the same order, because the replay keeps an end of turn by
// RecordReplayEndOfTurn instead of RecordReplayMessage.
void MessageEndTurn() {
    if (RefusedAsEcho(MSG_END_OF_TURN)) return;
    if (gGameMessageTap) gGameMessageTap(MSG_END_OF_TURN, 0, nullptr);
    RecordReplayEndOfTurn();
    if (gMultiplayer) SendGameMessage(kToAll, MSG_END_OF_TURN, 0, nullptr);
}

// Sends what went into the combat, not what came out of it: with the same seed, range and surprise
// the receiver's AttackUnit arrives at the same losses. The seed must be the one the combat
// started with, not the one it left behind.
void MessageAttack(const Unit* attacker, const Unit* defender, u16 range, u8 surprised, u32 seed,
                   u8 show) {
    if (!attacker || !defender) return;
    const MsgAttackUnit m = {attacker->player, SlotOf(attacker), defender->player,
                             SlotOf(defender), range, surprised, seed, show};
    Emit(MSG_ATTACK_UNIT, sizeof m, &m);
}

void MessageSaveSeed(u32 seed) {
    const MsgSetSeed m = {seed};
    Emit(MSG_SET_SEED, sizeof m, &m);
}

// Serves mount changes and upgrades alike. The receiver tells them apart by comparing the id with
// the one its own copy of the unit has in that slot.
void MessageChangeMount(const Unit* unit, u8 slot, i16 equipmentId) {
    if (!unit) return;
    const MsgChangeMount m = {unit->player, SlotOf(unit), slot, static_cast<u16>(equipmentId)};
    Emit(MSG_CHANGE_MOUNT, sizeof m, &m);
}

void MessageDisembark(const Unit* unit, i16 column, i16 row) {
    if (!unit) return;
    const MsgDisembark m = {unit->player, SlotOf(unit), column, row};
    Emit(MSG_DISEMBARK, sizeof m, &m);
}

void MessageEmbark(const Unit* unit) {
    if (!unit) return;
    const MsgUnit m = {unit->player, SlotOf(unit)};
    Emit(MSG_EMBARK, sizeof m, &m);
}

void MessageSupply(const Unit* unit) {
    if (!unit) return;
    const MsgUnit m = {unit->player, SlotOf(unit)};
    Emit(MSG_SUPPLY, sizeof m, &m);
}

void MessagePurchase(i16 equipment, i16 transport, i16 player, u8 auxiliary) {
    const MsgPurchase m = {equipment, transport, player, auxiliary};
    Emit(MSG_PURCHASE, sizeof m, &m);
}

// PlayPlaceUnit places with PLACE_FORCED whatever the force field says.
void MessagePlace(i16 x, i16 y, const Unit* unit, u8 force) {
    if (!unit) return;
    const MsgPlaceUnit m = {x, y, unit->player, SlotOf(unit), force};
    Emit(MSG_PLACE_UNIT, sizeof m, &m);
}

void MessagePickUpUnit(const Unit* unit) {
    if (!unit) return;
    const MsgUnit m = {unit->player, SlotOf(unit)};
    Emit(MSG_PICKUP_UNIT, sizeof m, &m);
}

// Carries the strength gained and its price, so the receiver adds and subtracts these numbers
// without working them out again.
void MessageReplacements(const Unit* unit, u8 strengthAdded, u16 cost) {
    if (!unit) return;
    const MsgReplacements m = {unit->player, strengthAdded, SlotOf(unit), cost};
    Emit(MSG_REPLACEMENTS, sizeof m, &m);
}

void MessageSetUnitActive(u8 player, i16 unit) {
    const MsgSetActiveUnit m = {player, unit};
    Emit(MSG_SET_ACTIVE_UNIT, sizeof m, &m);
}

// Sends gUndoState as it stands at the call, so the call must come while the record still
// describes the move being taken back.
void MessageAbortMove(u8 player, i16 unit) {
    MsgAbortMove m;
    m.player = player;
    m.unit = unit;
    std::memcpy(m.undo, &gUndoState, sizeof m.undo);
    Emit(MSG_ABORT_MOVE, sizeof m, &m);
}

void MessageDestroyUnit(const Unit* unit) {
    if (!unit) return;
    const MsgDestroyUnit m = {unit->player, SlotOf(unit), 0};
    Emit(MSG_DESTROY_UNIT, sizeof m, &m);
}

void MessageSetPlayer(u8 slot, u32 playerId, const char* name) {
    if (!name) return;
    MsgSetPlayer m;
    // Cleared first, so that the bytes behind a short name do not carry stack contents to the
    // other machines.
    std::memset(&m, 0, sizeof m);
    m.slot = slot;
    m.numPlayers = gNumPlayers;
    m.playerId = playerId;
    CopyName(m.name, name);
    Emit(MSG_SET_PLAYER, sizeof m, &m);
}

void MessageSetScenario(const char* scenarioFileName) {
    if (!scenarioFileName) return;
    MsgSetScenario m;
    std::memset(&m, 0, sizeof m);
    CopyName(m.name, scenarioFileName);
    Emit(MSG_SET_SCENARIO, sizeof m, &m);
}

void MessageChat(const char* text, u8 senderSlot, u8 screenMode, u32 destination) {
    // Returning here matters for the tap too: Emit would call it before looking at gMultiplayer.
    // The other send functions that test gMultiplayer at the top gain the same.
    if (!text || !gMultiplayer) return;
    MsgChat m;
    std::memset(&m, 0, sizeof m);
    // 99 characters fill the text field; the byte behind it ends them.
    std::memcpy(m.text, text, std::min(std::strlen(text), sizeof m.text));
    // PlayChat refuses a chat in which this byte is not 0.
    m.zero = 0;
    m.mode = screenMode;
    m.sender = senderSlot;
    Emit(MSG_CHAT, sizeof m, &m, destination);
}

void MessageIncCounter(u8 value, u32 destination) {
    if (!gMultiplayer) return;
    const MsgIncCounter m = {value};
    Emit(MSG_INC_COUNTER, sizeof m, &m, destination);
}

void MessageResend(u32 messageId, u8 senderSlot, u32 destination) {
    if (!gMultiplayer) return;
    const MsgResend m = {messageId, senderSlot};
    Emit(MSG_RESEND, sizeof m, &m, destination);
}

// The price travels with the sale, so each machine adds the same sum to the player's prestige.
void MessageSellUnit(u8 player, i16 unit, i16 price) {
    const MsgSellUnit m = {player, static_cast<u16>(unit), price};
    Emit(MSG_SELL_UNIT, sizeof m, &m);
}

void MessageSwapPlayer(u8 first, u8 second) {
    if (!gMultiplayer) return;
    const MsgSwapPlayers m = {first, second};
    Emit(MSG_SWAP_PLAYERS, sizeof m, &m);
}

void MessageSetPrestige(u8 slot, u32 percent) {
    if (!gMultiplayer) return;
    const MsgSetPrestige m = {slot, percent};
    Emit(MSG_SET_PRESTIGE, sizeof m, &m);
}

void MessagePlayerQuit(u8 slot) {
    if (!gMultiplayer) return;
    const MsgPlayerQuit m = {slot};
    Emit(MSG_PLAYER_QUIT, sizeof m, &m);
}

void MessageTimeLimitQuit(u16 minutes) {
    if (!gMultiplayer) return;
    const MsgTimeLimit m = {minutes};
    Emit(MSG_TIME_LIMIT, sizeof m, &m);
}

// The serial names the message being confirmed; PlayReceipt looks for it in gReceipts. ownSlot
// must be this machine's slot, since the receiver ignores a receipt given on behalf of another.
void MessageReceipt(u8 ownSlot, u32 serial, u32 destination) {
    if (!gMultiplayer) return;
    const MsgReceipt m = {ownSlot, serial};
    Emit(MSG_RECEIPT, sizeof m, &m, destination);
}

void MessageBlowBridge(const Unit* engineer, i16 x, i16 y) {
    if (!engineer) return;
    const MsgBlowBridge m = {engineer->player, SlotOf(engineer), x, y};
    Emit(MSG_BLOW_BRIDGE, sizeof m, &m);
}

// ---- Apply functions ----

bool PlayStartMsg(i32 length, const u8* body, i8 show) {
    // The lower limit guarantees a complete player table for the copy below. All checks come
    // before LoadScenario, so a refused start leaves the running game alone.
    if (!body || length < kStartPlayersSize || length > kMaxMessageBody)
        return Refuse(MSG_START, "length");
    PlayerSlot players[kMaxPlayers];
    std::memcpy(players, body, sizeof players);
    if (!PlayerTableOk(players)) return Refuse(MSG_START, "player table");
    // The name comes from a peer: a plain file name of the scenario folder, 19 characters.
    char name[kStartNameChars + 1] = {};
    const i32 n = length - kStartPlayersSize;
    // The array is cleared and one byte longer than the name may be, so the text always ends. A
    // name of 12 bytes is copied whole, one of 25 is cut to 19.
    std::memcpy(name, body + kStartPlayersSize, static_cast<size_t>(n < kStartNameChars ? n : kStartNameChars));
    if (!IsPlainFileName(name)) return Refuse(MSG_START, "scenario name");
    ApplyScope scope;
    char path[kPathSize];
    MakeScenarioPath(name, path);
    // On a failed load the function leaves before it touches the prestige, the dossiers or
    // gPlayers.
    if (!LoadScenario(path, SCENARIO_FRESH_ARMIES, SCENARIO_LOAD_MAP)) {
        DebugLog("%s: could not load %s \n", GetMessageName(MSG_START), name);
        return false;
    }
    PlayScenarioMusic();
    // A new game, as on the host: no prestige or record of an earlier one.
    std::memset(gPrestige, 0, sizeof gPrestige);
    std::memset(gDossiers, 0, sizeof gDossiers);
    // The host's table goes in after the load, so it replaces whatever the load put into gPlayers,
    // and before StartGame, which starts with it.
    std::memcpy(gPlayers, players, sizeof players);
    StartGame(show);
    // Every machine records the game's replay.
    NewReplay();
    return true;
}

bool PlayMoveUnit(i32 length, const u8* body, i8 show) {
    MsgMoveUnit m;
    if (!Unpack(MSG_MOVE_UNIT, length, body, &m)) return false;
    // The player is checked before the cast to u8, which would turn 256 into player 0.
    Unit* u = m.player >= 0 && m.player < kMaxPlayers ? GetUnit(static_cast<u8>(m.player), m.unit) : nullptr;
    if (!u || u->state != UNIT_ON_MAP || !ActivePlayerIs(m.player)) {
        DebugLog("ERROR ERROR ERROR Could not replay move unit msg \n");
        return false;
    }
    if (!OnMap(m.x, m.y)) return Refuse(MSG_MOVE_UNIT, "hex");
    ApplyScope scope;
    SetUnitActive(static_cast<u16>(m.player), static_cast<u16>(m.unit), 1);
    // A move that fails is only logged: the message still counts as applied and the function
    // returns true.
    if (show) {
        if (!MoveUnit(u, static_cast<u16>(m.x), static_cast<u16>(m.y), true))
            DebugLog("MoveUnitComplete Failed \n");
    } else if (!MoveUnitDirect(u, static_cast<u16>(m.x), static_cast<u16>(m.y), true)) {
        DebugLog("MoveUnitCompleteNoShow Failed \n");
    }
    return true;
}

// Ends the active player's turn, either for a network message or for replay playback with
// fromNetwork 0. In both, an EndPlayerTurn result of -1 means that a new turn has to begin. The
// network path returns false even though the turn has ended; the replay path returns false only
// when no snapshot could be played.
bool PlayEndTurn(i8 fromNetwork, i8 show) {
    ApplyScope scope;
    if (fromNetwork) {
        if (gGameMode == MODE_TURN_PANEL || gGameMode == MODE_RESULT_PANEL) SlideInfoPanel();
        if (EndPlayerTurn(1) == -1) StartNewTurn(TURN_FULL, TURN_QUIET);
        return false;
    }
    const bool newTurn = EndPlayerTurn(1) == -1;
    if (newTurn) StartNewTurn(show, TURN_QUIET);
    // Comes after StartNewTurn, so that the recorded state replaces what this machine worked out
    // for the new turn.
    if (!PlayReplayEndTurnSnapshot()) return false;
    // A new turn's snapshot is taken as the turn begins, before its weather: the weather is
    // rolled here as the recording game rolled it, with the dice the snapshot brought back.
    // Past the last turn the result is told as the recording game's result panel told it.
    if (newTurn) {
        if (CheckTurnLimit())
            GameOver();
        else
            UpdateWeather();
    }
    return true;
}

bool PlayAttack(i32 length, const u8* body, i8 show) {
    MsgAttackUnit m;
    if (!Unpack(MSG_ATTACK_UNIT, length, body, &m)) return false;
    Unit* a = BodyUnit(MSG_ATTACK_UNIT, m.attackerPlayer, m.attackerUnit, Need::OnMap);
    if (!a) return false;
    Unit* d = BodyUnit(MSG_ATTACK_UNIT, m.defenderPlayer, m.defenderUnit, Need::OnMap);
    if (!d) return false;
    // Attacker and defender are looked up separately, so a body can name the same unit twice.
    if (a == d) return Refuse(MSG_ATTACK_UNIT, "target");
    ApplyScope scope;
    // Nothing that rolls dice may come between this and AttackUnit, or the combat would differ
    // from the sender's.
    RestoreRandom(m.seed, m.seed);  // as the attacker's machine started it
    // Shown only when both the sender and this call ask for it: m.show 1 with show 0 gives
    // COMBAT_UNSEEN.
    AttackUnit(a, d, m.range, m.surprised, COMBAT_RESOLVE, m.show && show ? COMBAT_SHOWN : COMBAT_UNSEEN,
               COMBAT_FROM_MESSAGE);
    // The combat may have removed a unit that stood in the way, so the selected unit's move range
    // is computed anew. With gActiveUnit at -1 nothing is selected.
    if (gActiveUnit != -1 && gActivePlayer >= 0 && gActivePlayer < kMaxPlayers)
        if (Unit* selected = GetUnit(static_cast<u8>(gActivePlayer), gActiveUnit))
            ComputeMoveRange(selected, kIgnoreNobody, kIgnoreNobody);
    if (show) SetAirLayer(gAirLayer != 0);
    FinishUnitMove(a, FINISH_ACTION, FINISH_NO_AMBUSH_CHECK);
    return true;
}

bool PlaySetSeed(i32 length, const u8* body, i8 /*show*/) {
    MsgSetSeed m;
    if (!Unpack(MSG_SET_SEED, length, body, &m)) return false;
    SeedRandom(m.seed);
    return true;
}

bool PlayChangeMount(i32 length, const u8* body, i8 show) {
    MsgChangeMount m;
    if (!Unpack(MSG_CHANGE_MOUNT, length, body, &m)) return false;
    // An attack's defender jumps off its trucks before the attack message's combat, which
    // the receiver repeats itself; when that combat destroyed it, the mount change that
    // follows the attack has nothing left to change.
    if (m.player < kMaxPlayers && m.unit < kMaxUnits && gUnits[m.player][m.unit].state == UNIT_FREE) {
        DebugLog("CHANGE_MOUNT of a unit that is gone: nothing to change \n");
        return true;
    }
    Unit* u = BodyUnit(MSG_CHANGE_MOUNT, m.player, m.unit, Need::Any);
    if (!u) return false;
    if (m.slot > EQUIP_SLOT_CARRIER) return Refuse(MSG_CHANGE_MOUNT, "equipment slot");
    if (m.equipment == 0 || m.equipment >= gNumEquipment) return Refuse(MSG_CHANGE_MOUNT, "equipment id");
    // The new equipment must be of the slot's kind, as in a scenario's unit.
    Unit changed = *u;
    // The new id is first tried in a copy, so that a refused change leaves the real unit as it
    // was.
    u16& field = m.slot == EQUIP_SLOT_BASE ? changed.base
                 : m.slot == EQUIP_SLOT_ORGANIC ? changed.organic
                                                : changed.carrier;
    field = m.equipment;
    if (ScenarioUnitFault(changed)) return Refuse(MSG_CHANGE_MOUNT, "equipment kind");
    // A mount change names the id the unit has in the slot; another id in the base or
    // transport slot is an upgrade, which the upgrade rule repeats with its price.
    if ((m.slot == EQUIP_SLOT_BASE && m.equipment != u->base) ||
        (m.slot == EQUIP_SLOT_ORGANIC && m.equipment != u->organic)) {
        if (!ActivePlayerIs(m.player)) return Refuse(MSG_CHANGE_MOUNT, "player (not active)");
        const bool base = m.slot == EQUIP_SLOT_BASE;
        // Upgrading the base passes the new base and transport 0; upgrading the transport passes
        // the present base with the new transport. With base 40, a base message for 45 gives (45,
        // 0) and a transport message for 12 gives (40, 12).
        const i16 equipment = static_cast<i16>(base ? m.equipment : u->base);
        const i16 transport = static_cast<i16>(base ? 0 : m.equipment);
        ApplyScope scope;
        if (!UpgradeUnitEquipment(u, equipment, transport, 1)) return Refuse(MSG_CHANGE_MOUNT, "upgrade");
        return true;
    }
    ApplyScope scope;
    // Under fog of war only units of the viewing side move the view here.
    const bool centred = show && IsUnitVisible(u) && (u->side == gViewSide || !gFogOfWar);
    if (centred) CenterViewOnHex(static_cast<i16>(u->x), static_cast<i16>(u->y));
    // Must run before the id is stored below, since it compares the old carrier with the new one.
    // A message that repeats the present carrier takes nothing from the allowance.
    if (m.slot == EQUIP_SLOT_CARRIER && u->state == UNIT_IN_RESERVE && u->carrier != m.equipment)
        TakeDeploymentTransport(*u, m.equipment);
    (m.slot == EQUIP_SLOT_BASE ? u->base : m.slot == EQUIP_SLOT_ORGANIC ? u->organic : u->carrier) =
        m.equipment;
    // The call names only the slot, so the new id has to be in the unit already.
    SwitchUnitEquipment(u, m.slot, 0);
    ComputeMoveRange(u, kIgnoreNobody, kIgnoreNobody);
    if (centred) RefreshObjectVisibility(kRebuildMapImage, kRunShadeCallback);
    return true;
}

bool PlayDisembark(i32 length, const u8* body, i8 show) {
    MsgDisembark m;
    if (!Unpack(MSG_DISEMBARK, length, body, &m)) return false;
    Unit* u = BodyUnit(MSG_DISEMBARK, m.player, m.unit, Need::OnMap);
    if (!u) return false;
    if (!IsEmbarked(u)) return Refuse(MSG_DISEMBARK, "unit (not embarked)");
    if (!OnMap(m.x, m.y)) return Refuse(MSG_DISEMBARK, "hex");
    ApplyScope scope;
    // Called before the unit disembarks, so the view goes to the hex it leaves.
    CenterIfSeen(u, show);
    DisembarkUnit(u, m.x, m.y, 1);
    return true;
}

bool PlayEmbark(i32 length, const u8* body, i8 show) {
    MsgUnit m;
    if (!Unpack(MSG_EMBARK, length, body, &m)) return false;
    Unit* u = BodyUnit(MSG_EMBARK, m.player, m.unit, Need::OnMap);
    if (!u) return false;
    if (IsEmbarked(u)) return Refuse(MSG_EMBARK, "unit (embarked)");
    ApplyScope scope;
    CenterIfSeen(u, show);
    EmbarkUnit(u, 1);
    return true;
}

bool PlaySupply(i32 length, const u8* body, i8 show) {
    MsgUnit m;
    if (!Unpack(MSG_SUPPLY, length, body, &m)) return false;
    Unit* u = BodyUnit(MSG_SUPPLY, m.player, m.unit, Need::OnMap);
    if (!u) return false;
    ApplyScope scope;
    CenterIfSeen(u, show);
    ResupplyUnit(u, 1);
    return true;
}

bool PlayPurchase(i32 length, const u8* body, i8 /*show*/) {
    MsgPurchase m;
    if (!Unpack(MSG_PURCHASE, length, body, &m)) return false;
    if (m.equipment < 1 || m.equipment >= gNumEquipment || m.equipment >= kMaxEquipment)
        return Refuse(MSG_PURCHASE, "equipment id");
    // The range is tested before the table is read. A transport of 0 or less means none and skips
    // the test.
    if (m.transport > 0 && (m.transport >= gNumEquipment ||
                            gEquipmentTable[m.transport].eqClass != CLASS_TRUCK))
        return Refuse(MSG_PURCHASE, "transport id");
    if (m.player < 0 || m.player >= kMaxPlayers || !gPlayers[m.player].present)
        return Refuse(MSG_PURCHASE, "player");
    if (m.auxiliary > 1) return Refuse(MSG_PURCHASE, "non-core flag");
    ApplyScope scope;
    BuyUnit(m.equipment, m.transport, m.player, m.auxiliary, BUY_FORCED);
    return true;
}

bool PlayPlaceUnit(i32 length, const u8* body, i8 show) {
    MsgPlaceUnit m;
    if (!Unpack(MSG_PLACE_UNIT, length, body, &m)) return false;
    // Only a unit in reserve can be placed; PlayPickUpUnit is the reverse and asks for one on the
    // map.
    Unit* u = BodyUnit(MSG_PLACE_UNIT, m.player, m.unit, Need::Waiting);
    if (!u) return false;
    if (!OnMap(m.x, m.y)) return Refuse(MSG_PLACE_UNIT, "hex");
    ApplyScope scope;
    if (show && IsUnitVisible(u)) CenterViewOnHex(m.x, m.y);
    if (show) InvalidateScreen();
    ReadyPlacedUnit(u);
    // A placement that fails changes no map data, yet the message counts as applied. PLACE_UNSENT
    // goes with the rule that a repeated action is not sent on.
    if (PlaceUnit(static_cast<u16>(m.x), static_cast<u16>(m.y), u, PLACE_FORCED, PLACE_UNSENT, PLACE_SPOTS)) {
        // Rebuilt even when nothing is shown: the unit map belongs to the game's state, while the
        // refresh after it only concerns the picture.
        RebuildUnitMap();
        if (show) RefreshObjectVisibility(kRebuildMapImage, kRunShadeCallback);
    }
    return true;
}

bool PlayPickUpUnit(i32 length, const u8* body, i8 show) {
    MsgUnit m;
    if (!Unpack(MSG_PICKUP_UNIT, length, body, &m)) return false;
    Unit* u = BodyUnit(MSG_PICKUP_UNIT, m.player, m.unit, Need::OnMap);
    if (!u) return false;
    if (!ActivePlayerIs(m.player)) return Refuse(MSG_PICKUP_UNIT, "player (not active)");
    ApplyScope scope;
    if (ReturnUnitToPlaceList(u, 1)) {
        RebuildUnitMap();
        if (show) RefreshObjectVisibility(kRebuildMapImage, kRunShadeCallback);
    }
    return true;
}

bool PlayReplacement(i32 length, const u8* body, i8 show) {
    MsgReplacements m;
    if (!Unpack(MSG_REPLACEMENTS, length, body, &m)) return false;
    Unit* u = m.player < kMaxPlayers ? GetUnit(m.player, static_cast<i16>(m.unit)) : nullptr;
    if (!u || u->state == UNIT_FREE || !GetEquipment(u->current)) {
        DebugLog("BAD UNIT \n");
        return false;
    }
    // The sum is an int, so it cannot wrap here: 250 + 10 is 260 and refused, where the cast to u8
    // further down would make it 4.
    if (u->strength + m.strength > 255) return Refuse(MSG_REPLACEMENTS, "strength");
    ApplyScope scope;
    if (u->state != UNIT_ON_MAP) {
        // A core unit reinforced on the roster before the battle: it has no turn to spend.
        u->strength = static_cast<u8>(u->strength + m.strength);
        i16& prestige = gPrestige[m.player];
        // Prestige stops at 0: 300 with a cost of 120 leaves 180, but 100 with a cost of 150
        // leaves 0. The cost is widened to i32 so that a large unsigned value compares correctly.
        prestige = prestige < static_cast<i32>(m.cost) ? 0 : static_cast<i16>(prestige - m.cost);
        return true;
    }
    CenterIfSeen(u, show);
    u->strength = static_cast<u8>(u->strength + m.strength);
    i16& prestige = gPrestige[m.player];
    prestige = prestige < static_cast<i32>(m.cost) ? 0 : static_cast<i16>(prestige - m.cost);
    // Taking replacements uses up the unit's turn: it counts as having acted and can neither move
    // nor attack.
    u->flags |= UNIT_ACTED;
    u->flags &= ~(UNIT_CAN_ATTACK | UNIT_CAN_MOVE);
    ResupplyUnit(u, 1);
    return true;
}

bool PlayDestroyUnit(i32 length, const u8* body, i8 /*show*/) {
    MsgDestroyUnit m;
    if (!Unpack(MSG_DESTROY_UNIT, length, body, &m)) return false;
    // Need::Any, so a unit waiting in reserve can be removed as well.
    Unit* u = BodyUnit(MSG_DESTROY_UNIT, m.player, m.unit, Need::Any);
    if (!u) return false;
    ApplyScope scope;
    DestroyUnit(u, 0);
    return true;
}

bool PlaySetActive(i32 length, const u8* body, i8 /*show*/) {
    MsgSetActiveUnit m;
    if (!Unpack(MSG_SET_ACTIVE_UNIT, length, body, &m)) return false;
    // Called for its checks only; SetUnitActive takes the numbers, not the unit.
    if (!BodyUnit(MSG_SET_ACTIVE_UNIT, m.player, m.unit, Need::Any)) return false;
    if (!ActivePlayerIs(m.player)) return Refuse(MSG_SET_ACTIVE_UNIT, "player (not active)");
    // The machine of the player on the move makes its own selections. Another machine's
    // announcement of that player's first unit may reach it in the middle of a move (inside
    // the move's wait for receipts), and would replace the move range the move ends with.
    if (gMultiplayer && gLocalPlayer == m.player) {
        DebugLog("%s: our own player's selection stays \n", GetMessageName(MSG_SET_ACTIVE_UNIT));
        return true;
    }
    ApplyScope scope;
    SetUnitActive(m.player, static_cast<u16>(m.unit), 1);
    return true;
}

bool PlayAbortMove(i32 length, const u8* body, i8 /*show*/) {
    MsgAbortMove m;
    if (!Unpack(MSG_ABORT_MOVE, length, body, &m)) return false;
    Unit* u = BodyUnit(MSG_ABORT_MOVE, m.player, m.unit, Need::OnMap);
    if (!u) return false;
    if (!ActivePlayerIs(m.player)) return Refuse(MSG_ABORT_MOVE, "player (not active)");
    UndoRecord undo;
    std::memcpy(&undo, m.undo, sizeof undo);
    // UndoRecordFault returns what is wrong, or null. The record is tested against the unit before
    // it goes into gUndoState, because AbortUnitMove takes the unit back by what stands there.
    if (const char* bad = UndoRecordFault(undo, u)) return Refuse(MSG_ABORT_MOVE, bad);
    ApplyScope scope;
    gUndoState = undo;
    AbortUnitMove(u, 1);
    return true;
}

bool PlaySetPlayer(i32 length, const u8* body, i8 /*show*/) {
    MsgSetPlayer m;
    if (!Unpack(MSG_SET_PLAYER, length, body, &m)) return false;
    if (m.slot > 3) return Refuse(MSG_SET_PLAYER, "player slot");
    if (m.numPlayers < 1 || m.numPlayers > kMaxPlayers) return Refuse(MSG_SET_PLAYER, "number of players");
    // MPlaySetPlayer receives the name as a bare pointer, so the text must end inside its field.
    if (!std::memchr(m.name, 0, sizeof m.name)) return Refuse(MSG_SET_PLAYER, "name");
    ApplyScope scope;
    MPlaySetPlayer(m.slot, m.playerId, m.name, true);
    gNumPlayers = m.numPlayers;
    return true;
}

bool PlaySetScenario(i32 length, const u8* body, i8 /*show*/) {
    MsgSetScenario m;
    if (!Unpack(MSG_SET_SCENARIO, length, body, &m)) return false;
    if (!IsFieldFileName(m.name, sizeof m.name)) return Refuse(MSG_SET_SCENARIO, "scenario name");
    ApplyScope scope;
    MPlaySelectScenarioByName(m.name);
    return true;
}

// The sender's screen mode decides where the text goes: to the game's chat lines for the map, to
// the setup chat for kChatModeSetup. With any other mode only gGotChatMessage is set and the
// function returns false.
bool PlayChat(i32 length, const u8* body, i8 /*show*/) {
    MsgChat m;
    if (!Unpack(MSG_CHAT, length, body, &m)) return false;
    if (m.zero != 0) return Refuse(MSG_CHAT, "text end");
    // In a network game a machine can speak only for its own slot.
    if (m.sender > 3 || (gMessageSender >= 0 && m.sender != gMessageSender))
        return Refuse(MSG_CHAT, "sender slot");
    // One byte longer than the field and cleared, so a text that fills the field still ends.
    char text[sizeof m.text + 1] = {};
    std::memcpy(text, m.text, sizeof m.text);
    ApplyScope scope;
    if (m.mode == MODE_MAP) {
        gGotChatMessage = 1;
        AddGameChatLine(text, m.sender, gGameMode == MODE_MAP);
        return true;
    }
    if (m.mode == kChatModeSetup) {
        gGotChatMessage = 0;
        AddChatLine(text, m.sender);
        return true;
    }
    gGotChatMessage = 1;
    return false;
}

// Checks the length, logs a wrong one, and changes nothing in the game; the result is false either
// way.
bool PlayIncCounter(i32 length, const u8* body, i8 /*show*/) {
    MsgIncCounter m;
    Unpack(MSG_INC_COUNTER, length, body, &m);
    return false;
}

bool PlaySellUnit(i32 length, const u8* body, i8 /*show*/) {
    MsgSellUnit m;
    if (!Unpack(MSG_SELL_UNIT, length, body, &m)) return false;
    Unit* u = BodyUnit(MSG_SELL_UNIT, m.player, m.unit, Need::Any);
    if (!u) return false;
    if (!ActivePlayerIs(m.player)) return Refuse(MSG_SELL_UNIT, "player (not active)");
    // A negative price would turn the sale into a charge.
    if (m.price < 0) return Refuse(MSG_SELL_UNIT, "price");
    ApplyScope scope;
    // The unit leaves the place list before it is destroyed, so the list does not keep a slot that
    // has become free.
    RemoveFromPlaceList(m.unit);
    const i32 prestige = gPrestige[m.player] + m.price;
    // The sum is made in i32 and held at the i16 limit: 32000 + 1000 becomes 32767, where a plain
    // cast would give -32536.
    gPrestige[m.player] = static_cast<i16>(prestige > 32767 ? 32767 : prestige);
    DestroyUnit(u, 0);
    return true;
}

bool PlaySwapPlayer(i32 length, const u8* body, i8 /*show*/) {
    MsgSwapPlayers m;
    if (!Unpack(MSG_SWAP_PLAYERS, length, body, &m)) return false;
    if (m.first > 3 || m.second > 3) return Refuse(MSG_SWAP_PLAYERS, "player slot");
    ApplyScope scope;
    MPlaySwapPlayers(m.first, m.second, true);
    return true;
}

bool PlaySetPrestige(i32 length, const u8* body, i8 /*show*/) {
    MsgSetPrestige m;
    if (!Unpack(MSG_SET_PRESTIGE, length, body, &m)) return false;
    if (m.slot > 3) return Refuse(MSG_SET_PRESTIGE, "player slot");
    // The value is a percentage from 50 to 300, not an amount of prestige. Tested while unsigned,
    // it cannot turn negative in the cast to i32.
    if (m.percent < kMinHandicap || m.percent > kMaxHandicap) return Refuse(MSG_SET_PRESTIGE, "percent");
    gHandicap[m.slot] = static_cast<i32>(m.percent);
    InvalidateScreen();
    return true;
}

bool PlayPlayerQuit(i32 length, const u8* body, i8 /*show*/) {
    MsgPlayerQuit m;
    if (!Unpack(MSG_PLAYER_QUIT, length, body, &m)) return false;
    // A machine can announce only its own departure; without a known sender just the slot range is
    // checked.
    if (m.slot > 3 || (gMessageSender >= 0 && m.slot != gMessageSender))
        return Refuse(MSG_PLAYER_QUIT, "player slot");
    // Only a player who takes part can leave: a seated slot while setting up, a present
    // player of either side during the game.
    const bool settingUp = gGameMode == MODE_NETWORK_SETUP;
    const bool takesPart = settingUp ? gMPlaySlots[m.slot].used != 0
                                     : gPlayers[m.slot].present && gPlayers[m.slot].side <= SIDE_ALLIED;
    if (!takesPart) return Refuse(MSG_PLAYER_QUIT, "player slot (not in the game)");
    ApplyScope scope;
    char text[128];
    const char* words = GetString(STR_GUI, 422);
    // A missing string becomes an empty one, as null must not be passed for %s.
    std::snprintf(text, sizeof text, "%s %s ", gMPlaySlots[m.slot].name, words ? words : "");
    platform::ShowMessageBox(text, "", platform::MB_OK);
    CloseSession();
    if (settingUp) {
        SetGameMode(MODE_START, true);
        return true;
    }
    // The win goes to the side opposite the player who left. The subtraction relies on the sides
    // being 0 and 1, which the check of takesPart ensures during a game.
    gForcedVictorySide = static_cast<u8>(1 - gPlayers[m.slot].side);
    gForcedVictoryLevel = 0;
    GameOver();
    // GameOver needs the forced result set beforehand; it is withdrawn afterwards so that the next
    // game is decided by its own course.
    gForcedVictorySide = kNoForcedVictory;
    return true;
}

bool PlayTimeLimit(i32 length, const u8* body, i8 /*show*/) {
    MsgTimeLimit m;
    if (!Unpack(MSG_TIME_LIMIT, length, body, &m)) return false;
    // Accepts 0 to 59 minutes.
    if (m.minutes > kMaxTurnMinutes) return Refuse(MSG_TIME_LIMIT, "minutes");
    gTurnTimeLimit = m.minutes;
    return true;
}

// Marks a sent message as confirmed by one slot. A wrong length returns false; a slot out of range
// or one that is not the sender's is logged and ignored, but returns true.
bool PlayReceipt(i32 length, const u8* body, i8 /*show*/) {
    MsgReceipt m;
    if (!body || !CheckMessageSize(length, sizeof m)) {
        DebugLog("Receipt Message size is bad \n");
        return false;
    }
    std::memcpy(&m, body, sizeof m);
    if (m.slot > 3) {
        DebugLog("player is greater than max players \n");
        return true;
    }
    // A machine confirms for itself only.
    if (gMessageSender >= 0 && m.slot != gMessageSender) {
        DebugLog("receipt for slot %d from slot %d ignored \n", m.slot, gMessageSender);
        return true;
    }
    for (ReceiptSlot& r : gReceipts) {
        // The loop does not stop at a match, so each entry in use with this serial is marked. A
        // second receipt from the same slot changes nothing.
        if (!r.inUse || r.serial != m.serial) continue;
        r.acknowledged[m.slot] = 1;
        // Complete only when all four flags are set, so a slot with no machine to answer must be
        // marked elsewhere. With flags 1, 1, 0, 1 a receipt from slot 2 completes the entry.
        r.complete = r.acknowledged[0] && r.acknowledged[1] && r.acknowledged[2] && r.acknowledged[3];
    }
    return true;
}

bool PlayBlowBridge(i32 length, const u8* body, i8 /*show*/) {
    MsgBlowBridge m;
    if (!Unpack(MSG_BLOW_BRIDGE, length, body, &m)) return false;
    // Only the player who owns the engineer may send this; a negative gMessageSender skips the
    // test.
    if (gMessageSender >= 0 && m.player != gMessageSender)
        return Refuse(MSG_BLOW_BRIDGE, "player (not the sender)");
    Unit* u = BodyUnit(MSG_BLOW_BRIDGE, m.player, m.unit, Need::OnMap);
    if (!u) return false;
    // The bridge is judged by this machine's own map and unit, not by the sender's word.
    if (!CanBlowBridge(u, m.x, m.y, nullptr))
        return Refuse(MSG_BLOW_BRIDGE, "bridge (no engineer beside an intact one)");
    ApplyScope scope;
    return BlowBridge(u, m.x, m.y, 1);
}

// One entry per id, in id order. The null entry belongs to the resend request, for which
// ApplyGameMessage does nothing and returns false.
const ApplyMessageFn gApplyMessage[kNumMessageIds] = {
    PlayStartMsg,    PlayMoveUnit,   PlayEndTurnMessage, PlayAttack,      PlaySetSeed,
    PlayChangeMount, PlayDisembark,  PlayEmbark,         PlaySupply,      PlayPurchase,
    PlayPlaceUnit,   PlayPickUpUnit, PlayReplacement,    PlayDestroyUnit, PlaySetActive,
    PlayAbortMove,   PlaySetPlayer,  PlaySetScenario,    PlayChat,        PlayIncCounter,
    nullptr,         PlaySellUnit,   PlaySwapPlayer,     PlaySetPrestige, PlayPlayerQuit,
    PlayTimeLimit,   PlayReceipt,    PlayBlowBridge,
};

// The single entry for a message to be repeated, by id. False does not always mean failure: an end
// of turn from the network and a counter message return it as well.
bool ApplyGameMessage(i32 id, i32 length, const u8* body, i8 show) {
    if (id < 0 || id >= kNumMessageIds) {
        DebugLog("we got a confusing message %d \n", id);
        return false;
    }
    // The id has passed its range check by now, so the cast to u8 keeps its value. This is the
    // outer limit only; the exact length is up to each apply function.
    if (length < 0 || length > kMaxMessageBody) return Refuse(static_cast<u8>(id), "length");
    // Every machine's replay holds the whole game: what another machine sent is recorded
    // here as its sender recorded it, in the order it is applied.
    if (gReplayRecording && body && length == gMessageLength[id])
        RecordReplayMessage(static_cast<u8>(id), length, body);
    const ApplyMessageFn apply = gApplyMessage[id];
    return apply ? apply(length, body, show) : false;
}
