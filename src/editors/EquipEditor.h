// The equipment editor (dialog 109): browsing the equipment table through the nationality and
// class filters, editing a record's fields, its countries (dialog 115), adding, copying and
// deleting records, the icon preview, loading and saving equipment files with their names,
// and the text report of the table. The filtered equipment list (combo 1015 and its id list)
// is shared with the army dialogs.
#pragma once
#include "base/Types.h"
#include "world/Equip.h"

// Dialog 109 and its controls.
enum : u16 {
    IDD_EQUIP_EDITOR = 109,
    IDC_EQUIP_LIST = 1015,
    IDC_EQUIP_CLASS = 1016,
    IDC_EQUIP_SHOW_NATION = 1017,
    IDC_EQUIP_TARGET_TYPE = 1018,
    IDC_EQUIP_SHOW_CLASS = 1019,
    IDC_EQUIP_INITIATIVE = 1020,
    IDC_EQUIP_GUN_RANGE = 1021,
    IDC_EQUIP_SPOTTING = 1022,
    IDC_EQUIP_MAX_MOVE = 1025,
    IDC_EQUIP_MAX_FUEL = 1026,
    IDC_EQUIP_MAX_AMMO = 1027,
    IDC_EQUIP_MAX_STRENGTH = 1028,
    IDC_EQUIP_COST = 1030,
    IDC_EQUIP_SHAPE = 1031,
    IDC_EQUIP_ICON = 1032,
    IDC_EQUIP_MONTH = 1033,
    IDC_EQUIP_YEAR = 1034,
    IDC_EQUIP_LAST_YEAR = 1035,
    IDC_EQUIP_TRANSPORTABLE = 1036,
    IDC_EQUIP_BOMBER_SIZE = 1037,
    IDC_EQUIP_SAVE_AS = 1038,
    IDC_EQUIP_GROUND_DEFENCE = 1042,
    IDC_EQUIP_CLOSE_DEFENCE = 1043,
    IDC_EQUIP_MEDIUM = 1044,
    IDC_EQUIP_MOVE_MODE = 1045,
    IDC_EQUIP_SOFT_ATTACK = 1046,
    IDC_EQUIP_HARD_ATTACK = 1047,
    IDC_EQUIP_AIR_ATTACK = 1048,
    IDC_EQUIP_NAVAL_ATTACK = 1049,
    IDC_EQUIP_AIR_DEFENCE = 1050,
    IDC_EQUIP_ADD = 1051,
    IDC_EQUIP_SAVE = 1052,
    IDC_EQUIP_DELETE = 1053,
    IDC_EQUIP_POSITION = 1054,
    IDC_EQUIP_COPY = 1055,
    IDC_EQUIP_QUIT = 1056,
    IDC_EQUIP_LOAD = 1057,
    IDC_EQUIP_REPORT = 1058,
    IDC_EQUIP_FILE = 1059,
    IDC_EQUIP_JUMP_ID = 1060,
    IDC_EQUIP_JUMP = 1061,
    IDC_EQUIP_LOAD_GAME = 1062,
    IDC_EQUIP_SELECT_COUNTRY = 1063,
    IDC_EQUIP_EDIT_OK = 1064,
    IDC_EQUIP_LOAD_PATH = 1065,
    IDC_EQUIP_NEXT_SHAPE = 1066,
    IDC_EQUIP_PREVIEW = 1067,
};

// Dialog 115: a check box for each nation 1..26 (4000 + nation - 1), then five unused ones.
enum : u16 { IDD_SELECT_COUNTRIES = 115, IDC_COUNTRY_FIRST = 4000, IDC_COUNTRY_LAST = 4030 };
constexpr int kCountryBoxes = 31;
constexpr int kCountryNations = 26;

// A new record's name slot, and the most characters a name keeps in it.
constexpr i16 kEquipNameSlotSize = 20;

// ---- The filtered equipment list ----
// Entries of the list, and the equipment id of each in list order.
extern i16 gNumDialog;
extern u16 gDialogEquipIds[kMaxEquipment];
// Nationality filter (off, or the nation whose bit a record's country set must hold) and
// class filter (off, or the class a record must be of).
extern u8 gNationFilterOff;
extern i16 gNationFilter;
extern u8 gClassFilterOff;
extern i16 gClassFilter;

// The filters from an entry of their combos: entry 0 switches the filter off.
void SetNationalityFilter(i32 entry);
void SetClassFilter(i32 entry);
// True when the record is in use and passes both filters.
bool EquipmentPassesFilters(const EquipmentRecord& e);
// Rebuilds the id list from the table and the filters; the number of entries.
i16 BuildEquipmentList();
// Rebuilds the id list and puts the names into combo 1015 of the innermost dialog.
void FillEquipmentList();
// Combo 1017 (the nation names) and combo 1019 (the class names) of the innermost dialog.
void FillNationalityCombo();
void FillClassFilterCombo();
// The list position of an equipment id, 0xFFFF when it is not listed.
u16 FindEquipmentListIndex(u16 id);

// ---- Records ----
// Takes the first free record (a gap below gNumEquipment, else gNumEquipment itself), marks
// it in use and gives it a new name slot; -1 when the table is full or no name slot is free.
i16 FindFreeEquipment();
// A free record holding a copy of record from, with its own copy of the name (cut to its
// slot); -1 as FindFreeEquipment or when from is not in use.
i16 CopyEquipment(u16 from);
// Frees a record in use: its name slot reads "FREE", gNumEquipment shrinks when it was the
// last id. False for a record that is not in use or id 0.
bool DeleteEquipment(u16 id);
// Puts a new name into a record's name slot; false (nothing changed) for an empty name or a
// record not in use.
bool RenameEquipment(u16 id, const char* name);
// True once the table, its count or its names differ from the copy last loaded or saved;
// sets gEquipmentUnsaved then.
bool EquipmentChanged();

// The report of the table (by class, each from the earliest date) as text; false when the
// file cannot be written.
bool WriteEquipmentReport(const char* path);
// Name of the equipment report in the program folder (the unit report has "report.txt").
extern const char kEquipmentReportName[];

// ---- The dialog ----
// Runs dialog 109 over the game screen.
void OpenEquipmentEditor();
// Shows the shape's icon in the preview; false when it has no icon to draw.
bool DrawEquipmentShape(u16 shape);
// Shows the record at list position (limited to the list; no record when it is empty).
void ShowEquipmentRecord(i32 position);
// Reads every field back into the shown record (re-showing it when reselect); false, with a
// message and the field put back, when a value is outside its field's range.
bool ReadEquipmentDialog(bool reselect);
