#include "net/Remote.h"

ReceiptSlot gReceipts[kMaxReceipts];
u32 gSendCount = 0;
i32 gLastSerial[4] = {-1, -1, -1, -1};
u32 gPlayerID = 0;
u8 gIsHost = 0;

u32 MessageChecksum(i16 length, const u8* body) {
    u32 sum = 0;
    if (!body) return 0;
    for (i16 i = 0; i < length; ++i) sum += static_cast<u32>(static_cast<i32>(static_cast<i8>(body[i])));
    return sum;
}

void SendGameMessage(u32 /*destination*/, i16 /*id*/, i16 /*length*/, const u8* /*body*/) {
    // STANDIN(session transport): Messages travel once the session transport is in; until then a network game
    // sends nothing.
}

void ReceiveMessages() {
    // STANDIN(message transport): nothing arrives until the session transport is in.
}

void CloseSession() {
    // STANDIN(session transport): Sessions come with the session transport; until then there is none to
    // close.
}
