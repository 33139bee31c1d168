// A started sound library on the headless platform's null device, with bank and stream
// files written into a scratch folder by the tests.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/SoundDriver.h"
#include "platform/Window.h"
#include "soundlib/SnqInternal.h"

struct SampleLayout {
    int32_t rate = 22050;
    uint32_t upper = 0, lower = 0;
    uint32_t loops = 1;
    int32_t volumeOffset = 0;
    uint32_t frames = 2205;  // 16-bit mono frames
    int16_t value = 8000;    // every frame holds this value
};

inline std::string SampleBytes(const SampleLayout& s) {
    SnqSampleHeader h{0, s.rate, s.upper, s.lower, s.loops, s.volumeOffset};
    std::string out(reinterpret_cast<const char*>(&h), sizeof h);
    for (uint32_t i = 0; i < s.frames; ++i) out.append(reinterpret_cast<const char*>(&s.value), 2);
    return out;
}

inline std::string BankBytes(const std::vector<uint32_t>& ids) {
    std::string out;
    for (uint32_t id : ids) {
        SnqBankEntry e{};
        e.id = id;
        out.append(reinterpret_cast<const char*>(&e), sizeof e);
    }
    return out;
}

class SnqFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::PlatformOptions po;
        po.backend = platform::Backend::Headless;
        ASSERT_TRUE(platform::InitPlatform(po));
        platform::TakeSoundOpenAttempts();
        SnqResetLibrary();
        // As the game sets the library up.
        SnqSetStreamRate(22050);
        SnqSetStreamFormat(SNQ_16BIT | SNQ_STEREO);
        SnqSetSampleFormat(SNQ_16BIT | SNQ_MONO);
        SnqSetDeviceRate(22050);
        SnqSetDeviceFormat(SNQ_16BIT | SNQ_STEREO);
        SnqSetEnabledSystems(SNQ_DIGITAL);
        SnqSetHeapSize(200000);
        SnqSetStreamBufferSize(8820);  // a tenth of a second of 16-bit stereo
        SnqSetBankPath(dir.folder().c_str());
        SnqSetStreamPath(dir.folder().c_str());
    }
    void TearDown() override {
        if (gSnq.started) SnqShutdown();
        SnqResetLibrary();
        platform::SetSoundFormatFilter(nullptr);
        platform::ShutdownPlatform();
    }

    void WriteSample(uint32_t id, const SampleLayout& s = {}) {
        WriteBytes(dir.file(std::to_string(id) + ".snq"), SampleBytes(s));
    }
    void WriteBank(uint32_t bank, const std::vector<uint32_t>& ids) {
        WriteBytes(dir.file(std::to_string(bank) + ".bnk"), BankBytes(ids));
    }
    // Starts the library with bank 1 holding these samples, each written with this layout.
    void StartWithBank(const std::vector<uint32_t>& ids, const SampleLayout& layout = {}) {
        for (uint32_t id : ids) WriteSample(id, layout);
        WriteBank(1, ids);
        ASSERT_EQ(SnqStartup(), 1u);
        ASSERT_EQ(SnqLoadBank(1), 1u) << SnqLastError()->text;
    }
    // Lets the clock run for ms, handling the messages (the refill timer) as the game's
    // loops do.
    static void Run(uint32_t ms) {
        const uint32_t end = platform::Milliseconds() + ms;
        while (static_cast<int32_t>(platform::Milliseconds() - end) < 0) {
            platform::Message m;
            if (platform::PeekMessage(&m, true)) platform::DispatchMessage(&m);
        }
    }
    static uint32_t ErrorNumber() { return SnqLastError()->number; }

    TempDir dir;
};
