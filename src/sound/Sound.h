// The game's sound front end: sound effects, music tracks and voices.
#pragma once
#include "base/Types.h"

constexpr u8 kNoMusicTrack = 8;

// The current music track 0..7, 8 none.
extern u8 gMusicTrack;
// Set while a voice plays in place of the music.
extern u8 gMusicHeld;

// Starts music track 0..7 (the pairs 0-1, 2-3, 4-5, 6-7 play in turn).
void PlayMusic(u8 track);
// Stops the music or voice stream that is playing; the track and the hold stay as they are.
void StopMusic();
// Plays a voice (a file of the sound folder) in place of the music, which stays held until
// the next PlayMusic.
void PlayVoice(const char* fileName);

// Keeps the music stream going (the main loop calls it each pass).
void UpdateMusic();
// Starts and ends the sound system; false when it cannot start.
bool InitSoundSystem();
void ShutdownSoundSystem();
// Sets a volume from its percent (0..100); the sound library gets percent x 127 / 100.
void SetMusicVolume(i16 percent);
void SetEffectsVolume(i16 percent);
