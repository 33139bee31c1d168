// The equipment table: one 73-byte record per equipment type, by 16-bit id.
#pragma once
#include "world/Types.h"

constexpr int kMaxEquipment = 1000;

#pragma pack(push, 1)
struct EquipmentRecord {
    u16 name;
    u8 eqClass;
    u8 softAttack;
    u8 hardAttack;
    u8 airAttack;
    u8 navalAttack;
    u8 groundDefence;
    u8 airDefence;
    u8 closeDefence;
    u8 targetType;
    u8 initiative;
    u8 gunRange;
    u8 spotting;
    u8 rangeDefenceBonus;
    u8 medium;
    u8 moveMode;
    u8 maxMove;
    u8 maxFuel;
    u8 maxAmmo;
    u8 maxStrength;
    u8 cost;
    u16 shape;
    u16 reserved;
    u8 month;
    u8 year;
    u8 lastYear;
    u8 transportable;
    u8 countries[4];
    u32 flags;
    u8 bomberSize;
    char icon[6];
    u16 fireSound;
    u16 moveSound;
    u16 explosionSound;
    u8 reserved2[22];
};
#pragma pack(pop)
static_assert(sizeof(EquipmentRecord) == 73);
static_assert(offsetof(EquipmentRecord, shape) == 22);
static_assert(offsetof(EquipmentRecord, countries) == 30);
static_assert(offsetof(EquipmentRecord, flags) == 34);
static_assert(offsetof(EquipmentRecord, icon) == 39);
static_assert(offsetof(EquipmentRecord, fireSound) == 45);
static_assert(offsetof(EquipmentRecord, reserved2) == 51);

// Equipment classes.
enum : u8 {
    CLASS_NONE = 0, CLASS_INFANTRY, CLASS_TANK, CLASS_RECON, CLASS_ANTITANK, CLASS_FLAK,
    CLASS_FORT, CLASS_TRUCK, CLASS_ARTILLERY, CLASS_AIR_DEFENSE, CLASS_FIGHTER,
    CLASS_TAC_BOMBER, CLASS_LVL_BOMBER, CLASS_AIRTRANS, CLASS_SUB, CLASS_DESTROYER,
    CLASS_BATTLESHIP, CLASS_CARRIER, CLASS_SEA_TRANS, CLASS_BATTLE_CRUISER, CLASS_CRUISER,
    CLASS_LIGHT_CRUISER,
};

extern EquipmentRecord gEquipmentTable[kMaxEquipment];
extern EquipmentRecord gEquipmentBackup[kMaxEquipment];
extern u16 gNumEquipment;
