// Combat: the resolution of one attack of one unit on another, real or predicted, with the
// combat records both sides fight on, and reaction fire at units that move. The attack rules
// and values, and the support fire, evasion and initiative rules are declared with it.
#pragma once
#include "world/CombatSupport.h"
#include "world/CombatValues.h"
#include "world/Equip.h"
#include "base/Types.h"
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

// 0 the attacker, 1 the defender, 2 the support unit of the moment. After a prediction they
// hold the predicted results.
extern Combatant gCombatants[3];
// {suppress, kill} for ordinary and for suppressive fire.
extern const CombatThresholds gCombatThresholds[2];
// Set while the overrun prediction runs: hidden artillery then joins it.
extern u8 gOverrun;
// Set by a prediction whose defender is entrenched.
extern u8 gPredictedEntrenched;

// Resolves (or with predict, predicts) one attack. range is the hex distance; surprised:
// the attacker ran into the defender; show: the combat is drawn; fromMessage: the combat
// came from a peer or a replay, so nothing is sent and the units are checked first. False
// when the attack is out of range or a side cannot be set up.
bool AttackUnit(Unit* attacker, Unit* defender, u16 range, u8 surprised, u8 predict, u8 show,
                u8 fromMessage);
// An attack from outside may be applied: both units on the map, of different sides, and the
// range their real distance (0 for the surprise fights that follow a move).
bool IsAttackMessageValid(const Unit* attacker, const Unit* defender, u16 range, u8 surprised);

Combatant* GetCombatant(u8 n);
bool SetupCombatant(u8 slot, Unit* unit, u8 halve);
u8 CombatantKind(u8 slot);
u16 SumUnitEquipCost(const Unit* unit);
// The firing record's dice at the target record; false when it has nothing to fire with.
bool RollCombatDice(u8 firing, u8 target, u8 predict);
// The map object hidden while firing shoots at target: on a shared hex (an aircraft over
// its target) the firer's own sprite, which its firing animation stands in for; else -1.
i16 HiddenWhileFiring(const Unit* firing, const Unit* target);
void ApplyCombatLosses(u8 slot, u8 predict, u8 keepSuppression);
bool CombatantCannotFire(u8 slot);
bool IsCombatantDead(u8 slot);
void ShowCombatLossText(u8 slot);
void AddExperience(u16 points, Unit* unit);
void MarkAttackerFired(u8 predict);
// A free hex behind the unit, away from the attacker; draws one die.
bool FindRetreatHex(Unit* unit, Unit* attacker, u16* x, u16* y);
// 0 no retreat, 1 retreated, 2 destroyed (surrendered).
u8 ResolveRetreat(u8 attackerSlot, u8 defenderSlot, u8 close);
// Enemy units with the reaction-fire ability shoot at a unit that has just moved.
void FireOnMovingUnit(Unit* mover);
