#include "sound/Sound.h"

#include "base/Debug.h"
#include "ui/ScreenActions.h"
#include "world/Random.h"

u8 gMusicTrack = kNoMusicTrack;
u8 gMusicHeld = 0;

void PlayMusic(u8 track) {
    // STANDIN(sound library): The stream is started once the sound library is in; until then the track is
    // only recorded, as with the music switched off, so that switching it on resumes it. The dice are
    // re-seeded as after every music call, whether or not the music is heard.
    if (track >= kNoMusicTrack) return;
    gMusicHeld = 0;
    gMusicTrack = track;
    SeedRandom(gLastSeed);
}

void StopMusic() {
    // STANDIN(sound library): No stream plays until the sound library is in; the re-seed keeps the dice in
    // step with machines that hear the music.
    SeedRandom(gLastSeed);
}

void PlayVoice(const char* fileName) {
    gMusicHeld = 1;
    gMusicTrack = kNoMusicTrack;
    // STANDIN(sound library): The stream itself starts once the sound library is in.
    DebugLog("PlayVoice = %s \n", fileName ? fileName : "");
    SeedRandom(gLastSeed);
}

// STANDIN(sound library): no stream plays and no device opens.
void UpdateMusic() {}
bool InitSoundSystem() { return true; }
void ShutdownSoundSystem() {}

namespace {
i16 LibraryVolume(i16 percent) {
    const i32 v = percent * 127 / 100;
    return static_cast<i16>(v > 127 ? 127 : (v < 0 ? 0 : v));
}
}  // namespace

void SetMusicVolume(i16 percent) {
    gSettings.musicVolume = percent;
    gSettings.musicLibVolume = LibraryVolume(percent);
}

void SetEffectsVolume(i16 percent) {
    gSettings.effectsVolume = percent;
    gSettings.effectsLibVolume = LibraryVolume(percent);
}
