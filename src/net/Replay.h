// Game messages (one send function per message the rules send) and the replay recording
// they append to. A send function records its body while a replay is recorded and hands it
// to the network in a network game; the rules call them unless told that the change came
// from a message, so nothing is sent back.
#pragma once
#include "world/Types.h"

enum : u8 {
    MSG_START = 0, MSG_MOVE_UNIT, MSG_END_OF_TURN, MSG_ATTACK_UNIT, MSG_SET_SEED,
    MSG_CHANGE_MOUNT, MSG_DISEMBARK, MSG_EMBARK, MSG_SUPPLY, MSG_PURCHASE, MSG_PLACE_UNIT,
    MSG_PICKUP_UNIT, MSG_REPLACEMENTS, MSG_DESTROY_UNIT, MSG_SET_ACTIVE_UNIT, MSG_ABORT_MOVE,
    MSG_SET_PLAYER, MSG_SET_SCENARIO, MSG_CHAT, MSG_INC_COUNTER, MSG_RESEND, MSG_SELL_UNIT,
    MSG_SWAP_PLAYERS, MSG_SET_PRESTIGE, MSG_PLAYER_QUIT, MSG_TIME_LIMIT, MSG_RECEIPT,
};

// Set by NewReplay: while set, the send functions record their messages.
extern u8 gReplayRecording;
// Set while a replay is played back.
extern u8 gInReplay;

// Starts a new replay file.
void NewReplay();
// Appends one message to the replay being recorded.
void RecordReplayMessage(u8 id, i32 length, const u8* body);

// Every message the send functions emit, before it is recorded or sent; null for none.
// Lets tests and diagnostics see what the rules send.
using GameMessageTap = void (*)(u8 id, i32 length, const u8* body);
extern GameMessageTap gGameMessageTap;

void MessageEndTurn();
void MessageSetUnitActive(u8 player, i16 unit);

struct Unit;

// The unit's player and slot go first in every unit message. The callers send only when
// the change did not come from a message.
void MessageChangeMount(const Unit* unit, u8 slot, i16 equipmentId);
void MessageDisembark(const Unit* unit, i16 column, i16 row);
void MessageEmbark(const Unit* unit);
void MessageReplacements(const Unit* unit, u8 strengthAdded, u16 cost);
// Sends the undo record as it stands (gUndoState) with the unit.
void MessageAbortMove(u8 player, i16 unit);

// The attack and the dice seed it was fought with; the receiver seeds its dice with it and
// fights the same combat.
void MessageAttack(const Unit* attacker, const Unit* defender, u16 range, u8 surprised, u32 seed,
                   u8 show);

// Loads the game snapshot that follows an END_OF_TURN record of the replay being played.
bool PlayReplayEndTurnSnapshot();
