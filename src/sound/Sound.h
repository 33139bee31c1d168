// The game's sound front end, the only place the game talks to the sound library: sound
// effects of the loaded bank, the eight music tracks (the pairs 0-1, 2-3, 4-5, 6-7 play in
// turn), voices in place of the music, the volumes, and the library's start and end.
// Every call that reaches the library ends by re-seeding the dice with the last seed, on
// every machine alike, whether or not the sound is on or a device opened.
#pragma once
#include "base/Types.h"

constexpr u8 kNoMusicTrack = 8;
constexpr int kMusicTrackCount = 8;
constexpr int kMusicTrackNameSize = 20;

// The stream files of the tracks, in the sound folder.
extern const char kMusicTracks[kMusicTrackCount][kMusicTrackNameSize];
// The current music track 0..7, 8 none.
extern u8 gMusicTrack;
// Set while a voice plays in place of the music; the music keeper waits meanwhile.
extern u8 gMusicHeld;

// Plays a sample of the sound bank at the effects volume, centred; the instance id, 0 when
// nothing started (effects off, no such sample, no free voice, no sound).
u32 PlaySoundEffect(u16 soundId);
// Stops a sound PlaySoundEffect started, when it still plays.
void StopSoundEffect(u32 instance);

// Starts music track 0..7 (with the music off it is only remembered); 8 or more changes
// nothing.
void PlayMusic(u8 track);
// Stops the music or voice stream that is playing; the track and the hold stay as they are.
void StopMusic();
// Starts the current track again when the music is on and nothing plays.
void ResumeMusic();
// The music keeper, polled by the game's loops: a track that ended gives way to its partner.
void UpdateMusic();
// Plays a voice (a 16-bit mono file of the sound folder) in place of the music, which stays
// held until the next PlayMusic.
void PlayVoice(const char* fileName);

// The volumes from their percents; the library gets percent x 127 / 100, at most 127.
void SetMusicVolume(i16 percent);
void SetEffectsVolume(i16 percent);

// Sets the library up for the game's files and starts it (sound bank 1 is loaded by the
// start-up after it); a machine without sound goes on silent.
void InitSoundSystem();
void ShutdownSoundSystem();
