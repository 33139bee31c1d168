// Units and players: four player slots, 100 unit records each, and the game-state
// globals that every rule, screen and message handler reads.
#pragma once
#include <cstddef>

#include "world/Campaign.h"  // gCampaignGame, gCampaignIx
#include "world/Equip.h"
#include "base/Types.h"

constexpr int kMaxPlayers = 4;
constexpr int kMaxUnits = 100;
constexpr int kArrivalListSize = 10;

#pragma pack(push, 1)
struct Unit {
    u32 flags;
    u32 equipment;  // stored image of a pointer: kept as read, never used (see UnitEquipment)
    u16 name;
    u16 x;
    u16 y;
    i16 object;
    u16 index;
    u16 base;
    u16 organic;
    u16 carrier;
    u16 reserved;
    u16 experience;
    u16 current;
    u8 leader;
    u8 leaderPoints;
    u8 level;
    u8 state;
    u8 player;
    u8 side;
    u8 nation;
    u8 suppression;
    u8 strength;
    u8 moves;
    u8 fuel;
    u8 ammo;
    u8 entrenchment;
    u8 entrenchPoints;
    u8 aiOrder;
    u16 aiX;
    u16 aiY;
    u8 attacksReceived;  // this turn; cleared at the start of each of the owner's turns
    i16 facing;
    u8 arrival;
    u8 fullStrength;
    u8 kills[8];
    u8 reserved3[3];
};

struct PlayerSlot {
    u8 present;
    u8 done;
    u8 computer;
    u8 reserved;
    u8 side;
    u8 stance;
};

struct ArrivalList {
    u8 arrived;  // units listed this turn; non-zero is the arrival mark
    u16 units[kArrivalListSize];
};
#pragma pack(pop)
static_assert(sizeof(Unit) == 65);
static_assert(offsetof(Unit, equipment) == 4);
static_assert(offsetof(Unit, name) == 8);
static_assert(offsetof(Unit, object) == 14);
static_assert(offsetof(Unit, base) == 18);
static_assert(offsetof(Unit, current) == 28);
static_assert(offsetof(Unit, leader) == 30);
static_assert(offsetof(Unit, state) == 33);
static_assert(offsetof(Unit, nation) == 36);
static_assert(offsetof(Unit, aiOrder) == 44);
static_assert(offsetof(Unit, aiX) == 45);
static_assert(offsetof(Unit, attacksReceived) == 49);
static_assert(offsetof(Unit, facing) == 50);
static_assert(offsetof(Unit, arrival) == 52);
static_assert(offsetof(Unit, kills) == 54);
static_assert(offsetof(Unit, reserved3) == 62);
static_assert(sizeof(PlayerSlot) == 6);
static_assert(offsetof(PlayerSlot, side) == 4);
static_assert(sizeof(ArrivalList) == 21);

// Unit flags.
enum : u32 {
    UNIT_AUXILIARY = 0x4,
    UNIT_SPOTTED = 0x8,
    UNIT_ACTED = 0x10,
    UNIT_MOVED = 0x20,
    UNIT_ATTACKED = 0x40,
    UNIT_FIRED_OUT_OF_TURN = 0x80,
    UNIT_CUSTOM_NAME = 0x200,
    UNIT_SCENARIO_NAME = 0x400,
    UNIT_DEPLOY_LISTED = 0x800,
    UNIT_CAMPAIGN_GIVEN = 0x1000,
    UNIT_CAN_ATTACK = 0x2000,
    UNIT_CAN_MOVE = 0x4000,
    UNIT_OVERRAN = 0x8000,
    UNIT_FIRED_ONCE = 0x10000,
    UNIT_SKIP_CYCLE = 0x20000,
    UNIT_BRIDGING = 0x40000,
    UNIT_OVERRAN_MARK = 0x80000,
};

// Unit states.
enum : u8 { UNIT_FREE = 0, UNIT_IN_RESERVE = 1, UNIT_ON_MAP = 2 };

enum : u8 { SIDE_AXIS = 0, SIDE_ALLIED = 1, SIDE_NONE = 2 };

// Equipment slots of a unit.
enum : u8 { EQUIP_SLOT_BASE = 0, EQUIP_SLOT_ORGANIC = 1, EQUIP_SLOT_CARRIER = 2, EQUIP_SLOT_NONE = 3 };

// The program's application identity for network sessions.
struct GUID {
    u32 data1;
    u16 data2;
    u16 data3;
    u8 data4[8];
};

// The army editor's link between its two list boxes and the unit slots: per player, entries
// of (line in its list box, unit slot, which list box). Memory only. An entry is empty when
// its unit is -1; every entry starts empty, so an empty one never reads as slot 0.
constexpr u16 kNoListPosition = 0xFFFF;
struct ArmyListEntry {
    u16 position = kNoListPosition;  // line in its list box
    i16 unit = -1;                   // unit slot
    u8 auxiliary = 0xFF;             // 1 the auxiliary list box, 0 the primary one
};

extern Unit gUnits[kMaxPlayers][kMaxUnits];
extern ArmyListEntry gArmyList[kMaxPlayers][kMaxUnits];
extern PlayerSlot gPlayers[kMaxPlayers];
extern ArrivalList gArrivedReinforcements[kMaxPlayers];

extern i16 gActivePlayer;
extern i16 gActiveUnit;
extern u8 gViewSide;
extern i8 gLocalPlayer;
extern u8 gNumPlayers;
extern i16 gTurn;
extern i16 gPrestige[kMaxPlayers];
extern i32 gHandicap[kMaxPlayers];
extern i32 gWeather;
extern i32 gPrecipitation;
extern i16 gWeatherTurnsLeft;
extern u8 gGroundCondition;
extern u8 gVictoryLevel;
extern u8 gVictorySide;
extern u8 gFogOfWar;
extern u8 gWeatherRules;
extern u8 gSupplyRules;
extern u8 gEmailGame;
extern u8 gMultiplayer;
extern u8 gDeploymentPending;
extern u8 gUndoAvailable;
extern u8 gAirLayer;
extern const GUID* gAppGuidPtr;

// Puts every shared game-state global back to its initial value.
void ResetGameGlobals();

// A player index 0..3.
inline bool ValidPlayer(i32 player) { return player >= 0 && player < kMaxPlayers; }
// The unit rides its carrier (its current equipment is the carrier's).
inline bool IsEmbarked(const Unit* unit) { return unit->carrier != 0 && unit->carrier == unit->current; }

// The unit in (player, slot), whatever its state; null outside 0..3 / 0..99.
inline Unit* GetUnit(u8 player, i16 slot) {
    if (player >= kMaxPlayers || slot < 0 || slot >= kMaxUnits) return nullptr;
    return &gUnits[player][slot];
}
// The record of the unit's current equipment, or null when its id is outside the table.
inline EquipmentRecord* UnitEquipment(const Unit* unit) {
    return unit ? GetEquipment(unit->current) : nullptr;
}
// Whether the unit is a record of gUnits rather than a copy.
bool InUnitTable(const Unit* u);
// The player and slot of a unit: from its place in the table, or its own fields for a copy.
u8 PlayerOfUnit(const Unit* u);
u16 SlotOfUnit(const Unit* u);

i16 AllocUnitSlot(i16 player);
i16 AllocUnitSlotAt(i16 player, i16 slot);
// Completes a unit whose record bytes were just copied in. False, with the slot freed,
// when an index in it is out of range or no map object is free.
bool InitUnit(i16 player, i16 slot, i8 keepCurrent);
// Fills a new unit of the equipment in a free slot of the player, in reserve at full
// strength with full fuel and ammunition, with its map object and its nation; auxiliary
// sets flag 0x4. With a list position (not -1) the unit also takes the first empty entry of
// the player's army list. The slot, or -1 with nothing taken.
// Purchases, campaign grants and the army editor create units through it.
i16 CreateUnit(i16 player, i16 equipment, i16 listPosition, i8 auxiliary);
// Empties every entry of every player's army list.
void ClearArmyList();
void ClearUnits(i8 keepCore);

void CountPlayerUnits(i16 player, u16* core, u16* auxiliary);
i16 CountSideUnitsOnMap(i16 side);
i16 CountAllUnits();

const char* GetUnitName(const Unit* unit);
const char* GetUnitEquipName(const Unit* unit);
const char* GetEquipSlotName(const Unit* unit, u8 slot);
bool IsSameUnit(const Unit* a, const Unit* b);
u8 GetUnitClass(const Unit* unit);
u8 GetUnitEquipSlot(const Unit* unit);

bool SetPlayer(i16 player, u8 side, u8 stance);
void ClearPlayers();

void ArriveReinforcements(u8 player);
void ToggleAirLayer();
void InitAppGuid();
