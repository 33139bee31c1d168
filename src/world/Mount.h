// Mounts and transports: switching a unit between its own, its transport's and its
// carrier's equipment.
#pragma once
#include "world/Types.h"

struct Unit;

constexpr int kLeadersPerPlayer = 15;

#pragma pack(push, 1)
struct Leader {
    u16 flags;  // bit 0: in use
    u8 reserved[6];
    u16 nameIx;
    u8 specialAbility;
    u8 classAbility;
};
#pragma pack(pop)
static_assert(sizeof(Leader) == 12);

enum : u16 { LEADER_IN_USE = 0x1 };

// Leader abilities the rules test.
enum : u8 {
    ABILITY_TANK_MOVE = 2,
    ABILITY_IGNORES_ROUGH = 17,
    ABILITY_BRIDGING = 21,
    ABILITY_EXTRA_MOVE = 22,
    ABILITY_MOVES_AGAIN = 24,
    ABILITY_IGNORES_ZOC = 28,
    ABILITY_FORDS_RIVERS = 33,
};

// Each player's leaders; a unit's leader field holds the slot + 1, 0 none.
extern Leader gLeaders[4][kLeadersPerPlayer];

// Makes the equipment in slot (0 base, 1 organic, 2 carrier) current; false for an empty
// or unknown slot.
bool SwitchUnitEquipment(Unit* unit, u8 slot, i8 record);
// Gives a unit without a leader its chance of one.
void TryPromoteLeader(Unit* unit);
// The unit has a leader whose class or special ability is ability.
bool HasLeaderAbility(const Unit* unit, u8 ability);

// A leader's name for the nation, from the names texts; never null.
const char* GetLeaderName(u8 nation);
// The prestige value of the player's core army: every used slot but auxiliary units and
// units the campaign gave.
u32 SumCoreUnitValue(i16 player);
// The campaign's new-equipment event after a scenario: the equipment granted, or 0.
u16 RollNewEquipmentEvent();
