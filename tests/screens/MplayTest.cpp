// The network set-up screen on the demo data over the fake session service: the panels a host
// and a joiner go through, the staging room (seats, handicaps, time per turn, chat, the host's
// scenario), who may start, what the start sends and sets, and leaving the screen. The peer is
// a fake machine of the same process that the test speaks for.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "DemoScreenFixture.h"
#include "HotspotTableCheck.h"
#include "net/Message.h"
#include "net/Mplay.h"
#include "net/Remote.h"
#include "net/Replay.h"
#include "platform/FakeSession.h"
#include "platform/Keys.h"
#include "ui/Display.h"
#include "ui/Movie.h"
#include "ui/Text.h"
#include "world/Strings.h"
#include "world/Scenario.h"
#include "world/Unit.h"

namespace {

// Records the tests press.
enum : i16 {
    R_IPX = 2,
    R_TCPIP = 3,
    R_LOBBY = 4,
    R_CONN_OK = 5,
    R_CONN_CANCEL = 6,
    R_PROMPT_LINE = 9,
    R_PROMPT_OK = 10,
    R_TWO = 14,
    R_SETTINGS_OK = 17,
    R_SETTINGS_CANCEL = 18,
    R_JOIN = 21,
    R_HOST = 22,
    R_HJ_OK = 23,
    R_SESSION0 = 27,
    R_LIST_OK = 39,
    R_DESC_UP = 42,
    R_SCENARIO0 = 46,
    R_SCEN_THUMB = 57,
    R_CHAT_DOWN = 60,
    R_CHAT_LINE = 63,
    R_SLOT0 = 64,
    R_HANDICAP_UP0 = 68,
    R_HANDICAP_DOWN0 = 72,
    R_HANDICAP_VALUE0 = 76,
    R_TURN_TIME = 80,
    R_START = 81,
    R_QUIT = 82,
    R_TURN_UP = 85,
    R_TURN_DOWN = 86,
    R_TURN_OK = 87,
};

std::vector<u8> Build(i16 id, const void* body, size_t length, u32 serial, u8 sender) {
    MessageHeader h{};
    h.id = id;
    h.length = static_cast<i16>(length);
    h.checksum = MessageChecksum(h.length, static_cast<const u8*>(body));
    h.serial = serial;
    h.sender = sender;
    std::vector<u8> out(sizeof h + length);
    std::memcpy(out.data(), &h, sizeof h);
    if (length) std::memcpy(out.data() + sizeof h, body, length);
    return out;
}

MessageHeader HeaderOf(const std::vector<uint8_t>& bytes) {
    MessageHeader h{};
    std::memcpy(&h, bytes.data(), sizeof h);
    return h;
}

// What the player types into entry fields, one batch each time a field waits for input: the
// game may handle waiting input itself while it sends (a receipt wait pumps the queue), so a
// field's keys are given only once it is open. A field left waiting far too long is cancelled.
std::deque<std::function<void()>> gTyping;
int gIdleInField = 0;
void TypeWhenAsked() {
    if (gGameMode != MODE_ENTRY_FIELD) return;
    if (!gTyping.empty()) {
        auto next = gTyping.front();
        gTyping.pop_front();
        next();
        gIdleInField = 0;
    } else if (++gIdleInField > 1000) {
        platform::InjectKeyDown(platform::VK_ESCAPE, 0);
        gIdleInField = 0;
    }
}

class MplayScreen : public DemoScreens {
protected:
    void SetUp() override {
        DemoScreens::SetUp();
        me = std::make_unique<platform::FakeSession>(net);
        peer = std::make_unique<platform::FakeSession>(net);
        platform::SetSessionService(me.get());
        // The peer confirms every message it gets, as a machine of the game does.
        peer->onArrival = [this](uint32_t from, uint32_t, const std::vector<uint8_t>& bytes) {
            if (from == 0 || bytes.size() < sizeof(MessageHeader)) return;
            const MessageHeader h = HeaderOf(bytes);
            got.push_back(bytes);
            if (h.id == MSG_RECEIPT) return;
            // A receipt names the seat its machine holds once the message is applied.
            if (h.id == MSG_SWAP_PLAYERS && bytes.size() == sizeof h + 2) {
                const u8 a = bytes[sizeof h], b = bytes[sizeof h + 1];
                if (peerSeat == a)
                    peerSeat = b;
                else if (peerSeat == b)
                    peerSeat = a;
            }
            MsgReceipt r{peerSeat, h.serial};
            const auto m = Build(MSG_RECEIPT, &r, sizeof r, 0, peerSeat);
            peer->Send(peerId, from, m.data(), static_cast<uint32_t>(m.size()));
        };
        gTyping.clear();
        platform::SetHeadlessIdleHook(TypeWhenAsked);
        gGameMode = MODE_START;
        SetGameMode(MODE_NETWORK_SETUP, false);
    }
    void TearDown() override {
        platform::SetHeadlessIdleHook(nullptr);
        EXPECT_TRUE(gTyping.empty());
        FreeScenarioList();
        CloseSession();
        platform::SetSessionService(nullptr);
        gMultiplayer = 0;
        gIsHost = 0;
        DemoScreens::TearDown();
    }
    // Types a line into the field a click opens, ended with Enter.
    static void Enter(i16 record, const std::string& text) {
        gTyping.push_back([text] {
            for (int i = 0; i < 40; ++i) Key(platform::VK_BACK);
            Type(text);
            Key(platform::VK_RETURN);
        });
        Click(record);
    }
    // A message from the peer arrives and is applied.
    void FromPeer(i16 id, const void* body, size_t length) {
        const auto m = Build(id, body, length, peerSerial++, peerSeat);
        me->Inject(peerId, gPlayerID, m.data(), static_cast<uint32_t>(m.size()));
        ReceiveMessages();
    }
    int Got(i16 id) const {
        int n = 0;
        for (const auto& m : got) n += HeaderOf(m).id == id;
        return n;
    }
    static bool Has(i16 record, u16 flag) { return (MPlayHotspots[record].flags & flag) != 0; }
    static i16 Top() { return gMPlayDepth >= 0 ? gMPlaySubScreens[gMPlayDepth] : -1; }
    static i16 Find(const char* file) {
        for (i16 i = 0; i < gNumScenarios; ++i)
            if (gScenarioList[i].fileName && std::strcmp(gScenarioList[i].fileName, file) == 0) return i;
        return -1;
    }

    // Through the panels to the staging room of a two-player game this machine hosts.
    void HostUpToStaging() {
        Click(R_TCPIP);
        Click(R_CONN_OK);
        Click(R_HOST);
        Click(R_HJ_OK);
        Enter(R_PROMPT_LINE, "Ridge Battle");
        Enter(R_PROMPT_LINE, "Anna");
        ASSERT_EQ(Top(), kMPlayHostSettings);
        Click(R_TWO);
        Click(R_SETTINGS_OK);
        ASSERT_EQ(Top(), kMPlayStaging);
    }
    // The session list's search lasts its time on the clock; the passes after it take the answers.
    static void SearchRunsOut() {
        platform::AdvanceVirtualClock(500);
        MPlayPollSessions();
    }
    // The peer joins the session this machine hosts.
    void PeerJoins() {
        platform::SessionInfo info[2];
        ASSERT_EQ(peer->Choose(0), platform::SessionResult::Ok);
        ASSERT_EQ(peer->Find(nullptr, info, 2, 0), 1);
        ASSERT_EQ(peer->Join(info[0]), platform::SessionResult::Ok);
        ASSERT_EQ(peer->CreatePlayer(&peerId, "Bert"), platform::SessionResult::Ok);
        peerSeat = 1;
        ReceiveMessages();
    }

    platform::FakeNetwork net;
    std::unique_ptr<platform::FakeSession> me, peer;
    uint32_t peerId = 0;
    u8 peerSeat = 0;
    u32 peerSerial = 0;
    std::vector<std::vector<u8>> got;
};

}  // namespace

TEST_F(MplayScreen, TableIsWellFormed) { ExpectWellFormedHotspotTable(MPlayHotspots, 96); }

TEST_F(MplayScreen, HostGoesThroughThePanelsSeatsAJoinerAndStarts) {
    // The connection panel: the lobby can never be chosen, OK needs a choice.
    Shot("mplay_connection");
    EXPECT_TRUE(Has(R_LOBBY, HS_GREYED));
    Click(R_CONN_OK);
    EXPECT_EQ(Top(), kMPlayConnection);
    Click(R_IPX);
    Click(R_TCPIP);
    EXPECT_FALSE(Has(R_IPX, HS_CHECKED));
    Click(R_CONN_OK);
    ASSERT_EQ(Top(), kMPlayHostOrJoin);
    Shot("mplay_host_or_join");
    Click(R_HOST);
    Click(R_HJ_OK);
    ASSERT_EQ(Top(), kMPlaySessionNamePrompt);
    Shot("mplay_session_name");
    // An empty name keeps the prompt.
    Enter(R_PROMPT_LINE, "");
    EXPECT_EQ(Top(), kMPlaySessionNamePrompt);
    Enter(R_PROMPT_LINE, "Ridge Battle");
    EXPECT_STREQ(gSessionName, "Ridge Battle");
    ASSERT_EQ(Top(), kMPlayPlayerNamePrompt);
    Shot("mplay_player_name");
    Enter(R_PROMPT_LINE, "Anna");
    ASSERT_EQ(Top(), kMPlayHostSettings);
    Shot("mplay_host_settings");
    // Cancel sets four players again; back and on chooses two.
    Click(R_TWO);
    Click(R_SETTINGS_CANCEL);
    EXPECT_EQ(gNumPlayers, 4);
    EXPECT_EQ(Top(), kMPlayPlayerNamePrompt);
    Click(R_PROMPT_OK);
    Click(R_TWO);
    Click(R_SETTINGS_OK);
    ASSERT_EQ(Top(), kMPlayStaging);
    EXPECT_EQ(gIsHost, 1);
    EXPECT_STREQ(gMPlaySlots[0].name, "Anna");
    Shot("mplay_staging_alone");
    // Start waits for the second player; so does Escape.
    EXPECT_TRUE(Has(R_START, HS_GREYED));
    HandleAcceleratorCommand(CMD_ESCAPE);
    EXPECT_EQ(gGameMode, MODE_NETWORK_SETUP);

    PeerJoins();
    ASSERT_TRUE(gMPlaySlots[1].used);
    EXPECT_STREQ(gMPlaySlots[1].name, "Bert");
    EXPECT_TRUE(Has(R_START, HS_ENABLED));

    // The scenario, a handicap held at its top, the chat both ways.
    const i16 intro = Find("intro.scn");
    ASSERT_GE(intro, 0);
    gScenarioListTop = intro;
    Click(R_SCENARIO0);
    EXPECT_EQ(gSelectedScenario, intro);
    EXPECT_GE(Got(MSG_SET_SCENARIO), 1);
    for (int i = 0; i < 30; ++i) Click(R_HANDICAP_UP0 + 1);
    EXPECT_EQ(gHandicap[1], 300);
    Click(R_HANDICAP_DOWN0 + 1);
    EXPECT_EQ(gHandicap[1], 290);
    MsgChat line{};
    std::strcpy(line.text, "Ready when you are.");
    line.mode = MODE_NETWORK_SETUP;
    line.sender = 1;
    FromPeer(MSG_CHAT, &line, sizeof line);
    gTyping.push_back([] {
        Type("Good luck, Bert!");
        Key(platform::VK_RETURN);
    });
    gTyping.push_back([] { Key(platform::VK_ESCAPE); });
    Click(R_CHAT_LINE);
    ASSERT_EQ(gChatIx, 2);
    EXPECT_STREQ(gChatLog[1].text, "Good luck, Bert!");
    EXPECT_EQ(Got(MSG_CHAT), 1);
    Shot("mplay_staging_host");

    // The time per turn stays within 0..59.
    Click(R_TURN_TIME);
    EXPECT_TRUE(gMPlayTurnPanel);
    Click(R_TURN_DOWN);
    EXPECT_EQ(gTurnTimeLimit, 0);
    for (int i = 0; i < 62; ++i) Click(R_TURN_UP);
    EXPECT_EQ(gTurnTimeLimit, 59);
    Click(R_TURN_DOWN);
    Shot("mplay_turn_time");
    Click(R_TURN_OK);
    EXPECT_FALSE(gMPlayTurnPanel);
    EXPECT_EQ(gTurnTimeLimit, 58);

    // Two clicks swap the seats; the host plays the second side then.
    Click(R_SLOT0);
    Click(R_SLOT0 + 1);
    EXPECT_STREQ(gMPlaySlots[0].name, "Bert");
    EXPECT_EQ(gLocalPlayer, 1);
    EXPECT_EQ(Got(MSG_SWAP_PLAYERS), 1);
    EXPECT_EQ(peerSeat, 0);

    // A prestige left from an earlier game does not carry over.
    gPrestige[0] = 1234;
    got.clear();
    Click(R_START);
    ASSERT_NE(gGameMode, MODE_NETWORK_SETUP);
    ASSERT_EQ(Got(MSG_SET_SEED), 1);
    ASSERT_EQ(Got(MSG_START), 1);
    // The start carries the players as the game has them: every side present and human.
    PlayerSlot players[kMaxPlayers];
    for (const auto& m : got)
        if (HeaderOf(m).id == MSG_START)
            std::memcpy(players, m.data() + sizeof(MessageHeader), sizeof players);
    for (int p = 0; p < kMaxPlayers; ++p) {
        EXPECT_EQ(players[p].present, gPlayers[p].present) << p;
        EXPECT_EQ(players[p].computer, 0) << p;
    }
    EXPECT_EQ(players[0].present, 1);
    EXPECT_EQ(players[1].present, 1);
    EXPECT_EQ(gPrestige[1] >= 0 && gPrestige[0] < 1234, true);
    EXPECT_TRUE(gReplayRecording);
    EXPECT_TRUE(me->IsOpen());
}

// The staging room's help line tells what the pointer is over: the battles, the seats, the
// handicaps and their arrows, the chat line, the turn time and the scroll bars.
TEST_F(MplayScreen, TheStagingRoomsHelpLineTellsWhatThePointerIsOver) {
    constexpr i16 kHelpSlot = 193;
    HostUpToStaging();
    PeerJoins();
    gScenarioListTop = Find("intro.scn");
    ASSERT_GE(gScenarioListTop, 0);
    Click(R_SCENARIO0);
    const TextSlot& slot = gTextSlots[kHelpSlot];
    auto helpLine = [] {
        const TextSlot& slot = gTextSlots[kHelpSlot];
        std::vector<u8> out;
        for (int y = slot.y1; y <= slot.y2; ++y)
            for (int x = slot.x1; x <= slot.x2; ++x)
                out.push_back(gMainBitmap.pixels[size_t(y) * (gMainBitmap.maxX + 1) + x]);
        return out;
    };
    ClearTextSlot(kHelpSlot);
    const std::vector<u8> empty = helpLine();
    const i16 records[] = {R_SCENARIO0 + 2,  R_SLOT0 + 1, R_HANDICAP_VALUE0, R_HANDICAP_UP0 + 1,
                           R_HANDICAP_DOWN0, R_CHAT_LINE, R_TURN_TIME,       R_DESC_UP,
                           R_SCEN_THUMB,     R_CHAT_DOWN};
    std::vector<std::vector<u8>> shown;
    for (i16 record : records) {
        const HotspotRecord& r = MPlayHotspots[record];
        ASSERT_TRUE(r.flags & HS_VISIBLE) << record;
        const char* text = GetString(STR_GUI, r.textId);
        ASSERT_NE(text, nullptr) << record;
        EXPECT_STRNE(text, "-") << record;
        EXPECT_LE(GetTextWidth(text), slot.x2 - slot.x1 + 1) << record << ": " << text;
        scanbuttons(platform::WM_MOUSEMOVE, static_cast<i16>((r.x1 + r.x2) / 2),
                    static_cast<i16>((r.y1 + r.y2) / 2));
        EXPECT_EQ(gHoverButton, record);
        shown.push_back(helpLine());
        EXPECT_NE(shown.back(), empty) << record << ": the help line stayed empty";
    }
    // The room as the player sees it with the pointer on the second seat.
    Shot("mplay_staging_help");
    const HotspotRecord& seat = MPlayHotspots[R_SLOT0 + 1];
    scanbuttons(platform::WM_MOUSEMOVE, static_cast<i16>(seat.x1 + 20), static_cast<i16>(seat.y1 + 10));
    UpdateScreen(false);
    platform::PresentedFrame f;
    ASSERT_TRUE(platform::ReadPresentedFrame(&f));
    EXPECT_TRUE(WriteScreenshotFile(TOLVAR2_BUILD_DIR "/shots/mplay_staging_help.bmp", f.pixels.data(),
                                    kScreenW, f.palette));
    EXPECT_NE(shown[1], shown[2]) << "a seat and a handicap tell different things";
}

TEST_F(MplayScreen, JoinerFollowsTheHostAndCannotStart) {
    // The peer hosts a two-player session.
    ASSERT_EQ(peer->Choose(0), platform::SessionResult::Ok);
    ASSERT_EQ(peer->Host("Ridge Battle", 2), platform::SessionResult::Ok);
    ASSERT_EQ(peer->CreatePlayer(&peerId, "Anna"), platform::SessionResult::Ok);
    peerSeat = 0;

    Click(R_TCPIP);
    Click(R_CONN_OK);
    Click(R_JOIN);
    Click(R_HJ_OK);
    ASSERT_EQ(Top(), kMPlayPlayerNamePrompt);
    Enter(R_PROMPT_LINE, "Bert");
    ASSERT_EQ(Top(), kMPlayAddressPrompt);
    Shot("mplay_address");
    // No address: the local network is asked.
    Enter(R_PROMPT_LINE, "");
    ASSERT_EQ(Top(), kMPlaySessionList);
    SearchRunsOut();
    ASSERT_EQ(gChoiceCount, 1);
    Click(R_SESSION0);
    EXPECT_STREQ(gChosenSessionName, "Ridge Battle");
    Shot("mplay_session_list");
    Click(R_LIST_OK);
    ASSERT_EQ(Top(), kMPlayStaging);
    EXPECT_EQ(gIsHost, 0);
    EXPECT_EQ(gNumPlayers, 2);

    // The host seats both and chooses the scenario.
    MsgSetPlayer host{0, 2, peerId, "Anna"};
    FromPeer(MSG_SET_PLAYER, &host, sizeof host);
    MsgSetPlayer mine{1, 2, gPlayerID, "Bert"};
    FromPeer(MSG_SET_PLAYER, &mine, sizeof mine);
    EXPECT_EQ(gLocalPlayer, 1);
    MsgSetScenario scenario{};
    std::strcpy(scenario.name, "intro.scn");
    FromPeer(MSG_SET_SCENARIO, &scenario, sizeof scenario);
    const i16 intro = Find("intro.scn");
    ASSERT_GE(intro, 0);
    EXPECT_EQ(gSelectedScenario, intro);
    EXPECT_LE(gScenarioListTop, intro);
    EXPECT_GT(gScenarioListTop + 9, intro);
    MsgSetPrestige handicap{1, 150};
    FromPeer(MSG_SET_PRESTIGE, &handicap, sizeof handicap);
    EXPECT_EQ(gHandicap[1], 150);
    Shot("mplay_staging_joiner");

    // Neither the start button nor Escape starts a game here, and the list is the host's.
    EXPECT_FALSE(Has(R_START, HS_ENABLED));
    got.clear();
    Click(R_START);
    HandleAcceleratorCommand(CMD_ESCAPE);
    Click(R_SCENARIO0);
    for (int i = 0; i < 3; ++i) Click(R_HANDICAP_UP0 + 1);
    EXPECT_EQ(gGameMode, MODE_NETWORK_SETUP);
    EXPECT_EQ(Got(MSG_START), 0);
    EXPECT_EQ(gSelectedScenario, intro);
    EXPECT_EQ(gHandicap[1], 150);

    // The host's start: the scenario loads here too, with no prestige of an earlier game,
    // and the replay records.
    gPrestige[1] = 999;
    MsgSetSeed seed{4242};
    FromPeer(MSG_SET_SEED, &seed, sizeof seed);
    u8 start[kStartPlayersSize + 9] = {};
    PlayerSlot players[kMaxPlayers] = {};
    players[0] = {1, 0, 0, SIDE_ALLIED, 0, 0};
    players[1] = {1, 0, 0, SIDE_AXIS, 0, 0};
    std::memcpy(start, players, sizeof players);
    std::memcpy(start + kStartPlayersSize, "intro.scn", 9);
    FromPeer(MSG_START, start, sizeof start);
    EXPECT_NE(gGameMode, MODE_NETWORK_SETUP);
    EXPECT_GE(gTurn, 1);
    EXPECT_LT(gPrestige[1], 999);
    EXPECT_TRUE(gReplayRecording);
}

TEST_F(MplayScreen, TheSessionListSearchesWithoutHoldingTheScreen) {
    ASSERT_EQ(peer->Choose(0), platform::SessionResult::Ok);
    ASSERT_EQ(peer->Host("Ridge Battle", 2), platform::SessionResult::Ok);
    Click(R_TCPIP);
    Click(R_CONN_OK);
    Click(R_JOIN);
    Click(R_HJ_OK);
    Enter(R_PROMPT_LINE, "Bert");
    Enter(R_PROMPT_LINE, "");
    ASSERT_EQ(Top(), kMPlaySessionList);

    // While the search runs, the passes return at once (the clock does not move) and the
    // screen takes input; the list fills when the search is over.
    const u32 shown = platform::Milliseconds();
    for (int pass = 0; pass < 3; ++pass) MPlayPollSessions();
    EXPECT_EQ(platform::Milliseconds(), shown);
    EXPECT_EQ(gChoiceCount, 0);
    Click(R_SESSION0);  // an empty row: nothing to choose
    EXPECT_EQ(gChosenSession, -1);
    SearchRunsOut();
    ASSERT_EQ(gChoiceCount, 1);
    Click(R_SESSION0);
    EXPECT_STREQ(gChosenSessionName, "Ridge Battle");
    EXPECT_EQ(me->searches, 1);

    // Every ten seconds a new search; the list stays as it is until that one is over, and the
    // chosen session keeps its place by name when another one sorts before it.
    platform::FakeSession other(net);
    ASSERT_EQ(other.Choose(0), platform::SessionResult::Ok);
    ASSERT_EQ(other.Host("Alpine Pass", 2), platform::SessionResult::Ok);
    platform::AdvanceVirtualClock(9000);
    MPlayPollSessions();
    EXPECT_EQ(me->searches, 1);
    platform::AdvanceVirtualClock(1000);
    MPlayPollSessions();
    EXPECT_EQ(me->searches, 2);
    EXPECT_EQ(gChoiceCount, 1);
    SearchRunsOut();
    ASSERT_EQ(gChoiceCount, 2);
    EXPECT_STREQ(gChoiceList[0].name, "Alpine Pass");
    EXPECT_EQ(gChosenSession, 1);
    EXPECT_STREQ(gChosenSessionName, "Ridge Battle");

    // The same count with another session in the chosen one's place: it is no longer chosen.
    peer->Close();
    platform::FakeSession third(net);
    ASSERT_EQ(third.Choose(0), platform::SessionResult::Ok);
    ASSERT_EQ(third.Host("Zuider Zee", 2), platform::SessionResult::Ok);
    platform::AdvanceVirtualClock(10000);
    MPlayPollSessions();
    SearchRunsOut();
    ASSERT_EQ(gChoiceCount, 2);
    EXPECT_STREQ(gChoiceList[1].name, "Zuider Zee");
    EXPECT_EQ(gChosenSession, -1);
    EXPECT_STREQ(gChosenSessionName, "");

    // Back and in again: a search of its own, the list empty until it is over.
    MPlayBack();
    MPlayShowSessionList();
    EXPECT_EQ(me->searches, 4);
    EXPECT_EQ(gChoiceCount, 0);
    SearchRunsOut();
    EXPECT_EQ(gChoiceCount, 2);
}

TEST_F(MplayScreen, LeavingTheScreenLeavesTheSession) {
    HostUpToStaging();
    PeerJoins();
    ASSERT_TRUE(me->IsOpen());
    Click(R_QUIT);
    EXPECT_EQ(gGameMode, MODE_START);
    EXPECT_FALSE(me->IsOpen());
    EXPECT_EQ(Got(MSG_PLAYER_QUIT), 1);
    EXPECT_EQ(gMultiplayer, 0);

    // Cancel on the first panel closes whatever the connection choice opened.
    SetGameMode(MODE_NETWORK_SETUP, false);
    Click(R_TCPIP);
    Click(R_CONN_OK);
    ASSERT_EQ(Top(), kMPlayHostOrJoin);
    Click(6 + 18);  // host or join: Cancel
    Click(R_CONN_CANCEL);
    EXPECT_EQ(gGameMode, MODE_START);
    EXPECT_FALSE(me->IsOpen());
}
