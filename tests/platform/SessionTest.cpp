// The session service: connection types, a session over ENet on loopback found at a typed
// address, joined, its players' system messages, ordered sends to one and all, a buffer that
// is too small, and a lost host; the fake service's behaviour that the transport tests lean on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/FakeSession.h"
#include "platform/Session.h"

using namespace platform;

namespace {

struct Got {
    uint32_t from;
    std::vector<uint8_t> bytes;
};

// Drains a service until pred holds or 5 seconds pass.
template <typename Pred>
bool ReceiveUntil(SessionService& s, std::vector<Got>& got, Pred pred) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        uint8_t buf[1000];
        uint32_t from = 0, to = 0, size = sizeof buf;
        if (s.Receive(&from, &to, buf, &size) == SessionResult::Ok)
            got.push_back(Got{from, std::vector<uint8_t>(buf, buf + size)});
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

uint32_t SysType(const Got& g) {
    uint32_t t = 0;
    if (g.from == 0 && g.bytes.size() >= 4) std::memcpy(&t, g.bytes.data(), 4);
    return t;
}

// Each test takes one of four ports from its process's own block, so that test processes run
// side by side (their ids often follow one another) never share a discovery port.
uint16_t TestPort() { return static_cast<uint16_t>(40000 + (getpid() % 5000) * 4); }

}  // namespace

TEST(SessionService, ListsTcpIpAndRefusesIpx) {
    auto s = MakeEnetSessions();
    const ConnectionInfo* list = nullptr;
    ASSERT_EQ(s->Connections(&list), 2);
    EXPECT_STREQ(list[0].name, "TCP/IP");
    EXPECT_TRUE(list[0].available);
    EXPECT_STREQ(list[1].name, "IPX");
    EXPECT_FALSE(list[1].available);
    EXPECT_EQ(s->Choose(1), SessionResult::Unavailable);
    EXPECT_EQ(s->Host("x", 2), SessionResult::InvalidObject);  // no connection chosen
    EXPECT_EQ(s->Choose(0), SessionResult::Ok);
}

// Host on a thread of its own (ENet services each side only when it is called), joiner here.
TEST(SessionService, EnetSessionOnLoopback) {
    SetDiscoveryPort(TestPort());
    auto host = MakeEnetSessions();
    ASSERT_EQ(host->Choose(0), SessionResult::Ok);
    ASSERT_EQ(host->Host("Loop Session", 4), SessionResult::Ok);
    uint32_t hostId = 0;
    ASSERT_EQ(host->CreatePlayer(&hostId, "Hosting"), SessionResult::Ok);

    std::atomic<bool> stop{false};
    std::vector<Got> hostGot;
    std::thread hostThread([&] {
        // Answers every message from a player with its bytes reversed, to that player alone.
        size_t handled = 0;
        while (!stop) {
            ReceiveUntil(*host, hostGot, [&] { return stop || hostGot.size() > handled; });
            for (; handled < hostGot.size(); ++handled) {
                const Got& g = hostGot[handled];
                if (g.from == 0) continue;
                std::vector<uint8_t> back(g.bytes.rbegin(), g.bytes.rend());
                host->Send(hostId, g.from, back.data(), static_cast<uint32_t>(back.size()));
            }
        }
    });

    auto joiner = MakeEnetSessions();
    ASSERT_EQ(joiner->Choose(0), SessionResult::Ok);
    SessionInfo found[10];
    ASSERT_EQ(joiner->Find("127.0.0.1", found, 10, 1000), 1);
    EXPECT_STREQ(found[0].name, "Loop Session");
    EXPECT_EQ(found[0].maxPlayers, 4);
    EXPECT_EQ(found[0].players, 1);
    ASSERT_EQ(joiner->Join(found[0]), SessionResult::Ok);
    SessionDesc desc{};
    ASSERT_EQ(joiner->GetDesc(&desc), SessionResult::Ok);
    EXPECT_EQ(desc.maxPlayers, 4);
    uint32_t joinId = 0;
    ASSERT_EQ(joiner->CreatePlayer(&joinId, "Joining"), SessionResult::Ok);
    EXPECT_NE(joinId, hostId);
    // A player that is not this machine's cannot send.
    EXPECT_EQ(joiner->Send(hostId, kAllPlayers, "x", 1), SessionResult::InvalidPlayer);

    // In order, up to the largest message.
    std::vector<uint8_t> big(kMaxSessionMessage);
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i);
    EXPECT_EQ(joiner->Send(joinId, kAllPlayers, big.data(), kMaxSessionMessage + 1),
              SessionResult::InvalidParams);
    ASSERT_EQ(joiner->Send(joinId, hostId, "abc", 3), SessionResult::Ok);
    ASSERT_EQ(joiner->Send(joinId, kAllPlayers, big.data(), kMaxSessionMessage), SessionResult::Ok);

    // A buffer too small keeps the message and says how large it is.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    uint8_t small[2];
    uint32_t from = 0, to = 0, size = sizeof small;
    SessionResult r;
    while ((r = joiner->Receive(&from, &to, small, &size)) == SessionResult::NoMessages &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(r, SessionResult::BufferTooSmall);
    EXPECT_EQ(size, 3u);
    std::vector<Got> got;
    ASSERT_TRUE(ReceiveUntil(*joiner, got, [&] { return got.size() >= 2; }));
    EXPECT_EQ(got[0].from, hostId);
    EXPECT_EQ(got[0].bytes, (std::vector<uint8_t>{'c', 'b', 'a'}));
    EXPECT_EQ(got[1].bytes, std::vector<uint8_t>(big.rbegin(), big.rend()));

    // The host heard of the joiner, then of its leaving.
    ASSERT_EQ(joiner->DestroyPlayer(joinId), SessionResult::Ok);
    joiner->Close();
    const auto wait = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < wait) {
        bool left = false;
        {
            for (const Got& g : hostGot)
                if (SysType(g) == kSysDestroyPlayer) left = true;
        }
        if (left) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    stop = true;
    hostThread.join();
    std::vector<uint32_t> sys;
    for (const Got& g : hostGot)
        if (g.from == 0) sys.push_back(SysType(g));
    ASSERT_EQ(sys, (std::vector<uint32_t>{kSysCreatePlayer, kSysDestroyPlayer}));
    SystemMessage created{};
    for (const Got& g : hostGot)
        if (SysType(g) == kSysCreatePlayer) std::memcpy(&created, g.bytes.data(), sizeof created);
    EXPECT_EQ(created.player, joinId);
    EXPECT_STREQ(created.name, "Joining");
    host->Close();
}

TEST(SessionService, JoinerLosesTheSessionWhenTheHostGoes) {
    SetDiscoveryPort(static_cast<uint16_t>(TestPort() + 1));
    auto host = MakeEnetSessions();
    ASSERT_EQ(host->Choose(0), SessionResult::Ok);
    ASSERT_EQ(host->Host("Short", 2), SessionResult::Ok);
    uint32_t hostId = 0;
    ASSERT_EQ(host->CreatePlayer(&hostId, "H"), SessionResult::Ok);
    std::atomic<bool> stop{false}, closeNow{false};
    std::thread hostThread([&] {
        std::vector<Got> got;
        ReceiveUntil(*host, got, [&] { return stop.load() || closeNow.load(); });
        // A last word and the going at once: the joiner still gets the word, first.
        host->Send(hostId, kAllPlayers, "last", 4);
        host->Close();
        while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    auto joiner = MakeEnetSessions();
    ASSERT_EQ(joiner->Choose(0), SessionResult::Ok);
    SessionInfo found[10];
    ASSERT_EQ(joiner->Find("localhost", found, 10, 1000), 1);
    ASSERT_EQ(joiner->Join(found[0]), SessionResult::Ok);
    uint32_t id = 0;
    ASSERT_EQ(joiner->CreatePlayer(&id, "J"), SessionResult::Ok);
    closeNow = true;
    std::vector<Got> got;
    EXPECT_TRUE(
        ReceiveUntil(*joiner, got, [&] { return !got.empty() && SysType(got.back()) == kSysSessionLost; }));
    const Got* word = got.size() >= 2 ? &got[got.size() - 2] : nullptr;
    EXPECT_TRUE(word && word->from == hostId &&
                std::string(word->bytes.begin(), word->bytes.end()) == "last");
    EXPECT_FALSE(joiner->IsOpen());
    stop = true;
    hostThread.join();
}

TEST(SessionService, JoiningNothingFailsAndClosesWhatItOpened) {
    auto joiner = MakeEnetSessions();
    ASSERT_EQ(joiner->Choose(0), SessionResult::Ok);
    SessionInfo none{};
    none.address = 0x0100007f;  // 127.0.0.1, a port nobody listens on
    none.port = 9;
    EXPECT_EQ(joiner->Join(none), SessionResult::Generic);
    EXPECT_FALSE(joiner->IsOpen());
    EXPECT_EQ(joiner->Find("127.0.0.1", &none, 1, 50), 0);
}

// Two joiners reach each other past the host: a message to one player, and one to everybody,
// takes their own link (it arrives while the host is not serviced at all) and names its real
// sender; the one to everybody reaches the host too, and everybody once.
TEST(SessionService, JoinersLinkedPastTheHost) {
    SetDiscoveryPort(static_cast<uint16_t>(TestPort() + 3));
    auto host = MakeEnetSessions();
    ASSERT_EQ(host->Choose(0), SessionResult::Ok);
    ASSERT_EQ(host->Host("Linked", 3), SessionResult::Ok);
    uint32_t hostId = 0;
    ASSERT_EQ(host->CreatePlayer(&hostId, "H"), SessionResult::Ok);
    std::atomic<bool> stop{false}, paused{false};
    std::mutex hostLock;
    std::vector<Got> hostGot;
    std::thread hostThread([&] {
        while (!stop) {
            if (!paused) {
                uint8_t buf[1000];
                uint32_t from = 0, to = 0, size = sizeof buf;
                if (host->Receive(&from, &to, buf, &size) == SessionResult::Ok && from != 0) {
                    std::lock_guard<std::mutex> l(hostLock);
                    hostGot.push_back(Got{from, std::vector<uint8_t>(buf, buf + size)});
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    auto a = MakeEnetSessions(), b = MakeEnetSessions();
    uint32_t aId = 0, bId = 0;
    for (auto* j : {a.get(), b.get()}) {
        ASSERT_EQ(j->Choose(0), SessionResult::Ok);
        SessionInfo found[4];
        ASSERT_EQ(j->Find("127.0.0.1", found, 4, 2000), 1);
        ASSERT_EQ(j->Join(found[0]), SessionResult::Ok);
        ASSERT_EQ(j->CreatePlayer(j == a.get() ? &aId : &bId, "J"), SessionResult::Ok);
    }
    std::vector<Got> aGot, bGot;
    const auto serviceJoiners = [&](int ms, auto done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done() && std::chrono::steady_clock::now() < end) {
            for (auto [j, got] : {std::pair{a.get(), &aGot}, std::pair{b.get(), &bGot}}) {
                uint8_t buf[1000];
                uint32_t from = 0, to = 0, size = sizeof buf;
                if (j->Receive(&from, &to, buf, &size) == SessionResult::Ok && from != 0)
                    got->push_back(Got{from, std::vector<uint8_t>(buf, buf + size)});
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    };
    const auto gotText = [](const std::vector<Got>& got, uint32_t from, const std::string& text) {
        int n = 0;
        for (const Got& g : got) n += g.from == from && std::string(g.bytes.begin(), g.bytes.end()) == text;
        return n;
    };
    // The links come up while everybody is serviced; then the host stops, and a word from one
    // joiner to the other must still arrive.
    bool direct = false;
    for (int round = 0; round < 20 && !direct; ++round) {
        paused = false;
        serviceJoiners(20, [] { return false; });
        paused = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const std::string probe = "probe " + std::to_string(round);
        ASSERT_EQ(a->Send(aId, bId, probe.data(), static_cast<uint32_t>(probe.size())), SessionResult::Ok);
        serviceJoiners(100, [&] { return gotText(bGot, aId, probe) > 0; });
        direct = gotText(bGot, aId, probe) == 1;
    }
    EXPECT_TRUE(direct);

    ASSERT_EQ(b->Send(bId, kAllPlayers, "all", 3), SessionResult::Ok);
    serviceJoiners(500, [&] { return gotText(aGot, bId, "all") > 0; });
    EXPECT_EQ(gotText(aGot, bId, "all"), 1);
    paused = false;
    serviceJoiners(2000, [&] {
        std::lock_guard<std::mutex> l(hostLock);
        return gotText(aGot, bId, "all") > 0 && gotText(hostGot, bId, "all") > 0;
    });
    serviceJoiners(50, [] { return false; });
    EXPECT_EQ(gotText(aGot, bId, "all"), 1);
    {
        std::lock_guard<std::mutex> l(hostLock);
        EXPECT_EQ(gotText(hostGot, bId, "all"), 1);
    }
    stop = true;
    hostThread.join();
    a->Close();
    b->Close();
}

// The search that does not wait: its polls return at once, and a host that starts listening
// after the first query went is still found (the query is sent again).
TEST(SessionService, ASearchStartedBeforeTheHostListensFindsItLater) {
    SetDiscoveryPort(static_cast<uint16_t>(TestPort() + 2));
    auto joiner = MakeEnetSessions();
    ASSERT_EQ(joiner->Choose(0), SessionResult::Ok);
    ASSERT_TRUE(joiner->StartFind("127.0.0.1", 5000));
    SessionInfo found[4];
    int count = -1;
    EXPECT_FALSE(joiner->PollFind(found, 4, &count));
    EXPECT_EQ(count, 0);

    auto host = MakeEnetSessions();
    ASSERT_EQ(host->Choose(0), SessionResult::Ok);
    ASSERT_EQ(host->Host("Late", 2), SessionResult::Ok);
    bool over = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!over && std::chrono::steady_clock::now() < end) {
        uint8_t buf[64];
        uint32_t from = 0, to = 0, size = sizeof buf;
        host->Receive(&from, &to, buf, &size);  // the host answers queries as it is serviced
        over = joiner->PollFind(found, 4, &count);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(over);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(found[0].name, "Late");
    // The answers stay readable until the next search.
    EXPECT_TRUE(joiner->PollFind(found, 4, &count));
    EXPECT_EQ(count, 1);
}

TEST(FakeSessionService, PlayersSystemMessagesAndRouting) {
    FakeNetwork net;
    FakeSession a(net), b(net), c(net);
    ASSERT_EQ(a.Host("S", 3), SessionResult::Ok);
    uint32_t ia = 0, ib = 0, ic = 0;
    ASSERT_EQ(a.CreatePlayer(&ia, "A"), SessionResult::Ok);
    SessionInfo info[4];
    ASSERT_EQ(b.Find(nullptr, info, 4, 0), 1);
    ASSERT_EQ(b.Join(info[0]), SessionResult::Ok);
    ASSERT_EQ(b.CreatePlayer(&ib, "B"), SessionResult::Ok);
    ASSERT_EQ(c.Join(info[0]), SessionResult::Ok);
    ASSERT_EQ(c.CreatePlayer(&ic, "C"), SessionResult::Ok);
    uint32_t extra = 0;
    EXPECT_EQ(c.CreatePlayer(&extra, "D"), SessionResult::Generic);  // the session is full
    EXPECT_EQ(a.Queued(), 2u);                                       // B and C created
    EXPECT_EQ(b.Queued(), 1u);                                       // C created
    ASSERT_EQ(b.Send(ib, kAllPlayers, "hi", 2), SessionResult::Ok);
    ASSERT_EQ(b.Send(ib, ic, "c", 1), SessionResult::Ok);
    EXPECT_EQ(a.Queued(), 3u);
    EXPECT_EQ(c.Queued(), 2u);
    EXPECT_EQ(b.Queued(), 1u);
    net.Drop(a);  // the host's process is killed
    uint8_t buf[64];
    uint32_t from = 0, to = 0, size = sizeof buf;
    SystemMessage last{};
    while (b.Receive(&from, &to, buf, &size) == SessionResult::Ok) {
        std::memcpy(&last, buf, sizeof last);
        size = sizeof buf;
    }
    EXPECT_EQ(last.type, kSysSessionLost);
    EXPECT_FALSE(b.IsOpen());
}
