// An in-memory session service for tests: machines of one process that share a fake network.
// Messages arrive at once and in order; a test can lose sends, feed a machine raw messages as
// if a peer had sent them, and drop a machine or the whole session.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/Session.h"

namespace platform {

class FakeNetwork;

class FakeSession final : public SessionService {
public:
    explicit FakeSession(FakeNetwork& network);
    ~FakeSession() override;

    int Connections(const ConnectionInfo** list) override;
    SessionResult Choose(int connection) override;
    SessionResult Host(const char* sessionName, uint8_t maxPlayers) override;
    int Find(const char* host, SessionInfo* out, int max, uint32_t timeoutMs) override;
    // Sessions answer at once; a search of the local network lasts its whole time on the
    // platform clock (virtual in tests), one at a typed host until the first answer.
    bool StartFind(const char* host, uint32_t timeoutMs) override;
    bool PollFind(SessionInfo* out, int max, int* count) override;
    // Searches started, for tests.
    int searches = 0;
    SessionResult Join(const SessionInfo& session) override;
    SessionResult GetDesc(SessionDesc* desc) override;
    SessionResult CreatePlayer(uint32_t* id, const char* name) override;
    SessionResult DestroyPlayer(uint32_t id) override;
    SessionResult Send(uint32_t from, uint32_t to, const void* data, uint32_t size) override;
    SessionResult Receive(uint32_t* from, uint32_t* to, void* buffer, uint32_t* size) override;
    void Close() override;
    bool IsOpen() const override { return open_; }

    // Puts a message in this machine's queue as if it came from player from.
    void Inject(uint32_t from, uint32_t to, const void* data, uint32_t size);
    void InjectSystem(uint32_t type, uint32_t player, const char* name);
    // The next count sends from this machine are lost on the way.
    void LoseSends(int count) { lose_ = count; }
    // Every message this machine sent, in order (lost ones too).
    struct Sent {
        uint32_t from;
        uint32_t to;
        std::vector<uint8_t> bytes;
    };
    std::vector<Sent> sent;
    size_t Queued() const { return queue_.size(); }
    // Called for every message that reaches this machine, after it is queued (a test's
    // stand-in for a peer that answers).
    std::function<void(uint32_t from, uint32_t to, const std::vector<uint8_t>& bytes)> onArrival;

private:
    friend class FakeNetwork;
    struct Item {
        uint32_t from;
        uint32_t to;
        std::vector<uint8_t> bytes;
    };
    FakeNetwork& network_;
    bool open_ = false;
    bool host_ = false;
    int session_ = -1;
    int lose_ = 0;
    bool searching_ = false;
    bool typedSearch_ = false;
    uint32_t searchStart_ = 0;
    uint32_t searchMs_ = 0;
    std::vector<uint32_t> players_;
    std::deque<Item> queue_;
};

class FakeNetwork {
public:
    // Ends a machine's connection as a killed process would: the others see its players leave;
    // when it hosted, the others lose the session.
    void Drop(FakeSession& machine);

private:
    friend class FakeSession;
    struct Session {
        bool open = false;
        SessionDesc desc{};
        std::vector<FakeSession*> machines;
    };
    struct PlayerEntry {
        uint32_t id;
        FakeSession* machine;
        int session;
        char name[kPlayerNameSize];
    };
    std::vector<Session> sessions_;
    std::vector<PlayerEntry> players_;
    uint32_t nextId_ = 101;
    void Announce(int session, const SystemMessage& m, FakeSession* skip);
    void Leave(FakeSession& machine, bool announce);
};

}  // namespace platform
