// The transport over the fake session service: the checksum, serials, receipts and re-sends
// on the virtual clock, the receive checks that drop a message before it is read, repeats, and
// the system messages of players coming and going.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "FakeSessionTest.h"
#include "WorldFixture.h"
#include "net/Message.h"
#include "net/Mplay.h"
#include "net/Remote.h"
#include "platform/Clock.h"
#include "platform/FakeSession.h"
#include "platform/Platform.h"
#include "ui/Hotspot.h"
#include "ui/Modes.h"
#include "world/Unit.h"

namespace {

// The bytes of one message as they cross the wire, the header with the body straight behind it.
// Length and checksum are worked out from the body, so the result is consistent, and a test that
// wants a broken message damages it afterwards. An empty body gives a header alone.
std::vector<u8> Build(i16 id, const std::vector<u8>& body, u32 serial, u8 sender) {
    MessageHeader h{};
    h.id = id;
    h.length = static_cast<i16>(body.size());
    h.checksum = MessageChecksum(h.length, body.data());
    h.serial = serial;
    h.sender = sender;
    std::vector<u8> out(sizeof h + body.size());
    std::memcpy(out.data(), &h, sizeof h);
    if (!body.empty()) std::memcpy(out.data() + sizeof h, body.data(), body.size());
    return out;
}

// The vector starts zeroed and at most 98 characters are copied, so even a text that fills all 98
// ends in a zero before the single-byte fields at 100 and 101.
std::vector<u8> ChatBody(const char* text, u8 sender) {
    std::vector<u8> b(sizeof(MsgChat), 0);
    std::strncpy(reinterpret_cast<char*>(b.data()), text, 98);
    b[100] = 18;  // the staging room's chat
    b[101] = sender;
    return b;
}

// Copies the header out instead of casting the buffer, which need not be aligned for it. The
// caller makes sure that a whole header is there.
MessageHeader HeaderOf(const std::vector<uint8_t>& bytes) {
    MessageHeader h{};
    std::memcpy(&h, bytes.data(), sizeof h);
    return h;
}

// This machine hosts a two-player session through the transport; the peer is a fake machine
// that answers every message with a receipt unless told to stay silent.
class Transport : public FakeSessionTest {
protected:
    // The session must exist before the peer can find it, and the peer's handler must be in place
    // before ReceiveMessages seats the joiner, so that what the host sends while doing so gets its
    // receipt. The sent list and peerGot are cleared last, so tests count from zero, but
    // gSendCount has already moved on.
    void SetUp() override {
        FakeSessionTest::SetUp();
        peer = std::make_unique<platform::FakeSession>(net);
        gNumPlayers = 2;
        gMultiplayer = 1;
        gGameMode = MODE_NETWORK_SETUP;
        ASSERT_TRUE(GetServiceProvider(0));
        ASSERT_TRUE(CreateNewSession());
        peer->onArrival = [this](uint32_t from, uint32_t, const std::vector<uint8_t>& bytes) {
            // Drops what comes from id 0 and what is too short for a header, so HeaderOf does not
            // read past the end.
            if (from == 0 || bytes.size() < sizeof(MessageHeader)) return;
            const MessageHeader h = HeaderOf(bytes);
            // Counted before the test for receipts, so receipts sent to the peer are in this
            // number too.
            ++peerGot;
            if (h.id == MSG_RECEIPT || silent) return;
            MsgReceipt r{};
            // Slot 1 is the seat the joiner is given below. Repeating the serial of the message
            // ties the receipt to the send that waits for it.
            r.slot = 1;
            r.serial = h.serial;
            std::vector<u8> body(sizeof r);
            std::memcpy(body.data(), &r, sizeof r);
            const auto m = Build(MSG_RECEIPT, body, 0, 1);
            peer->Send(peerId, from, m.data(), static_cast<uint32_t>(m.size()));
        };
        platform::SessionInfo info[2];
        ASSERT_EQ(peer->Find(nullptr, info, 2, 0), 1);
        ASSERT_EQ(peer->Join(info[0]), platform::SessionResult::Ok);
        ASSERT_EQ(peer->CreatePlayer(&peerId, "Joiner"), platform::SessionResult::Ok);
        ReceiveMessages();  // seats the joiner
        ASSERT_TRUE(gMPlaySlots[1].used);
        const u32 seated = gMPlaySlots[1].id;
        ASSERT_EQ(seated, peerId);
        me->sent.clear();
        peerGot = 0;
    }
    // A message from the peer arrives here.
    void FromPeer(const std::vector<u8>& m) {
        // Goes straight into this machine's queue without passing through the peer's Send. It is
        // handled at the next ReceiveMessages, so a test can queue several first.
        me->Inject(peerId, gPlayerID, m.data(), static_cast<uint32_t>(m.size()));
    }
    // Counts since me->sent was last cleared.
    int ReceiptsSent() const {
        int n = 0;
        for (const auto& s : me->sent)
            if (HeaderOf(s.bytes).id == MSG_RECEIPT) ++n;
        return n;
    }

    std::unique_ptr<platform::FakeSession> peer;
    uint32_t peerId = 0;
    int peerGot = 0;
    bool silent = false;
};

}  // namespace

// Bytes count as signed and the sum wraps into 32 bits: 0x80 and 0x7F are -128 + 127 = -1, which
// is 0xFFFFFFFF, while two 0xFF and a 2 cancel to 0. A null body sums to 0 even when the length
// says 3.
TEST(MessageChecksum, SumsSignedBytes) {
    const struct {
        std::vector<u8> body;
        u32 sum;
    } cases[] = {
        {{}, 0}, {{1, 2, 3}, 6}, {{0xFF}, 0xFFFFFFFFu}, {{0x80, 0x7F}, 0xFFFFFFFFu}, {{0xFF, 0xFF, 2}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MessageChecksum(static_cast<i16>(c.body.size()), c.body.data()), c.sum);
    EXPECT_EQ(MessageChecksum(3, nullptr), 0u);
}

TEST_F(Transport, JoinerSeatedAndToldOfTheHost) {
    EXPECT_STREQ(gMPlaySlots[1].name, "Joiner");
    EXPECT_EQ(gIsHost, 1);
    EXPECT_EQ(gLocalPlayer, 0);
}

TEST_F(Transport, EachMessageTakesItsOwnSerialAndReceiptsNone) {
    // Seating the players has already used up serials, so the counter is set back to make the
    // expected numbers 0, 1 and 2.
    gSendCount = 0;
    MessageChat("one", 0, 18, kToAll);
    MessageIncCounter(1, kToAll);
    // Third of the four sends. 77 is the serial it confirms, not its own, and the chat after it
    // still gets serial 2.
    MessageReceipt(0, 77, peerId);
    MessageChat("two", 0, 18, kToAll);
    ASSERT_EQ(me->sent.size(), 4u);
    EXPECT_EQ(HeaderOf(me->sent[0].bytes).serial, 0u);
    EXPECT_EQ(HeaderOf(me->sent[1].bytes).serial, 1u);
    EXPECT_EQ(HeaderOf(me->sent[3].bytes).serial, 2u);
    EXPECT_EQ(gSendCount, 3u);
    for (const ReceiptSlot& r : gReceipts) EXPECT_FALSE(r.inUse);
    // A new session starts the serials again: the host's own seat goes out as serial 0.
    CloseSession();
    ASSERT_TRUE(GetServiceProvider(0));
    // Cleared after the old session is closed and before the new one is created, so the one
    // message counted below is the host's own seat.
    me->sent.clear();
    ASSERT_TRUE(CreateNewSession());
    ASSERT_EQ(me->sent.size(), 1u);
    EXPECT_EQ(HeaderOf(me->sent[0].bytes).serial, 0u);
    EXPECT_EQ(gSendCount, 1u);
    // -1 means nothing heard from that seat yet, which lets a first message with serial 0 count as
    // new.
    EXPECT_EQ(gLastSerial[1], -1);
}

TEST_F(Transport, LostSendsAreSentAgainAfterTheWait) {
    // The first two sends vanish and the third arrives: three entries in the sent list with one
    // serial, one arrival at the peer, and two full waits on the clock. MessageChat returns only
    // after the receipt, so the slots can be checked right away.
    me->LoseSends(2);
    const uint32_t start = platform::Milliseconds();
    MessageChat("hello", 0, 18, kToAll);
    ASSERT_EQ(me->sent.size(), 3u);
    for (const auto& s : me->sent) EXPECT_EQ(HeaderOf(s.bytes).serial, HeaderOf(me->sent[0].bytes).serial);
    EXPECT_GE(platform::Milliseconds() - start, 2 * kReceiptWaitMs);
    EXPECT_EQ(peerGot, 1);
    for (const ReceiptSlot& r : gReceipts) EXPECT_FALSE(r.inUse);
}

TEST_F(Transport, ReceiptWaitsOnlyForSeatedPlayers) {
    // To a player in no seat: complete at once, nothing waited for.
    ReceiptSlot* r = GetReceiptIndex(999, 5);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->complete);
    // The slot is given back by hand, since no send is behind it to release it.
    r->inUse = 0;
    // To all in a two-player game: only the other player's receipt.
    r = GetReceiptIndex(kToAll, 6);
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(r->complete);
    EXPECT_EQ(r->acknowledged[1], 0u);
    // Seats with nothing to wait for are marked beforehand: the host's own seat 0 and the empty
    // seats 2 and 3 add up to 3, leaving seat 1 open.
    EXPECT_EQ(r->acknowledged[0] + r->acknowledged[2] + r->acknowledged[3], 3u);
    // The same serial again keeps the slot.
    EXPECT_EQ(GetReceiptIndex(kToAll, 6), r);
    // A receipt that names another machine's seat confirms nothing.
    MsgReceipt m{};
    m.slot = 2;
    m.serial = 6;
    std::vector<u8> body(sizeof m);
    std::memcpy(body.data(), &m, sizeof m);
    // It comes from the peer's id but names seat 2, while the peer sits in seat 1, so the slot
    // must stay open.
    FromPeer(Build(MSG_RECEIPT, body, 0, 2));
    ReceiveMessages();
    EXPECT_FALSE(r->complete);
    m.slot = 1;
    std::memcpy(body.data(), &m, sizeof m);
    FromPeer(Build(MSG_RECEIPT, body, 0, 1));
    ReceiveMessages();
    EXPECT_TRUE(r->complete);
    EXPECT_EQ(ReceiptsSent(), 0);  // receipts are not confirmed
}

TEST_F(Transport, RepeatsAreConfirmedButAppliedOnce) {
    // Both copies carry serial 0. The second must still be confirmed, because a sender repeats a
    // message when the receipt got lost and would otherwise go on repeating it. The chat index
    // moves by one only.
    const auto m = Build(MSG_CHAT, ChatBody("hi", 1), 0, 1);
    const i16 before = gChatIx;
    FromPeer(m);
    FromPeer(m);
    ReceiveMessages();
    EXPECT_EQ(gChatIx, before + 1);
    EXPECT_EQ(ReceiptsSent(), 2);
    EXPECT_EQ(gLastSerial[1], 0);
}

TEST_F(Transport, BadMessagesAreDroppedBeforeTheyAreRead) {
    struct Case {
        const char* what;
        std::vector<u8> bytes;
        uint32_t from;
    };
    auto good = Build(MSG_CHAT, ChatBody("hi", 1), 0, 1);
    auto badSum = good;
    // Byte 13 is the first one after the header. Flipping its lowest bit turns 'h' into 'i', so
    // the body sums to one more than the header says.
    badSum[13] ^= 1;
    // Build gives these two a correct length and checksum, so the id alone is what gets them
    // refused.
    auto badId = Build(99, {1, 2}, 0, 1);
    auto negId = Build(-1, {}, 0, 1);
    auto longer = good;  // the header claims one byte less than arrived
    // Byte 2 is the low byte of the length, which follows the two-byte id.
    longer[2] = static_cast<u8>(longer[2] - 1);
    auto shorter = good;
    shorter.pop_back();
    const Case cases[] = {
        {"checksum", badSum, peerId},
        {"id outside the table", badId, peerId},
        {"negative id", negId, peerId},
        {"length claims less", longer, peerId},
        {"length claims more", shorter, peerId},
        {"shorter than a header", {1, 2, 3}, peerId},
        {"sender in no seat", good, 4242},
        {"longer than the receive buffer", std::vector<u8>(600, 7), peerId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const i16 chat = gChatIx;
        const u32 dropped = gDroppedMessages;
        me->sent.clear();
        me->Inject(c.from, gPlayerID, c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
        ReceiveMessages();
        EXPECT_EQ(gChatIx, chat);
        // Each case must count as one drop, send no receipt and leave the queue empty. A message
        // too long for the buffer has to be taken off the queue as well, or it would stand in
        // front of later ones.
        EXPECT_EQ(gDroppedMessages, dropped + 1);
        EXPECT_EQ(ReceiptsSent(), 0);
        EXPECT_EQ(me->Queued(), 0u);
    }
    // No dropped message moved the last serial, so an intact one with serial 0 would still be
    // taken as new.
    EXPECT_EQ(gLastSerial[1], -1);
}

TEST_F(Transport, APlayerLeavingEndsTheGameAndClosesTheSession) {
    // One who never had a seat changes nothing.
    me->InjectSystem(platform::kSysDestroyPlayer, 4242, "Stranger");
    ReceiveMessages();
    EXPECT_TRUE(me->IsOpen());
    EXPECT_EQ(gGameMode, MODE_NETWORK_SETUP);
    net.Drop(*peer);  // the joiner's process is killed
    ReceiveMessages();
    EXPECT_FALSE(me->IsOpen());
    EXPECT_EQ(gGameMode, MODE_START);
    // Sending with no session returns at once.
    me->sent.clear();
    MessageChat("anyone?", 0, 18, kToAll);
    EXPECT_TRUE(me->sent.empty());
}

TEST_F(Transport, SessionLostAndBecomingHost) {
    me->InjectSystem(platform::kSysHost, 0, "");
    // Set to 0 by hand because this machine already hosts; the 1 below can then come from the
    // system message alone.
    gIsHost = 0;
    ReceiveMessages();
    EXPECT_EQ(gIsHost, 1);
    me->InjectSystem(platform::kSysSessionLost, 0, "");
    ReceiveMessages();
    EXPECT_EQ(gSessionLost, 1);
    EXPECT_FALSE(me->IsOpen());
    EXPECT_EQ(gGameMode, MODE_START);
}

TEST_F(Transport, NewcomersGetFreeSeatsAndNamesOfTheirOwn) {
    CloseSession();
    // The seats of the first session are wiped, so that the host and both joiners are seated from
    // nothing.
    std::memset(gMPlaySlots, 0, sizeof gMPlaySlots);
    gNumPlayers = 3;
    ASSERT_TRUE(GetServiceProvider(0));
    ASSERT_TRUE(CreateNewSession());
    // Receipts from seated players are answered by the fakes; strangers are dropped.
    std::vector<std::unique_ptr<platform::FakeSession>> joiners;
    std::vector<uint32_t> ids;
    for (int i = 0; i < 2; ++i) {
        joiners.push_back(std::make_unique<platform::FakeSession>(net));
        platform::FakeSession* j = joiners.back().get();
        platform::SessionInfo info[4];
        const int n = j->Find(nullptr, info, 4, 0);
        ASSERT_GE(n, 1);
        // Takes the last session listed, so the list may hold more than one.
        ASSERT_EQ(j->Join(info[n - 1]), platform::SessionResult::Ok);
        uint32_t id = 0;
        // Both joiners ask for the host's own name, which makes the host tell them apart with a 2
        // and a 3.
        ASSERT_EQ(j->CreatePlayer(&id, gPlayerName), platform::SessionResult::Ok);
        ids.push_back(id);
        const u8 seat = static_cast<u8>(i + 1);
        // The id and the seat are captured by value because they end with this pass of the loop.
        // The pointer stays good when the vector grows, since the sessions live on the heap behind
        // unique_ptr.
        j->onArrival = [j, id, seat](uint32_t from, uint32_t, const std::vector<uint8_t>& bytes) {
            if (from == 0 || bytes.size() < sizeof(MessageHeader)) return;
            const MessageHeader h = HeaderOf(bytes);
            if (h.id == MSG_RECEIPT) return;
            MsgReceipt r{};
            r.slot = seat;
            r.serial = h.serial;
            std::vector<u8> body(sizeof r);
            std::memcpy(body.data(), &r, sizeof r);
            const auto m = Build(MSG_RECEIPT, body, 0, seat);
            j->Send(id, from, m.data(), static_cast<uint32_t>(m.size()));
        };
        ReceiveMessages();
    }
    const u32 seat1 = gMPlaySlots[1].id, seat2 = gMPlaySlots[2].id;
    EXPECT_EQ(seat1, ids[0]);
    EXPECT_EQ(seat2, ids[1]);
    EXPECT_STREQ(gMPlaySlots[0].name, "RV2 Player");
    EXPECT_STREQ(gMPlaySlots[1].name, "RV2 Player 2");
    EXPECT_STREQ(gMPlaySlots[2].name, "RV2 Player 3");
    EXPECT_TRUE(MPlayAllSlotsFilled());
    // -1 is the answer when no seat is free.
    EXPECT_EQ(MPlayFirstFreeSlot(), -1);
    // One more with every seat taken is not seated over anybody.
    me->InjectSystem(platform::kSysCreatePlayer, 9999, "Late");
    ReceiveMessages();
    const u32 seat0 = gMPlaySlots[0].id;
    EXPECT_EQ(seat0, gPlayerID);
    for (int i = 0; i < 3; ++i) {
        const u32 id = gMPlaySlots[i].id;
        EXPECT_NE(id, 9999u);
    }
}
