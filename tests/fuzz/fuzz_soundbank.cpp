// Any bytes as a sound bank and its sample files: the first byte says how much of the rest
// is the bank (four bytes a step), what follows is the sample file of every id the bank
// lists (and of one it does not, loaded on demand) and a stream file. Loading, playing,
// mixing on the null device and streaming stay inside the data, and the heap's blocks add
// up afterwards.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "soundlib/SnqInternal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = [] {
        platform::PlatformOptions po;
        po.backend = platform::Backend::Headless;
        return platform::InitPlatform(po);
    }();
    if (!started || size < 1) return 0;
    const size_t bankBytes = std::min<size_t>(size - 1, size_t{data[0]} * 4);
    const uint8_t* bank = data + 1;
    const uint8_t* sample = bank + bankBytes;
    const size_t sampleBytes = size - 1 - bankBytes;
    const std::string bankPath = FuzzInputFile(bank, bankBytes, "1.bnk");
    const std::string folder = bankPath.substr(0, bankPath.size() - 5);

    std::vector<uint32_t> ids = {7};
    for (size_t at = 0; at + 4 <= bankBytes && ids.size() < 9; at += sizeof(SnqBankEntry)) {
        uint32_t id;
        std::memcpy(&id, bank + at, 4);
        ids.push_back(id);
    }
    for (uint32_t id : ids) FuzzInputFile(sample, sampleBytes, (std::to_string(id) + ".snq").c_str());
    FuzzInputFile(sample, sampleBytes, "s.mus");

    SnqResetLibrary();
    SnqSetSampleFormat(SNQ_16BIT | SNQ_MONO);
    SnqSetStreamFormat(SNQ_16BIT | SNQ_STEREO);
    SnqSetDeviceFormat(SNQ_16BIT | SNQ_STEREO);
    SnqSetHeapSize(300000);
    SnqSetStreamBufferSize(4410);
    SnqSetBankPath(folder.c_str());
    SnqSetStreamPath(folder.c_str());
    if (!SnqStartup()) std::abort();
    SnqLoadBank(1);
    for (uint32_t id : ids) SnqPlaySample(id, 100, 64);
    SnqPlayStream("s.mus", -1, -1);
    for (int step = 0; step < 6; ++step) {
        platform::AdvanceVirtualClock(60);
        SnqRefillStream();
        SnqIsSamplePlaying(SNQ_VOICE_0);  // the null device mixes up to the clock
    }
    uint32_t sum = 0;
    for (uint32_t i = 0; i < gSnqSettings.heapBlocks; ++i) sum += gSnq.heap.blocks[i].size;
    if (sum != gSnq.heap.used || gSnq.heap.used > gSnq.heap.size) std::abort();
    SnqShutdown();
    return 0;
}
