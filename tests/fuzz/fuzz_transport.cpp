// Any bytes as what a hostile peer puts on the wire: cut into messages (a byte choosing the
// sender, seated or not, and with the next byte the length, then that many bytes), each received through the
// transport of a host with the peer seated. Nothing may crash, hang, wait for a receipt or
// send anything but receipts, and the world's tables stay inside their bounds.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzWorld.h"
#include "net/Message.h"
#include "net/Mplay.h"
#include "net/Remote.h"
#include "platform/FakeSession.h"
#include "ui/Modes.h"
#include "ui/Hotspot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetFuzzWorld();
    platform::FakeNetwork net;
    platform::FakeSession me(net), peer(net);
    platform::SetSessionService(&me);
    std::memset(gMPlaySlots, 0, sizeof gMPlaySlots);
    gNumPlayers = 2;
    gMultiplayer = 1;
    gGameMode = MODE_NETWORK_SETUP;
    if (!GetServiceProvider(0) || !CreateNewSession()) std::abort();
    platform::SessionInfo info;
    if (peer.Find(nullptr, &info, 1, 0) != 1 || peer.Join(info) != platform::SessionResult::Ok) std::abort();
    uint32_t peerId = 0;
    if (peer.CreatePlayer(&peerId, "Peer") != platform::SessionResult::Ok) std::abort();
    // The peer confirms what the host sends while seating it.
    peer.onArrival = [&peer, peerId](uint32_t from, uint32_t, const std::vector<uint8_t>& bytes) {
        MessageHeader h;
        if (from == 0 || bytes.size() < sizeof h) return;
        std::memcpy(&h, bytes.data(), sizeof h);
        if (h.id == MSG_RECEIPT) return;
        uint8_t m[sizeof h + sizeof(MsgReceipt)] = {};
        MsgReceipt r{1, h.serial};
        MessageHeader rh{MSG_RECEIPT, sizeof r, MessageChecksum(sizeof r, reinterpret_cast<const u8*>(&r)), 0,
                         1};
        std::memcpy(m, &rh, sizeof rh);
        std::memcpy(m + sizeof rh, &r, sizeof r);
        peer.Send(peerId, from, m, sizeof m);
    };
    ReceiveMessages();
    if (gMPlaySlots[1].used != 1) std::abort();
    me.sent.clear();
    size_t at = 0;
    while (at + 2 <= size) {
        const uint32_t from = (data[at] & 1) ? peerId : 4242 + data[at];
        const size_t length = data[at + 1] * 4u + ((data[at] >> 1) & 3u);
        at += 2;
        const size_t n = length < size - at ? length : size - at;
        me.Inject(from, gPlayerID, data + at, static_cast<uint32_t>(n));
        at += n;
    }
    while (me.IsOpen() && me.Queued() > 0) ReceiveMessages();
    for (const auto& s : me.sent) {
        MessageHeader h;
        std::memcpy(&h, s.bytes.data(), sizeof h);
        if (h.id != MSG_RECEIPT) std::abort();
    }
    CheckUnitsInside(false);
    CloseSession();
    platform::SetSessionService(nullptr);
    gMultiplayer = 0;
    return 0;
}
