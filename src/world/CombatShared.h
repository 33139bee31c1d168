// What the three combat files share: the leader abilities the combat rules test, the class
// groups, and the state of the combat being fought. Not for other modules.
#pragma once
#include "base/Types.h"

struct Unit;
struct EquipmentRecord;

// Leader abilities read by the combat rules.
enum : u8 {
    LEAD_STAUNCH_DEFENCE = 1,    // +4 defence when attacked, stronger rugged defence
    LEAD_ANTITANK_SKILL = 4,     // antitank fights on after moving, infantry gets no bonus
    LEAD_LONG_RANGE = 5,         // air defence reaches one hex further
    LEAD_ARTILLERY_ON_MOVE = 6,  // artillery and air defence may fire after moving
    LEAD_TIRELESS_FIGHTER = 7,   // intercepts any number of times a turn
    LEAD_ALERT = 8,              // cannot be surprised
    LEAD_AGGRESSIVE = 9,         // +2 attack (and defence)
    LEAD_STEADY = 10,            // +2 defence (and attack)
    LEAD_WATCHFUL = 11,          // cannot be surprised
    LEAD_FIRST_STRIKE = 12,      // a won initiative fires first
    LEAD_HARD_TO_HIT = 13,       // enemy fire -2
    LEAD_DOUBLE_PRESTIGE = 16,   // captures pay double
    LEAD_ALL_WEATHER = 18,       // flies and fights in rain and snow
    LEAD_INSPIRING = 20,         // neighbours gain its level
    LEAD_ASSAULT = 21,           // enemy entrenchment does not count
    LEAD_GROUND_STRIKE = 25,     // aircraft +4 against ground
    LEAD_STREET_FIGHTER = 26,    // enemy entrenchment in cities and ports does not count
    LEAD_SHARPSHOOTER = 27,      // own fire +2
    LEAD_DUG_IN = 30,            // own entrenchment always counts
    LEAD_REACTION_FIRE = 31,     // fires at enemies that move into reach
    LEAD_FIRES_TWICE = 32,       // two attacks a turn
    LEAD_PINNING_FIRE = 34,      // targets keep their suppression
};

// The class of the unit's current equipment, 0 when the id is outside the table.
u8 CurrentClass(const Unit* unit);
// The attack of the equipment against a target type 0..3; 0 for another type.
u8 AttackAgainst(const EquipmentRecord* e, u8 targetType);

// State of the combat being resolved: true while AttackUnit predicts.
bool CombatPredicting();
// Screen effects are made: a real combat that is shown.
bool CombatShown();
// The unit a record was copied from (null for a free slot).
Unit* CombatantSource(u8 slot);
// Copies a record's unit back into the unit it came from, unless that unit was destroyed.
void CopyBackCombatant(u8 slot);
// Destroys the unit a record came from (in battle) and remembers that it is gone.
void DestroyCombatantUnit(u8 slot);
// One die of a real combat from the shared dice. Predictions never reach it; if one did, it
// would get 1 and leave the dice alone.
u32 CombatDie(i32 sides);

// Screen effects of a shown combat; they do nothing otherwise.
void CombatText(i16 textSlot, const char* text);
void CombatInterfaceText(i16 textSlot, i16 textId);
void CombatClearText(i16 textSlot);
void CombatPause(i32 seconds);

