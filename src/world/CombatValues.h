// Attack rules and combat values: who may fire at whom, the line of fire, the attack and
// defence values of both sides of a fight, and the capture of a hex.
#pragma once
#include "base/Types.h"

struct Unit;

// The flags of the combat rules, named at the call.
enum : u8 { ATTACK_PLANNED = 0, ATTACK_SURPRISED = 1 };    // surprised: one side ran into the other
// Surprised by reaction fire: fought as any surprise, and the defender has fired out of its
// turn. The attack message carries it, so every machine marks the defender.
enum : u8 { ATTACK_REACTION = 2 };
enum : u8 { COMBAT_RESOLVE = 0, COMBAT_PREDICT = 1 };      // predict: only the likely losses
enum : u8 { COMBAT_UNSEEN = 0, COMBAT_SHOWN = 1 };         // show: the combat is drawn
enum : u8 { COMBAT_LOCAL = 0, COMBAT_FROM_MESSAGE = 1 };   // fromMessage: a peer's or a replay's
enum : u8 { COMBAT_RANGED = 0, COMBAT_CLOSE = 1 };         // close: the range counts as 1
enum : u8 { FIRE_ANSWERS = 0, FIRE_OPENS = 1 };            // aIsAttacker: a opens fire

// a may fire at b at the range. aIsAttacker: a opens fire (0: it answers b's fire);
// surprised: one side ran into the other; close: close combat (the range counts as 1).
bool CanAttack(Unit* a, Unit* b, u16 range, i8 aIsAttacker, i8 surprised, i8 close);
// A unit of the side at (x1, y1) sees a target two hexes away at (x2, y2).
bool IsLineOfFireOpen(u16 x1, u16 y1, u16 x2, u16 y2, u8 side);
// The neighbour of (x, y) in direction dir blocks the side's line of fire.
bool IsHexBlocking(u16 x, u16 y, u8 dir, u8 side);
// The attack and defence values of the records slotA (firing first) and slotB; false when
// neither can fire, or in a surprise when the ambusher cannot.
bool ComputeCombatValues(u8 slotA, u8 slotB, u16 range, u8 surprised, u8 close);
// The unit's entrenchment counts against the enemy on that terrain.
bool EntrenchmentApplies(Unit* unit, Unit* enemy, u16 terrain);
// Adds amount unless the value is 0: a side that cannot fire stays silent.
void AdjustCombatValue(i16* value, u8 mode, u16 amount);
// City, Forest and Mountain.
bool IsCloseTerrain(u8 terrain);
// Hands the unit's hex to its player when a player of the other side holds it, paying the
// first capture's prestige; notes the capture in the undo record. True when it changed hands.
bool CaptureHex(Unit* unit);
