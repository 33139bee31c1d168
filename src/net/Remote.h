// Game-message transport: the header, the checksum, receipts and the session's players; the
// connection types and the sessions (created, listed, joined, closed) over the platform's
// session service.
#pragma once
#include "base/Types.h"
#include "net/Comm.h"
#include "platform/Session.h"

constexpr int kMaxReceipts = 20;
constexpr int kReceiveBufferSize = 256;
constexpr int kMaxChoices = 10;
constexpr u32 kReceiptWaitMs = 2000;
constexpr int kMaxResends = 100;

// One message waiting for the receipts of the players it went to.
struct ReceiptSlot {
    u32 inUse;
    u32 complete;         // every flag below set
    u32 acknowledged[4];  // per player slot: receipt received, or none needed
    u32 serial;
};

extern ReceiptSlot gReceipts[kMaxReceipts];
// Serial of the next message sent; 0 when a session starts.
extern u32 gSendCount;
// The highest serial applied from each player slot, -1 none; reset when a session starts.
extern i32 gLastSerial[4];
// This machine's player id in the session, 0 none.
extern u32 gPlayerID;
// This machine hosts the session.
extern u8 gIsHost;
// The session ended under us (its host went away).
extern u8 gSessionLost;
// Names typed on the set-up screen, and the host address typed for joining.
extern char gPlayerName[13];
extern char gSessionName[21];
extern char gJoinAddress[31];
// Messages dropped by the receive checks (bad checksum, length, id or sender), for tests.
extern u32 gDroppedMessages;

// The connections or the sessions found (sessions sorted by name): a connection's block, a
// session's identity.
struct ChoiceEntry {
    char name[platform::kSessionNameSize];
    ConnectionBlock connection;
    platform::SessionInfo session;
};
extern ChoiceEntry gChoiceList[kMaxChoices];
extern i16 gChoiceCount;

// The sum of the body bytes, each taken as a signed 8-bit value.
u32 MessageChecksum(i16 length, const u8* body);
// Sends a message to one player (destination: its id) or to every other player (0) and
// waits for the receipts.
void SendGameMessage(u32 destination, i16 id, i16 length, const u8* body);
// One guaranteed send; a failure is a diagnostic only.
void SendDPlayMessage(u32 destination, u32 size, const u8* buffer);
ReceiptSlot* GetReceiptIndex(u32 destination, u32 serial);
bool WaitForReceipt(u32 destination, u32 serial);
// Applies the game messages that arrived from the session.
void ReceiveMessages();
void EvaluateGameMessage(const u8* message, u32 size, u32 sender, u32 receiver);
void EvaluateSystemMessage(const u8* message, u32 size, u32 sender, u32 receiver);

// Builds the connection that asks a typed host (empty: the local network) over TCP/IP, in a
// block of its own the caller frees.
bool CreateTcpIpAddress(const char* host, ConnectionBlock** buffer, u32* size);
// Makes TCP/IP the connection, asking this host for sessions (empty: the local network);
// false, with a diagnostic, for an address that cannot be made.
bool ConnectToAddress(const char* host);
// Lists the connection types into the choice list; false when there is none.
bool GetProviderList();
bool EnumConnectionsCallback(const char* name, const ConnectionBlock* connection, u32 size, bool available,
                             void* context);
bool EnumSessionsCallback(const platform::SessionInfo* session, u32* timeout, u32 flags, void* context);
// Chooses the connection type (0 TCP/IP, 1 IPX, 2 modem); false when it is not available.
bool GetServiceProvider(u8 kind);
// Lists the sessions on the local network, or at the host the connection names.
bool RefreshSessionList();
// The same without waiting, a pass at a time: the first call starts the search, and the call
// that finds it over (or finds that it could not start) fills the choice list, sorted, and is
// true; until then the list stays as it was. The call after that starts a new search.
bool PollSessionList();
// Drops a search PollSessionList started, so that the next call starts afresh.
void StopSessionSearch();
void SortChoiceList();
void ClearChoiceList();
bool CreateNewSession();
bool JoinSessionIx(i16 index);
// Looks for a session of exactly this name for up to 10 seconds and joins it.
bool JoinSessionString(const char* name);
// Leaves the network session.
void CloseSession();
// Serials and receipts start afresh with each session.
void ResetTransport();
