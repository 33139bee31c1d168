// The sound driver: one output device, sample channels that play PCM from memory, and
// channels fed as a stream, buffer by buffer. All calls come from the main thread. The
// channels are mixed where the device wants its output: the SDL backend's audio thread,
// under the driver's own lock, or, on the headless backend's null device, on the calling
// thread as the virtual clock moves on. The mixer reads only its own copies of the PCM it
// was handed, so nothing of the game is touched off the main thread.
//
// The headless backend opens SDL's audio too when SDL_AUDIODRIVER names a driver (for
// SDL's dummy or disk driver in tests); otherwise it has the null device.
#pragma once
#include <cstdint>
#include <vector>

namespace platform {

struct SoundFormat {
    uint32_t rate;     // frames a second
    uint8_t bits;      // 8 (unsigned) or 16 (signed)
    uint8_t channels;  // 1 mono, 2 stereo
};

// Opens the output device in exactly this format; false when the device refuses it (or
// another device is open). Rates from 4000 to 96000 Hz.
bool OpenSoundDevice(const SoundFormat& format);
// Ends and releases every channel, then closes the device.
void CloseSoundDevice();
bool SoundDeviceOpen();
SoundFormat SoundDeviceFormat();

constexpr int kMaxSoundChannels = 16;
// A channel handle, 0 none.
using SoundChannel = int32_t;
constexpr int32_t kSoundDone = 2;
constexpr int32_t kSoundPlaying = 4;
constexpr int32_t kSoundVolumeMax = 127;
constexpr int32_t kSoundPanCentre = 64;

// 0 when no device is open or every channel is taken.
SoundChannel AllocateSoundChannel();
void ReleaseSoundChannel(SoundChannel channel);
// Stops the channel and resets it: 16-bit mono at 22050 Hz, full volume, centre, once, no
// data, no stream buffers.
void InitSoundChannel(SoundChannel channel);
// bits 8 or 16, channels 1 or 2; anything else is ignored.
void SetSoundChannelType(SoundChannel channel, uint8_t bits, uint8_t channels);
// Copies the PCM (a trailing part frame is dropped).
void SetSoundChannelData(SoundChannel channel, const void* pcm, uint32_t bytes);
// Clamped to 1000..96000 Hz.
void SetSoundChannelRate(SoundChannel channel, uint32_t hz);
// Clamped to 0..127.
void SetSoundChannelVolume(SoundChannel channel, int32_t volume);
// Clamped to 0..127, 64 the centre.
void SetSoundChannelPan(SoundChannel channel, int32_t pan);
// 1 plays once, n plays n times, 0 endlessly.
void SetSoundChannelLoopCount(SoundChannel channel, uint32_t count);
void StartSoundChannel(SoundChannel channel);
void EndSoundChannel(SoundChannel channel);
// kSoundPlaying or kSoundDone (also for a handle that is not allocated).
int32_t SoundChannelStatus(SoundChannel channel);

// Streams: a channel fed through two buffers. The index (0 or 1) of the buffer the channel
// wants next, -1 when both are queued.
int32_t SoundChannelBufferReady(SoundChannel channel);
// Copies count bytes into that buffer and queues it; the channel plays from the first one
// loaded. A count of 0 marks the end: the channel is done once the queued buffers are out.
// While no buffer waits and the end is not marked the channel stays playing, silent.
void LoadSoundChannelBuffer(SoundChannel channel, int32_t index, const void* data, uint32_t count);

// Memory the sound library keeps its banks in; FreeSoundMemory of null does nothing.
void* AllocateSoundMemory(uint32_t size);
void FreeSoundMemory(void* block);

// ---- Tests ----
// Which formats the device takes (null: every one the device can open); kept across
// ShutdownPlatform. Every format asked for is recorded in the attempt list.
using SoundFormatFilter = bool (*)(const SoundFormat& format);
void SetSoundFormatFilter(SoundFormatFilter filter);
std::vector<SoundFormat> TakeSoundOpenAttempts();
// The null device keeps what it mixes (device format, interleaved) while capturing.
void CaptureSoundOutput(bool on);
std::vector<uint8_t> TakeCapturedSound();

}  // namespace platform
