// The dice: the game's own linear congruential generator. Every machine of a network game
// and every replay must draw the same numbers at the same points, so the generator is
// reproduced exactly and only the main thread draws.
#pragma once
#include "base/Types.h"

// The last seed given to SeedRandom.
extern u32 gLastSeed;
// Set while the game being played back was a network game: its dice re-seed as they did
// on its machines (see SeedRandom). Saved games keep it, so its replay's snapshots bring it.
extern u8 gNetworkDice;

// The sum of n throws of a die with the given sides (each 1..sides); 0 for n below 1.
// Callers use the RollDice(n, sides) macro below, which passes their source position.
u32 RollDice(i32 n, i32 sides, u32 line, const char* file);
// Seeds the generator. Outside network games (and their replays) a seed equal to gLastSeed
// is ignored, so that the re-seeds before weather rolls and after sound calls leave the
// sequence running.
// Callers use the SeedRandom(seed) macro below.
void SeedRandom(u32 seed, u32 line, const char* file);

#define RollDice(n, sides) RollDice((n), (sides), __LINE__, __FILE__)
#define SeedRandom(seed) SeedRandom((seed), __LINE__, __FILE__)

// The next draw (0..32767) modulo n; 0 without drawing when n is below 1.
i32 Random(i32 n);
// Calendar time in whole seconds since 1970, as a fresh seed.
u32 GetClockSeed();
// Seeds the dice from the clock.
void RandomizeSeed();
// Puts the generator back to its state before the first seeding (state 1, no last seed).
void ResetRandom();
// The generator's state, for saved games and state digests; RestoreRandom puts back what
// RandomState and gLastSeed gave, so a loaded game draws what the saved one would have.
u32 RandomState();
void RestoreRandom(u32 state, u32 lastSeed);
