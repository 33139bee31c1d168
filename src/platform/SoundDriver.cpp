/*
 * Mixes sample channels, each playing one block of PCM or two alternating stream buffers, into the
 * single format the output device was opened with. Channel calls build a Locked, which takes the
 * mutex and, on the null device, first renders the time that has passed, so a change takes effect
 * at the current clock reading. With SDL, MixSoundOutput pulls the mix from the audio thread under
 * the same mutex. Both ways run through Mix, then Render for each playing channel, then
 * EndOfSegment where its data runs out. A device must be open before a channel can be allocated,
 * and closing it resets them all.
 */
#include "platform/SoundDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/Clock.h"
#include "platform/Internal.h"
#include "platform/Platform.h"

namespace platform {

namespace {

enum class Device { None, Null, Sdl };

// State of one voice. The mixer advances position, loopsLeft, queued and current as it plays, and
// the calls below set the rest, so both sides touch it only with gMutex held.
struct Channel {
    bool allocated = false;
    bool playing = false;
    uint8_t bits = 16;
    uint8_t channels = 1;
    uint32_t rate = 22050;
    int32_t volume = kSoundVolumeMax;
    int32_t pan = kSoundPanCentre;
    uint32_t loopCount = 1;  // as set; loopsLeft counts down while playing
    uint32_t loopsLeft = 1;
    // The upper 32 bits are the frame index and the lower 32 the fraction: 0x180000000 is one and
    // a half frames in.
    uint64_t position = 0;  // 32.32 source frames into the data or the current buffer
    std::vector<uint8_t> data;
    // Stream buffers.
    std::vector<uint8_t> buffer[2];
    // Set when a buffer is loaded and cleared when it has been played out; a queued buffer may not
    // be overwritten.
    bool queued[2] = {false, false};
    int32_t current = -1;  // the buffer playing, -1 none
    int32_t wanted = 0;    // the buffer to load next
    // Once set, no further buffer is accepted, and the stream stops when the queued ones run out.
    bool endMarked = false;
    bool stream = false;  // fed by buffers rather than one block of data

    uint32_t FrameBytes() const { return (bits / 8u) * channels; }
};

// Guards everything below; the SDL audio thread takes it to mix.
std::mutex gMutex;
Device gDevice = Device::None;
SoundFormat gFormat{};
// Slot i belongs to handle i + 1, which leaves handle 0 free to mean none.
Channel gChannels[kMaxSoundChannels];
// Null device: the clock reading mixed up to, and the part of a frame carried over.
uint32_t gMixedUntilMs = 0;
// Counted in thousandths of a frame, so it stays below 1000.
uint64_t gFrameCarry = 0;
bool gCapturing = false;
std::vector<uint8_t> gCaptured;
SoundFormatFilter gFilter = nullptr;
std::vector<SoundFormat> gAttempts;

// Turns a handle into its slot, or null when it is out of range or not allocated; callers treat
// null as nothing to do. The pointer is good only while the lock is held.
Channel* Find(SoundChannel handle) {
    if (handle < 1 || handle > kMaxSoundChannels) return nullptr;
    Channel& c = gChannels[handle - 1];
    return c.allocated ? &c : nullptr;
}

// Keeps the allocated flag, so the owner's handle stays valid while all else returns to its
// default.
void Reset(Channel& c) {
    const bool allocated = c.allocated;
    c = Channel{};
    c.allocated = allocated;
}

uint32_t Frames(const std::vector<uint8_t>& pcm, const Channel& c) {
    return static_cast<uint32_t>(pcm.size() / c.FrameBytes());
}

// One channel's sample value at frame i, channel ch (16-bit range).
int32_t SampleAt(const uint8_t* pcm, const Channel& c, uint32_t frame, int ch) {
    // Both results share the 16-bit range: an 8-bit 128 becomes 0, 255 becomes 32512 and 0 becomes
    // -32768.
    const uint32_t at = frame * c.FrameBytes() + static_cast<uint32_t>(ch) * (c.bits / 8u);
    if (c.bits == 8) return (static_cast<int32_t>(pcm[at]) - 128) << 8;
    return static_cast<int16_t>(static_cast<uint16_t>(pcm[at] | (pcm[at + 1] << 8)));
}

// The end of the data or of the current stream buffer; false when the channel stops
// (done, or a stream waiting for its next buffer).
bool EndOfSegment(Channel& c, uint32_t frames) {
    const uint64_t length = uint64_t{frames} << 32;
    if (c.stream) {
        c.queued[c.current] = false;
        c.buffer[c.current].clear();
        // The overshoot is carried into the next buffer, so the resampling phase does not jump at
        // the seam.
        c.position = c.position > length ? c.position - length : 0;
        const int32_t next = c.current ^ 1;
        // With nothing queued, current becomes -1 but playing stays set unless the end was marked;
        // the next load then resumes the sound.
        c.current = c.queued[next] ? next : -1;
        if (c.current < 0) {
            c.position = 0;
            if (c.endMarked) c.playing = false;
            return false;
        }
        return true;
    }
    // One means this was the last pass. The frames test also keeps the modulo below from dividing
    // by zero.
    if (c.loopsLeft == 1 || frames == 0) {
        c.playing = false;
        return false;
    }
    // A count of 0 is left alone and so loops endlessly; a count of 3 goes 3, 2, 1 and stops after
    // the third pass.
    if (c.loopsLeft > 1) --c.loopsLeft;
    c.position %= length;
    return true;
}

// Mixes frames of one channel into acc (device channels interleaved, 16-bit range), or
// only moves it on when acc is null.
void Render(Channel& c, int32_t* acc, uint32_t frames) {
    // Source frames advanced per output frame, in 32.32: a 22050 Hz sound on a 44100 Hz device
    // steps by 0x80000000, half a frame.
    const uint64_t step = (uint64_t{c.rate} << 32) / gFormat.rate;
    // Panning only lowers the far side. At the centre both factors are 64, so full volume gives
    // 127 * 64, equal to kFull and a gain of one; pan 127 makes left 0 and pan 0 makes right 0.
    const int32_t left = c.volume * (c.pan <= kSoundPanCentre ? 64 : 127 - c.pan);
    const int32_t right = c.volume * (c.pan >= kSoundPanCentre ? 64 : c.pan);
    constexpr int32_t kFull = kSoundVolumeMax * 64;
    const int outChannels = gFormat.channels;
    // Each turn renders up to the end of the current segment or of the request, so one call can
    // cross several loops or buffers.
    while (frames > 0 && c.playing) {
        const std::vector<uint8_t>* segment = &c.data;
        if (c.stream) {
            if (c.current < 0) return;  // between buffers: silent until the next one comes
            segment = &c.buffer[c.current];
        }
        const uint32_t length = Frames(*segment, c);
        const uint64_t end = uint64_t{length} << 32;
        // Output frames until the position reaches the end, rounded up: 3 source frames at half a
        // step give 6. It is 0 when the position is already past the end, and the turn then only
        // ends the segment.
        uint64_t until = c.position < end ? (end - c.position + step - 1) / step : 0;
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(frames, until));
        if (acc) {
            const uint8_t* pcm = segment->data();
            for (uint32_t k = 0; k < n; ++k, c.position += step) {
                const uint32_t i = static_cast<uint32_t>(c.position >> 32);
                const int32_t f = static_cast<int32_t>((c.position >> 16) & 0xffff);
                // The last frame is blended with itself, since no frame follows it in this
                // segment.
                const uint32_t j = i + 1 < length ? i + 1 : i;
                int32_t v[2] = {0, 0};
                for (int ch = 0; ch < c.channels; ++ch) {
                    const int32_t s0 = SampleAt(pcm, c, i, ch), s1 = SampleAt(pcm, c, j, ch);
                    // The difference of two samples times a 16-bit fraction can exceed 32 bits,
                    // hence the 64-bit product.
                    v[ch] = s0 + static_cast<int32_t>((static_cast<int64_t>(s1 - s0) * f) >> 16);
                }
                if (c.channels == 1) v[1] = v[0];
                if (outChannels == 2) {
                    acc[0] += v[0] * left / kFull;
                    acc[1] += v[1] * right / kFull;
                    acc += 2;
                } else {
                    acc[0] += (v[0] * left / kFull + v[1] * right / kFull) / 2;
                    acc += 1;
                }
            }
        } else {
            // Moves exactly as far as the mixing loop would, so channels end at the same moment
            // whether or not output is wanted.
            c.position += step * n;
        }
        frames -= n;
        if (c.position >= end && !EndOfSegment(c, length)) return;
    }
}

// Sounds that pile up above the knee are bent towards full scale instead of cut at it, so
// that a battle's overlapping shots do not crackle; a single sound stays below the knee.
int32_t Limit(int32_t v) {
    // The curve meets the straight part at the knee and approaches 32767 without passing it, so
    // the result fits 16 bits: an input of 32767 comes out near 31153.
    constexpr int32_t kKnee = 26000, kRoom = 32767 - kKnee;
    const int32_t a = v < 0 ? -v : v;
    if (a <= kKnee) return v;
    const int32_t bent =
        kKnee + static_cast<int32_t>(kRoom * std::tanh(static_cast<double>(a - kKnee) / kRoom));
    return v < 0 ? -bent : bent;
}

// Mixes frames of every channel into out (device format), or only moves them on.
void Mix(uint8_t* out, uint32_t frames) {
    constexpr uint32_t kChunk = 1024;
    int32_t acc[kChunk * 2];
    while (frames > 0) {
        const uint32_t n = std::min(frames, kChunk);
        if (!out) {
            for (Channel& c : gChannels)
                if (c.allocated && c.playing) Render(c, nullptr, n);
        } else {
            // Render adds to what is there and may return early, so frames no channel fills must
            // already be zero, which is silence.
            std::fill(acc, acc + n * gFormat.channels, 0);
            for (Channel& c : gChannels)
                if (c.allocated && c.playing) Render(c, acc, n);
            for (uint32_t k = 0; k < n * gFormat.channels; ++k) {
                const int32_t v = Limit(acc[k]);
                if (gFormat.bits == 8) {
                    *out++ = static_cast<uint8_t>((v >> 8) + 128);
                } else {
                    *out++ = static_cast<uint8_t>(v & 0xff);
                    *out++ = static_cast<uint8_t>((v >> 8) & 0xff);
                }
            }
        }
        frames -= n;
    }
}

// The null device plays in step with the clock: what it would have played up to now is
// mixed before anything looks at or changes a channel.
void CatchUp() {
    if (gDevice != Device::Null) return;
    const uint32_t now = Milliseconds();
    // Unsigned subtraction gives the right interval even when the millisecond count wraps round.
    const uint32_t elapsed = now - gMixedUntilMs;
    gMixedUntilMs = now;
    const uint64_t total = uint64_t{elapsed} * gFormat.rate + gFrameCarry;
    const uint32_t frames = static_cast<uint32_t>(total / 1000);
    // Keeps the remainder so rounding never adds up to drift: at 22050 Hz, 10 ms is 220 frames
    // with 500 carried, and the next 10 ms is 221 with none left.
    gFrameCarry = total % 1000;
    if (frames == 0) return;
    if (gCapturing) {
        const size_t at = gCaptured.size();
        gCaptured.resize(at + size_t{frames} * (gFormat.bits / 8u) * gFormat.channels);
        Mix(gCaptured.data() + at, frames);
    } else {
        Mix(nullptr, frames);
    }
}

// The lock member is initialised before the constructor body, so CatchUp runs under the mutex. The
// mutex is not recursive: a function holding a Locked must not call another that takes it.
struct Locked {
    std::lock_guard<std::mutex> lock{gMutex};
    Locked() { CatchUp(); }
};

bool UseSdlAudio() {
    if (internal::UsingSdl()) return true;
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    return driver && *driver;
}

}  // namespace

namespace internal {

void MixSoundOutput(uint8_t* out, uint32_t bytes) {
    std::lock_guard<std::mutex> lock(gMutex);
    const uint32_t frameBytes = (gFormat.bits / 8u) * gFormat.channels;
    // The audio thread can call before gDevice is set on opening, or after it is cleared on
    // closing; it then gets silence, which is 128 in unsigned 8-bit output.
    if (gDevice != Device::Sdl || frameBytes == 0) {
        std::memset(out, gFormat.bits == 8 ? 128 : 0, bytes);
        return;
    }
    Mix(out, bytes / frameBytes);
}

}  // namespace internal

bool OpenSoundDevice(const SoundFormat& format) {
    {
        std::lock_guard<std::mutex> lock(gMutex);
        // Recorded before any check, so refused formats are listed too.
        gAttempts.push_back(format);
        if (!PlatformRunning() || gDevice != Device::None) return false;
        if ((format.bits != 8 && format.bits != 16) || (format.channels != 1 && format.channels != 2) ||
            format.rate < 4000 || format.rate > 96000)
            return false;
        // The filter runs with gMutex held and must not call back into the driver.
        if (gFilter && !gFilter(format)) return false;
        gFormat = format;
        for (Channel& c : gChannels) c = Channel{};
    }
    // The lock is released by now, because the audio thread may ask for sound, and so for the
    // mutex, while SDL is opening.
    if (UseSdlAudio()) {
        if (!internal::SdlOpenAudio(format)) return false;
        std::lock_guard<std::mutex> lock(gMutex);
        gDevice = Device::Sdl;
        return true;
    }
    std::lock_guard<std::mutex> lock(gMutex);
    gDevice = Device::Null;
    // Starts the null device's time here; otherwise the first CatchUp would render the time before
    // the device was opened.
    gMixedUntilMs = Milliseconds();
    gFrameCarry = 0;
    return true;
}

void CloseSoundDevice() {
    Device was;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        // Must come before gDevice is cleared, or the last stretch of the null device's output
        // would be missing from a capture.
        CatchUp();
        was = gDevice;
        gDevice = Device::None;
        for (Channel& c : gChannels) c = Channel{};
    }
    // Without the lock: closing waits for the audio thread, which may be waiting for it.
    if (was == Device::Sdl) internal::SdlCloseAudio();
}

bool SoundDeviceOpen() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gDevice != Device::None;
}

SoundFormat SoundDeviceFormat() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gFormat;
}

SoundChannel AllocateSoundChannel() {
    Locked l;
    if (gDevice == Device::None) return 0;
    for (int i = 0; i < kMaxSoundChannels; ++i)
        if (!gChannels[i].allocated) {
            gChannels[i] = Channel{};
            gChannels[i].allocated = true;
            return i + 1;
        }
    return 0;
}

void ReleaseSoundChannel(SoundChannel handle) {
    Locked l;
    if (Channel* c = Find(handle)) *c = Channel{};
}

void InitSoundChannel(SoundChannel handle) {
    Locked l;
    if (Channel* c = Find(handle)) Reset(*c);
}

void SetSoundChannelType(SoundChannel handle, uint8_t bits, uint8_t channels) {
    Locked l;
    Channel* c = Find(handle);
    if (!c || (bits != 8 && bits != 16) || (channels != 1 && channels != 2)) return;
    c->bits = bits;
    c->channels = channels;
    // Drops bytes that no longer make a whole frame: 10 bytes of data become 8 when the type
    // changes to 16-bit stereo.
    c->data.resize(c->data.size() / c->FrameBytes() * c->FrameBytes());
}

void SetSoundChannelData(SoundChannel handle, const void* pcm, uint32_t bytes) {
    Locked l;
    Channel* c = Find(handle);
    if (!c) return;
    // Null data counts as empty; a channel playing at that time stops at its next mix.
    const uint32_t kept = pcm ? bytes / c->FrameBytes() * c->FrameBytes() : 0;
    const auto* p = static_cast<const uint8_t*>(pcm);
    c->data.assign(p, p + kept);
    c->position = 0;
}

void SetSoundChannelRate(SoundChannel handle, uint32_t hz) {
    Locked l;
    if (Channel* c = Find(handle)) c->rate = std::clamp<uint32_t>(hz, 1000, 96000);
}

void SetSoundChannelVolume(SoundChannel handle, int32_t volume) {
    Locked l;
    if (Channel* c = Find(handle)) c->volume = std::clamp(volume, 0, kSoundVolumeMax);
}

void SetSoundChannelPan(SoundChannel handle, int32_t pan) {
    Locked l;
    if (Channel* c = Find(handle)) c->pan = std::clamp(pan, 0, 127);
}

void SetSoundChannelLoopCount(SoundChannel handle, uint32_t count) {
    Locked l;
    // Also restarts the count for a sound already playing, with the current pass as the first.
    if (Channel* c = Find(handle)) c->loopCount = c->loopsLeft = count;
}

void StartSoundChannel(SoundChannel handle) {
    Locked l;
    Channel* c = Find(handle);
    if (!c) return;
    c->position = 0;
    c->loopsLeft = c->loopCount;
    // For channels with a block of data, which starts from the beginning again; without data the
    // channel is left done. Streams start on their first load instead.
    c->playing = !c->data.empty();
}

void EndSoundChannel(SoundChannel handle) {
    Locked l;
    Channel* c = Find(handle);
    if (!c) return;
    c->playing = false;
    c->queued[0] = c->queued[1] = false;
    c->current = -1;
}

int32_t SoundChannelStatus(SoundChannel handle) {
    Locked l;
    const Channel* c = Find(handle);
    // Locked has already brought the null device up to date, so a sound whose time has run out
    // reports done here.
    return c && c->playing ? kSoundPlaying : kSoundDone;
}

int32_t SoundChannelBufferReady(SoundChannel handle) {
    Locked l;
    const Channel* c = Find(handle);
    if (!c || c->endMarked) return -1;
    // Buffers are asked for in turn: after 0 and 1 are loaded, 0 is wanted again but still queued,
    // so the answer is -1 until it has played out.
    if (!c->queued[c->wanted]) return c->wanted;
    return -1;
}

void LoadSoundChannelBuffer(SoundChannel handle, int32_t index, const void* data, uint32_t count) {
    Locked l;
    Channel* c = Find(handle);
    // A load into a buffer still queued is ignored, since the mixer may be partway through it.
    if (!c || (index != 0 && index != 1) || c->endMarked || c->queued[index]) return;
    if (count == 0 || !data) {
        c->endMarked = true;
        // Nothing is left to play out, so the mixer would not reach the point where it ends the
        // stream; it has to be ended here.
        if (c->current < 0) c->playing = false;
        return;
    }
    const uint32_t kept = count / c->FrameBytes() * c->FrameBytes();
    const auto* p = static_cast<const uint8_t*>(data);
    c->buffer[index].assign(p, p + kept);
    c->queued[index] = true;
    c->wanted = index ^ 1;
    c->stream = true;
    c->data.clear();
    // Only an idle stream takes this buffer as current; otherwise EndOfSegment switches to it when
    // the other one ends.
    if (c->current < 0) {
        c->current = index;
        c->position = 0;
    }
    c->playing = true;
}

void* AllocateSoundMemory(uint32_t size) { return size ? std::malloc(size) : nullptr; }
void FreeSoundMemory(void* block) { std::free(block); }

void SetSoundFormatFilter(SoundFormatFilter filter) {
    std::lock_guard<std::mutex> lock(gMutex);
    gFilter = filter;
}

std::vector<SoundFormat> TakeSoundOpenAttempts() {
    std::lock_guard<std::mutex> lock(gMutex);
    std::vector<SoundFormat> out;
    // The swap empties the list, so each attempt is handed out once.
    out.swap(gAttempts);
    return out;
}

void CaptureSoundOutput(bool on) {
    // Time up to this call is rendered under the old setting, so a capture begins and ends exactly
    // at the switch.
    Locked l;
    gCapturing = on;
}

std::vector<uint8_t> TakeCapturedSound() {
    // Catching up first puts the output up to the present moment into what is returned; capturing
    // itself goes on.
    Locked l;
    std::vector<uint8_t> out;
    out.swap(gCaptured);
    return out;
}

}  // namespace platform
