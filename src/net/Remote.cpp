#include "net/Remote.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/Debug.h"
#include "base/Memory.h"
#include "net/Message.h"
#include "net/Mplay.h"
#include "platform/Clock.h"
#include "ui/Animate.h"
#include "ui/Display.h"
#include "ui/Hotspot.h"
#include "ui/Modal.h"
#include "ui/Modes.h"
#include "ui/ScreenActions.h"
#include "world/Strings.h"
#include "world/Scenario.h"
#include "world/Unit.h"

ReceiptSlot gReceipts[kMaxReceipts];
u32 gSendCount = 0;
i32 gLastSerial[4] = {-1, -1, -1, -1};
u32 gPlayerID = 0;
u8 gIsHost = 0;
u8 gSessionLost = 0;
char gPlayerName[13] = "RV2 Player";
char gSessionName[21] = "RV2 Session";
char gJoinAddress[31] = "";
u32 gDroppedMessages = 0;
ChoiceEntry gChoiceList[kMaxChoices];
i16 gChoiceCount = 0;

namespace {

// The host's first player: its messages seat everybody, so they count before its own seat is
// known here.
u32 gSessionHostPlayer = 0;
// A flood cannot hold the game: one pass applies at most this many messages, the rest wait.
constexpr int kMaxMessagesPerPass = 256;

platform::SessionService& Service() { return platform::Sessions(); }

// The seat of a session player id, -1 none.
i8 SeatOf(u32 id) {
    if (id == 0) return -1;
    for (i8 i = 0; i < 4; ++i)
        if (gMPlaySlots[i].used && gMPlaySlots[i].id == id) return i;
    return -1;
}

// The seat this machine holds once the message is applied: a SET_PLAYER that seats our own
// player, or a SWAP_PLAYERS that moves it, names the new seat, so that the sender, which
// counts the seats as they are after the change, takes the receipt.
u8 OwnSeatAfter(const MessageHeader& h, const u8* body) {
    i8 seat = gLocalPlayer;
    if (h.id == MSG_SET_PLAYER && h.length == static_cast<i16>(sizeof(MsgSetPlayer))) {
        MsgSetPlayer m;
        std::memcpy(&m, body, sizeof m);
        if (m.slot < 4 && gPlayerID != 0 && m.playerId == gPlayerID) seat = static_cast<i8>(m.slot);
    } else if (h.id == MSG_SWAP_PLAYERS && h.length == static_cast<i16>(sizeof(MsgSwapPlayers))) {
        MsgSwapPlayers m;
        std::memcpy(&m, body, sizeof m);
        if (m.first < 4 && m.second < 4 && gMPlaySlots[m.first].used && gMPlaySlots[m.second].used) {
            if (seat == m.first)
                seat = static_cast<i8>(m.second);
            else if (seat == m.second)
                seat = static_cast<i8>(m.first);
        }
    }
    return static_cast<u8>(seat);
}

void Drop(const char* why, i32 id, u32 sender) {
    ++gDroppedMessages;
    DebugLog("message %d from player %u dropped: %s \n", id, sender, why);
}

}  // namespace

void ResetTransport() {
    std::memset(gReceipts, 0, sizeof gReceipts);
    gSendCount = 0;
    for (i32& s : gLastSerial) s = -1;
    gDroppedMessages = 0;
}

u32 MessageChecksum(i16 length, const u8* body) {
    u32 sum = 0;
    if (!body) return 0;
    for (i16 i = 0; i < length; ++i) sum += static_cast<u32>(static_cast<i32>(static_cast<i8>(body[i])));
    return sum;
}

void SendDPlayMessage(u32 destination, u32 size, const u8* buffer) {
    if (!Service().IsOpen()) return;
    if (DPlaySend(gPlayerID, destination, DPSEND_GUARANTEED, buffer, size) != DP_OK) {
        i16 id = -1;
        if (buffer && size >= 2) std::memcpy(&id, buffer, 2);
        DebugLog("******* SEND FAILED ******* msg ID = %d \n", id);
    }
}

ReceiptSlot* GetReceiptIndex(u32 destination, u32 serial) {
    for (ReceiptSlot& r : gReceipts)
        if (r.inUse && r.serial == serial) return &r;
    for (ReceiptSlot& r : gReceipts) {
        if (r.inUse) continue;
        r.inUse = 1;
        r.serial = serial;
        for (int i = 0; i < 4; ++i) {
            const MPlayPlayerSlot& seat = gMPlaySlots[i];
            if (destination != kToAll)
                r.acknowledged[i] = seat.used && seat.id == destination ? 0 : 1;
            else
                r.acknowledged[i] = (i != gLocalPlayer && i < gNumPlayers && seat.used) ? 0 : 1;
        }
        r.complete = r.acknowledged[0] && r.acknowledged[1] && r.acknowledged[2] && r.acknowledged[3];
        return &r;
    }
    return nullptr;
}

bool WaitForReceipt(u32 destination, u32 serial) {
    const u32 start = platform::Milliseconds();
    ReceiptSlot* slot = GetReceiptIndex(destination, serial);
    if (!slot) return false;
    // A lost session ends the wait at once: nobody is left to answer.
    while (!slot->complete && platform::Milliseconds() - start < kReceiptWaitMs && Service().IsOpen()) {
        PumpMessages();
        ReceiveMessages();
        if (slot->complete) break;
        // The peers are other processes: the wait sleeps on the network for real. A clock
        // that stood still meanwhile (headless, virtual) is moved on by the wait.
        const u32 before = platform::Milliseconds();
        Service().Wait(1);
        if (platform::Milliseconds() == before) platform::Sleep(1);
    }
    if (!slot->complete) return false;
    slot->inUse = 0;
    return true;
}

void SendGameMessage(u32 destination, i16 id, i16 length, const u8* body) {
    if (!Service().IsOpen()) return;
    if (length < 0 || length > kMaxMessageBody || (length > 0 && !body)) {
        DebugLog("ERROR...ERROR...ERROR \n");
        return;
    }
    // Each waited message takes its serial before anything can nest inside its wait, so a
    // message sent from inside the wait gets one of its own. Receipts name the serial they
    // confirm in their body and take none.
    const bool waits = id != MSG_RECEIPT;
    const u32 serial = waits ? gSendCount++ : gSendCount;
    u8 buffer[kMaxMessageSize] = {};
    MessageHeader h{};
    h.id = id;
    h.length = length;
    h.checksum = MessageChecksum(length, body);
    h.serial = serial;
    h.sender = static_cast<u8>(gLocalPlayer);
    std::memcpy(buffer, &h, sizeof h);
    if (length > 0) std::memcpy(buffer + sizeof h, body, static_cast<size_t>(length));
    for (int tries = 0;; ++tries) {
        SendDPlayMessage(destination, static_cast<u32>(length) + sizeof h, buffer);
        if (id >= 0 && id < kNumMessageIds)
            DebugLog("(%d)Send Message : %s(%d) I AM = %d count = %d\n", tries, GetMessageName(id), id,
                     gLocalPlayer, serial);
        else
            DebugLog("ERROR...ERROR...ERROR \n");
        if (!waits) return;
        if (WaitForReceipt(destination, serial)) return;
        if (!Service().IsOpen()) {
            // The session went while we waited; the slot would never complete.
            for (ReceiptSlot& r : gReceipts)
                if (r.inUse && r.serial == serial) r.inUse = 0;
            return;
        }
        if (tries >= kMaxResends) {
            DebugLog("ERROR We could not communicate with user \n");
            ExitError("We Can Not Get a Receipt \n");
        }
    }
}

void EvaluateGameMessage(const u8* message, u32 size, u32 sender, u32 /*receiver*/) {
    MessageHeader h{};
    if (!message || size < sizeof h) {
        Drop("shorter than its header", -1, sender);
        return;
    }
    std::memcpy(&h, message, sizeof h);
    DebugLog("****EvaluateGAMEMessage****: ID #%d (%d bytes long) - %s\r\n", h.id, h.length,
             GetMessageName(h.id));
    // Nothing reads a body before it is known whole, of a known kind and from a seated player.
    if (h.id < 0 || h.id >= kNumMessageIds) return Drop("id outside the table", h.id, sender);
    if (h.length < 0 || static_cast<u32>(h.length) != size - sizeof h)
        return Drop("length does not match", h.id, sender);
    const u8* body = message + sizeof h;
    const u32 sum = MessageChecksum(h.length, body);
    if (sum != h.checksum) {
        DebugLog("***** ERROR recieve message checksum fails %d %d vs %d \n", h.id, sum, h.checksum);
        return Drop("checksum", h.id, sender);
    }
    const i8 seat = SeatOf(sender);
    if (seat < 0 && !(sender != 0 && sender == gSessionHostPlayer))
        return Drop("sender in no seat", h.id, sender);
    if (h.id != MSG_RECEIPT) {
        MessageReceipt(OwnSeatAfter(h, body), h.serial, sender);
        if (seat >= 0) {
            if (gLastSerial[seat] >= static_cast<i32>(h.serial)) {
                DebugLog("repeat of serial %u from slot %d dropped \n", h.serial, seat);
                return;
            }
            gLastSerial[seat] = static_cast<i32>(h.serial);
        }
    }
    // The seat the session knows the sender by, never the one its header claims.
    const i8 before = gMessageSender;
    gMessageSender = seat;
    if (h.id == MSG_END_OF_TURN)
        PlayEndTurn(1, 1);
    else if (h.id != MSG_RESEND)
        ApplyGameMessage(h.id, h.length, body, 1);
    gMessageSender = before;
    gNeedRedraw = 1;
}

void EvaluateSystemMessage(const u8* message, u32 size, u32 /*sender*/, u32 /*receiver*/) {
    platform::SystemMessage m{};
    if (!message || size < sizeof m.type) return;
    std::memcpy(&m, message, size < sizeof m ? size : sizeof m);
    m.name[sizeof m.name - 1] = 0;
    DebugLog("****EvaluateSystemMessage****: ID #%u (%u bytes long) - %s\r\n", m.type, size, "system");
    switch (m.type) {
    case platform::kSysCreatePlayer: {
        if (!gIsHost || size < sizeof m) return;
        for (u8 i = 0; i < 4; ++i)
            if (gMPlaySlots[i].used) {
                MessageSetPlayer(i, gMPlaySlots[i].id, gMPlaySlots[i].name);
                MessageSetPrestige(i, static_cast<u32>(gHandicap[i]));
            }
        if (gSelectedScenario >= 0 && gSelectedScenario < gNumScenarios) {
            MessageSetScenario(gScenarioList[gSelectedScenario].fileName);
            MessageTimeLimitQuit(gTurnTimeLimit);
        }
        const i8 seat = MPlayFirstFreeSlot();
        if (seat < 0) {
            // Seat 0 is the host's: a newcomer for whom there is no seat is not seated.
            DebugLog("no free seat for player %u \n", m.player);
            return;
        }
        char name[kMPlayNameSize];
        MPlayUniqueName(name, m.name);
        MPlaySetPlayer(static_cast<u8>(seat), m.player, name, false);
        MPlayUpdateStartButton();
        InvalidateScreen();
        return;
    }
    case platform::kSysDestroyPlayer: {
        if (size < sizeof m) return;
        const i8 seat = SeatOf(m.player);
        // A player who never had a seat leaves nothing behind.
        if (seat < 0) return;
        SetGameMode(MODE_START, true);
        char text[128];
        const char* words = GetString(STR_GUI, 307);
        std::snprintf(text, sizeof text, "%s %d ", words ? words : "", seat + 1);
        ShowMessageBox(text);
        CloseSession();
        return;
    }
    case platform::kSysSessionLost: {
        SetGameMode(MODE_START, true);
        const char* words = GetString(STR_GUI, 308);
        ShowMessageBox(words ? words : "");
        CloseSession();
        gSessionLost = 1;
        return;
    }
    case platform::kSysHost: gIsHost = 1; return;
    default: return;
    }
}

void ReceiveMessages() {
    if (gMoveAnimState == 1) return;
    if (!Service().IsOpen()) return;
    for (int n = 0; n < kMaxMessagesPerPass; ++n) {
        u8 buffer[kReceiveBufferSize];
        u32 sender = 0, receiver = 0, size = sizeof buffer;
        const u32 r = DPlayReceive(&sender, &receiver, DPRECEIVE_ALL, buffer, &size);
        switch (r) {
        case DP_OK:
            if (sender == 0)
                EvaluateSystemMessage(buffer, size, sender, receiver);
            else
                EvaluateGameMessage(buffer, size, sender, receiver);
            if (!Service().IsOpen()) return;
            continue;
        case DPERR_NOMESSAGES: return;
        case DPERR_BUFFERTOOSMALL: {
            // No game message is this long: take it out whole and drop it, or it would block
            // the queue for ever.
            u8 big[platform::kMaxSessionMessage];
            u32 bigSize = sizeof big;
            DebugLog("buffer is too small \n");
            if (DPlayReceive(&sender, &receiver, DPRECEIVE_ALL, big, &bigSize) != DP_OK) return;
            Drop("longer than any game message", -1, sender);
            continue;
        }
        case DPERR_GENERIC: DebugLog("generic error \n"); return;
        case DPERR_INVALIDPARAMS: DebugLog("invalid params \n"); return;
        case DPERR_INVALIDOBJECT: DebugLog("invalid object \n"); return;
        case DPERR_INVALIDPLAYER: DebugLog("invalid player \n"); return;
        default: DebugLog("REMOTE is confused \n"); return;
        }
    }
}

// ---- Connections and sessions ----

void ClearChoiceList() {
    std::memset(gChoiceList, 0, sizeof gChoiceList);
    gChoiceCount = 0;
}

void SortChoiceList() {
    for (i16 pass = 0; pass + 1 < gChoiceCount; ++pass)
        for (i16 i = 0; i + 1 < gChoiceCount - pass; ++i)
            if (strcasecmp(gChoiceList[i].name, gChoiceList[i + 1].name) > 0) {
                const ChoiceEntry t = gChoiceList[i];
                gChoiceList[i] = gChoiceList[i + 1];
                gChoiceList[i + 1] = t;
            }
}

bool EnumConnectionsCallback(const char* name, const ConnectionBlock* connection, u32 size, bool available,
                             void* context) {
    (void)context;
    // An unavailable type is listed too: choosing it is what answers that it is not here.
    (void)available;
    if (gChoiceCount >= kMaxChoices || !name || !connection || size != sizeof(ConnectionBlock)) return false;
    ChoiceEntry& e = gChoiceList[gChoiceCount++];
    std::memset(&e, 0, sizeof e);
    std::snprintf(e.name, 17, "%s", name);
    e.connection = *connection;
    return true;
}

bool GetProviderList() {
    gChoiceCount = 0;
    DPlayCreate(nullptr);
    DPlayEnumConnections(EnumConnectionsCallback, nullptr);
    return gChoiceCount > 0;
}

bool GetServiceProvider(u8 kind) {
    if (kind > 2) return false;
    DPlayRelease();
    ClearChoiceList();
    GetProviderList();
    static const char kKeywords[3][20] = {"TCP", "IPX", "Modem"};
    bool chosen = false, found = false;
    for (i16 i = 0; i < gChoiceCount && !found; ++i)
        if (std::strstr(gChoiceList[i].name, kKeywords[kind])) {
            found = true;
            chosen = DPlayCreate(&gChoiceList[i].connection) == DP_OK;
        }
    ClearChoiceList();
    return chosen;
}

bool CreateTcpIpAddress(const char* host, ConnectionBlock** buffer, u32* size) {
    if (!buffer || !size) return false;
    *buffer = nullptr;
    *size = 0;
    if (CreateDPlayLobby() != DP_OK) return false;
    if (!host || std::strlen(host) >= sizeof ConnectionBlock::host) return false;
    // The TCP/IP type, as the service lists it.
    const platform::ConnectionInfo* list = nullptr;
    const int count = Service().Connections(&list);
    int type = -1;
    for (int i = 0; i < count && type < 0; ++i)
        if (std::strstr(list[i].name, "TCP")) type = i;
    if (type < 0) return false;
    auto* block = static_cast<ConnectionBlock*>(CHECKED_MALLOC(sizeof(ConnectionBlock)));
    if (!block) return false;
    std::memset(block, 0, sizeof *block);
    block->type = static_cast<u8>(type);
    std::memcpy(block->host, host, std::strlen(host));
    *buffer = block;
    *size = sizeof *block;
    return true;
}

bool ConnectToAddress(const char* host) {
    ConnectionBlock* address = nullptr;
    u32 size = 0;
    if (!CreateTcpIpAddress(host, &address, &size)) {
        DebugLog("create address failed \n");
        return false;
    }
    DPlayRelease();
    const bool made = DPlayCreate(address) == DP_OK;
    std::free(address);
    return made;
}

bool EnumSessionsCallback(const platform::SessionInfo* session, u32* timeout, u32 flags, void* context) {
    (void)timeout, (void)context;
    if ((flags & DPESC_TIMEDOUT) || !session) return false;
    // A session without a name ends the list.
    if (session->name[0] == 0) return false;
    if (gChoiceCount >= kMaxChoices) return false;
    ChoiceEntry& e = gChoiceList[gChoiceCount++];
    std::memset(&e, 0, sizeof e);
    std::memcpy(e.name, session->name, sizeof e.name);
    e.name[sizeof e.name - 1] = 0;
    e.session = *session;
    return true;
}

bool RefreshSessionList() {
    ClearChoiceList();
    DPlayEnumSessions(0, EnumSessionsCallback, nullptr, 0);
    if (gChoiceCount == 0) return false;
    SortChoiceList();
    return true;
}

namespace {
// A session of a search that is over: the first call (or the last, which says the search is
// over) starts the list afresh.
bool EnumFreshSession(const platform::SessionInfo* session, u32* timeout, u32 flags, void* context) {
    bool* fresh = static_cast<bool*>(context);
    if (!*fresh) {
        ClearChoiceList();
        *fresh = true;
    }
    return EnumSessionsCallback(session, timeout, flags, nullptr);
}
}  // namespace

bool PollSessionList() {
    bool fresh = false;
    if (DPlayEnumSessions(0, EnumFreshSession, &fresh, DPENUMSESSIONS_ASYNC) == DPERR_PENDING) return false;
    if (!fresh) ClearChoiceList();
    SortChoiceList();
    return true;
}

void StopSessionSearch() { DPlayEnumSessions(0, EnumFreshSession, nullptr, DPENUMSESSIONS_STOPASYNC); }

bool JoinSessionIx(i16 index) {
    if (index < 0 || index >= gChoiceCount) return false;
    if (DPlayJoinSession(&gChoiceList[index].session) != DP_OK) {
        AskYesNo(GetString(STR_GUI, 437), 0);
        InvalidateScreen();
        return false;
    }
    if (DPlayGetSessionDesc() != DP_OK || !DPlaySessionDesc()) {
        DPlayClose();
        return false;
    }
    const platform::SessionDesc desc = *DPlaySessionDesc();
    FreeSessionDesc();
    gNumPlayers = static_cast<u8>(desc.maxPlayers < 1 ? 1 : desc.maxPlayers > 4 ? 4 : desc.maxPlayers);
    if (DPlayCreatePlayer(&gPlayerID, gPlayerName, nullptr, nullptr, 0) != DP_OK) {
        DebugMessage("DPlayCreatePlayer failed \n");
        // A failed join closes what it opened.
        DPlayClose();
        gPlayerID = 0;
        return false;
    }
    gSessionHostPlayer = desc.hostPlayer;
    ResetTransport();
    std::memset(gMPlaySlots, 0, sizeof gMPlaySlots);
    // No seat until the host gives one.
    gLocalPlayer = -1;
    gSessionLost = 0;
    gIsHost = 0;
    return true;
}

bool JoinSessionString(const char* name) {
    if (!name) return false;
    const u32 start = platform::Milliseconds();
    while (platform::Milliseconds() - start < 10000) {
        if (RefreshSessionList())
            for (i16 i = 0; i < gChoiceCount; ++i)
                if (std::strcmp(gChoiceList[i].name, name) == 0) return JoinSessionIx(i);
        platform::Sleep(100);
    }
    return false;
}

bool CreateNewSession() {
    if (DPlayHostSession(gSessionName) != DP_OK) return false;
    if (DPlayCreatePlayer(&gPlayerID, gPlayerName, nullptr, nullptr, 0) != DP_OK) {
        DPlayClose();
        return false;
    }
    gSessionHostPlayer = gPlayerID;
    ResetTransport();
    // Seats belong to a session: nobody of an earlier one is waited for.
    std::memset(gMPlaySlots, 0, sizeof gMPlaySlots);
    gSessionLost = 0;
    gLocalPlayer = 0;
    MPlaySetPlayer(0, gPlayerID, gPlayerName, false);
    gIsHost = 1;
    return true;
}

void CloseSession() {
    if (gLocalPlayer >= 0 && gLocalPlayer < 4 && gMPlaySlots[gLocalPlayer].id != 0 && Service().IsOpen()) {
        DPlayDestroyPlayer(gMPlaySlots[gLocalPlayer].id);
        gMPlaySlots[gLocalPlayer].id = 0;
    }
    DPlayClose();
    DPlayRelease();
    gSessionHostPlayer = 0;
    // Waits still running for the closed session end.
    for (ReceiptSlot& r : gReceipts) r.inUse = 0;
}
