// Network sessions: the connection types, sessions created, found and joined, players and
// guaranteed ordered messages between them, and the system messages that tell of players
// coming and going. The real service runs over ENet: the host's machine holds the player
// table and tells of players coming and going; the machines send to each other directly,
// the host relaying what no direct connection carries yet. Tests install a fake service
// (FakeSession.h) in its place.
#pragma once
#include <cstdint>
#include <memory>

namespace platform {

enum class SessionResult {
    Ok,
    NoMessages,      // Receive: the queue is empty
    BufferTooSmall,  // Receive: *size is set to what the next message needs; it stays queued
    Generic,         // the network failed (no socket, the host did not answer)
    InvalidParams,   // a message larger than kMaxSessionMessage, a null pointer, a bad index
    InvalidObject,   // no connection chosen, or no session open
    InvalidPlayer,   // the player is not one of this machine's
    Unavailable,     // the connection type does not exist here
};

// The largest message a session carries.
constexpr uint32_t kMaxSessionMessage = 1000;
constexpr int kSessionNameSize = 32;
constexpr int kPlayerNameSize = 32;
// A destination of 0 is every player of the session but the sender.
constexpr uint32_t kAllPlayers = 0;

// System messages come from player 0. Their layout: u32 type at offset 0, the player's id at
// offset 8 and its short name (NUL-terminated) at offset 12.
enum : uint32_t {
    kSysCreatePlayer = 3,
    kSysDestroyPlayer = 5,
    kSysSessionLost = 0x31,
    kSysHost = 0x101,
};
#pragma pack(push, 1)
struct SystemMessage {
    uint32_t type;
    uint32_t reserved;
    uint32_t player;
    char name[kPlayerNameSize];
};
#pragma pack(pop)
static_assert(sizeof(SystemMessage) == 44);

struct ConnectionInfo {
    const char* name;  // "TCP/IP", "IPX"
    bool available;
};

// A session found on the network.
struct SessionInfo {
    char name[kSessionNameSize];
    uint8_t instance[16];  // tells sessions of the same name apart
    uint32_t address;      // IPv4 in network order
    uint16_t port;         // the session's own port
    uint8_t players;
    uint8_t maxPlayers;
};

struct SessionDesc {
    char name[kSessionNameSize];
    uint8_t maxPlayers;
    uint8_t players;
    uint32_t hostPlayer;  // the host machine's first player, 0 none yet
};

class SessionService {
public:
    virtual ~SessionService() = default;
    // The connection types in a fixed order; the count.
    virtual int Connections(const ConnectionInfo** list) = 0;
    // Chooses a connection type by its index: Unavailable for one that does not exist here.
    virtual SessionResult Choose(int connection) = 0;
    // Opens a new session with this machine as host.
    virtual SessionResult Host(const char* sessionName, uint8_t maxPlayers) = 0;
    // Lists the sessions that answer within timeoutMs: on the local network (host null or
    // empty) or at a typed host name or address (whose answer ends the search). The count
    // found, at most max.
    virtual int Find(const char* host, SessionInfo* out, int max, uint32_t timeoutMs) = 0;
    // The same search without waiting: StartFind sends the query (ending a search that
    // runs; false when it cannot be sent), and each PollFind takes in the answers that came
    // since, copies the sessions found so far (at most max) to out and their number to
    // *count. PollFind is true once the search is over: its time is up, max sessions
    // answered, or the typed host did. A service that has no search of its own runs Find
    // in the first PollFind.
    virtual bool StartFind(const char* host, uint32_t timeoutMs);
    virtual bool PollFind(SessionInfo* out, int max, int* count);
    virtual SessionResult Join(const SessionInfo& session) = 0;
    virtual SessionResult GetDesc(SessionDesc* desc) = 0;
    virtual SessionResult CreatePlayer(uint32_t* id, const char* name) = 0;
    virtual SessionResult DestroyPlayer(uint32_t id) = 0;
    // A guaranteed message, delivered in order, to one player or to all (kAllPlayers).
    virtual SessionResult Send(uint32_t from, uint32_t to, const void* data, uint32_t size) = 0;
    // Takes the next message without waiting. On entry *size is the buffer's size.
    virtual SessionResult Receive(uint32_t* from, uint32_t* to, void* buffer, uint32_t* size) = 0;
    // Leaves the session (the others are told); choosing a connection again is needed after.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Waits up to ms on the real clock for traffic of the session (returns early when some
    // came), so that a machine waiting for its peers sleeps instead of spinning.
    virtual void Wait(uint32_t ms) { (void)ms; }

private:
    char findHost_[64] = {};
    uint32_t findMs_ = 0;
};

// The service in use: the ENet one unless a test installed another.
SessionService& Sessions();
// Installs a service (null: back to the ENet one). The caller keeps ownership.
void SetSessionService(SessionService* service);
// A service of its own over ENet (tests and tools that play several machines in one process).
std::unique_ptr<SessionService> MakeEnetSessions();
// The UDP port hosts listen on for session queries (tests move it off the default).
void SetDiscoveryPort(uint16_t port);
// Called about every 10 ms while a join, a player's creation or a session search waits for
// the network (up to 5 s, 5 s and the search's time), so that the screen stays drawn.
using SessionWaitHook = void (*)();
void SetSessionWaitHook(SessionWaitHook hook);
// How long a joiner may stay silent before the host counts it gone (and the other way
// round): ENet's own keep-alive, so that a machine that died ends the game in seconds.
constexpr uint32_t kPeerTimeoutMs = 4000;

}  // namespace platform
