// A message and its receipt over ENet on loopback: a host and a joiner in one process, the
// joiner answering on a thread of its own as a second machine would. Both sides read the
// network without pause, or wait on it when nothing came, as the game's receipt waits do
// (state.range(0) = 1).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "platform/Session.h"

namespace {

void BM_MessageWithReceiptRoundTrip(benchmark::State& state) {
    using namespace platform;
    const bool waits = state.range(0) != 0;
    SetDiscoveryPort(static_cast<uint16_t>(30000 + getpid() % 10000));
    auto host = MakeEnetSessions();
    auto joiner = MakeEnetSessions();
    uint32_t hostId = 0, joinId = 0;
    if (host->Choose(0) != SessionResult::Ok || host->Host("Bench", 2) != SessionResult::Ok ||
        host->CreatePlayer(&hostId, "H") != SessionResult::Ok) {
        state.SkipWithError("no host");
        return;
    }
    std::atomic<bool> joined{false}, stop{false};
    std::thread other([&] {
        SessionInfo info{};
        if (joiner->Choose(0) != SessionResult::Ok || joiner->Find("127.0.0.1", &info, 1, 2000) != 1 ||
            joiner->Join(info) != SessionResult::Ok ||
            joiner->CreatePlayer(&joinId, "J") != SessionResult::Ok)
            return;
        joined = true;
        // Answers each message with a 13-byte header and a 5-byte receipt, as the transport does.
        uint8_t buf[1000];
        while (!stop) {
            uint32_t from = 0, to = 0, size = sizeof buf;
            if (joiner->Receive(&from, &to, buf, &size) == SessionResult::Ok) {
                if (from == 0) continue;
                uint8_t receipt[18] = {26};
                joiner->Send(joinId, from, receipt, sizeof receipt);
            } else if (waits) {
                joiner->Wait(1);
            }
        }
    });
    // The host must answer the joiner's query and connection while it waits.
    uint8_t buf[1000];
    uint32_t from = 0, to = 0, size = sizeof buf;
    for (int i = 0; i < 5000 && !joined; ++i) {
        size = sizeof buf;
        host->Receive(&from, &to, buf, &size);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!joined) {
        stop = true;
        other.join();
        state.SkipWithError("no joiner");
        return;
    }
    uint8_t message[13 + 8] = {1};
    for (auto _ : state) {
        host->Send(hostId, kAllPlayers, message, sizeof message);
        for (;;) {
            size = sizeof buf;
            const SessionResult r = host->Receive(&from, &to, buf, &size);
            if (r == SessionResult::Ok && from != 0) break;
            if (r != SessionResult::Ok && waits) host->Wait(1);
        }
    }
    stop = true;
    other.join();
    joiner->Close();
    host->Close();
}
BENCHMARK(BM_MessageWithReceiptRoundTrip)
    ->ArgName("waits")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
