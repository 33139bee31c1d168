// The game's calls on the network session service, one function for each thing the network
// games ask of it. Each returns the service's result as a code (0 success) and reports
// nothing itself: the callers decide what a failure means.
#pragma once
#include "base/Types.h"
#include "platform/Session.h"

// Result codes.
constexpr u32 DP_OK = 0;
constexpr u32 DPERR_NOMESSAGES = 0x88770100u;
constexpr u32 DPERR_BUFFERTOOSMALL = 0x88770101u;
constexpr u32 DPERR_GENERIC = 0x88770102u;
constexpr u32 DPERR_INVALIDPARAMS = 0x88770103u;
constexpr u32 DPERR_INVALIDOBJECT = 0x88770104u;
constexpr u32 DPERR_INVALIDPLAYER = 0x88770105u;
constexpr u32 DPERR_UNAVAILABLE = 0x88770106u;
// An asynchronous session search is still under way.
constexpr u32 DPERR_PENDING = 0x88770107u;

// A guaranteed send, the only kind the game makes.
constexpr u32 DPSEND_GUARANTEED = 1;
// Receive from anybody to any of this machine's players.
constexpr u32 DPRECEIVE_ALL = 1;
// The session enumeration's last call: the search time is over.
constexpr u32 DPESC_TIMEDOUT = 1;
// A session enumeration that does not wait: the first call starts the search and each call
// returns DPERR_PENDING while it runs; the call that finds it over hands its sessions to the
// callback as a waiting enumeration does, and the next call starts a new search.
constexpr u32 DPENUMSESSIONS_ASYNC = 1;
// Drops the asynchronous search under way; nothing is handed to the callback.
constexpr u32 DPENUMSESSIONS_STOPASYNC = 2;

// A connection: which of the service's connection types, and for TCP/IP the host to ask for
// sessions (empty: the local network). Connection lists and typed addresses hand these out.
struct ConnectionBlock {
    u8 type;
    char host[31];
};

// Called once for each session found, then once with DPESC_TIMEDOUT and no session; returning
// false ends the enumeration.
using EnumSessionsFn = bool (*)(const platform::SessionInfo* session, u32* timeout, u32 flags, void* context);

// The description DPlayGetSessionDesc filled (null before), freed by DPlayRelease or
// FreeSessionDesc.
const platform::SessionDesc* DPlaySessionDesc();
void FreeSessionDesc();

u32 DPlayCreate(const ConnectionBlock* connection);
u32 DPlayRelease();
u32 DPlayClose();
u32 DPlayCreatePlayer(u32* id, const char* shortName, void* event, const void* data, u32 size);
u32 DPlayDestroyPlayer(u32 id);
u32 DPlayHostSession(const char* sessionName);
u32 DPlayJoinSession(const platform::SessionInfo* instance);
u32 DPlayEnumSessions(u32 timeoutMs, EnumSessionsFn callback, void* context, u32 flags);
u32 DPlayGetSessionDesc();
u32 DPlayReceive(u32* from, u32* to, u32 flags, void* buffer, u32* size);
u32 DPlaySend(u32 from, u32 to, u32 flags, const void* buffer, u32 size);

// The connection types as the service lists them: name, connection, whether it works here.
// Called for each; returning false ends the listing.
using EnumConnectionsFn = bool (*)(const char* name, const ConnectionBlock* connection, u32 size,
                                   bool available, void* context);
u32 DPlayEnumConnections(EnumConnectionsFn callback, void* context);

// The lobby interface that builds addresses.
u32 CreateDPlayLobby();
