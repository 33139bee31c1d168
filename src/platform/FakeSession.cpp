/*
 * Plays a session service inside one process: machines that share a network object reach one
 * another by direct calls. Hosting or joining opens a machine, which may then create players and
 * send. A send walks the network's player table and copies the bytes into each receiver's queue,
 * where Receive picks them up. Close and Drop both go through FakeNetwork::Leave, which keeps the
 * tables and the machines' own lists in step. Sessions are known by index, so an ended one is
 * marked closed, not erased.
 */
#include "platform/FakeSession.h"

#include <algorithm>
#include <cstring>

#include "platform/Clock.h"

namespace platform {

namespace {
SystemMessage MakeSystem(uint32_t type, uint32_t player, const char* name) {
    SystemMessage m{};
    m.type = type;
    m.player = player;
    if (name) std::memcpy(m.name, name, strnlen(name, sizeof m.name - 1));
    return m;
}
}  // namespace

FakeSession::FakeSession(FakeNetwork& network) : network_(network) {}
// The network keeps raw pointers to its machines, so this one must leave before it dies, and the
// network has to outlive it.
FakeSession::~FakeSession() { Close(); }

int FakeSession::Connections(const ConnectionInfo** list) {
    static const ConnectionInfo kList[] = {{"TCP/IP", true}, {"IPX", false}};
    if (list) *list = kList;
    return 2;
}

SessionResult FakeSession::Choose(int connection) {
    Close();
    if (connection == 1) return SessionResult::Unavailable;
    return connection == 0 ? SessionResult::Ok : SessionResult::InvalidParams;
}

SessionResult FakeSession::Host(const char* sessionName, uint8_t maxPlayers) {
    Close();
    FakeNetwork::Session s;
    s.open = true;
    if (sessionName) std::strncpy(s.desc.name, sessionName, sizeof s.desc.name - 1);
    s.desc.maxPlayers = maxPlayers ? maxPlayers : 1;
    s.machines.push_back(this);
    network_.sessions_.push_back(s);
    session_ = static_cast<int>(network_.sessions_.size()) - 1;
    open_ = true;
    host_ = true;
    // Leaving does not empty the queue, so messages of an earlier session would otherwise be read
    // in this one.
    queue_.clear();
    return SessionResult::Ok;
}

int FakeSession::Find(const char* /*host*/, SessionInfo* out, int max, uint32_t /*timeoutMs*/) {
    int found = 0;
    for (size_t i = 0; i < network_.sessions_.size() && found < max; ++i) {
        const FakeNetwork::Session& s = network_.sessions_[i];
        if (!s.open) continue;
        SessionInfo& info = out[found++];
        std::memset(&info, 0, sizeof info);
        std::memcpy(info.name, s.desc.name, sizeof info.name);
        std::memcpy(info.instance, &i, sizeof i);
        // Join reads the session index back from port. With session 0 closed and session 1 open,
        // out[0] carries port 1.
        info.port = static_cast<uint16_t>(i);
        info.maxPlayers = s.desc.maxPlayers;
    }
    return found;
}

bool FakeSession::StartFind(const char* host, uint32_t timeoutMs) {
    ++searches;
    searching_ = true;
    typedSearch_ = host && *host;
    searchStart_ = Milliseconds();
    searchMs_ = timeoutMs;
    return true;
}

// Each poll runs a fresh Find, so out and count are filled even while the search goes on. True
// means it is over: a 500 ms search begun at 1000 ends at the first poll from 1500 on, or sooner
// when out is full.
bool FakeSession::PollFind(SessionInfo* out, int max, int* count) {
    const int n = out && max > 0 ? Find(nullptr, out, max, 0) : 0;
    if (count) *count = n;
    if (searching_ && ((typedSearch_ && n > 0) || n >= max || Milliseconds() - searchStart_ >= searchMs_))
        searching_ = false;
    return !searching_;
}

SessionResult FakeSession::Join(const SessionInfo& session) {
    // Leaving comes first, so a host that tries to join its own session has just closed it and
    // gets Generic. The player limit is tested in CreatePlayer, not here.
    Close();
    const size_t i = session.port;
    if (i >= network_.sessions_.size() || !network_.sessions_[i].open) return SessionResult::Generic;
    network_.sessions_[i].machines.push_back(this);
    session_ = static_cast<int>(i);
    open_ = true;
    host_ = false;
    queue_.clear();
    return SessionResult::Ok;
}

SessionResult FakeSession::GetDesc(SessionDesc* desc) {
    if (!open_) return SessionResult::InvalidObject;
    if (!desc) return SessionResult::InvalidParams;
    *desc = network_.sessions_[static_cast<size_t>(session_)].desc;
    desc->players = 0;
    desc->hostPlayer = 0;
    // Host puts its machine in first and Join appends, so the front of an open session is the
    // host. Ids start at 101, which lets 0 mean that no host player exists yet.
    const FakeSession* hostMachine = network_.sessions_[static_cast<size_t>(session_)].machines.front();
    for (const auto& p : network_.players_) {
        if (p.session != session_) continue;
        ++desc->players;
        if (p.machine == hostMachine && desc->hostPlayer == 0) desc->hostPlayer = p.id;
    }
    return SessionResult::Ok;
}

SessionResult FakeSession::CreatePlayer(uint32_t* id, const char* name) {
    if (!open_) return SessionResult::InvalidObject;
    if (!id) return SessionResult::InvalidParams;
    SessionDesc d{};
    GetDesc(&d);
    if (d.players >= d.maxPlayers) return SessionResult::Generic;
    FakeNetwork::PlayerEntry p{};
    p.id = network_.nextId_++;
    p.machine = this;
    p.session = session_;
    if (name) std::strncpy(p.name, name, sizeof p.name - 1);
    // The entry goes in before the announcement, so a peer that answers from onArrival can already
    // reach the new player.
    network_.players_.push_back(p);
    players_.push_back(p.id);
    network_.Announce(session_, MakeSystem(kSysCreatePlayer, p.id, p.name), this);
    *id = p.id;
    return SessionResult::Ok;
}

SessionResult FakeSession::DestroyPlayer(uint32_t id) {
    if (!open_) return SessionResult::InvalidObject;
    auto it = std::find(players_.begin(), players_.end(), id);
    if (it == players_.end()) return SessionResult::InvalidPlayer;
    players_.erase(it);
    char name[kPlayerNameSize] = {};
    std::erase_if(network_.players_, [&](const FakeNetwork::PlayerEntry& p) {
        if (p.id != id) return false;
        std::memcpy(name, p.name, sizeof name);
        return true;
    });
    network_.Announce(session_, MakeSystem(kSysDestroyPlayer, id, name), this);
    return SessionResult::Ok;
}

SessionResult FakeSession::Send(uint32_t from, uint32_t to, const void* data, uint32_t size) {
    if (!open_) return SessionResult::InvalidObject;
    if ((!data && size) || size > kMaxSessionMessage) return SessionResult::InvalidParams;
    if (std::find(players_.begin(), players_.end(), from) == players_.end())
        return SessionResult::InvalidPlayer;
    const auto* bytes = static_cast<const uint8_t*>(data);
    sent.push_back(Sent{from, to, std::vector<uint8_t>(bytes, bytes + size)});
    // A lost send is already recorded in sent and still reports Ok, so the sender cannot tell.
    if (lose_ > 0) {
        --lose_;
        return SessionResult::Ok;
    }
    for (const auto& p : network_.players_) {
        // Delivery is per player, not per machine: a broadcast from 101 to a machine with players
        // 102 and 103 queues two copies there, and a machine without players gets none.
        if (p.session != session_ || p.id == from || (to != kAllPlayers && p.id != to)) continue;
        p.machine->Inject(from, to, data, size);
    }
    return SessionResult::Ok;
}

SessionResult FakeSession::Receive(uint32_t* from, uint32_t* to, void* buffer, uint32_t* size) {
    if (!from || !to || !size) return SessionResult::InvalidParams;
    // What was queued before the session ended can still be read, which is how a machine learns of
    // kSysSessionLost. InvalidObject comes only once the queue is empty.
    if (queue_.empty()) return open_ ? SessionResult::NoMessages : SessionResult::InvalidObject;
    Item& q = queue_.front();
    if (!buffer || *size < q.bytes.size()) {
        *size = static_cast<uint32_t>(q.bytes.size());
        return SessionResult::BufferTooSmall;
    }
    *from = q.from;
    *to = q.to;
    *size = static_cast<uint32_t>(q.bytes.size());
    if (!q.bytes.empty()) std::memcpy(buffer, q.bytes.data(), q.bytes.size());
    queue_.pop_front();
    return SessionResult::Ok;
}

void FakeSession::Close() {
    if (open_) network_.Leave(*this, true);
}

void FakeSession::Inject(uint32_t from, uint32_t to, const void* data, uint32_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    queue_.push_back(Item{from, to, std::vector<uint8_t>(bytes, bytes + size)});
    // The callback sees the queued item's own bytes, which last only until Receive removes the
    // item or the queue is cleared.
    if (onArrival) onArrival(from, to, queue_.back().bytes);
}

void FakeSession::InjectSystem(uint32_t type, uint32_t player, const char* name) {
    const SystemMessage m = MakeSystem(type, player, name);
    Inject(0, 0, &m, sizeof m);
}

void FakeNetwork::Announce(int session, const SystemMessage& m, FakeSession* skip) {
    for (FakeSession* machine : sessions_[static_cast<size_t>(session)].machines)
        if (machine != skip) machine->Inject(0, 0, &m, sizeof m);
}

// Needs a machine that is in a session. It and its players are out of the tables before anybody is
// told; gone keeps the ids and names for the messages.
void FakeNetwork::Leave(FakeSession& machine, bool announce) {
    const int session = machine.session_;
    Session& s = sessions_[static_cast<size_t>(session)];
    std::erase(s.machines, &machine);
    std::vector<PlayerEntry> gone;
    std::erase_if(players_, [&](const PlayerEntry& p) {
        if (p.machine != &machine) return false;
        gone.push_back(p);
        return true;
    });
    if (announce)
        for (const PlayerEntry& p : gone)
            Announce(session, MakeSystem(kSysDestroyPlayer, p.id, p.name), &machine);
    if (machine.host_) {
        // A star loses its middle: everybody else's session ends.
        s.open = false;
        // With host player 101 and guest player 102, the guest's queue gets the departure of 101,
        // then the loss of the session. Player 102 is removed without a message of its own.
        for (FakeSession* other : s.machines) {
            const SystemMessage lost = MakeSystem(kSysSessionLost, 0, "");
            other->Inject(0, 0, &lost, sizeof lost);
            other->open_ = false;
            std::erase_if(players_, [&](const PlayerEntry& p) { return p.machine == other; });
            other->players_.clear();
        }
        s.machines.clear();
    }
    machine.open_ = false;
    machine.host_ = false;
    machine.players_.clear();
}

void FakeNetwork::Drop(FakeSession& machine) {
    if (machine.open_) Leave(machine, true);
}

}  // namespace platform
