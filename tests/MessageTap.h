// Catches the game messages the code sends, for the tests that check what goes out.
#pragma once
#include <cstddef>
#include <vector>

#include "net/Message.h"

struct SentMessage {
    u8 id;
    std::vector<u8> body;
};
inline std::vector<SentMessage> gSent;

// Set as gGameMessageTap: records each message with its body.
inline void TapMessage(u8 id, i32 length, const u8* body) {
    gSent.push_back({id, std::vector<u8>(body, body + (body ? length : 0))});
}

inline size_t CountSent(u8 id) {
    size_t n = 0;
    for (const SentMessage& m : gSent) n += m.id == id;
    return n;
}
