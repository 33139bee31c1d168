// The SDL backend's audio: the output device in the format the sound driver asks for, and
// the audio thread's callback, which mixes the driver's channels under the driver's lock.
#include <SDL.h>

#include <cstdio>

#include "platform/Internal.h"
#include "platform/SoundDriver.h"

namespace platform::internal {

namespace {

SDL_AudioDeviceID gAudioDevice = 0;

void Callback(void* /*user*/, Uint8* stream, int len) {
    if (len > 0) MixSoundOutput(stream, static_cast<uint32_t>(len));
}

}  // namespace

bool SdlOpenAudio(const SoundFormat& format) {
    if (gAudioDevice) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "tolvar2: SDL audio: %s\n", SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(format.rate);
    want.format = format.bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    want.channels = format.channels;
    want.samples = 1024;  // about 46 ms at 22050 Hz
    want.callback = Callback;
    SDL_AudioSpec have{};
    // No changes allowed: the device plays this format, SDL converting where it must.
    gAudioDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!gAudioDevice) {
        std::fprintf(stderr, "tolvar2: SDL audio device (%u Hz, %u bits, %u channels): %s\n", format.rate,
                     format.bits, format.channels, SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (SDL_WasInit(0) == 0) SDL_Quit();
        return false;
    }
    SDL_PauseAudioDevice(gAudioDevice, 0);
    return true;
}

void SdlCloseAudio() {
    if (!gAudioDevice) return;
    SDL_CloseAudioDevice(gAudioDevice);  // waits for a callback that is running
    gAudioDevice = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(0) == 0) SDL_Quit();
}

}  // namespace platform::internal
