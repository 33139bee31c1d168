// Game-message transport: the header, the checksum, receipts and the session's players.
#pragma once
#include "base/Types.h"

constexpr int kMaxReceipts = 20;

// One message waiting for the receipts of the players it went to.
struct ReceiptSlot {
    u32 inUse;
    u32 complete;         // every flag below set
    u32 acknowledged[4];  // per player slot: receipt received, or none needed
    u32 serial;
};

extern ReceiptSlot gReceipts[kMaxReceipts];
// Serial of the next message sent.
extern u32 gSendCount;
// The highest serial applied from each player slot, -1 none.
extern i32 gLastSerial[4];
// This machine's player id in the session, 0 none.
extern u32 gPlayerID;
// This machine hosts the session.
extern u8 gIsHost;

// The sum of the body bytes, each taken as a signed 8-bit value.
u32 MessageChecksum(i16 length, const u8* body);
// Sends a message to one player (destination: its id) or to every other player (0) and
// waits for the receipts.
void SendGameMessage(u32 destination, i16 id, i16 length, const u8* body);
// Applies the game messages that arrived from the session.
void ReceiveMessages();
// Leaves the network session.
void CloseSession();
