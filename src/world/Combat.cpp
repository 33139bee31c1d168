#include "world/Combat.h"

Combatant gCombatants[3];
const CombatThresholds gCombatThresholds[2] = {{11, 15}, {11, 19}};
u8 gOverrun = 0;
u8 gPredictedEntrenched = 0;
const u8 gInitiativeCapTable[18] = {99, 1, 99, 3, 3, 5, 1, 99, 2, 99, 99, 3, 5, 99, 99, 99, 3, 0};

bool CanAttack(Unit*, Unit*, u16, i8, i8, i8) { return false; }
bool IsLineOfFireOpen(u16, u16, u16, u16, u8) { return true; }
bool IsHexBlocking(u16, u16, u8, u8) { return false; }
bool ComputeCombatValues(u8, u8, u16, u8, u8) { return false; }
bool EntrenchmentApplies(Unit*, Unit*, u16) { return true; }
void AdjustCombatValue(i16* value, u8, u16 amount) {
    if (*value != 0) *value = static_cast<i16>(*value + amount);
}
bool IsCloseTerrain(u8 t) { return t == 1 || t == 3 || t == 6; }
bool CaptureHex(Unit*) { return false; }
bool AttackUnit(Unit*, Unit*, u16, u8, u8, u8, u8) { return false; }
Combatant* GetCombatant(u8 n) { return n > 2 ? nullptr : &gCombatants[n]; }
bool SetupCombatant(u8, Unit*, u8) { return false; }
u8 CombatantKind(u8) { return KIND_EMPTY; }
u16 SumUnitEquipCost(Unit*) { return 0; }
bool RollCombatDice(u8, u8, u8) { return false; }
void ApplyCombatLosses(u8, u8, u8) {}
bool CombatantCannotFire(u8) { return true; }
bool IsCombatantDead(u8 slot) { return slot <= 2 && gCombatants[slot].strength == 0; }
void ShowCombatLossText(u8) {}
void AddExperience(u16, Unit*) {}
void MarkAttackerFired(u8) {}
bool FindRetreatHex(Unit*, Unit*, u16*, u16*) { return false; }
u8 ResolveRetreat(u8, u8, u8) { return 0; }
void FireOnMovingUnit(Unit*) {}
bool FighterInterceptSupport(u8, u8, u8) { return false; }
bool AirDefenseSupportFire(u8, u8, u8) { return false; }
bool ArtillerySupportFire(u8, u8, u8, u8) { return false; }
u8 CheckShipInPortAttack(u8, u8) { return 0; }
bool CheckSubmarineEvasion(u8, u8, u8) { return false; }
bool CheckRuggedDefense(u8, u8, u8, u8) { return false; }
void ResolveInitiative(u16, u8, u8, u8, u8*) {}
u8 GetTerrainInitiativeCap(i16, i16) { return 99; }
void GetBombingStrength(u8, u16* s, u16* p) { *s = 0; *p = 0; }
void BombSupplies(u8, u8, u8, u8) {}
