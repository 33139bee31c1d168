// The back end: the only code that talks to the sound driver. It opens the output device
// with its fallbacks, keeps the sample voices, plays the stream through two buffers that a
// timer refills on the main thread, and supplies the standard-file callbacks.
#include <cstring>

#include "platform/Files.h"
#include "platform/SoundDriver.h"
#include "platform/Window.h"
#include "soundlib/SnqInternal.h"

#define SNQ_MODULE "Ailstub"

namespace {

constexpr uint32_t kRefillMs = 54;
constexpr uint32_t kMaxVoices = platform::kMaxSoundChannels - 1;  // one channel is the stream's
constexpr uint32_t kMinRate = 1000;
constexpr uint32_t kMaxRate = 96000;

// One sample channel, held from start to release. The instance is the id of the last sound played
// on it and can outlast that sound, so a matching id alone does not mean that it still plays.
struct Voice {
    platform::SoundChannel handle = 0;
    uint32_t instance = 0;
    uint32_t rate = 0;
};

// Everything the back end holds between start and stop. Release resets it by assigning a fresh
// value, so each field's default must mean "not held".
struct BackEnd {
    bool deviceOpen = false;
    Voice voices[kMaxVoices];
    uint32_t voiceCount = 0;
    platform::SoundChannel stream = 0;
    uint8_t* buffers[2] = {nullptr, nullptr};
    platform::File* file = nullptr;
    int32_t bufferCount = -1;  // buffers handed over since the stream opened; -1 idle
    bool ended = false;        // the end of the file has been handed over
    int32_t streamVolume = 0;
    uint32_t timer = 0;
};
BackEnd gBack;

uint32_t gRandomState = 1;
// A linear congruential generator whose unsigned arithmetic wraps by design. It gives 0..32767;
// from state 1 the new state is 2745024 and the first number is 41.
uint32_t DefaultRandom() {
    gRandomState = gRandomState * 214013u + 2531011u;
    return (gRandomState >> 16) & 0x7fff;
}
SnqRandomSource gRandom = DefaultRandom;

bool Digital() { return (gSnqSettings.enabledSystems & SNQ_DIGITAL) != 0; }
// Clearing the bit is how a failed step of the start makes the later steps skip themselves.
void DigitalOff() { gSnqSettings.enabledSystems &= ~SNQ_DIGITAL; }

// The driver's sample type of format flags: exactly one width and one layout.
bool SampleType(uint32_t flags, uint8_t* bits, uint8_t* channels) {
    // Flags with both widths, or with none, equal neither single value and are refused; the same
    // goes for the layout.
    const uint32_t width = flags & (SNQ_8BIT | SNQ_16BIT);
    const uint32_t layout = flags & (SNQ_MONO | SNQ_STEREO);
    if ((width != SNQ_8BIT && width != SNQ_16BIT) || (layout != SNQ_MONO && layout != SNQ_STEREO))
        return false;
    *bits = width == SNQ_8BIT ? 8 : 16;
    *channels = layout == SNQ_MONO ? 1 : 2;
    return true;
}

bool OpenDevice() {
    // The wanted format is tried first, then the three 8-bit fallbacks in order. The settings keep
    // the wanted format even when a fallback opens.
    const uint32_t f = gSnqSettings.deviceFormat;
    const platform::SoundFormat tries[] = {
        {gSnqSettings.deviceRate, static_cast<uint8_t>(f & SNQ_8BIT ? 8 : 16),
         static_cast<uint8_t>(f & SNQ_STEREO ? 2 : 1)},
        {22050, 8, 2},
        {11025, 8, 2},
        {22050, 8, 1},
    };
    for (const platform::SoundFormat& t : tries)
        if (platform::OpenSoundDevice(t)) return true;
    return false;
}

void KillTimer() {
    if (gBack.timer) platform::KillCallbackTimer(gBack.timer);
    gBack.timer = 0;
}

void RefillProc(uint32_t /*timerId*/, uint32_t /*time*/) { SnqRefillStream(); }

void CloseStreamFile() {
    // A null file is the mark that no stream is open. This does not silence the channel, so
    // callers end a playing one first.
    if (gBack.file) platform::CloseFile(gBack.file);
    gBack.file = nullptr;
    gBack.ended = false;
    KillTimer();
}

// Gives back everything the start took, whatever came up.
void Release() {
    // Channels are ended before the buffers are freed, so that none still plays from memory being
    // given back. Only voiceCount voices are touched, which makes this fit a start that failed
    // halfway.
    for (uint32_t v = 0; v < gBack.voiceCount; ++v) {
        platform::EndSoundChannel(gBack.voices[v].handle);
        platform::ReleaseSoundChannel(gBack.voices[v].handle);
    }
    if (gBack.stream) {
        platform::EndSoundChannel(gBack.stream);
        platform::ReleaseSoundChannel(gBack.stream);
    }
    CloseStreamFile();
    for (uint8_t*& b : gBack.buffers) {
        SnqFreeMemory(b);
        b = nullptr;
    }
    if (gBack.deviceOpen) platform::CloseSoundDevice();
    gBack = BackEnd{};
}

// An id of 0 can match an idle voice, so the callers also ask whether the voice is playing.
Voice* VoiceOf(uint32_t instance) {
    for (uint32_t v = 0; v < gBack.voiceCount; ++v)
        if (gBack.voices[v].instance == instance) return &gBack.voices[v];
    return nullptr;
}

bool Playing(platform::SoundChannel handle) {
    return platform::SoundChannelStatus(handle) == platform::kSoundPlaying;
}

uint32_t NextInstance() {
    // The counter is first lifted to the floor and then raised, so the first id handed out is
    // kSnqFirstInstance + 1.
    if (gSnq.instanceCounter < kSnqFirstInstance) gSnq.instanceCounter = kSnqFirstInstance;
    return ++gSnq.instanceCounter;
}

bool RateFits(uint32_t rate) { return rate >= kMinRate && rate <= kMaxRate; }

// Whether the driver can play the sample; the diagnostic says why not.
bool Playable(const SnqBankEntry& e, const SnqSampleHeader& h, uint8_t* bits, uint8_t* channels) {
    // SNQ_FAIL yields 0, so comparing it with 0 returns false. This size test must stay first: for
    // a shorter entry the unsigned subtraction further down would wrap to a huge length.
    if (e.size < sizeof(SnqSampleHeader))
        return SNQ_FAIL(SNQ_ERR_UNPLAYABLE, 1, "sample %u: %u bytes are too short for its header", e.id,
                        e.size) != 0;
    if (!SampleType(gSnqSettings.sampleFormat, bits, channels))
        return SNQ_FAIL(SNQ_ERR_UNPLAYABLE, 1, "sample format %u is not one the driver takes",
                        gSnqSettings.sampleFormat) != 0;
    // At least one whole frame is required: in 16-bit stereo a frame is 2 * 2 = 4 bytes, so 3
    // bytes after the header count as no sound.
    if ((e.size - sizeof(SnqSampleHeader)) / (*bits / 8u * *channels) == 0)
        return SNQ_FAIL(SNQ_ERR_UNPLAYABLE, 1, "sample %u holds no sound", e.id) != 0;
    // A rate of -1 means one drawn between the limits, so both limits must fit and be in order.
    // Otherwise the limits are ignored and the fixed rate itself must fit.
    const bool random = h.rate == -1;
    if (random ? !RateFits(h.lowerRate) || !RateFits(h.upperRate) || h.lowerRate > h.upperRate
               : h.rate < 0 || !RateFits(static_cast<uint32_t>(h.rate)))
        return SNQ_FAIL(SNQ_ERR_UNPLAYABLE, 1, "sample %u: rate %d (limits %u..%u) does not fit %u..%u Hz",
                        e.id, h.rate, h.lowerRate, h.upperRate, kMinRate, kMaxRate) != 0;
    return true;
}

}  // namespace

void SnqSetRandomSource(SnqRandomSource source) {
    // Restarting the state makes the built-in sequence repeat from its beginning after each call;
    // a null source selects that sequence.
    gRandomState = 1;
    gRandom = source ? source : DefaultRandom;
}

uint32_t SnqSampleRate(const SnqSampleHeader& h) {
    if (h.rate != -1) return static_cast<uint32_t>(h.rate);
    // Taken in 64 bits so that reversed limits give a negative span instead of a wrapped one. The
    // upper limit itself is not reached: for 10000..12000 the span is 2000, and a random 41 gives
    // 10041. Equal limits give the lower one.
    const int64_t span = static_cast<int64_t>(h.upperRate) - static_cast<int64_t>(h.lowerRate);
    const uint32_t m = span > 1 ? static_cast<uint32_t>(span) : 1;
    return gRandom() % m + h.lowerRate;
}

uint32_t SnqBackEndStart() {
    // Kept for the result: 1 when nothing had to be switched off, 0 when the digital sound was
    // lost on the way. A start without digital sound opens nothing and still answers 1.
    const uint32_t before = gSnqSettings.enabledSystems;
    if (Digital()) {
        gBack.deviceOpen = OpenDevice();
        if (!gBack.deviceOpen) DigitalOff();
    }
    if (Digital()) {
        const uint32_t wanted = gSnqSettings.voices < kMaxVoices ? gSnqSettings.voices : kMaxVoices;
        for (uint32_t v = 0; v < wanted; ++v) {
            gBack.voices[v].handle = platform::AllocateSoundChannel();
            if (!gBack.voices[v].handle) {
                DigitalOff();
                break;
            }
            // Raised voice by voice, so that after a failure Release gives back just the channels
            // obtained.
            gBack.voiceCount = v + 1;
        }
    }
    if (Digital()) {
        // Both buffers are needed. A size of 0 or less leaves them null and ends in silence like a
        // failed allocation.
        const int32_t size = gSnqSettings.streamBufferSize;
        for (uint8_t*& b : gBack.buffers)
            if (size > 0) b = static_cast<uint8_t*>(SnqAllocateMemory(static_cast<uint32_t>(size)));
        if (!gBack.buffers[0] || !gBack.buffers[1]) DigitalOff();
    }
    if (Digital()) {
        gBack.stream = platform::AllocateSoundChannel();
        if (!gBack.stream) DigitalOff();
    }
    // The refill timer runs only while a stream is open (OpenStream sets it).
    if (!Digital()) Release();  // a machine without sound holds nothing
    return gSnqSettings.enabledSystems == before ? 1 : 0;
}

uint32_t SnqBackEndStop() {
    Release();
    return 1;
}

uint32_t SnqBackEndPlaySample(uint32_t id, int32_t volume, int32_t pan) {
    // Taken before the checks, so a play that fails uses up an id too.
    const uint32_t instance = NextInstance();
    const SnqBankEntry* e = SnqFindSample(id);
    if (!e) return 0;
    SnqSampleHeader h;
    std::memcpy(&h, e->header, sizeof h);
    uint8_t bits = 0, channels = 0;
    if (!Playable(*e, h, &bits, &channels)) return 0;
    const uint32_t rate = SnqSampleRate(h);
    if (pan == -1) pan = platform::kSoundPanCentre;
    if (volume == -1 || volume > 100) volume = 100;
    // The master volume is subtracted, not multiplied: volume 80 with master 70 and a header
    // offset of 5 gives 80 - 30 + 5 = 55. The 64-bit sum keeps a large offset from overflowing
    // before the clamp.
    const int64_t level = int64_t{volume} - (100 - gSnqSettings.masterSampleVolume) + h.volumeOffset;
    // Kept inside the driver's range, whatever the header's offset.
    const int32_t driverVolume =
        level < 0
            ? 0
            : (level > platform::kSoundVolumeMax ? platform::kSoundVolumeMax : static_cast<int32_t>(level));
    Voice* voice = nullptr;
    // The first idle voice is taken. When all are busy the new sample is dropped, and no playing
    // one is cut short.
    for (uint32_t v = 0; v < gBack.voiceCount && !voice; ++v)
        if (!Playing(gBack.voices[v].handle)) voice = &gBack.voices[v];
    if (!voice) return 0;
    // Idle voices lose their old ids, so a late stop or query for a finished sound finds nothing.
    for (uint32_t v = 0; v < gBack.voiceCount; ++v)
        if (!Playing(gBack.voices[v].handle)) gBack.voices[v].instance = 0;
    const platform::SoundChannel ch = voice->handle;
    platform::InitSoundChannel(ch);
    platform::SetSoundChannelType(ch, bits, channels);
    // The entry starts with its header, so the sound begins that many bytes on and is shorter by
    // the same amount. Playable has made sure that something is left.
    platform::SetSoundChannelData(ch, SnqHeapAt(e->address) + sizeof(SnqSampleHeader),
                                  e->size - sizeof(SnqSampleHeader));
    platform::SetSoundChannelRate(ch, rate);
    platform::SetSoundChannelVolume(ch, driverVolume);
    platform::SetSoundChannelPan(ch, pan);
    platform::SetSoundChannelLoopCount(ch, h.loopCount);
    voice->instance = instance;
    voice->rate = rate;
    platform::StartSoundChannel(ch);
    return instance;
}

uint32_t SnqBackEndStopSample(uint32_t instance) {
    // Stopping all voices answers 1 when none plays afterwards, even if none played before.
    // Stopping a single instance answers 1 only if it was playing.
    if (instance == SNQ_ALL_VOICES) {
        bool any = false;
        for (uint32_t v = 0; v < gBack.voiceCount; ++v) {
            if (Playing(gBack.voices[v].handle)) platform::EndSoundChannel(gBack.voices[v].handle);
            any = any || Playing(gBack.voices[v].handle);
        }
        return any ? 0 : 1;
    }
    Voice* voice = VoiceOf(instance);
    if (!voice || !Playing(voice->handle)) return 0;
    platform::EndSoundChannel(voice->handle);
    return 1;
}

uint32_t SnqBackEndSamplePlaying(uint32_t instance) {
    // SNQ_VOICE_0 asks for the first voice whatever instance it carries; other values are looked
    // up as instances.
    if (instance == SNQ_VOICE_0 && gBack.voiceCount > 0) return Playing(gBack.voices[0].handle) ? 1 : 0;
    const Voice* voice = VoiceOf(instance);
    return voice && Playing(voice->handle) ? 1 : 0;
}

uint32_t SnqBackEndOpenStream(const char* name, int32_t volume, int32_t pan) {
    // The old stream ends here, before the new one is checked, so a refused name or a missing file
    // leaves silence and not the earlier stream.
    if (gBack.file) {
        platform::EndSoundChannel(gBack.stream);
        CloseStreamFile();
    }
    gBack.bufferCount = -1;
    platform::InitSoundChannel(gBack.stream);
    uint8_t bits = 0, channels = 0;
    if (!SampleType(gSnqSettings.streamFormat, &bits, &channels))
        return SNQ_FAIL(SNQ_ERR_UNPLAYABLE, 1, "stream format %u is not one the driver takes",
                        gSnqSettings.streamFormat);
    if (!RateFits(gSnqSettings.streamRate))
        return SNQ_FAIL(SNQ_ERR_UNPLAYABLE, 1, "stream rate %u does not fit %u..%u Hz",
                        gSnqSettings.streamRate, kMinRate, kMaxRate);
    platform::SetSoundChannelType(gBack.stream, bits, channels);
    platform::SetSoundChannelRate(gBack.stream, gSnqSettings.streamRate);
    // A stream is a file of the stream folder, never one elsewhere.
    if (!name || !*name || std::strpbrk(name, "/\\") || std::strcmp(name, "..") == 0 ||
        std::strcmp(name, ".") == 0)
        return SNQ_FAIL(SNQ_ERR_UNPLAYABLE, 1, "stream name \"%s\" is not a file of the stream folder",
                        name ? name : "");
    char path[kSnqPathSize * 2];
    const size_t folder = std::strlen(gSnqSettings.streamPath), length = std::strlen(name);
    // The comparison keeps one byte for the terminator, which the second copy brings along through
    // length + 1.
    if (folder + length >= sizeof path)
        return SNQ_FAIL(SNQ_ERR_OPEN, 1, "stream name \"%s\" is too long", name);
    std::memcpy(path, gSnqSettings.streamPath, folder);
    std::memcpy(path + folder, name, length + 1);
    gBack.file = platform::OpenFile(path, platform::OpenMode::Read);
    if (!gBack.file) return SNQ_FAIL(SNQ_ERR_OPEN, 1, "stream %s cannot be opened", path);
    if (pan == -1) pan = platform::kSoundPanCentre;
    if (volume == -1) volume = gSnqSettings.masterStreamVolume < 100 ? gSnqSettings.masterStreamVolume : 100;
    platform::SetSoundChannelPan(gBack.stream, pan);
    platform::SetSoundChannelVolume(gBack.stream, volume);
    gBack.streamVolume = gSnqSettings.masterStreamVolume;
    // The stream is open but nothing is loaded yet: the first data goes in when the timer first
    // calls SnqRefillStream.
    gBack.bufferCount = 0;
    gBack.ended = false;
    // One timer, whatever number of streams opened before it.
    if (!gBack.timer) gBack.timer = platform::SetCallbackTimer(kRefillMs, RefillProc);
    return 1;
}

void SnqRefillStream() {
    // A tick that arrives after the stream was closed or has ended only removes the timer.
    if (!gBack.file || gBack.ended) {
        KillTimer();
        return;
    }
    // A negative index means that neither buffer is free, and the next tick asks again.
    const int32_t index = platform::SoundChannelBufferReady(gBack.stream);
    if (index < 0) return;
    // Whole frames of any format, so that no buffer splits one.
    const uint32_t capacity = static_cast<uint32_t>(gSnqSettings.streamBufferSize) / 4 * 4;
    uint32_t got = 0;
    // A failed read is treated as the end of the file, and whatever it had delivered is dropped.
    if (!platform::ReadFile(gBack.file, gBack.buffers[index], capacity, &got)) {
        SNQ_FAIL(SNQ_ERR_FILE_READ, 1, "the stream cannot be read on; it ends here");
        got = 0;
    }
    platform::LoadSoundChannelBuffer(gBack.stream, index, gBack.buffers[index], got);
    // With buffers of 100000 bytes, a file of 250000 bytes is handed over as 100000, 100000 and
    // 50000, then as an empty buffer that marks the end, which makes a count of 4.
    ++gBack.bufferCount;
    if (got == 0) {
        // The end (or a file cut short): the stream plays out what it has and stops.
        gBack.ended = true;
        KillTimer();
    }
}

bool SnqRefillTimerRunning() { return gBack.timer != 0; }

// An open stream with fewer than two buffers handed over counts as playing, although its channel
// may still be silent. Without that, a poller such as UpdateMusic could take the wait for the
// first refill as the end of the track and switch to its partner.
uint32_t SnqBackEndStreamPlaying() {
    if (!gBack.file) return 0;
    // Once the end is handed over the driver's status tells, also for an empty file.
    if (!gBack.ended && gBack.bufferCount < 2) return 1;
    return Playing(gBack.stream) ? 1 : 0;
}

uint32_t SnqBackEndStopStream() {
    if (!gBack.file) return 0;
    // Asked before the channel is ended, as the answer tells whether sound was stopped. A stream
    // closed before its first data is heard gives 0.
    const bool playing = Playing(gBack.stream);
    if (playing) platform::EndSoundChannel(gBack.stream);
    CloseStreamFile();
    gBack.bufferCount = -1;
    return playing ? 1 : 0;
}

void SnqBackEndSetStreamVolume() {
    // A master volume of 127 reaches the channel as 100. Without a stream channel the value is
    // only recorded.
    gBack.streamVolume = SnqClamp(gSnqSettings.masterStreamVolume, 0, 100);
    if (gBack.stream) platform::SetSoundChannelVolume(gBack.stream, gBack.streamVolume);
}

uint32_t SnqStandardReadFile(const char* path, void* buffer, uint32_t size) {
    platform::File* f = path ? platform::OpenFile(path, platform::OpenMode::Read) : nullptr;
    if (!f) return SNQ_FAIL(SNQ_ERR_OPEN, 1, "%s cannot be opened", path ? path : "");
    uint32_t got = 0;
    // Succeeds only when the full size arrives: a longer file is read in part without complaint, a
    // shorter one fails.
    const bool ok = platform::ReadFile(f, buffer, size, &got) && got == size;
    platform::CloseFile(f);
    if (!ok) return SNQ_FAIL(SNQ_ERR_SHORT_READ, 1, "%s gave %u of %u bytes", path, got, size);
    return 1;
}

uint32_t SnqStandardFileSize(const char* path) {
    platform::File* f = path ? platform::OpenFile(path, platform::OpenMode::Read) : nullptr;
    if (!f) return SNQ_FAIL(SNQ_ERR_OPEN, 1, "%s cannot be opened", path ? path : "");
    const int64_t size = platform::FileSize(f);
    platform::CloseFile(f);
    // The size must fit into 32 bits. A result of 0 can mean a failure or an empty file, and only
    // the failure goes through SNQ_FAIL.
    if (size < 0 || size > 0xFFFFFFFFll) return SNQ_FAIL(SNQ_ERR_SEEK, 1, "%s has no size", path);
    return static_cast<uint32_t>(size);
}
