#include "net/Replay.h"

#include <cstring>

#include "world/Unit.h"
#include "world/Upkeep.h"

u8 gReplayRecording = 0;
u8 gInReplay = 0;
GameMessageTap gGameMessageTap = nullptr;

void NewReplay() {
    // The replay file comes with replay recording; until then nothing is written.
}

void RecordReplayMessage(u8 /*id*/, i32 /*length*/, const u8* /*body*/) {
    // Appended to the replay file once replay recording is in.
}

namespace {
// The common steps of every send: the tap, the replay, the network.
void EmitMessage(u8 id, i32 length, const u8* body) {
    if (gGameMessageTap) gGameMessageTap(id, length, body);
    if (gReplayRecording) RecordReplayMessage(id, length, body);
    // The network hand-over comes with the message transport.
}
}  // namespace

void MessageEndTurn() {
    // In a replay the end of turn is a record followed by a snapshot (not in e-mail games);
    // both come with replay recording.
    EmitMessage(MSG_END_OF_TURN, 0, nullptr);
}

void MessageSetUnitActive(u8 player, i16 unit) {
    const u8 body[3] = {player, static_cast<u8>(unit & 0xFF), static_cast<u8>((unit >> 8) & 0xFF)};
    EmitMessage(MSG_SET_ACTIVE_UNIT, sizeof body, body);
}

namespace {
void PutU16(u8* at, u16 v) {
    at[0] = static_cast<u8>(v & 0xFF);
    at[1] = static_cast<u8>(v >> 8);
}
}  // namespace

void MessageChangeMount(const Unit* unit, u8 slot, i16 equipmentId) {
    if (!unit) return;
    u8 body[6];
    body[0] = unit->player;
    PutU16(body + 1, unit->index);
    body[3] = slot;
    PutU16(body + 4, static_cast<u16>(equipmentId));
    EmitMessage(MSG_CHANGE_MOUNT, sizeof body, body);
}

void MessageDisembark(const Unit* unit, i16 column, i16 row) {
    if (!unit) return;
    u8 body[7];
    body[0] = unit->player;
    PutU16(body + 1, unit->index);
    PutU16(body + 3, static_cast<u16>(column));
    PutU16(body + 5, static_cast<u16>(row));
    EmitMessage(MSG_DISEMBARK, sizeof body, body);
}

void MessageEmbark(const Unit* unit) {
    if (!unit) return;
    u8 body[3];
    body[0] = unit->player;
    PutU16(body + 1, unit->index);
    EmitMessage(MSG_EMBARK, sizeof body, body);
}

void MessageReplacements(const Unit* unit, u8 strengthAdded, u16 cost) {
    if (!unit) return;
    u8 body[6];
    body[0] = unit->player;
    body[1] = strengthAdded;
    PutU16(body + 2, unit->index);
    PutU16(body + 4, cost);
    EmitMessage(MSG_REPLACEMENTS, sizeof body, body);
}

void MessageAbortMove(u8 player, i16 unit) {
    u8 body[3 + sizeof(UndoRecord)];
    static_assert(sizeof body == 42);
    body[0] = player;
    PutU16(body + 1, static_cast<u16>(unit));
    std::memcpy(body + 3, &gUndoState, sizeof(UndoRecord));
    EmitMessage(MSG_ABORT_MOVE, sizeof body, body);
}

// Weak until the message module holds the send functions, so that its definition replaces
// this one without a clash.
__attribute__((weak)) void MessageAttack(const Unit* attacker, const Unit* defender, u16 range,
                                         u8 surprised, u32 seed, u8 show) {
    if (!attacker || !defender) return;
    u8 body[14];
    body[0] = attacker->player;
    body[1] = static_cast<u8>(attacker->index & 0xFF);
    body[2] = static_cast<u8>(attacker->index >> 8);
    body[3] = defender->player;
    body[4] = static_cast<u8>(defender->index & 0xFF);
    body[5] = static_cast<u8>(defender->index >> 8);
    body[6] = static_cast<u8>(range & 0xFF);
    body[7] = static_cast<u8>(range >> 8);
    body[8] = surprised;
    for (int i = 0; i < 4; ++i) body[9 + i] = static_cast<u8>(seed >> (8 * i));
    body[13] = show;
    EmitMessage(MSG_ATTACK_UNIT, sizeof body, body);
}

bool PlayReplayEndTurnSnapshot() {
    // Snapshots are read once replay files are in; until then a playback ends at the
    // first end of turn.
    return false;
}
