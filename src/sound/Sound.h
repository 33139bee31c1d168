// The game's sound front end: sound effects, music tracks and voices.
#pragma once
#include "base/Types.h"

constexpr u8 kNoMusicTrack = 8;

// The current music track 0..7, 8 none.
extern u8 gMusicTrack;
// Set while a voice plays in place of the music.
extern u8 gMusicHeld;

// Plays a sample of the sound bank; the instance id, 0 when nothing started.
u32 PlaySoundEffect(u16 soundId);
void StopSoundEffect(u32 instance);

// Starts music track 0..7 (the pairs 0-1, 2-3, 4-5, 6-7 play in turn).
void PlayMusic(u8 track);
// Stops the music or voice stream that is playing; the track and the hold stay as they are.
void StopMusic();
// Keeps the music going: a track that ended gives way to its partner.
void UpdateMusic();
// Plays a voice (a file of the sound folder) in place of the music, which stays held until
// the next PlayMusic.
void PlayVoice(const char* fileName);
