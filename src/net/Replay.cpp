#include "net/Replay.h"

#include "world/Unit.h"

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
