/*
 * Wraps the platform session service in DirectPlay-style calls that return DP_ and DPERR_ codes. A
 * caller lists the connections, passes a chosen block to DPlayCreate, then searches and joins, or
 * hosts; after that, players are created and messages sent and received. The search host, the
 * running-search flag and the session description are shared file state, which DPlayRelease resets
 * along with closing the service.
 */
#include "net/Comm.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/Debug.h"
#include "base/Memory.h"
#include "world/Unit.h"

namespace {

// The host that session searches ask; empty for the local network.
char gEnumHost[sizeof ConnectionBlock::host] = "";
// Owned here: allocated by DPlayGetSessionDesc, released by FreeSessionDesc, null until a
// description has been fetched.
platform::SessionDesc* gDesc = nullptr;
// An asynchronous search runs.
bool gEnumRunning = false;

// Searches last this long when the caller leaves the time to the service.
constexpr u32 kDefaultEnumMs = 500;

platform::SessionService& Service() { return platform::Sessions(); }

// The switch has no default, so a result value outside the listed cases falls through to the
// generic error.
u32 Code(platform::SessionResult r) {
    switch (r) {
    case platform::SessionResult::Ok: return DP_OK;
    case platform::SessionResult::NoMessages: return DPERR_NOMESSAGES;
    case platform::SessionResult::BufferTooSmall: return DPERR_BUFFERTOOSMALL;
    case platform::SessionResult::Generic: return DPERR_GENERIC;
    case platform::SessionResult::InvalidParams: return DPERR_INVALIDPARAMS;
    case platform::SessionResult::InvalidObject: return DPERR_INVALIDOBJECT;
    case platform::SessionResult::InvalidPlayer: return DPERR_INVALIDPLAYER;
    case platform::SessionResult::Unavailable: return DPERR_UNAVAILABLE;
    }
    return DPERR_GENERIC;
}

}  // namespace

const platform::SessionDesc* DPlaySessionDesc() { return gDesc; }

void FreeSessionDesc() {
    std::free(gDesc);
    gDesc = nullptr;
}

// The host is cleared first, so a null connection or a failed Choose leaves no host from an
// earlier connection. A null connection succeeds without choosing a service type.
u32 DPlayCreate(const ConnectionBlock* connection) {
    gEnumHost[0] = 0;
    gEnumRunning = false;
    if (!connection) return DP_OK;
    const u32 r = Code(Service().Choose(connection->type));
    if (r != DP_OK) return r;
    std::memcpy(gEnumHost, connection->host, sizeof gEnumHost);
    // The copy takes the whole array, which may hold no terminator, so the last byte is forced to
    // zero.
    gEnumHost[sizeof gEnumHost - 1] = 0;
    return DP_OK;
}

u32 DPlayRelease() {
    FreeSessionDesc();
    gEnumRunning = false;
    Service().Close();
    gEnumHost[0] = 0;
    return DP_OK;
}

// Unlike DPlayRelease, this keeps the session description, the search host and the search flag.
u32 DPlayClose() {
    Service().Close();
    return DP_OK;
}

u32 DPlayCreatePlayer(u32* id, const char* shortName, void* event, const void* data, u32 size) {
    (void)event, (void)data, (void)size;
    return Code(Service().CreatePlayer(id, shortName));
}

u32 DPlayDestroyPlayer(u32 id) { return Code(Service().DestroyPlayer(id)); }

u32 DPlayHostSession(const char* sessionName) { return Code(Service().Host(sessionName, gNumPlayers)); }

u32 DPlayJoinSession(const platform::SessionInfo* instance) {
    if (!instance) return DPERR_INVALIDPARAMS;
    DebugLog("trying to open the session \n");
    return Code(Service().Join(*instance));
}

// Reports at most 16 sessions through the callback. In asynchronous mode the caller repeats the
// call: the first starts the search, later ones poll it, and DPERR_PENDING comes back until
// results are ready.
u32 DPlayEnumSessions(u32 timeoutMs, EnumSessionsFn callback, void* context, u32 flags) {
    if (!callback) return DPERR_INVALIDPARAMS;
    constexpr int kMaxFound = 16;
    platform::SessionInfo found[kMaxFound];
    u32 timeout = timeoutMs ? timeoutMs : kDefaultEnumMs;
    int n = 0;
    if (flags & DPENUMSESSIONS_STOPASYNC) {
        gEnumRunning = false;
        return DP_OK;
    }
    if (flags & DPENUMSESSIONS_ASYNC) {
        if (!gEnumRunning) {
            if (!Service().StartFind(gEnumHost, timeout)) return DPERR_GENERIC;
            gEnumRunning = true;
        }
        if (!Service().PollFind(found, kMaxFound, &n)) return DPERR_PENDING;
        // Cleared before the results are delivered, so the next asynchronous call starts a new
        // search.
        gEnumRunning = false;
    } else {
        // A waiting search replaces one that runs.
        gEnumRunning = false;
        n = Service().Find(gEnumHost, found, kMaxFound, timeout);
    }
    // A callback returning false ends the listing at once, without the closing null call that
    // marks the end of the list.
    for (int i = 0; i < n; ++i)
        if (!callback(&found[i], &timeout, 0, context)) return DP_OK;
    callback(nullptr, &timeout, DPESC_TIMEDOUT, context);
    return DP_OK;
}

// Fetches into a local first, so a failed query keeps the old description. Success frees the old
// block, so pointers taken earlier from DPlaySessionDesc must not be used afterwards.
u32 DPlayGetSessionDesc() {
    platform::SessionDesc desc{};
    const u32 r = Code(Service().GetDesc(&desc));
    if (r != DP_OK) return r;
    FreeSessionDesc();
    gDesc = static_cast<platform::SessionDesc*>(CHECKED_MALLOC(sizeof desc));
    if (!gDesc) return DPERR_GENERIC;
    *gDesc = desc;
    return DP_OK;
}

u32 DPlayReceive(u32* from, u32* to, u32 flags, void* buffer, u32* size) {
    (void)flags;
    return Code(Service().Receive(from, to, buffer, size));
}

u32 DPlaySend(u32 from, u32 to, u32 flags, const void* buffer, u32 size) {
    (void)flags;
    DebugLog("###***--->DPlaySend (From #%u to #%u (Address= %X, Length=%u)\r\n", from, to,
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(buffer)), size);
    return Code(Service().Send(from, to, buffer, size));
}

u32 DPlayEnumConnections(EnumConnectionsFn callback, void* context) {
    if (!callback) return DPERR_INVALIDPARAMS;
    const platform::ConnectionInfo* list = nullptr;
    const int count = Service().Connections(&list);
    for (int i = 0; i < count; ++i) {
        ConnectionBlock block{};
        // The type is the index in the service's list, the same number DPlayCreate hands to
        // Choose. The block is a local of this pass, so the callback must copy what it keeps.
        block.type = static_cast<u8>(i);
        if (!callback(list[i].name, &block, sizeof block, list[i].available, context)) break;
    }
    return DP_OK;
}

u32 CreateDPlayLobby() { return DP_OK; }
