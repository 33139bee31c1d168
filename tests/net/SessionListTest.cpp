// Connections and sessions over the fake session service: choosing a connection type, the
// session list (sorted, the first ten, ended by a nameless session), the host a typed address
// asks, joining and closing.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FakeSessionTest.h"
#include "net/Mplay.h"
#include "net/Remote.h"
#include "platform/FakeSession.h"
#include "platform/Platform.h"
#include "world/Unit.h"

namespace {

class Sessions : public FakeSessionTest {
protected:
    void SetUp() override {
        FakeSessionTest::SetUp();
        gLocalPlayer = -1;
    }
    // Another machine hosting a session of this name.
    void HostElsewhere(const char* name, uint8_t players = 2) {
        hosts.push_back(std::make_unique<platform::FakeSession>(net));
        ASSERT_EQ(hosts.back()->Choose(0), platform::SessionResult::Ok);
        ASSERT_EQ(hosts.back()->Host(name, players), platform::SessionResult::Ok);
    }
    std::vector<std::string> Listed() const {
        std::vector<std::string> out;
        for (i16 i = 0; i < gChoiceCount; ++i) out.emplace_back(gChoiceList[i].name);
        return out;
    }

    std::vector<std::unique_ptr<platform::FakeSession>> hosts;
};

TEST_F(Sessions, ConnectionTypesAnswerByTheirKeyword) {
    EXPECT_TRUE(GetServiceProvider(0));   // TCP/IP
    EXPECT_FALSE(GetServiceProvider(1));  // IPX is listed but not here
    EXPECT_FALSE(GetServiceProvider(2));  // no modem is listed
    EXPECT_FALSE(GetServiceProvider(3));
    // The list of connections is gone again once one is chosen.
    EXPECT_EQ(gChoiceCount, 0);
}

TEST_F(Sessions, TheListIsSortedHoldsTheFirstTenAndEndsAtANamelessSession) {
    ASSERT_TRUE(GetServiceProvider(0));
    EXPECT_FALSE(RefreshSessionList());
    const char* names[] = {"kilo", "Bravo",   "juliet", "alpha", "India",   "hotel",
                           "golf", "Foxtrot", "echo",   "delta", "Charlie", "lima"};
    for (const char* n : names) HostElsewhere(n);
    ASSERT_TRUE(RefreshSessionList());
    EXPECT_EQ(Listed(), (std::vector<std::string>{"alpha", "Bravo", "delta", "echo", "Foxtrot", "golf",
                                                  "hotel", "India", "juliet", "kilo"}));

    hosts.clear();
    HostElsewhere("zulu");
    HostElsewhere("");
    HostElsewhere("yankee");
    ASSERT_TRUE(RefreshSessionList());
    EXPECT_EQ(Listed(), (std::vector<std::string>{"zulu"}));
}

TEST_F(Sessions, JoiningTakesThePlayerCountFromTheSession) {
    HostElsewhere("three", 3);
    gNumPlayers = 4;
    ASSERT_TRUE(GetServiceProvider(0));
    ASSERT_TRUE(JoinSessionString("three"));
    EXPECT_EQ(gNumPlayers, 3);
    EXPECT_NE(gPlayerID, 0u);
    EXPECT_EQ(gIsHost, 0);
    EXPECT_EQ(gLocalPlayer, -1);  // no seat until the host gives one
    EXPECT_EQ(DPlaySessionDesc(), nullptr);
    EXPECT_TRUE(me->IsOpen());
    // Without a seat, closing still leaves the session.
    CloseSession();
    EXPECT_FALSE(me->IsOpen());
}

// Remembers the host each search asked.
class AskedHosts final : public platform::SessionService {
public:
    std::vector<std::string> asked;
    int Connections(const platform::ConnectionInfo** list) override {
        static const platform::ConnectionInfo kList[] = {{"IPX", false}, {"TCP/IP", true}};
        *list = kList;
        return 2;
    }
    platform::SessionResult Choose(int c) override {
        return c == 1 ? platform::SessionResult::Ok : platform::SessionResult::Unavailable;
    }
    platform::SessionResult Host(const char*, uint8_t) override { return platform::SessionResult::Generic; }
    int Find(const char* host, platform::SessionInfo*, int, uint32_t) override {
        asked.emplace_back(host ? host : "(none)");
        return 0;
    }
    platform::SessionResult Join(const platform::SessionInfo&) override {
        return platform::SessionResult::Generic;
    }
    platform::SessionResult GetDesc(platform::SessionDesc*) override {
        return platform::SessionResult::Generic;
    }
    platform::SessionResult CreatePlayer(uint32_t*, const char*) override {
        return platform::SessionResult::Generic;
    }
    platform::SessionResult DestroyPlayer(uint32_t) override { return platform::SessionResult::Ok; }
    platform::SessionResult Send(uint32_t, uint32_t, const void*, uint32_t) override {
        return platform::SessionResult::InvalidObject;
    }
    platform::SessionResult Receive(uint32_t*, uint32_t*, void*, uint32_t*) override {
        return platform::SessionResult::NoMessages;
    }
    void Close() override {}
    bool IsOpen() const override { return false; }
};

TEST_F(Sessions, ATypedAddressIsTheHostTheSearchAsks) {
    AskedHosts service;
    platform::SetSessionService(&service);
    ASSERT_TRUE(ConnectToAddress("192.168.4.20"));
    RefreshSessionList();
    ASSERT_TRUE(GetServiceProvider(0));  // the TCP/IP type found by name, wherever it is listed
    RefreshSessionList();
    ASSERT_TRUE(ConnectToAddress(""));
    RefreshSessionList();
    EXPECT_EQ(service.asked, (std::vector<std::string>{"192.168.4.20", "", ""}));
    // An address longer than the prompt allows is refused.
    EXPECT_FALSE(ConnectToAddress(std::string(40, '1').c_str()));
    platform::SetSessionService(me.get());
}

}  // namespace
