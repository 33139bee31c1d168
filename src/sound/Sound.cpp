#include "sound/Sound.h"

u8 gMusicTrack = kNoMusicTrack;
u8 gMusicHeld = 0;

void PlayMusic(u8 track) {
    // The stream is started once the sound library is in; until then the track is only
    // recorded, as with the music switched off, so that switching it on resumes it. The
    // re-seed of the dice that follows every music call comes with the dice.
    if (track >= kNoMusicTrack) return;
    gMusicHeld = 0;
    gMusicTrack = track;
}
