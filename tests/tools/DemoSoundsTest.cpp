// The built demo set's sounds as the game plays them: a sample for every sound the
// equipment and the buttons ask for, all in bank 1 and inside the library's heap, the eight
// music tracks and every voice the campaigns name; each long enough, audible and unclipped.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Platform.h"
#include "soundlib/SnqInternal.h"
#include "world/Campaign.h"
#include "world/Equip.h"
#include "world/GameState.h"

namespace {

// Three independent tests read the built sound files as raw bytes and judge them by the same two
// helpers: one turns 16-bit PCM into a duration and loudness, the other holds the loudness to
// fixed limits. The first test gathers the wanted ids from the loaded equipment table, looks for
// them in the bank and as single files, then loads and plays them through the real library on a
// headless platform. The other two take raw PCM with no header, so the rate and channel count come
// from the test.
const std::string kGame = TOLVAR2_BUILD_DIR "/game";

struct Level {
    double seconds = 0;
    int peak = 0;
    int clipped = 0;  // samples at full scale
    double rms = 0;
};

// Level of 16-bit PCM of that many channels at that rate.
Level Measure(const std::string& pcm, int rate, int channels) {
    // Peak, clipping and RMS run over the values of all channels together; only the duration
    // divides by the channel count. So 88200 bytes at 22050 Hz stereo are 44100 values, or one
    // second. An odd last byte is ignored, and empty input gives zeros.
    Level l;
    double sum = 0;
    const size_t n = pcm.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        // Low byte first. The unsigned casts keep a low byte of 0x80 or more from sign-extending
        // over the high one; the int16_t cast then restores the sign, so 00 80 becomes -32768.
        const int v = static_cast<int16_t>(static_cast<uint8_t>(pcm[2 * i]) |
                                           (static_cast<uint8_t>(pcm[2 * i + 1]) << 8));
        l.peak = std::max(l.peak, std::abs(v));
        if (v >= 32767 || v <= -32767) ++l.clipped;
        sum += static_cast<double>(v) * v;
    }
    l.seconds = static_cast<double>(n) / channels / rate;
    l.rms = n ? std::sqrt(sum / n) : 0;
    return l;
}

void ExpectAudible(const Level& l, const std::string& what) {
    EXPECT_GT(l.peak, 12000) << what << " is too quiet";
    EXPECT_GT(l.rms, 300) << what << " is nearly silent";
    EXPECT_LE(l.clipped, 3) << what << " clips";
}

// Reads the global equipment table, so it must be loaded first. Each kind of sound has its own
// thousand: a fireSound of 7 asks for sample 2007. Records that share a sound add its id once.
std::set<uint32_t> SoundsTheGameAsksFor() {
    std::set<uint32_t> ids = {1, 3000};  // the button click, an explosion of no equipment
    for (u16 e = 0; e < gNumEquipment; ++e) {
        const EquipmentRecord& r = gEquipmentTable[e];
        if (!(r.flags & EQUIP_IN_USE)) continue;
        ids.insert(1000u + r.moveSound);
        ids.insert(2000u + r.fireSound);
        ids.insert(3000u + r.explosionSound);
    }
    return ids;
}

TEST(DemoSounds, EverySoundTheGameAsksForIsInBankOneAndPlays) {
    ResetGameState();
    ASSERT_TRUE(LoadEquipmentFile((kGame + "/equip97.eqp").c_str()));
    const std::set<uint32_t> wanted = SoundsTheGameAsksFor();
    ResetGameState();

    const std::string bank = ReadBytes(kGame + "/sfx/1.bnk");
    // The bank is a plain run of fixed-size entries, so a remainder means a cut-off one.
    ASSERT_EQ(bank.size() % sizeof(SnqBankEntry), 0u);
    std::set<uint32_t> listed;
    for (size_t at = 0; at < bank.size(); at += sizeof(SnqBankEntry)) {
        uint32_t id;
        // The id is the first four bytes of an entry, copied out because the string's bytes need
        // not be aligned for it.
        std::memcpy(&id, bank.data() + at, 4);
        listed.insert(id);
    }
    for (uint32_t id : wanted) {
        EXPECT_TRUE(listed.count(id)) << "bank 1 lacks sample " << id;
        const std::string file = ReadBytes(kGame + "/sfx/" + std::to_string(id) + ".snq");
        // Fatal, since the header copy and the substr below need a whole header and some samples
        // after it.
        ASSERT_GT(file.size(), sizeof(SnqSampleHeader)) << id;
        SnqSampleHeader h;
        std::memcpy(&h, file.data(), sizeof h);
        // A rate of -1 means the header gives a range instead; the length is then measured at its
        // middle, so 10000 to 12000 counts as 11000.
        const int rate = h.rate == -1 ? static_cast<int>((h.lowerRate + h.upperRate) / 2) : h.rate;
        EXPECT_TRUE(h.rate == -1 ? h.lowerRate >= 8000 && h.lowerRate < h.upperRate && h.upperRate <= 48000
                                 : h.rate >= 8000 && h.rate <= 48000)
            << id;
        EXPECT_EQ(h.loopCount, 1u) << id;
        const Level l = Measure(file.substr(sizeof h), rate, 1);
        EXPECT_GE(l.seconds, 0.03) << id;
        EXPECT_LE(l.seconds, 4.0) << id;
        ExpectAudible(l, "sample " + std::to_string(id));
    }

    // The game's library settings take the whole bank, and its samples play.
    platform::PlatformOptions po;
    po.backend = platform::Backend::Headless;
    ASSERT_TRUE(platform::InitPlatform(po));
    // The formats, heap size and bank path are set between the reset and SnqStartup, and the bank
    // is loaded only once the library runs.
    SnqResetLibrary();
    SnqSetSampleFormat(SNQ_16BIT | SNQ_MONO);
    SnqSetDeviceFormat(SNQ_16BIT | SNQ_STEREO);
    SnqSetHeapSize(1000000);
    SnqSetStreamBufferSize(100000);
    SnqSetBankPath((kGame + "/sfx/").c_str());
    ASSERT_EQ(SnqStartup(), 1u);
    EXPECT_EQ(SnqLoadBank(1), 1u) << SnqLastError()->text;
    for (uint32_t id : wanted) {
        EXPECT_NE(SnqPlaySample(id, -1, -1), 0u) << id << ": " << SnqLastError()->text;
        // Stopped at once, so that voices still sounding do not pile up and each sample is tried
        // on its own.
        SnqStopSample(SNQ_ALL_VOICES);
    }
    SnqShutdown();
    SnqResetLibrary();
    platform::ShutdownPlatform();
}

TEST(DemoSounds, TheEightTracksAreLongStereoMusic) {
    for (const char* name : {"gplay1.mus", "gplay2.mus", "usplay1.mus", "usplay2.mus", "rplay1.mus",
                             "rplay2.mus", "bplay1.mus", "bplay2.mus"}) {
        const std::string pcm = ReadBytes(kGame + "/sound/" + name);
        // One stereo frame is two 16-bit values, four bytes; a remainder would mean a broken last
        // frame.
        EXPECT_EQ(pcm.size() % 4, 0u) << name;
        const Level l = Measure(pcm, 22050, 2);
        EXPECT_GE(l.seconds, 30.0) << name;
        EXPECT_LE(l.seconds, 60.0) << name;  // the build stays quick
        ExpectAudible(l, name);
    }
}

TEST(DemoSounds, EveryVoiceACampaignNamesIsThere) {
    std::error_code ec;
    // With the error code passed in, a folder that cannot be opened gives an empty loop rather
    // than an exception.
    for (const auto& e : std::filesystem::directory_iterator(kGame + "/scenario", ec)) {
        if (e.path().extension() != ".cam") continue;
        ResetGameState();
        ASSERT_TRUE(LoadCompiledCampaign(e.path().string().c_str()));
        std::set<std::string> names;
        for (int b = 0; b < gCampaign.blockCount; ++b) {
            // An empty name means no voice. The set holds copies and measures a voice used by
            // several blocks once per campaign.
            if (gCampaign.blocks[b].openVoice[0]) names.insert(gCampaign.blocks[b].openVoice);
            for (const CampaignCondition& c : gCampaign.blocks[b].conditions)
                if (c.victoryVoice[0]) names.insert(c.victoryVoice);
        }
        for (const std::string& name : names) {
            const std::string pcm = ReadBytes(kGame + "/sound/" + name);
            const Level l = Measure(pcm, 22050, 1);  // voices are 16-bit mono
            EXPECT_GE(l.seconds, 2.0) << name;
            ExpectAudible(l, name);
        }
    }
    ResetGameState();
}

}  // namespace
