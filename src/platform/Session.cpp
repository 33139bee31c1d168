// The session service over ENet. The host's ENet host accepts the joiners; it numbers the
// players, tells everybody of players created and gone, and tells every joiner where the
// others are. Joiners link to each other and send over their links; what no link carries the
// host relays, stamping the sender itself so that no joiner can speak for another. Sessions
// are found by a UDP query to the discovery port (broadcast, or sent to a typed host), which
// every host answers with its name, instance, port and player count.
#include "platform/Session.h"

#include <enet/enet.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <random>
#include <vector>

#include "platform/CastOrder.h"

namespace platform {
namespace {

constexpr uint16_t kDefaultDiscoveryPort = 28960;
constexpr uint32_t kConnectMagic = 0x54563252;  // "TV2R": the game's own sessions only
constexpr uint32_t kLinkMagic = 0x4C563254;     // "TV2L": a joiner's link to another joiner
constexpr char kQuery[8] = {'T', 'V', '2', 'Q', 'u', 'e', 'r', 'y'};
constexpr char kAnswer[4] = {'T', 'V', '2', 'A'};
constexpr uint32_t kJoinWaitMs = 5000;
// How long a machine that leaves waits for its peers to confirm what it sent last.
constexpr uint32_t kLeaveWaitMs = 250;
// A peer cannot fill the memory: past this many waiting messages the newest are dropped (the
// game's receipts bring back what a fair peer sent).
constexpr size_t kMaxQueued = 4096;
constexpr size_t kMaxPeers = 8;
constexpr size_t kMaxCastDeps = CastOrder::kMaxPlayers;
// A search asks again after 1 ms, then after twice as long each time: a host that was not
// listening yet when the first query went (a query is one datagram, nothing re-sends it)
// is found at the latest about as long after it began listening as the search had run.
constexpr uint32_t kFirstQueryGapMs = 1;
// Answers a search keeps (different sessions; the caller takes at most its max).
constexpr size_t kMaxAnswers = 64;
// How long after the last traffic a waiting machine reads the socket without sleeping; how
// long it only sleeps once the system took the processor from it while it did so; how often
// it looks whether the system has processors to spare for it.
constexpr std::chrono::microseconds kSpinWindow{500};
constexpr std::chrono::milliseconds kNoSpinAfterPreempted{1000};
constexpr std::chrono::milliseconds kSpareCheckGap{10};

uint16_t gDiscoveryPort = kDefaultDiscoveryPort;
SessionWaitHook gWaitHook = nullptr;

void WaitStep() {
    if (gWaitHook) gWaitHook();
}

// A peer that stops answering is dropped after kPeerTimeoutMs (ENet waits up to 30 s).
void ShortenTimeout(ENetPeer* peer) {
    if (peer) enet_peer_timeout(peer, 0, kPeerTimeoutMs / 2, kPeerTimeoutMs);
}

enum Frame : uint8_t {
    kFrameDesc = 'D',     // host -> joiner: max players, players, session name
    kFrameCreate = 'C',   // joiner -> host: a player's name
    kFrameId = 'I',       // host -> joiner: the new player's id (0 refused)
    kFrameDestroy = 'X',  // joiner -> host: a player of its own leaves
    kFrameData = 'M',     // from, to, the message
    kFrameSystem = 'S',   // host -> joiner: a system message
    kFramePeer = 'P',     // host -> joiner: another joiner's player id, address and port
    kFrameHello = 'H',    // joiner -> joiner, over a link: the link is taken (own player id)
    kFrameCast = 'B',     // a message to everybody: CastHead, its dependencies, the players it
                          // went to directly, the message
    kFrameCounts = 'K',   // host -> newcomer: how many messages to everybody each player sent
};

#pragma pack(push, 1)
struct AnswerBody {
    char magic[4];
    uint8_t instance[16];
    uint16_t port;
    uint8_t players;
    uint8_t maxPlayers;
    char name[kSessionNameSize];
};
struct DataHead {
    uint8_t kind;
    uint32_t from;
    uint32_t to;
};
// A message to everybody goes straight to every player its sender has a link to, and through
// the host to the rest, and is taken in causal order (CastOrder.h).
struct CastHead {
    uint8_t kind;
    uint32_t from;  // set by the host when it passes the message on; a link names its own
    uint32_t seq;
    uint8_t deps;    // CastDep records that follow
    uint8_t direct;  // player ids (u32) that follow them: sent to those over links
};
struct PeerFrame {
    uint8_t kind;
    uint32_t player;
    uint32_t host;  // IPv4 in network order, as the host sees the joiner
    uint16_t port;
};
#pragma pack(pop)

struct Queued {
    uint32_t from;
    uint32_t to;
    std::vector<uint8_t> bytes;
};

struct Player {
    uint32_t id;
    ENetPeer* peer;  // null: a player of this machine
    char name[kPlayerNameSize];
};

// A joiner's direct connection to another joiner, which carries its messages to that player
// past the host. The joiner that came later connects to the address the host announced; the
// other accepts a connection only from such an address.
struct Link {
    uint32_t player;
    ENetAddress at;
    ENetPeer* peer;  // null: not connected
    bool ready;      // both sides know the link: messages to the player take it
};

void CopyText(char* out, const char* in, size_t size) {
    std::memset(out, 0, size);
    if (in) std::memcpy(out, in, strnlen(in, size - 1));
}

class EnetSessions final : public SessionService {
public:
    ~EnetSessions() override {
        Close();
        StopFind();
    }

    int Connections(const ConnectionInfo** list) override {
        static const ConnectionInfo kList[] = {{"TCP/IP", true}, {"IPX", false}};
        if (list) *list = kList;
        return 2;
    }

    SessionResult Choose(int connection) override {
        Close();
        if (connection == 1) return SessionResult::Unavailable;
        if (connection != 0) return SessionResult::InvalidParams;
        if (!initialised_) {
            if (enet_initialize() != 0) return SessionResult::Generic;
            initialised_ = true;
        }
        chosen_ = true;
        return SessionResult::Ok;
    }

    SessionResult Host(const char* sessionName, uint8_t maxPlayers) override {
        if (!chosen_) return SessionResult::InvalidObject;
        if (open_) Close();
        ENetAddress address{};
        address.host = ENET_HOST_ANY;
        address.port = 0;  // any free port: the query answer tells it
        host_ = enet_host_create(&address, kMaxPeers, 1, 0, 0);
        if (!host_) return SessionResult::Generic;
        discovery_ = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
        if (discovery_ == ENET_SOCKET_NULL) {
            Close();
            return SessionResult::Generic;
        }
        enet_socket_set_option(discovery_, ENET_SOCKOPT_REUSEADDR, 1);
        enet_socket_set_option(discovery_, ENET_SOCKOPT_NONBLOCK, 1);
        enet_socket_set_option(discovery_, ENET_SOCKOPT_BROADCAST, 1);
        ENetAddress bindAt{};
        bindAt.host = ENET_HOST_ANY;
        bindAt.port = gDiscoveryPort;
        if (enet_socket_bind(discovery_, &bindAt) != 0) {
            Close();
            return SessionResult::Generic;
        }
        queue_.clear();
        CopyText(desc_.name, sessionName, sizeof desc_.name);
        desc_.maxPlayers = maxPlayers == 0 ? 1 : maxPlayers;
        desc_.players = 0;
        std::random_device rd;
        for (uint8_t& b : instance_) b = static_cast<uint8_t>(rd());
        isHost_ = true;
        open_ = true;
        nextId_ = 1;
        return SessionResult::Ok;
    }

    int Find(const char* hostName, SessionInfo* out, int max, uint32_t timeoutMs) override {
        if (!out || max <= 0 || !StartFind(hostName, timeoutMs)) return 0;
        int count = 0;
        while (!PollFind(out, max, &count)) {
            if (open_) Service();  // a host looking for sessions still answers its own players
            WaitStep();
            if (find_.socket == ENET_SOCKET_NULL) continue;  // the session closed meanwhile
            const uint32_t waited = enet_time_get() - find_.lastQuery;
            uint32_t wait = ENET_SOCKET_WAIT_RECEIVE;
            enet_socket_wait(find_.socket, &wait,
                             waited < find_.gap ? std::min<uint32_t>(10, find_.gap - waited) : 0);
        }
        return count;
    }

    bool StartFind(const char* hostName, uint32_t timeoutMs) override {
        StopFind();
        if (!chosen_) return false;
        ENetAddress to{};
        to.port = gDiscoveryPort;
        const bool typed = hostName && *hostName;
        if (typed) {
            if (enet_address_set_host(&to, hostName) != 0) return false;
        } else {
            to.host = ENET_HOST_BROADCAST;
        }
        ENetSocket s = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
        if (s == ENET_SOCKET_NULL) return false;
        enet_socket_set_option(s, ENET_SOCKOPT_NONBLOCK, 1);
        enet_socket_set_option(s, ENET_SOCKOPT_BROADCAST, 1);
        find_.socket = s;
        find_.to = to;
        find_.typed = typed;
        find_.start = enet_time_get();
        find_.timeout = timeoutMs;
        find_.gap = kFirstQueryGapMs;
        find_.answers.clear();
        SendQuery();
        return true;
    }

    bool PollFind(SessionInfo* out, int max, int* count) override {
        if (count) *count = 0;
        if (!out || max <= 0 || !count) return true;
        if (find_.socket != ENET_SOCKET_NULL) {
            TakeAnswers();
            const uint32_t now = enet_time_get();
            if ((find_.typed && !find_.answers.empty()) || find_.answers.size() >= static_cast<size_t>(max) ||
                now - find_.start >= find_.timeout) {
                CloseFindSocket();
            } else if (now - find_.lastQuery >= find_.gap) {
                SendQuery();
                find_.gap *= 2;
            }
        }
        *count = static_cast<int>(std::min(find_.answers.size(), static_cast<size_t>(max)));
        std::copy_n(find_.answers.begin(), *count, out);
        return find_.socket == ENET_SOCKET_NULL;
    }

    SessionResult Join(const SessionInfo& session) override {
        if (!chosen_) return SessionResult::InvalidObject;
        if (open_) Close();
        // On a port of its own, so that the other joiners can link to it.
        ENetAddress own{};
        own.host = ENET_HOST_ANY;
        own.port = 0;
        host_ = enet_host_create(&own, kMaxPeers, 1, 0, 0);
        if (!host_) return SessionResult::Generic;
        ENetAddress at{};
        at.host = session.address;
        at.port = session.port;
        server_ = enet_host_connect(host_, &at, 1, kConnectMagic);
        if (!server_) {
            Close();
            return SessionResult::Generic;
        }
        ShortenTimeout(server_);
        isHost_ = false;
        open_ = true;
        haveDesc_ = false;
        queue_.clear();
        const uint32_t start = enet_time_get();
        while (open_ && !haveDesc_ && enet_time_get() - start < kJoinWaitMs) {
            Service(10);
            WaitStep();
        }
        if (!open_ || !haveDesc_) {
            // A failed join closes what it opened.
            Close();
            return SessionResult::Generic;
        }
        return SessionResult::Ok;
    }

    SessionResult GetDesc(SessionDesc* desc) override {
        if (!open_) return SessionResult::InvalidObject;
        if (!desc) return SessionResult::InvalidParams;
        *desc = desc_;
        if (isHost_) {
            desc->players = static_cast<uint8_t>(players_.size());
            desc->hostPlayer = HostPlayer();
        }
        return SessionResult::Ok;
    }

    SessionResult CreatePlayer(uint32_t* id, const char* name) override {
        if (!open_) return SessionResult::InvalidObject;
        if (!id) return SessionResult::InvalidParams;
        if (isHost_) {
            if (players_.size() >= desc_.maxPlayers) return SessionResult::Generic;
            *id = AddPlayer(nullptr, name);
            return SessionResult::Ok;
        }
        uint8_t frame[1 + kPlayerNameSize] = {kFrameCreate};
        CopyText(reinterpret_cast<char*>(frame + 1), name, kPlayerNameSize);
        SendFrame(server_, frame, sizeof frame);
        pendingId_ = UINT32_MAX;
        const uint32_t start = enet_time_get();
        while (open_ && pendingId_ == UINT32_MAX && enet_time_get() - start < kJoinWaitMs) {
            Service(10);
            WaitStep();
        }
        if (pendingId_ == UINT32_MAX || pendingId_ == 0) return SessionResult::Generic;
        *id = pendingId_;
        own_.push_back(pendingId_);
        return SessionResult::Ok;
    }

    SessionResult DestroyPlayer(uint32_t id) override {
        if (!open_) return SessionResult::InvalidObject;
        if (isHost_) {
            for (size_t i = 0; i < players_.size(); ++i)
                if (players_[i].id == id && !players_[i].peer) {
                    RemovePlayer(i);
                    return SessionResult::Ok;
                }
            return SessionResult::InvalidPlayer;
        }
        if (!Own(id)) return SessionResult::InvalidPlayer;
        uint8_t frame[5] = {kFrameDestroy};
        std::memcpy(frame + 1, &id, 4);
        SendFrame(server_, frame, sizeof frame);
        enet_host_flush(host_);
        std::erase(own_, id);
        return SessionResult::Ok;
    }

    SessionResult Send(uint32_t from, uint32_t to, const void* data, uint32_t size) override {
        if (!open_) return SessionResult::InvalidObject;
        if ((!data && size) || size > kMaxSessionMessage) return SessionResult::InvalidParams;
        if (isHost_) {
            bool mine = false;
            for (const Player& p : players_)
                if (p.id == from && !p.peer) mine = true;
            if (!mine) return SessionResult::InvalidPlayer;
            Route(from, to, static_cast<const uint8_t*>(data), size);
        } else {
            if (!Own(from)) return SessionResult::InvalidPlayer;
            std::vector<uint8_t> frame(sizeof(DataHead) + size);
            const DataHead head{kFrameData, from, to};
            std::memcpy(frame.data(), &head, sizeof head);
            if (size) std::memcpy(frame.data() + sizeof head, data, size);
            if (to == kAllPlayers) {
                std::vector<uint32_t> direct;
                for (const Link& l : links_)
                    if (l.ready && l.peer) direct.push_back(l.player);
                const std::vector<uint8_t> cast = CastFrame(from, direct, data, size);
                for (const Link& l : links_)
                    if (l.ready && l.peer) SendFrame(l.peer, cast.data(), cast.size());
                SendFrame(server_, cast.data(), cast.size());
            } else {
                const Link* link = LinkOf(to);
                SendFrame(link && link->ready ? link->peer : server_, frame.data(), frame.size());
            }
        }
        enet_host_flush(host_);
        lastTraffic_ = SpinClock::now();
        return SessionResult::Ok;
    }

    SessionResult Receive(uint32_t* from, uint32_t* to, void* buffer, uint32_t* size) override {
        if (!size || !from || !to) return SessionResult::InvalidParams;
        // What was taken in already goes first; the network is read once it is all read.
        if (open_ && queue_.empty()) Service();
        if (queue_.empty()) return open_ ? SessionResult::NoMessages : SessionResult::InvalidObject;
        Queued& q = queue_.front();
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

    void Close() override {
        Leave();
        Shut();
        // What was left unread belonged to the session.
        queue_.clear();
    }

    // A session that ended stays open to its reader until its last messages, the notice of
    // the end among them, are read: otherwise a machine that takes the host's last moves and
    // its going in one service would never apply them or hear that the session is gone.
    bool IsOpen() const override { return open_ || !queue_.empty(); }

    void Wait(uint32_t ms) override {
        if (!open_ || !host_) return;
        // Messages already taken in wait in the queue: nothing to wait for.
        if (!queue_.empty()) return;
        if (SpinForTraffic()) return;
        if (discovery_ == ENET_SOCKET_NULL) {
            Service(ms);
            return;
        }
        // A host wakes for a session query too.
        enet_host_flush(host_);
        pollfd fds[2] = {{host_->socket, POLLIN, 0}, {discovery_, POLLIN, 0}};
        if (::poll(fds, 2, static_cast<int>(ms)) > 0 && (fds[1].revents & POLLIN)) queriesRead_ = {};
        Service();
    }

private:
    using SpinClock = std::chrono::steady_clock;

    // Shortly after traffic (a message sent, which its receipts answer at once, or one
    // that came, which others follow), the next arrives within microseconds: waiting for it
    // by reading the socket without sleeping saves the two wake-ups of a sleep on each side.
    // Bounded by kSpinWindow after the last traffic, so an idle session never spins. Only
    // with processors to spare: where every processor is taken, the system makes a spinning
    // process wait its turn for milliseconds, where a sleeper is woken at once (a game of
    // four processes took eight times as long so). A machine preempted while it spun anyway
    // only sleeps for kNoSpinAfterPreempted. True when a message came.
    bool SpinForTraffic() {
        SpinClock::time_point now = SpinClock::now();
        if (now < noSpinUntil_ || now - lastTraffic_ >= kSpinWindow || !ProcessorsToSpare(now)) return false;
        rusage before{};
        getrusage(RUSAGE_THREAD, &before);
        bool came = false;
        for (; now - lastTraffic_ < kSpinWindow; now = SpinClock::now()) {
            Service();
            if (!host_ || !queue_.empty()) {
                came = true;
                break;
            }
        }
        rusage after{};
        getrusage(RUSAGE_THREAD, &after);
        if (after.ru_nivcsw != before.ru_nivcsw) noSpinUntil_ = SpinClock::now() + kNoSpinAfterPreempted;
        return came;
    }

    // Whether fewer tasks can run than there are processors (the kernel's count of runnable
    // tasks, the fourth field of /proc/loadavg), looked at every kSpareCheckGap at most.
    bool ProcessorsToSpare(SpinClock::time_point now) {
        if (now - spareChecked_ < kSpareCheckGap) return spare_;
        spareChecked_ = now;
        spare_ = false;
        static const long processors = sysconf(_SC_NPROCESSORS_ONLN);
        if (FILE* f = std::fopen("/proc/loadavg", "r")) {
            double load[3];
            long runnable = 0, tasks = 0;
            if (std::fscanf(f, "%lf %lf %lf %ld/%ld", &load[0], &load[1], &load[2], &runnable, &tasks) == 5)
                spare_ = runnable < processors;
            std::fclose(f);
        }
        return spare_;
    }

    // Lets the peers take in what this machine sent before it goes: ENet drops whatever a
    // peer had received but not yet handed on when the disconnect arrives with it (the last
    // receipts, say), so each peer is disconnected only once it confirmed everything (a peer
    // that did hands it all on before it reads the disconnect), and this machine waits for
    // that a little while.
    void Leave() {
        if (!host_) return;
        bool any = false;
        for (size_t i = 0; i < host_->peerCount; ++i)
            if (host_->peers[i].state == ENET_PEER_STATE_CONNECTED) {
                enet_peer_disconnect_later(&host_->peers[i], 0);
                any = true;
            }
        const uint32_t start = enet_time_get();
        while (any && enet_time_get() - start < kLeaveWaitMs) {
            ENetEvent ev;
            const int r = enet_host_service(host_, &ev, 5);
            if (r < 0) return;
            if (r > 0 && ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
            any = false;
            for (size_t i = 0; i < host_->peerCount; ++i) {
                const ENetPeerState state = host_->peers[i].state;
                if (state == ENET_PEER_STATE_CONNECTED || state == ENET_PEER_STATE_DISCONNECT_LATER)
                    any = true;
            }
        }
    }

    // Ends the session; messages already received stay readable.
    void Shut() {
        if (host_) {
            for (size_t i = 0; i < host_->peerCount; ++i) {
                ENetPeer* p = &host_->peers[i];
                if (p->state != ENET_PEER_STATE_DISCONNECTED) enet_peer_disconnect_now(p, 0);
            }
            enet_host_flush(host_);
            enet_host_destroy(host_);
            host_ = nullptr;
        }
        if (discovery_ != ENET_SOCKET_NULL) {
            enet_socket_destroy(discovery_);
            discovery_ = ENET_SOCKET_NULL;
        }
        StopFind();
        server_ = nullptr;
        links_.clear();
        unknownLinks_.clear();
        casts_.Clear();
        arrived_.clear();
        myId_ = 0;
        players_.clear();
        own_.clear();
        open_ = false;
        isHost_ = false;
        haveDesc_ = false;
    }

    // A session search under way (socket open) or over (its answers kept).
    struct Search {
        ENetSocket socket = ENET_SOCKET_NULL;
        ENetAddress to{};
        bool typed = false;
        uint32_t start = 0;
        uint32_t timeout = 0;
        uint32_t lastQuery = 0;
        uint32_t gap = 0;
        std::vector<SessionInfo> answers;
    };

    void SendQuery() {
        ENetBuffer query{const_cast<char*>(kQuery), sizeof kQuery};
        enet_socket_send(find_.socket, &find_.to, &query, 1);
        find_.lastQuery = enet_time_get();
    }

    void TakeAnswers() {
        for (;;) {
            AnswerBody answer{};
            ENetAddress from{};
            ENetBuffer buf{&answer, sizeof answer};
            const int got = enet_socket_receive(find_.socket, &from, &buf, 1);
            if (got <= 0) return;
            if (got != static_cast<int>(sizeof answer) || std::memcmp(answer.magic, kAnswer, 4) != 0)
                continue;
            // Every query is answered: a host is listed once.
            bool seen = false;
            for (const SessionInfo& s : find_.answers)
                if (std::memcmp(s.instance, answer.instance, 16) == 0) seen = true;
            if (seen || find_.answers.size() >= kMaxAnswers) continue;
            SessionInfo info{};
            std::memcpy(info.name, answer.name, sizeof info.name);
            info.name[kSessionNameSize - 1] = 0;
            std::memcpy(info.instance, answer.instance, 16);
            info.address = from.host;
            info.port = answer.port;
            info.players = answer.players;
            info.maxPlayers = answer.maxPlayers;
            find_.answers.push_back(info);
        }
    }

    void CloseFindSocket() {
        if (find_.socket == ENET_SOCKET_NULL) return;
        enet_socket_destroy(find_.socket);
        find_.socket = ENET_SOCKET_NULL;
    }

    void StopFind() {
        CloseFindSocket();
        find_.answers.clear();
    }

    uint32_t HostPlayer() const {
        for (const Player& p : players_)
            if (!p.peer) return p.id;
        return 0;
    }

    bool Own(uint32_t id) const {
        for (uint32_t o : own_)
            if (o == id) return true;
        return false;
    }

    void Enqueue(uint32_t from, uint32_t to, const uint8_t* data, size_t size) {
        if (queue_.size() >= kMaxQueued) return;
        queue_.push_back(Queued{from, to, std::vector<uint8_t>(data, data + size)});
    }

    void SendFrame(ENetPeer* peer, const void* data, size_t size) {
        if (!peer) return;
        ENetPacket* packet = enet_packet_create(data, size, ENET_PACKET_FLAG_RELIABLE);
        if (packet && enet_peer_send(peer, 0, packet) != 0) enet_packet_destroy(packet);
    }

    SystemMessage System(uint32_t type, uint32_t player, const char* name) {
        SystemMessage m{};
        m.type = type;
        m.player = player;
        CopyText(m.name, name, sizeof m.name);
        return m;
    }

    // Host: tells this machine and every joiner but skip of a system message.
    void Announce(const SystemMessage& m, ENetPeer* skip, bool local) {
        if (local) Enqueue(0, 0, reinterpret_cast<const uint8_t*>(&m), sizeof m);
        uint8_t frame[1 + sizeof m] = {kFrameSystem};
        std::memcpy(frame + 1, &m, sizeof m);
        for (ENetPeer* p : Peers())
            if (p != skip) SendFrame(p, frame, sizeof frame);
    }

    std::vector<ENetPeer*> Peers() const {
        std::vector<ENetPeer*> out;
        for (const Player& p : players_)
            if (p.peer && std::find(out.begin(), out.end(), p.peer) == out.end()) out.push_back(p.peer);
        return out;
    }

    uint32_t AddPlayer(ENetPeer* peer, const char* name) {
        Player p{};
        p.id = nextId_++;
        p.peer = peer;
        CopyText(p.name, name, sizeof p.name);
        // The newcomer learns of the others from the game, not from system messages.
        // Our own player: this machine has no system message of it.
        Announce(System(kSysCreatePlayer, p.id, p.name), peer, peer != nullptr);
        players_.push_back(p);
        return p.id;
    }

    void RemovePlayer(size_t index) {
        const Player gone = players_[index];
        ForgetCasts(gone.id);
        NoteArrived(gone.id, 0);
        for (CastDep& c : arrived_)
            if (c.player == gone.id) c.count = CastOrder::kGone;
        players_.erase(players_.begin() + static_cast<std::ptrdiff_t>(index));
        Announce(System(kSysDestroyPlayer, gone.id, gone.name), gone.peer, gone.peer != nullptr);
    }

    // Host: delivers a message from a player to its destination.
    void Route(uint32_t from, uint32_t to, const uint8_t* data, size_t size) {
        if (to == kAllPlayers) {
            const std::vector<uint8_t> frame = CastFrame(from, {}, data, size);
            CastHead head;
            std::memcpy(&head, frame.data(), sizeof head);
            NoteArrived(from, head.seq);
            for (ENetPeer* p : Peers()) SendFrame(p, frame.data(), frame.size());
            for (const Player& p : players_)
                if (!p.peer && p.id != from) {
                    Enqueue(from, to, data, size);
                    break;
                }
            return;
        }
        std::vector<uint8_t> frame(sizeof(DataHead) + size);
        const DataHead head{kFrameData, from, to};
        std::memcpy(frame.data(), &head, sizeof head);
        if (size) std::memcpy(frame.data() + sizeof head, data, size);
        bool local = false;
        std::vector<ENetPeer*> peers;
        for (const Player& p : players_) {
            if (p.id == from) continue;
            if (to != kAllPlayers && p.id != to) continue;
            if (!p.peer)
                local = true;
            else if (std::find(peers.begin(), peers.end(), p.peer) == peers.end())
                peers.push_back(p.peer);
        }
        if (local) Enqueue(from, to, data, size);
        for (ENetPeer* p : peers) SendFrame(p, frame.data(), frame.size());
    }

    // A host reads the discovery socket about once a millisecond (a search asks again after
    // kFirstQueryGapMs at the soonest), not on every service of a busy game.
    void AnswerQueries() {
        if (discovery_ == ENET_SOCKET_NULL) return;
        const SpinClock::time_point now = SpinClock::now();
        if (now - queriesRead_ < std::chrono::milliseconds(1)) return;
        queriesRead_ = now;
        for (int n = 0; n < 16; ++n) {
            char query[sizeof kQuery] = {};
            ENetAddress from{};
            ENetBuffer buf{query, sizeof query};
            const int got = enet_socket_receive(discovery_, &from, &buf, 1);
            if (got <= 0) return;
            if (got != static_cast<int>(sizeof kQuery) || std::memcmp(query, kQuery, sizeof kQuery) != 0)
                continue;
            AnswerBody answer{};
            std::memcpy(answer.magic, kAnswer, 4);
            std::memcpy(answer.instance, instance_, 16);
            ENetAddress own{};
            enet_socket_get_address(host_->socket, &own);
            answer.port = own.port;
            answer.players = static_cast<uint8_t>(players_.size());
            answer.maxPlayers = desc_.maxPlayers;
            std::memcpy(answer.name, desc_.name, sizeof answer.name);
            ENetBuffer out{&answer, sizeof answer};
            enet_socket_send(discovery_, &from, &out, 1);
        }
    }

    void HostPacket(ENetPeer* peer, const uint8_t* d, size_t n) {
        if (n == 0) return;
        uint32_t peerPlayer = 0;
        for (const Player& p : players_)
            if (p.peer == peer) peerPlayer = p.id;
        switch (d[0]) {
        case kFrameCreate: {
            if (n != 1 + kPlayerNameSize) return;
            char name[kPlayerNameSize];
            std::memcpy(name, d + 1, sizeof name);
            name[kPlayerNameSize - 1] = 0;
            uint8_t reply[5] = {kFrameId};
            // One player per joining machine, and none past the session's size.
            uint32_t id = 0;
            if (peerPlayer == 0 && players_.size() < desc_.maxPlayers) {
                id = AddPlayer(peer, name);
                std::memcpy(reply + 1, &id, 4);
                // Every joiner learns where the others are, to reach them past this machine:
                // the others first, so that they know the newcomer before it links to them.
                for (const Player& q : players_)
                    if (q.peer && q.peer != peer) SendPeer(q.peer, id, peer->address);
            }
            SendFrame(peer, reply, sizeof reply);
            if (id) SendCounts(peer);
            if (id)
                for (const Player& q : players_)
                    if (q.peer && q.peer != peer) SendPeer(peer, q.id, q.peer->address);
            return;
        }
        case kFrameDestroy: {
            uint32_t id = 0;
            if (n != 5) return;
            std::memcpy(&id, d + 1, 4);
            for (size_t i = 0; i < players_.size(); ++i)
                if (players_[i].id == id && players_[i].peer == peer) {
                    RemovePlayer(i);
                    return;
                }
            return;
        }
        case kFrameData: {
            if (n < sizeof(DataHead) || n - sizeof(DataHead) > kMaxSessionMessage || peerPlayer == 0) return;
            DataHead head;
            std::memcpy(&head, d, sizeof head);
            // The host names the sender: a joiner cannot speak for another player.
            Route(peerPlayer, head.to, d + sizeof head, n - sizeof head);
            return;
        }
        case kFrameCast: {
            Cast c;
            if (peerPlayer == 0 || !ParseCast(d, n, &c)) return;
            // The host names the sender, and passes the message to the joiners its sender
            // did not reach itself.
            c.from = peerPlayer;
            NoteArrived(peerPlayer, c.seq);
            CastHead head;
            std::memcpy(&head, d, sizeof head);
            head.from = peerPlayer;
            std::vector<uint8_t> frame(d, d + n);
            std::memcpy(frame.data(), &head, sizeof head);
            for (ENetPeer* p : Peers()) {
                uint32_t player = 0;
                for (const Player& q : players_)
                    if (q.peer == p) player = q.id;
                if (p == peer || std::find(c.direct.begin(), c.direct.end(), player) != c.direct.end())
                    continue;
                SendFrame(p, frame.data(), frame.size());
            }
            if (HostPlayer() != 0) TakeCast(std::move(c));
            return;
        }
        default: return;
        }
    }

    void JoinerPacket(ENetPeer* from, const uint8_t* d, size_t n) {
        if (n == 0) return;
        if (from != server_) return LinkPacket(from, d, n);
        switch (d[0]) {
        case kFrameDesc:
            if (n != 7 + kSessionNameSize) return;
            desc_.maxPlayers = d[1];
            desc_.players = d[2];
            std::memcpy(&desc_.hostPlayer, d + 3, 4);
            std::memcpy(desc_.name, d + 7, kSessionNameSize);
            desc_.name[kSessionNameSize - 1] = 0;
            haveDesc_ = true;
            return;
        case kFrameId:
            if (n != 5) return;
            std::memcpy(&pendingId_, d + 1, 4);
            if (pendingId_) myId_ = pendingId_;
            return;
        case kFrameSystem: {
            if (n != 1 + sizeof(SystemMessage)) return;
            SystemMessage m;
            std::memcpy(&m, d + 1, sizeof m);
            if (m.type == kSysDestroyPlayer) {
                DropLink(m.player);
                ForgetCasts(m.player);
            }
            Enqueue(0, 0, d + 1, sizeof(SystemMessage));
            return;
        }
        case kFrameCounts: {
            if (n < 2 || d[1] > kMaxCastDeps || n != 2 + d[1] * sizeof(CastDep)) return;
            std::vector<CastDep> counts(d[1]);
            if (!counts.empty()) std::memcpy(counts.data(), d + 2, counts.size() * sizeof(CastDep));
            casts_.Start(counts);
            return;
        }
        case kFramePeer: {
            if (n != sizeof(PeerFrame)) return;
            PeerFrame f;
            std::memcpy(&f, d, sizeof f);
            if (f.player == 0 || f.player == myId_ || myId_ == 0) return;
            ENetAddress at{};
            at.host = f.host;
            at.port = f.port;
            AnnounceLink(f.player, at);
            return;
        }
        case kFrameData: {
            if (n < sizeof(DataHead) || n - sizeof(DataHead) > kMaxSessionMessage) return;
            DataHead head;
            std::memcpy(&head, d, sizeof head);
            Enqueue(head.from, head.to, d + sizeof head, n - sizeof head);
            return;
        }
        case kFrameCast: {
            Cast c;
            if (ParseCast(d, n, &c)) TakeCast(std::move(c));
            return;
        }
        default: return;
        }
    }

    // A message to everybody from this machine's player: the next of its series, and what
    // its sender has taken in.
    std::vector<uint8_t> CastFrame(uint32_t from, const std::vector<uint32_t>& direct, const void* data,
                                   size_t size) {
        uint32_t seq = 0;
        std::vector<CastDep> deps;
        casts_.Stamp(from, &seq, &deps);
        CastHead head{kFrameCast, from, seq, 0, 0};
        head.deps = static_cast<uint8_t>(deps.size());
        head.direct = static_cast<uint8_t>(std::min(direct.size(), kMaxPeers));
        std::vector<uint8_t> frame(sizeof head + deps.size() * sizeof(CastDep) + head.direct * 4 + size);
        uint8_t* at = frame.data();
        std::memcpy(at, &head, sizeof head);
        at += sizeof head;
        if (!deps.empty()) std::memcpy(at, deps.data(), deps.size() * sizeof(CastDep));
        at += deps.size() * sizeof(CastDep);
        if (head.direct) std::memcpy(at, direct.data(), head.direct * 4u);
        at += head.direct * 4u;
        if (size) std::memcpy(at, data, size);
        return frame;
    }

    static bool ParseCast(const uint8_t* d, size_t n, Cast* c) {
        CastHead head;
        if (n < sizeof head) return false;
        std::memcpy(&head, d, sizeof head);
        const size_t lists = head.deps * sizeof(CastDep) + head.direct * 4u;
        if (head.deps > kMaxCastDeps || head.direct > kMaxPeers || n < sizeof head + lists ||
            n - sizeof head - lists > kMaxSessionMessage)
            return false;
        c->from = head.from;
        c->seq = head.seq;
        c->deps.resize(head.deps);
        c->direct.resize(head.direct);
        const uint8_t* at = d + sizeof head;
        if (head.deps) std::memcpy(c->deps.data(), at, head.deps * sizeof(CastDep));
        at += head.deps * sizeof(CastDep);
        if (head.direct) std::memcpy(c->direct.data(), at, head.direct * 4u);
        at += head.direct * 4u;
        c->bytes.assign(at, d + n);
        return true;
    }

    void TakeCast(Cast&& c) {
        casts_.Take(std::move(c), [this](const Cast& in) {
            Enqueue(in.from, kAllPlayers, in.bytes.data(), in.bytes.size());
        });
    }

    void ForgetCasts(uint32_t player) {
        casts_.Forget(player, [this](const Cast& in) {
            Enqueue(in.from, kAllPlayers, in.bytes.data(), in.bytes.size());
        });
    }

    void NoteArrived(uint32_t player, uint32_t seq) {
        for (CastDep& c : arrived_)
            if (c.player == player) {
                if (c.count != CastOrder::kGone && seq > c.count) c.count = seq;
                return;
            }
        if (arrived_.size() < kMaxCastDeps) arrived_.push_back(CastDep{player, seq});
    }

    // Host: the newcomer starts from the counts of messages to everybody that had come here
    // when it was seated: what came later is passed on to it.
    void SendCounts(ENetPeer* to) {
        std::vector<CastDep> counts = arrived_;
        if (counts.size() > kMaxCastDeps) counts.resize(kMaxCastDeps);
        std::vector<uint8_t> frame(2 + counts.size() * sizeof(CastDep));
        frame[0] = kFrameCounts;
        frame[1] = static_cast<uint8_t>(counts.size());
        if (!counts.empty()) std::memcpy(frame.data() + 2, counts.data(), counts.size() * sizeof(CastDep));
        SendFrame(to, frame.data(), frame.size());
    }

    // Host: tells a joiner where another joiner's player is.
    void SendPeer(ENetPeer* to, uint32_t player, const ENetAddress& at) {
        const PeerFrame f{kFramePeer, player, at.host, at.port};
        SendFrame(to, &f, sizeof f);
    }

    Link* LinkOf(uint32_t player) {
        for (Link& l : links_)
            if (l.player == player) return &l;
        return nullptr;
    }

    Link* LinkAt(const ENetPeer* peer) {
        for (Link& l : links_)
            if (peer && l.peer == peer) return &l;
        return nullptr;
    }

    static bool SameAddress(const ENetAddress& a, const ENetAddress& b) {
        return a.host == b.host && a.port == b.port;
    }

    // The other side of a link knows it now: tell it so.
    void TakeLink(Link& l, ENetPeer* peer) {
        l.peer = peer;
        l.ready = true;
        ShortenTimeout(peer);
        uint8_t hello[5] = {kFrameHello};
        std::memcpy(hello + 1, &myId_, 4);
        SendFrame(peer, hello, sizeof hello);
    }

    // Joiner: the host announced another joiner. The later of the two connects.
    void AnnounceLink(uint32_t player, const ENetAddress& at) {
        if (LinkOf(player) || links_.size() >= kMaxPeers) return;
        links_.push_back(Link{player, at, nullptr, false});
        Link& l = links_.back();
        if (player < myId_) {
            l.peer = enet_host_connect(host_, &at, 1, kLinkMagic);
            ShortenTimeout(l.peer);
            return;
        }
        for (size_t i = 0; i < unknownLinks_.size(); ++i)
            if (SameAddress(unknownLinks_[i]->address, at)) {
                ENetPeer* peer = unknownLinks_[i];
                unknownLinks_.erase(unknownLinks_.begin() + static_cast<std::ptrdiff_t>(i));
                TakeLink(l, peer);
                return;
            }
    }

    // Joiner: a connection other than the one to the host came up.
    void LinkConnected(ENetPeer* peer, uint32_t data) {
        if (LinkAt(peer)) return;  // ours: it is used once the other side says hello
        if (data != kLinkMagic) {
            enet_peer_disconnect_now(peer, 0);
            return;
        }
        for (Link& l : links_)
            if (!l.peer && l.player > myId_ && SameAddress(l.at, peer->address)) return TakeLink(l, peer);
        if (unknownLinks_.size() >= kMaxPeers) {
            enet_peer_disconnect_now(peer, 0);
            return;
        }
        unknownLinks_.push_back(peer);
    }

    void LinkPacket(ENetPeer* peer, const uint8_t* d, size_t n) {
        Link* l = LinkAt(peer);
        if (!l) return;  // not announced: nothing it sends counts
        if (d[0] == kFrameHello && n == 5) {
            uint32_t player = 0;
            std::memcpy(&player, d + 1, 4);
            if (player == l->player) l->ready = true;
            return;
        }
        if (d[0] == kFrameCast) {
            Cast c;
            if (!ParseCast(d, n, &c)) return;
            c.from = l->player;
            TakeCast(std::move(c));
            return;
        }
        if (d[0] != kFrameData || n < sizeof(DataHead) || n - sizeof(DataHead) > kMaxSessionMessage) return;
        DataHead head;
        std::memcpy(&head, d, sizeof head);
        // The link names the sender, never the frame.
        Enqueue(l->player, head.to, d + sizeof head, n - sizeof head);
    }

    void LinkGone(ENetPeer* peer) {
        std::erase(unknownLinks_, peer);
        for (size_t i = 0; i < links_.size(); ++i)
            if (links_[i].peer == peer) {
                links_.erase(links_.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }

    void DropLink(uint32_t player) {
        Link* l = LinkOf(player);
        if (!l) return;
        if (l->peer) enet_peer_disconnect_later(l->peer, 0);
        l->ready = false;
    }

    void Service(uint32_t waitMs = 0) {
        if (!host_) return;
        if (isHost_) AnswerQueries();
        ENetEvent ev;
        int r = enet_host_service(host_, &ev, waitMs);
        for (int guard = 0; r > 0 && guard < 4096; ++guard) {
            switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT:
                if (!isHost_) {
                    if (ev.peer != server_) LinkConnected(ev.peer, ev.data);
                } else {
                    if (ev.data != kConnectMagic) {
                        enet_peer_disconnect_now(ev.peer, 0);
                        break;
                    }
                    ShortenTimeout(ev.peer);
                    uint8_t frame[7 + kSessionNameSize] = {kFrameDesc, desc_.maxPlayers,
                                                           static_cast<uint8_t>(players_.size())};
                    const uint32_t hostPlayer = HostPlayer();
                    std::memcpy(frame + 3, &hostPlayer, 4);
                    std::memcpy(frame + 7, desc_.name, kSessionNameSize);
                    SendFrame(ev.peer, frame, sizeof frame);
                }
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                lastTraffic_ = SpinClock::now();
                if (isHost_)
                    HostPacket(ev.peer, ev.packet->data, ev.packet->dataLength);
                else
                    JoinerPacket(ev.peer, ev.packet->data, ev.packet->dataLength);
                enet_packet_destroy(ev.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                if (isHost_) {
                    for (size_t i = players_.size(); i-- > 0;)
                        if (players_[i].peer == ev.peer) RemovePlayer(i);
                } else if (ev.peer != server_) {
                    LinkGone(ev.peer);
                } else {
                    const SystemMessage m = System(kSysSessionLost, 0, "");
                    Enqueue(0, 0, reinterpret_cast<const uint8_t*>(&m), sizeof m);
                    Shut();
                    return;
                }
                break;
            default: break;
            }
            if (!host_) return;
            // The first service read every datagram waiting; the rest are already taken in.
            r = enet_host_check_events(host_, &ev);
        }
        // What the events sent (relays, and ENet's acknowledgements) goes at once.
        if (host_) enet_host_flush(host_);
    }

    bool initialised_ = false;
    bool chosen_ = false;
    bool open_ = false;
    bool isHost_ = false;
    bool haveDesc_ = false;
    ENetHost* host_ = nullptr;
    ENetPeer* server_ = nullptr;
    ENetSocket discovery_ = ENET_SOCKET_NULL;
    SessionDesc desc_{};
    uint8_t instance_[16] = {};
    uint32_t nextId_ = 1;
    uint32_t pendingId_ = 0;
    uint32_t myId_ = 0;  // a joiner's player
    std::vector<Link> links_;
    std::vector<ENetPeer*> unknownLinks_;  // connected before the host announced them
    CastOrder casts_;
    std::vector<CastDep> arrived_;  // host: messages to everybody come in (or sent), per player
    std::vector<Player> players_;
    std::vector<uint32_t> own_;
    std::deque<Queued> queue_;
    Search find_;
    SpinClock::time_point lastTraffic_{};
    SpinClock::time_point noSpinUntil_{};
    SpinClock::time_point spareChecked_{};
    bool spare_ = false;
    SpinClock::time_point queriesRead_{};
};

EnetSessions& Real() {
    static EnetSessions service;
    return service;
}

SessionService* gInstalled = nullptr;

}  // namespace

bool SessionService::StartFind(const char* host, uint32_t timeoutMs) {
    CopyText(findHost_, host, sizeof findHost_);
    findMs_ = timeoutMs;
    return true;
}

bool SessionService::PollFind(SessionInfo* out, int max, int* count) {
    const int n = Find(findHost_, out, max, findMs_);
    if (count) *count = n < 0 ? 0 : n;
    return true;
}

std::unique_ptr<SessionService> MakeEnetSessions() { return std::make_unique<EnetSessions>(); }
SessionService& Sessions() { return gInstalled ? *gInstalled : Real(); }
void SetSessionService(SessionService* service) { gInstalled = service; }
void SetDiscoveryPort(uint16_t port) { gDiscoveryPort = port ? port : kDefaultDiscoveryPort; }
void SetSessionWaitHook(SessionWaitHook hook) { gWaitHook = hook; }

}  // namespace platform
