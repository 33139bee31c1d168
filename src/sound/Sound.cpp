#include "sound/Sound.h"

#include "base/Debug.h"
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

u32 PlaySoundEffect(u16 soundId) {
    // STANDIN(sound library): the samples play once the library is in; the re-seed keeps the dice in step
    // with machines that hear them.
    (void)soundId;
    SeedRandom(gLastSeed);
    return 0;
}

void StopSoundEffect(u32 /*instance*/) {
    // STANDIN(sound library): nothing plays until the library is in.
}

void StopMusic() {
    // STANDIN(sound library): No stream plays until the sound library is in; the re-seed keeps the dice in
    // step with machines that hear the music.
    SeedRandom(gLastSeed);
}

void UpdateMusic() {
    // STANDIN(sound library): nothing plays until the library is in, so no track ends.
}

void PlayVoice(const char* fileName) {
    gMusicHeld = 1;
    gMusicTrack = kNoMusicTrack;
    // STANDIN(sound library): The stream itself starts once the sound library is in.
    DebugLog("PlayVoice = %s \n", fileName ? fileName : "");
    SeedRandom(gLastSeed);
}
