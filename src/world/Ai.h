// The computer opponent: planning of objectives, threats, targets and idle units; the turn
// driver with its passes and the choice of the hexes units move to; attacks graded from
// predicted combats; purchases for the objectives that want defenders.
//
// Everything here acts through the rule operations a human player's commands use (moves,
// mount changes, landings, reinforcement, resupply, attacks, purchases, placements), so the
// computer's turn is recorded, sent and shown like a player's.
#pragma once
#include "base/Types.h"

struct Unit;

constexpr int kAiMaxObjectives = 30;
constexpr int kAiObjectiveUnits = 5;
constexpr int kAiMaxTargets = 30;
constexpr int kAiConcentrationPoints = 4;
constexpr u16 kAiStartBudget = 10000;
constexpr u16 kAiNoHex = 0xFFFF;
constexpr u8 kAiNoSlot = 5;    // objective status: no such unit among the assigned
constexpr u8 kAiNoPick = 255;  // AiPickObjectiveUnit: none can reach the hex

// Unit orders (Unit::aiOrder).
enum : u8 {
    AI_ORDER_NONE = 0,
    AI_ORDER_HOLD = 1,       // hold an objective
    AI_ORDER_GO = 4,         // go to a target or an airfield
    AI_ORDER_REINFORCE = 5,
    AI_ORDER_RESUPPLY = 6,
};

// Hex kinds of AiClassifyHex.
enum : u8 { AI_HEX_NONE = 0, AI_HEX_OWNED = 1, AI_HEX_SUPPLY = 2, AI_HEX_VICTORY = 3 };

// Scenario hex bits only the computer reads.
enum : u32 {
    SHEX_CAPTURED_ONCE = 0x1000000,  // bit 24
    SHEX_AI_VICTORY = 0x2000000,     // bit 25: counts like a victory bit
    SHEX_AI_NAVAL = 0x40000000,      // bit 30: a target for ships
    SHEX_VICTORY_BITS = 0x7E0000,    // bits 17..22
    SHEX_SUPPLY_BITS = 0xF00,        // bits 8..11
};

// Memory only: natural layout.
struct AiObjective {
    i16 x, y;
    u8 ownSupply;         // a supply source of this player, owned by it
    u8 value;             // AiClassifyHex kind; the list runs highest first
    u8 wanted;            // units the objective should have (0, 1 or 3)
    u8 assigned;          // units given to it, at most kAiObjectiveUnits
    u8 minEnemyDistance;  // nearest enemy of class 1-4, 255 none
    u8 enemiesNear;       // enemy ground units within distance 5
    Unit* units[kAiObjectiveUnits];
    const u8* classPreference;
};

struct ConcentrationPoint {
    i16 x, y;
    u16 value;
};

struct AiTarget {
    i16 x, y;
    i16 nearestUnits;
    u16 sameDirection;
    u8 naval;
};

// Attack evaluation: filled by the target choice, graded by AiEvaluateAttack.
struct AiAttackEval {
    Unit* attacker;
    Unit* defender;
    u8 ownGrade;    // 0 worst .. 7 best for the attacker
    u8 enemyGrade;  // 0 best for the attacker .. 7 worst
    u16 range;
    u8 atTarget;   // the attacker holds its target or attacks after moving: no bonus grade
    u8 mode;       // column of gAiAttackThresholds
    u8 onVictory;  // victory bits of the attacker's hex (0 for artillery, air defence, naval)
};

// The predicted outcome an attack is graded from.
struct AiPrediction {
    u8 attackerStrength, defenderStrength;  // before the combat
    u8 attackerAfter, defenderAfter;        // predicted strengths after it
    u16 attackerValue, defenderValue;       // the combat records' values
    u8 entrenched;                          // the prediction marked the defender entrenched
    u8 defenderEntrenchment;
    u8 defenderArtillery;  // the defender's base equipment is artillery
};

// Attack modes.
enum : u8 {
    AI_ATTACK_FROM_HERE = 0,
    AI_ATTACK_HOLDING = 1,
    AI_ATTACK_PRESSING = 2,
    AI_ATTACK_SURE = 4,
};

extern const u8 gAiClosePreference[22];
extern const u8 gAiOpenPreference[22];
extern const u8 gAiReservePreference[22];
extern const u8 gAiAttackThresholds[7][5];
extern const u8 gAiTargetMedium[22];
extern const u8 gAiMovePassTable[22];
extern const u8 gAiPurchaseClasses[2][10];

extern AiObjective gAiObjectives[kAiMaxObjectives];
extern u8 gAiObjectiveCount;
extern ConcentrationPoint gEnemyConcentrations[kAiConcentrationPoints];
extern u8 gEnemyConcentrationCount;
extern ConcentrationPoint gFriendlyConcentrations[kAiConcentrationPoints];
extern u8 gFriendlyConcentrationCount;
extern AiTarget gAiTargets[kAiMaxTargets];
extern u8 gAiTargetCount;
extern u8 gAiNearestTarget[4][100];
extern i16 gAiIdleCount[22];
// Actions the computer player may still take this turn.
extern u16 gAiBudget;
// The player whose turn the computer is playing; only its units are moved.
extern u8 gAiPlayer;

// Planning.
void AiPlanObjectives(u8 player);
void AiPlanTargets(u8 player);
void AiPlanIdleUnits(u8 player);
void AiBuildThreatMap(u8 player);
void AiMarkDamagedUnits(u8 player);
void AiMarkSupplyNeeds(u8 player);
u8 AiClassifyHex(i16 x, i16 y, u8 player, u8 ownSide);
void AiFindObjectives(u8 player);
bool AiAddObjective(i16 x, i16 y, u8 value, u8 player);
void AiCountObjectiveThreats(u8 player);
void AiSetObjectiveStates(u8 player);
bool AiNearEnemyConcentration(i16 x, i16 y);
void AiAssignUnitsToObjectives(u8 player);
void AiAssignNearbyUnits(u8 objective, u8 player, u8 mode);
void AiAssignReserveUnits(u8 player);
bool AiObjectiveStatus(u8 objective, u8* onHexSlot, u8* bestOtherSlot, u8* onHexPreference,
                       u8* bestOtherPreference);
bool AiAddEnemyConcentration(i16 x, i16 y, u16 value);
bool AiAddFriendlyConcentration(i16 x, i16 y, u16 value);
void AiBuildTargetList(u8 player);
void AiGroupTargets(u8 player);
void AiCountIdleUnits(u8 player);
void AiAssignIdleUnits(u8 player);
bool AiFindAirfield(Unit* unit, u8 avoidOccupied);
bool AiSendAirToBase(Unit* unit);

// Turn driver and movement.
void AiMove(u8 player);
// Takes one action off the budget; never below 0.
void AiSpend();
void AiDismountAll(u8 player);
void AiLandEmbarked(u8 player);
void AiObjectiveMoves(u8 player);
void AiObjectiveMovesB(u8 player);
void AiCaptureHexes(u8 player, u8 kind);
void AiReinforcePass(u8 player);
void AiResupplyPass(u8 player);
// Units at their target that have not acted lose the may-move mark, so that the later passes
// leave them standing. The mark is the computer's own plan, which no message carries:
// AiGiveBackArrivedUnits gives it back, before the turn ends, to each of them that neither
// acted nor moved since (as every other machine and a replay still have it).
void AiClearArrivedUnits(u8 player);
void AiGiveBackArrivedUnits(u8 player);
void AiMoveToObjectivePass(u8 player);
void AiAdvancePass(u8 player);
u8 AiPickObjectiveUnit(Unit** units, const u8* preference, u8 count, Unit* ignore, u16 x, u16 y);
void AiMoveUnitTo(Unit* unit, u16 x, u16 y);
bool AiAdvanceUnit(Unit* unit);
void AiFindMoveHex(Unit* unit, u16* x, u16* y, u8 wide);
bool AiHexNearEnemy(u16 x, u16 y, u8 side, u8 wide);
bool AiSpottedEnemyAt(u16 hx, u16 hy, u16 x, u16 y, u8 side, u8 wide, u8 pair);
bool AiMoveToTarget(Unit* unit);
bool AiStepToTarget(Unit* unit);
void AiFindApproachHex(Unit* unit, u16 tx, u16 ty, u16* x, u16* y, u8 check);
// layer: the move-map layer the unit will move in.
bool AiCanEnterSafely(u16 x, u16 y, u8 side, u8 check, u8 layer);
bool AiIsAtTarget(const Unit* unit);
// The unit's order hex was set this turn: orders 1 to 4, and an air unit's airfield.
bool AiHasOrderHex(const Unit* unit);
void AiSwitchMount(Unit* unit, u8 slot, u8 record);

// Attacks.
// Grades a predicted outcome into ownGrade and enemyGrade; true when the thresholds allow
// the attack in the record's mode.
bool AiGradeAttack(const AiPrediction& p, AiAttackEval* record);
bool AiEvaluateAttack(AiAttackEval* record);
Unit* AiChooseAttackTarget(Unit* unit, u8 atTarget, u8 mode, u8* ownGrade, u8* enemyGrade);
Unit* AiMoveAndAttack(Unit* unit, u8 mode);
void AiAttackFromHere(Unit* unit);
void AiAttackPass(u8 player);
void AiClassOrderPass(u8 player);

// Purchases.
void AiPurchaseUnits(i16 player);
i16 AiBetterEquipment(i16 candidate, i16 current, u8 stance);
