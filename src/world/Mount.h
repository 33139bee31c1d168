// Mounts, transports, move completion and leaders: switching a unit between its own, its
// transport's and its carrier's equipment, embarking and landing, settling a finished move,
// undoing it, leaders and their abilities, and the unit panel's actions.
#pragma once
#include "base/Types.h"

struct Unit;
struct EquipmentRecord;

constexpr int kLeadersPerPlayer = 15;
constexpr int kMaxLandingHexes = 9;
constexpr int kNewEquipClassCount = 7;

#pragma pack(push, 1)
struct Leader {
    u16 flags;  // bit 0: in use
    u8 reserved[6];
    u16 nameIx;
    u8 specialAbility;  // 9..34
    u8 classAbility;    // 1..8
};

struct LandingHex {
    i16 x;
    i16 y;
};
#pragma pack(pop)
static_assert(sizeof(Leader) == 12);
static_assert(sizeof(LandingHex) == 4);

enum : u16 { LEADER_IN_USE = 0x1 };

// Leader abilities the rules test (class and special abilities share one numbering).
enum : u8 {
    ABILITY_TANK_MOVE = 2,
    ABILITY_SPOTTING_2 = 3,
    ABILITY_GUN_RANGE = 5,
    ABILITY_FIRE_AFTER_MOVE = 6,
    ABILITY_HALF_COST_REINFORCE = 14,
    ABILITY_HALF_SHOT = 15,
    ABILITY_DOUBLE_CAPTURE_PRESTIGE = 16,
    ABILITY_IGNORES_ROUGH = 17,
    ABILITY_BRIDGING = 21,
    ABILITY_EXTRA_MOVE = 22,
    ABILITY_SPOTTING_1 = 23,
    ABILITY_MOVES_AGAIN = 24,
    ABILITY_IGNORES_ZOC = 28,
    ABILITY_FORDS_RIVERS = 33,
};

// Each player's leaders; a unit's leader field holds the slot + 1, 0 none.
extern Leader gLeaders[4][kLeadersPerPlayer];
// The class ability a leader gets by the base equipment's class; 0: the class has none.
extern const u8 gLeaderClassAbility[22];
// Where an embarked unit may land (cleared to 0xFF).
extern LandingHex gLandingHexes[kMaxLandingHexes];
extern i16 gLandingHexCount;
// The classes the campaign's new-equipment event may grant.
extern const u8 gNewEquipClasses[kNewEquipClassCount];

// ---- Equipment slots ----
// Makes the equipment in slot (0 base, 1 organic, 2 carrier) current; unless record is 0
// the change is sent. False for an empty or unknown slot; the slot already in use changes
// nothing.
bool SwitchUnitEquipment(Unit* unit, u8 slot, i8 record);
// The unit may make the slot current now.
bool CanSwitchEquipment(Unit* unit, u8 slot);
// The army editor: puts the unit on its base equipment and tells whether it may have a
// truck (leg, gun and mode-11 units).
bool CanHaveOrganicTransport(i16 player, i16 slot);
// The unit's map object shows its current equipment's icon, its hot spot in the middle.
void ShowCurrentIcon(Unit* unit);
// The hex is out of reach on the current mount but in reach on the other; slot receives
// the switch (1 to the organic transport, 0 back to the base equipment).
bool NeedsMountSwitchToReach(Unit* unit, i16 x, i16 y, u8* slot);

// ---- Transports ----
// Takes an air transport on a friendly airfield or a sea transport in a port.
bool EmbarkUnit(Unit* unit, i8 quiet);
// Lists where an embarked unit may land; true when there is somewhere.
bool FindTransportLandingHexes(Unit* unit);
// Lands the embarked unit on (x, y), which must be one of its landing hexes; false (and
// nothing changes) otherwise.
bool DisembarkUnit(Unit* unit, i16 x, i16 y, i8 quiet);
// Lands the unit on (x, y) when that is one of its landing hexes.
bool LandTransportAt(Unit* unit, i16 x, i16 y);

// ---- Moves ----
// Settles a unit after a move, a landing or an action: spotting, move points, flags,
// capture and victory, and the surprise fight of an ambush.
void FinishUnitMove(Unit* unit, u8 moved, u8 noAmbushCheck);
// FinishUnitMove without its last refresh of the map's objects: the caller makes it (or
// leaves it to a later one) before anything is shown.
void FinishUnitMoveBeforeRefresh(Unit* unit, u8 moved, u8 noAmbushCheck);
// FinishUnitMove's flags, named at the call.
enum : u8 { FINISH_ACTION = 0, FINISH_MOVE = 1 };
enum : u8 { FINISH_AMBUSH_CHECK = 0, FINISH_NO_AMBUSH_CHECK = 1 };
// Takes the selected unit's last move back (unless quiet, on every machine).
void AbortUnitMove(Unit* unit, i8 quiet);
// The viewing side may see the unit.
bool IsUnitVisible(const Unit* unit);

// ---- Bridges ----
// The unit may blow a bridge on (x, y): on the map, not attacked this turn, one hex away, on
// infantry equipment with the engineer flag.
bool IsBridgeEngineer(const Unit* unit, i16 x, i16 y);
// ... and (x, y) holds an intact bridge of the map, whose index goes to bridge (may be null).
bool CanBlowBridge(const Unit* unit, i16 x, i16 y, i16* bridge);
// Blows the bridge: its explosion and broken picture, the roads into its hex cut, and the
// engineer counts as having attacked. Unless fromMessage it is sent. False, and nothing
// changes, when CanBlowBridge refuses.
bool BlowBridge(Unit* unit, i16 x, i16 y, i8 fromMessage);

// ---- Leaders ----
// Gives a unit without a leader its chance of one.
void TryPromoteLeader(Unit* unit);
// A special ability (9..34) a leader of the base class may have; engineer and all-terrain
// come from the base equipment's flags.
bool IsLeaderAbilityAllowed(u8 ability, u8 baseClass, u32 baseFlags);
// The unit has a leader whose class or special ability is ability.
bool HasLeaderAbility(const Unit* unit, u8 ability);
// A rolled index into the names texts for the nation.
void RollLeaderName(u16* out, u8 nation);
// Takes a free leader slot of the player (0..3) and rolls its name; -1 when all are taken.
i16 AllocLeader(i16 player);
// Releases the leader slot leaderPlusOne - 1 of the player.
void FreeLeader(i16 player, i16 leaderPlusOne);
// A leader's name for the nation, from the names texts; never null.
const char* GetLeaderName(u8 nation);
// The current equipment's gun range with the leader's bonus.
u16 GetUnitRange(const Unit* unit);
// One shot's ammunition, under the supply rules.
void ConsumeAmmo(Unit* unit);
// The airfield at (x, y) is controlled by a player of the player's side.
bool IsAirfieldOfSide(i16 x, i16 y, u8 player);

// ---- Other ----
// The campaign's new-equipment event after a scenario: the equipment granted, or 0.
u16 RollNewEquipmentEvent();
// The picture of the equipment's move mode.
u16 GetMoveClassIcon(const EquipmentRecord* e);
// The prestige value of the player's core army: every used slot but auxiliary units and
// units the campaign gave.
u32 SumCoreUnitValue(i16 player);

// ---- Unit panel actions (on gPanelUnit) ----
void PanelToggleMount();
void PanelEmbark();
void PanelResupply();
void PanelReinforce();
void PanelInspectUnit();
void RenamePanelUnit();
void RenamePanelUnitDraw(char* text);
// Stores a custom name (at most 20 characters) for the unit; false when the name is empty
// or no text slot is free.
bool SetUnitCustomName(Unit* unit, const char* name);
