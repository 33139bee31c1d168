/*
 * Turns the game's sound requests into calls of the Snq library, subject to the on/off settings
 * and with percents converted to the library's scale. Effects play as samples, while music and
 * voices share the one stream, so each of them stops a running stream before it starts its own.
 * gMusicTrack and gMusicHeld tell UpdateMusic whether a silent stream means that the partner track
 * is due; it then starts that track through ResumeMusic and PlayMusic.
 */
#include "sound/Sound.h"

#include <cstdlib>

#include "base/Debug.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/SoundDriver.h"
#include "soundlib/Snq.h"
#include "ui/ScreenActions.h"
#include "world/DataFiles.h"
#include "world/Random.h"

const char kMusicTracks[kMusicTrackCount][kMusicTrackNameSize] = {
    "gplay1.mus", "gplay2.mus", "usplay1.mus", "usplay2.mus",
    "rplay1.mus", "rplay2.mus", "bplay1.mus",  "bplay2.mus",
};
u8 gMusicTrack = kNoMusicTrack;
u8 gMusicHeld = 0;

namespace {

constexpr u32 kStreamStereo = SNQ_16BIT | SNQ_STEREO;
constexpr u32 kStreamMono = SNQ_16BIT | SNQ_MONO;
constexpr i32 kCentre = 64;

// Why the library refused, for the diagnostics.
void LogRefusal(const char* what) {
    const SnqError* e = SnqLastError();
    if (e->number) DebugLog("%s: sound library error %u: %s \n", what, e->number, e->text);
}

i16 LibraryVolume(i16 percent) {
    // Computed in 32 bits and rounded down: 80 percent gives 10160 / 100 = 101, and anything above
    // 100 percent stays at 127.
    const i32 v = percent * 127 / 100;
    return static_cast<i16>(v > 127 ? 127 : v);
}

void* AllocateLocked(u32 size) { return platform::AllocateSoundMemory(size); }
u32 FreeLocked(void* block) {
    if (block) platform::FreeSoundMemory(block);
    return 0;
}

}  // namespace

u32 PlaySoundEffect(u16 soundId) {
    u32 instance = 0;
    if (gSettings.soundOn) {
        const u32 now = platform::Milliseconds();
        DebugLog("PlaySoundEffect %d %d %d\n", soundId, static_cast<int>(now / 60),
                 static_cast<int>(now % 1000));
        instance = SnqPlaySample(soundId, gSettings.effectsLibVolume, kCentre);
        if (!instance) LogRefusal("PlaySoundEffect");
    }
    // Also with the effects off: every machine re-seeds at the same points, whatever it hears.
    SeedRandom(gLastSeed);
    return instance;
}

void StopSoundEffect(u32 instance) {
    if (SnqIsSamplePlaying(instance)) SnqStopSample(instance);
    SeedRandom(gLastSeed);
}

void PlayMusic(u8 track) {
    // The test also guards the index into kMusicTracks.
    if (track < kNoMusicTrack) {
        gMusicHeld = 0;
        if (SnqIsStreamPlaying()) SnqStopStream();
        // Set again for each track, because PlayVoice leaves the stream in mono.
        SnqSetStreamFormat(kStreamStereo);
        if (gSettings.musicOn && !SnqPlayStream(kMusicTracks[track], gSettings.musicLibVolume, kCentre))
            LogRefusal(kMusicTracks[track]);
        // Also with the music off, so that switching it on resumes this track.
        gMusicTrack = track;
    }
    SeedRandom(gLastSeed);
}

void PlayVoice(const char* fileName) {
    gMusicHeld = 1;
    // The track is forgotten, so ResumeMusic cannot bring the old music back after the voice. This
    // happens even with the sound off or without a file name.
    gMusicTrack = kNoMusicTrack;
    if (SnqIsStreamPlaying()) SnqStopStream();
    SnqSetStreamFormat(kStreamMono);
    if (gSettings.soundOn && fileName) {
        DebugLog("PlayVoice = %s \n", fileName);
        if (!SnqPlayStream(fileName, gSettings.effectsLibVolume, kCentre)) LogRefusal(fileName);
    }
    SeedRandom(gLastSeed);
}

void ResumeMusic() {
    if (gSettings.musicOn && gMusicTrack < kNoMusicTrack && !SnqIsStreamPlaying()) PlayMusic(gMusicTrack);
}

void UpdateMusic() {
    if (!gSettings.musicOn || gMusicHeld || gMusicTrack >= kNoMusicTrack || SnqIsStreamPlaying()) return;
    // Flipping the lowest bit turns 4 into 5 and 5 into 4, so the result stays within 0..7. If the
    // partner cannot start, the stream stays silent and the next poll flips back.
    gMusicTrack ^= 1;  // the other track of the pair
    ResumeMusic();
}

void StopMusic() {
    if (SnqIsStreamPlaying()) SnqStopStream();
    SeedRandom(gLastSeed);
}

void SetMusicVolume(i16 percent) {
    gSettings.musicVolume = percent;
    gSettings.musicLibVolume = LibraryVolume(percent);
    SnqSetStreamVolume(gSettings.musicLibVolume);
    SeedRandom(gLastSeed);
}

void SetEffectsVolume(i16 percent) {
    gSettings.effectsVolume = percent;
    gSettings.effectsLibVolume = LibraryVolume(percent);
    SnqSetSampleVolume(gSettings.effectsLibVolume);
    SeedRandom(gLastSeed);
}

void InitSoundSystem() {
    // The settings come before SnqStartup, since the back end reads the device format and the
    // buffer size when it starts.
    SnqSetStreamRate(22050);
    SnqSetStreamFormat(kStreamStereo);
    SnqSetSampleFormat(kStreamMono);
    SnqSetDeviceRate(22050);
    SnqSetDeviceFormat(kStreamStereo);
    SnqSetEnabledSystems(SNQ_DIGITAL);
    SnqSetHeapSize(1000000);
    SnqSetStreamBufferSize(100000);
    SnqSetBankPath(gSfxDir);
    SnqSetStreamPath(gSoundDir);
    SnqSetSampleVolume(100);
    SnqSetStreamVolume(100);
    if (!SnqSetFileCallbacks(SnqStandardReadFile, SnqStandardFileSize)) {
        platform::ShowMessageBox("Couldn't install alternate file system\n", "", platform::MB_OK);
        std::exit(1);
    }
    // Refused callbacks end the program, while a failed start below is only logged.
    if (!SnqSetMemoryCallbacks(AllocateLocked, FreeLocked)) std::exit(1);
    // A machine without a sound device goes on silent: every later call answers 0.
    if (!SnqStartup()) LogRefusal("InitSoundSystem");
}

void ShutdownSoundSystem() {
    // Both stops come before SnqShutdown, which takes away the channels they act on.
    if (SnqIsStreamPlaying()) SnqStopStream();
    if (SnqIsSamplePlaying(SNQ_VOICE_0)) SnqStopSample(SNQ_ALL_VOICES);
    SnqShutdown();
}
