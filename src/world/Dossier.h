// The commanders' dossiers: kills and losses by category, campaign results; saved with
// the game, copied into the high scores.
#pragma once
#include <cstddef>

#include "base/Types.h"

constexpr int kDossierNameSize = 50;

#pragma pack(push, 1)
// A commander's record: one per player, saved with the game; the high scores keep copies.
struct Dossier {
    char name[kDossierNameSize];  // NUL-terminated
    u8 unused1[2];
    u8 nation;  // filled in the high-score copy
    u8 unused2[39];
    u32 losses[8];  // by unit category
    u32 kills[8];
    i16 campaignResults[4];  // scenarios ended with result 0..3
    u8 blockResults[50];     // per campaign block, 3 none; 0..2 earn a medal
};
#pragma pack(pop)
static_assert(sizeof(Dossier) == 214);
static_assert(offsetof(Dossier, nation) == 52);
static_assert(offsetof(Dossier, losses) == 92);
static_assert(offsetof(Dossier, kills) == 124);
static_assert(offsetof(Dossier, campaignResults) == 156);
static_assert(offsetof(Dossier, blockResults) == 164);

extern Dossier gDossiers[4];

struct Unit;

// Counts a destroyed unit in both commanders' dossiers and in the attacker's own kills.
void UpdateDossier(Unit* attacker, Unit* destroyed);
