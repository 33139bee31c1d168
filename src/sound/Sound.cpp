#include "sound/Sound.h"

#include "world/Random.h"

u8 gMusicTrack = kNoMusicTrack;
u8 gMusicHeld = 0;

void PlayMusic(u8 track) {
    // The stream is started once the sound library is in; until then the track is only
    // recorded, as with the music switched off, so that switching it on resumes it. The
    // dice are re-seeded as after every music call, whether or not the music is heard.
    if (track >= kNoMusicTrack) return;
    gMusicHeld = 0;
    gMusicTrack = track;
    SeedRandom(gLastSeed);
}
