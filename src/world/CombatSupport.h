// Support fire, evasion and initiative: what the defender's side does before two units
// exchange fire, and who fires first. Each works on the combat records (0 attacker,
// 1 defender, 2 the support unit of the moment) and is called from one step of AttackUnit.
#pragma once
#include "base/Types.h"

// Highest initiative of a ground fight by terrain 0..17; 99 no cap.
extern const u8 gInitiativeCapTable[18];

// An enemy fighter next to the target meets an attacking aircraft; true when one did.
bool FighterInterceptSupport(u8 airSlot, u8 targetSlot, u8 predict);
// Flak and air defence in reach fire at an attacking aircraft; true when any fired.
bool AirDefenseSupportFire(u8 airSlot, u8 targetSlot, u8 predict);
// Artillery in reach fires at a ground attacker; true when any fired.
bool ArtillerySupportFire(u8 attackerSlot, u8 defenderSlot, u8 predict, u8 surprised);
// Land troops attacking a ship in port: 0 no effect, 1 the ship escaped (or, predicting, the
// combat ends), 2 the ship was destroyed.
u8 CheckShipInPortAttack(u8 attackerSlot, u8 defenderSlot);
// A submarine slips away; never in a surprise, and never in a prediction.
bool CheckSubmarineEvasion(u8 attackerSlot, u8 defenderSlot, u8 surprised);
// Entrenched infantry meets attacking infantry with fire first; true when it does.
bool CheckRuggedDefense(u8 attackerSlot, u8 defenderSlot, u8 enabled, u8 predict);
// Sets both records' initiative and may change their values and the fire order (0 attacker
// first, 1 defender first, 2 together).
void ResolveInitiative(u16 range, u8 surprised, u8 predict, u8 close, u8* order);
u8 GetTerrainInitiativeCap(i16 x, i16 y);
void GetBombingStrength(u8 slot, u16* suppression, u16* percent);
// A level bomber burns the target's fuel and ammunition and pins it down.
void BombSupplies(u8 attackerSlot, u8 defenderSlot, u8 surprised, u8 predict);
