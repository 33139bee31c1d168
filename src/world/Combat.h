// Combat: who may fire at whom, the attack and defence values, taking hexes, the resolution
// of one attack with its support fire, evasion and initiative, and reaction fire.
#pragma once
#include "world/Equip.h"
#include "world/Types.h"
#include "world/Unit.h"

// One side of a combat. Combat works on the unit copy, which is copied back into the unit
// when a real combat ends.
struct Combatant {
    EquipmentRecord* equipment;
    Unit unit;
    i16 attack;
    i16 defence;
    i16 initiative;
    u16 value;  // the unit's worth: equipment cost x (level + 1) / 2
    u8 suppression;
    u8 losses;
    u8 strength;
    u8 online;
    u8 kind;
};

// Combatant kinds.
enum : u8 {
    KIND_GROUND = 0, KIND_AIR = 1, KIND_NAVAL = 2, KIND_SELF = 3, KIND_EMPTY = 4,
};

// Combat slots.
enum : u8 { COMBAT_ATTACKER = 0, COMBAT_DEFENDER = 1, COMBAT_SUPPORT = 2 };

// Fire orders.
enum : u8 { FIRE_ATTACKER_FIRST = 0, FIRE_DEFENDER_FIRST = 1, FIRE_TOGETHER = 2 };

struct CombatThresholds {
    i16 suppress;
    i16 kill;
};

extern Combatant gCombatants[3];
extern const CombatThresholds gCombatThresholds[2];
extern u8 gOverrun;
extern u8 gPredictedEntrenched;
extern const u8 gInitiativeCapTable[18];

// Attack rules and values.
bool CanAttack(Unit* a, Unit* b, u16 range, i8 aIsAttacker, i8 surprised, i8 close);
bool IsLineOfFireOpen(u16 x1, u16 y1, u16 x2, u16 y2, u8 side);
bool IsHexBlocking(u16 x, u16 y, u8 dir, u8 side);
bool ComputeCombatValues(u8 slotA, u8 slotB, u16 range, u8 surprised, u8 close);
bool EntrenchmentApplies(Unit* unit, Unit* enemy, u16 terrain);
void AdjustCombatValue(i16* value, u8 mode, u16 amount);
bool IsCloseTerrain(u8 terrain);
// Hands the unit's hex to its side; true when the hex changed hands.
bool CaptureHex(Unit* unit);

// Resolution.
bool AttackUnit(Unit* attacker, Unit* defender, u16 range, u8 surprised, u8 predict, u8 show,
                u8 fromMessage);
Combatant* GetCombatant(u8 n);
bool SetupCombatant(u8 slot, Unit* unit, u8 halve);
u8 CombatantKind(u8 slot);
u16 SumUnitEquipCost(Unit* unit);
bool RollCombatDice(u8 firing, u8 target, u8 predict);
void ApplyCombatLosses(u8 slot, u8 predict, u8 keepSuppression);
bool CombatantCannotFire(u8 slot);
bool IsCombatantDead(u8 slot);
void ShowCombatLossText(u8 slot);
void AddExperience(u16 points, Unit* unit);
void MarkAttackerFired(u8 predict);
bool FindRetreatHex(Unit* unit, Unit* attacker, u16* x, u16* y);
u8 ResolveRetreat(u8 attackerSlot, u8 defenderSlot, u8 close);
// Enemy units with the reaction-fire ability shoot at a unit that has just moved.
void FireOnMovingUnit(Unit* mover);

// Support fire, evasion and initiative.
bool FighterInterceptSupport(u8 airSlot, u8 targetSlot, u8 predict);
bool AirDefenseSupportFire(u8 airSlot, u8 targetSlot, u8 predict);
bool ArtillerySupportFire(u8 attackerSlot, u8 defenderSlot, u8 predict, u8 surprised);
u8 CheckShipInPortAttack(u8 attackerSlot, u8 defenderSlot);
bool CheckSubmarineEvasion(u8 attackerSlot, u8 defenderSlot, u8 surprised);
bool CheckRuggedDefense(u8 attackerSlot, u8 defenderSlot, u8 enabled, u8 predict);
void ResolveInitiative(u16 range, u8 surprised, u8 predict, u8 close, u8* order);
u8 GetTerrainInitiativeCap(i16 x, i16 y);
void GetBombingStrength(u8 slot, u16* suppression, u16* percent);
void BombSupplies(u8 attackerSlot, u8 defenderSlot, u8 surprised, u8 predict);
