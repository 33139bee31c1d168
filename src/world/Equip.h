// The equipment table: one 73-byte record per equipment type, by 16-bit id.
#pragma once
#include "base/Types.h"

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

constexpr int kNumClasses = 22;
constexpr int kNumCountries = 27;
constexpr int kNumTargetTypes = 4;
constexpr int kNumMoveModes = 11;
constexpr int kNumMediums = 2;
constexpr int kNumTransportable = 4;
constexpr int kIconNameLength = 5;

enum : u8 { COUNTRY_ANY = 0, COUNTRY_GERMANY = 8, COUNTRY_USA = 10, COUNTRY_ITALY = 13 };

// Equipment flags.
enum : u32 {
    EQUIP_IN_USE = 0x1,
    EQUIP_ENGINEER = 0x4,
    EQUIP_BRIDGING = 0x8,
    EQUIP_NO_SOFT_ATTACK = 0x10,
    EQUIP_NO_HARD_ATTACK = 0x20,
    EQUIP_NO_AIR_ATTACK = 0x40,
    EQUIP_NOT_FOR_HUMANS = 0x80,
    EQUIP_NOT_FOR_COMPUTER = 0x100,
    EQUIP_ALL_TERRAIN = 0x200,
};

extern EquipmentRecord gEquipmentTable[kMaxEquipment];
// The table as last loaded or saved; the equipment editor compares against it.
extern EquipmentRecord gEquipmentBackup[kMaxEquipment];
extern u16 gNumEquipment;
extern u8 gEquipmentUnsaved;
// Path of the current equipment file.
extern char gEquipmentFile[256];

// Id of the air (class 13) and sea (class 18) transport of each country, 0 none.
extern u16 gAirTransportByCountry[kNumCountries];
extern u16 gSeaTransportByCountry[kNumCountries];

// Import keywords and display names of classes and countries.
extern const char* const gClassKeywords[kNumClasses];
extern const char* const gClassNames[kNumClasses];
extern const char* const gCountryKeywords[kNumCountries];
extern const char* const gNationNames[kNumCountries];

// The import's per-line state.
extern i16 equipIx;
extern EquipmentRecord* gParseRecord;
extern i16 gHighestEquipIx;

// The record of id, or null when id is not below gNumEquipment.
inline EquipmentRecord* GetEquipment(i32 id) {
    if (id < 0 || id >= gNumEquipment || id >= kMaxEquipment) return nullptr;
    return &gEquipmentTable[id];
}
// Air (fighter to air transport) and naval (submarine to light cruiser) classes.
inline bool IsAirClass(u8 eqClass) { return eqClass >= CLASS_FIGHTER && eqClass <= CLASS_AIRTRANS; }
inline bool IsNavalClass(u8 eqClass) { return eqClass >= CLASS_SUB && eqClass <= CLASS_LIGHT_CRUISER; }
// The class of the equipment, CLASS_NONE for no record or an id outside the table.
inline u8 ClassOf(const EquipmentRecord* e) { return e ? e->eqClass : u8{CLASS_NONE}; }
inline u8 ClassOf(u16 id) { return ClassOf(GetEquipment(id)); }
// The medium the equipment moves in: 1 air, 0 surface (no record counts as surface).
inline u8 EquipMedium(const EquipmentRecord* e) { return e && e->medium == 1 ? 1 : 0; }
// Full ammunition: twice the equipment's maximum, as much as a unit's byte holds; 0 for no
// record.
inline u8 FullAmmo(const EquipmentRecord* e) {
    const u32 ammo = e ? 2u * e->maxAmmo : 0u;
    return static_cast<u8>(ammo > 255 ? 255 : ammo);
}
// Country c's bit in the record's country set.
bool EquipHasCountry(const EquipmentRecord& e, i32 country);
void AddEquipCountry(EquipmentRecord& e, i32 country);
// The lowest country in the set, -1 when it is empty.
i32 FirstEquipCountry(const EquipmentRecord& e);

// The equipment names as last loaded or saved, beside gEquipmentBackup: taken by loading and
// saving, compared by the equipment editor.
void BackupEquipmentNames();
bool EquipmentNamesDiffer();
// An icon name as the import takes one: 1 to 5 characters, none of them a folder separator
// or a dot (it becomes a shape file's name).
bool IsEquipmentIconName(const char* text);

// path with its extension replaced by ".txt" (appended when it has none); false when it
// does not fit in size bytes.
bool MakeEquipmentNamesPath(const char* path, char* out, u32 size);

// Loads an equipment file and its names file. A file that cannot be read, or holds a
// record the game cannot use, leaves the table as it was and gives false.
bool LoadEquipmentFile(const char* path);
// Writes count records and the names file beside them; false when either fails.
bool SaveEquipmentFile(u16 count, const char* path);
// Rebuilds the per-country transport tables from the table in use.
void BuildTransportTables();

// Parses one import line at the parse cursor into the table; false when the line fails.
bool ParseEquipmentLine();
// Builds the whole table from a tab-separated text file: the table and its names are
// replaced only once the file has been read. False when the file cannot be read.
bool ImportEquipmentTextFile(const char* path);
// The editor's import command: the chosen text file is parsed, the icons reloaded and the
// table saved to gEquipmentFile. A null path means the choice was cancelled.
bool ImportEquipmentText(const char* chosenPath);
