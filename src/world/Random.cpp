/*
 * A single 32-bit state drives all draws: dice are sums of draws, and seeding overwrites the state
 * outright. A saved game needs the state and the last seed together, because the seed decides
 * whether a later re-seed counts.
 */
#include "world/Random.h"

#include "platform/Clock.h"
#include "base/Debug.h"
#include "world/Unit.h"

u32 gLastSeed = 0;
u8 gNetworkDice = 0;

namespace {
u32 gRandomState = 1;

// One step of the generator: bits 16..30 of the new state.
i32 NextDraw() {
    // The unsigned product wraps at 32 bits, as the sequence requires. From state 1 the new state
    // is 2745024 and the draw is 41.
    gRandomState = gRandomState * 214013u + 2531011u;
    return static_cast<i32>((gRandomState >> 16) & 0x7FFF);
}
}  // namespace

i32 Random(i32 n) {
    if (n < 1) return 0;
    return NextDraw() % n;
}

// The parentheses keep the caller macros from expanding the definitions.
u32(RollDice)(i32 n, i32 sides, u32 line, const char* file) {
    u32 sum = 0;
    for (i32 i = 0; i < n; ++i) sum += static_cast<u32>(Random(sides) + 1);
    DebugLog("RollDice(%d,%d) = %d from %s at line %d \n", n, sides, static_cast<i32>(sum),
             file ? file : "", static_cast<i32>(line));
    return sum;
}

void(SeedRandom)(u32 seed, u32 /*line*/, const char* /*file*/) {
    // After a reset a seed of 0 equals gLastSeed, so it is ignored too.
    if (!gMultiplayer && !gNetworkDice && seed == gLastSeed) return;
    gLastSeed = seed;
    gRandomState = seed;
}

u32 GetClockSeed() { return static_cast<u32>(platform::SecondsSince1970()); }

void RandomizeSeed() { SeedRandom(GetClockSeed()); }

void ResetRandom() {
    gRandomState = 1;
    gLastSeed = 0;
}

u32 RandomState() { return gRandomState; }

void RestoreRandom(u32 state, u32 lastSeed) {
    gRandomState = state;
    gLastSeed = lastSeed;
}
