/*
 * Runs a modal dialog that edits the records of gEquipmentTable, together with the filters, record
 * operations and text report behind it. BuildEquipmentList puts the ids that pass the nation and
 * class filters into gDialogEquipIds, whose indexes match the lines of the name combo, and equipIx
 * holds the id of the record on show. EquipEditorProc dispatches the controls: commands such as
 * Add, Copy, Save and a filter change first call ReadEquipmentDialog, which checks the fields and
 * stores them in the table, and then act. ShowEquipmentRecord is the way back from table to
 * screen, so it must follow whatever changes the list or the shown id. A second dialog edits the
 * country bits of the same record.
 */
#include "editors/EquipEditor.h"

#include <array>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "base/Debug.h"
#include "editors/EditMenu.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "ui/Dialog.h"
#include "ui/Display.h"
#include "ui/MapObject.h"
#include "ui/ScreenActions.h"
#include "world/DataFiles.h"
#include "world/ShapeNames.h"
#include "world/Strings.h"

// Entries of gDialogEquipIds in use; the combo must hold as many lines in the same order, so
// additions and removals change both.
i16 gNumDialog = 0;
u16 gDialogEquipIds[kMaxEquipment];
u8 gNationFilterOff = 1;
// Read only while gNationFilterOff is 0; SetNationalityFilter keeps the pair in step, with -1 here
// when the filter is off.
i16 gNationFilter = -1;
u8 gClassFilterOff = 1;
// Read only while gClassFilterOff is 0, and put back to 0 whenever the class filter is switched
// off.
i16 gClassFilter = 0;

const char kEquipmentReportName[] = "equiprpt.txt";

// The names the combos show, by the stored value.
static const char* const kTargetTypeNames[kNumTargetTypes] = {"Soft", "Hard", "Air", "Sea"};
// The index in each of these name tables is the value stored in a record, so putting a name in the
// middle would relabel existing equipment in both the combos and the report.
static const char* const kMediumNames[kNumMediums] = {"Surface", "Air"};
static const char* const kTransportableNames[kNumTransportable] = {"No Trans", "Naval", "Air Mobile",
                                                                   "Airborne"};
static const char* const kMoveModeNames[kNumMoveModes] = {
    "Track",      "Half Track",    "Wheeled",     "Leg",        "Gun",       "Air",
    "Deep Naval", "Coastal Naval", "All Terrain", "Amphibious", "Submerged",
};

// ---- The filtered equipment list ----

void SetNationalityFilter(i32 entry) {
    // Entry 0 means no filter, and so does the -1 a combo gives when nothing is selected; a real
    // nation is 1 to kNumCountries - 1.
    if (entry <= 0 || entry >= kNumCountries) {
        gNationFilterOff = 1;
        gNationFilter = -1;
    } else {
        gNationFilterOff = 0;
        gNationFilter = static_cast<i16>(entry);
    }
}

// Same rule as the nationality filter: entry 0, a negative entry or one past the last class
// switches filtering off. The list is not rebuilt here, so the caller has to do that.
void SetClassFilter(i32 entry) {
    if (entry <= 0 || entry >= kNumClasses) {
        gClassFilterOff = 1;
        gClassFilter = 0;
    } else {
        gClassFilterOff = 0;
        gClassFilter = static_cast<i16>(entry);
    }
}

// A record must be in use and satisfy both filters at once; a filter that is off lets through any
// nation or class.
bool EquipmentPassesFilters(const EquipmentRecord& e) {
    if (!(e.flags & EQUIP_IN_USE)) return false;
    if (!gNationFilterOff && !EquipHasCountry(e, gNationFilter)) return false;
    if (!gClassFilterOff && e.eqClass != gClassFilter) return false;
    return true;
}

i16 BuildEquipmentList() {
    gNumDialog = 0;
    // Ids come out in ascending order from 1, as id 0 stands for no equipment. The second bound
    // keeps both the table and gDialogEquipIds within their size whatever gNumEquipment says.
    for (u16 id = 1; id < gNumEquipment && id < kMaxEquipment; ++id) {
        if (!EquipmentPassesFilters(gEquipmentTable[id])) continue;
        gDialogEquipIds[gNumDialog++] = id;
    }
    return gNumDialog;
}

// Turns an equipment id back into its combo line by a linear search. 0xFFFF means the current
// filters hide the id or it does not exist, and callers must test for that before using the result
// as an index.
u16 FindEquipmentListIndex(u16 id) {
    for (i16 i = 0; i < gNumDialog; ++i)
        if (gDialogEquipIds[i] == id) return static_cast<u16>(i);
    return 0xFFFF;
}

// ---- Records ----

// The name slot's text, "" when it has none.
static const char* NameOf(const EquipmentRecord& e) {
    const char* name = GetString(STR_EQUIPMENT, e.name);
    return name ? name : "";
}

// The names file is written up to gEquipmentNameCount: a slot given out beyond it must count.
static void CountNameSlot(i16 slot) {
    if (slot >= gEquipmentNameCount) gEquipmentNameCount = static_cast<i16>(slot + 1);
}

// Hands out the lowest free id together with a name slot, marking both as taken. With
// gNumEquipment 5 and id 3 free it returns 3 and the count stays 5; with ids 1 to 4 all in use it
// returns 5 and the count becomes 6. It returns -1 when the table or the name strings are full.
i16 FindFreeEquipment() {
    if (gNumEquipment + 1 >= kMaxEquipment) return -1;
    // Id 0 stands for no equipment and is never handed out.
    const u16 oldCount = gNumEquipment;
    if (gNumEquipment == 0) gNumEquipment = 1;
    u16 id = 1;
    while (id < gNumEquipment && (gEquipmentTable[id].flags & EQUIP_IN_USE)) ++id;
    if (id == gNumEquipment) ++gNumEquipment;
    EquipmentRecord& e = gEquipmentTable[id];
    e.flags |= EQUIP_IN_USE;
    const i16 slot = AllocStringSlot(STR_EQUIPMENT, kEquipNameSlotSize);
    // Without a name slot the record cannot be used, so the in-use flag and the count both go back
    // to what they were and a failed call leaves no half-made record.
    if (slot < 0) {
        e.flags &= ~EQUIP_IN_USE;
        gNumEquipment = oldCount;
        return -1;
    }
    CountNameSlot(slot);
    e.name = static_cast<u16>(slot);
    // A name that is never typed would be saved as a free line and given to the next record
    // on reloading: a new record is named from the start.
    std::snprintf(gStringTable[STR_EQUIPMENT][slot], kEquipNameSlotSize, "New equipment %u", id);
    return static_cast<i16>(id);
}

// Copies a record into a new id with a name slot of its own. It returns -1, having changed
// nothing, when the source is not a record in use or no id or name slot is free.
i16 CopyEquipment(u16 from) {
    if (from == 0 || from >= gNumEquipment || !(gEquipmentTable[from].flags & EQUIP_IN_USE)) return -1;
    const i16 id = FindFreeEquipment();
    if (id < 0) return -1;
    EquipmentRecord& to = gEquipmentTable[id];
    // The assignment below overwrites the whole record, including its name slot number. The new
    // number is saved and put back; otherwise both records would share one string, and renaming or
    // deleting one would affect the other.
    const u16 name = to.name;
    to = gEquipmentTable[from];
    to.name = name;
    // The new slot holds kEquipNameSlotSize bytes: a longer name is cut to fit.
    char* text = gStringTable[STR_EQUIPMENT][name];
    std::snprintf(text, kEquipNameSlotSize, "%s", NameOf(gEquipmentTable[from]));
    return id;
}

// Frees a record without moving the others, so other ids stay valid. With gNumEquipment 10,
// deleting id 9 lowers the count to 9, while deleting id 4 leaves a hole that FindFreeEquipment
// can fill later.
bool DeleteEquipment(u16 id) {
    if (id == 0 || id >= gNumEquipment || !(gEquipmentTable[id].flags & EQUIP_IN_USE)) return false;
    EquipmentRecord& e = gEquipmentTable[id];
    e.flags &= ~EQUIP_IN_USE;
    if (id == gNumEquipment - 1) --gNumEquipment;
    // The slot is freed only when it holds a string, as a record may have a name number with no
    // text behind it.
    if (GetString(STR_EQUIPMENT, e.name)) FreeStringSlot(STR_EQUIPMENT, static_cast<i16>(e.name));
    return true;
}

// Replaces the text in the record's existing name slot; the slot number does not change. A null or
// empty name, an id not in use or a failed allocation gives false. A name longer than
// kMaxStringLength is cut, not refused.
bool RenameEquipment(u16 id, const char* name) {
    if (!name || !*name) {
        DebugLog("we're confused so we're leaving \n");
        return false;
    }
    if (id == 0 || id >= gNumEquipment || !(gEquipmentTable[id].flags & EQUIP_IN_USE)) return false;
    const u16 slot = gEquipmentTable[id].name;
    // A name is one line of the names file, which holds lines of at most 255 characters.
    char text[kMaxStringLength + 1];
    std::snprintf(text, sizeof text, "%s", name);
    if (!SetString(STR_EQUIPMENT, slot, text)) {
        DebugLog("could not allocate memory for equipment \n");
        return false;
    }
    CountNameSlot(static_cast<i16>(slot));
    return true;
}

// Compares the table and names with their backup and remembers a difference in gEquipmentUnsaved.
// Once set, the flag answers at once without comparing, so undoing an edit by hand does not clear
// it.
bool EquipmentChanged() {
    if (gEquipmentUnsaved) return true;
    // Every record and every name: a deleted record, a new one past the end, the countries,
    // flags and bomber size count as much as the fields on show.
    if (std::memcmp(gEquipmentTable, gEquipmentBackup, sizeof gEquipmentTable) != 0 || EquipmentNamesDiffer())
        gEquipmentUnsaved = 1;
    return gEquipmentUnsaved != 0;
}

// ---- The report ----

namespace {

struct ReportEntry {
    u16 id;
    // Months counted as year * 12 + month, so one comparison orders dates: 9/39 gives 477 and 3/40
    // gives 483.
    i32 key;
};

// Text mode: the lines end in CR LF.
void AddText(std::string& out, const char* s) {
    for (; *s; ++s) {
        if (*s == '\n') out += '\r';
        out += *s;
    }
}

// Formats one piece of a line and appends it. A piece of more than 255 characters is cut by the
// buffer, so long rows are built from several calls.
template <typename... Args>
void AddFormat(std::string& out, const char* format, Args... args) {
    char line[256];
    std::snprintf(line, sizeof line, format, args...);
    AddText(out, line);
}

// Appends one class as a heading and a table sorted by date, or nothing at all when no record
// matches. The nation filter applies here, while the class filter is the caller's business. The
// entries array is static to keep kMaxEquipment entries off the stack, so the function must not be
// entered twice at once.
void AddClass(std::string& out, int eqClass) {
    static ReportEntry entries[kMaxEquipment];
    int count = 0;
    for (u16 id = 1; id < gNumEquipment && id < kMaxEquipment && count < kMaxEquipment; ++id) {
        const EquipmentRecord& e = gEquipmentTable[id];
        if (!(e.flags & EQUIP_IN_USE) || e.eqClass != eqClass) continue;
        if (!gNationFilterOff && !EquipHasCountry(e, gNationFilter)) continue;
        entries[count++] = {id, e.year * 12 + e.month};
    }
    if (count == 0) return;
    const std::string equals = std::string(136, '=') + "\n";
    AddText(out, "\n");
    AddText(out, equals.c_str());
    // The widths add up to the 136 characters of the rules above and below: 1 + 32 + 20 + 82 + 1.
    // A change to one width needs a change to another, or to the rules.
    AddFormat(out, "=%32s%20s%82s=\n", "", gClassNames[eqClass], "");
    AddText(out, equals.c_str());
    AddText(out,
            "\n #      NAME          DATE   VAL   M    S     F    A    I    R    AS     AH     AP     AN"
            "    GD   CD  AD   T   Transport     MoveMode\n");
    AddText(out, (std::string(136, '-') + "\n").c_str());
    while (count > 0) {
        // The earliest date first; on equal dates the first in the collection.
        int best = 0;
        for (int i = 1; i < count; ++i)
            if (entries[i].key < entries[best].key) best = i;
        const u16 id = entries[best].id;
        // The last entry moves into the place of the one being printed and the count drops by one,
        // so each pass removes exactly one entry and the loop ends. The id has to be read before
        // this line overwrites it.
        entries[best] = entries[--count];
        const EquipmentRecord& e = gEquipmentTable[id];
        AddFormat(out, "%3d  %13s  ", id, NameOf(e));
        AddFormat(out, " %2d/%2d  %3d  %3d  %3d  ", e.month, e.year, e.cost, e.maxMove, e.spotting);
        AddFormat(out, "%4d  %3d  ", e.maxFuel, e.maxAmmo);
        AddFormat(out, "%3d  %3d  ", e.initiative, e.gunRange);
        AddFormat(out, " %3d    %3d    %3d    %3d   ", e.softAttack, e.hardAttack, e.airAttack,
                  e.navalAttack);
        // Under the headings GD, CD and AD: ground, close and air defence, then the target type.
        AddFormat(out, "%3d  %3d  %3d", e.groundDefence, e.closeDefence, e.airDefence);
        // A stored value outside its name table falls back to entry 0, so that odd data in a
        // loaded file cannot index past the end; the two names below do the same.
        AddFormat(out, "  %3c  ", "SHPN"[e.targetType < kNumTargetTypes ? e.targetType : 0]);
        AddFormat(out, " %10s  %10s \n",
                  kTransportableNames[e.transportable < kNumTransportable ? e.transportable : 0],
                  kMoveModeNames[e.moveMode < kNumMoveModes ? e.moveMode : 0]);
    }
}

}  // namespace

// Writes the report for the filtered class, or for each class from 1 on when no class is chosen.
// The whole text is built in memory before the file is opened. With no matching records an empty
// file is still created, and the result is then that of closing it.
bool WriteEquipmentReport(const char* path) {
    if (!path) return false;
    std::string text;
    if (!gClassFilterOff && gClassFilter > 0 && gClassFilter < kNumClasses) {
        AddClass(text, gClassFilter);
    } else {
        for (int c = 1; c < kNumClasses; ++c) AddClass(text, c);
    }
    platform::File* f = platform::OpenFile(path, platform::OpenMode::Create);
    if (!f) return false;
    // After a failed write the file is abandoned instead of closed, and the caller gets false.
    if (!text.empty() && !platform::WriteFile(f, text.data(), static_cast<u32>(text.size()))) {
        platform::AbandonFile(f);
        return false;
    }
    return platform::CloseFile(f);
}

// ---- The dialog ----

namespace {

// Labels and frames: ids of their own, which no code asks for.
enum : u16 { kLabel = 2100, kFrame = 2200 };

// Takes the same y as the field beside it and centres the text against that field's 15 pixel
// height: y 14 gives a label from 17 to 28 next to a field from 14 to 29.
constexpr DialogControl Label(u16 n, i16 x1, i16 y, i16 x2, const char* text) {
    return {static_cast<u16>(kLabel + n),
            DialogControlKind::Static,
            x1,
            static_cast<i16>(y + 3),
            x2,
            static_cast<i16>(y + 14),
            text,
            -1,
            0,
            0};
}
constexpr DialogControl Frame(u16 n, i16 x1, i16 y1, i16 x2, i16 y2, const char* text) {
    return {static_cast<u16>(kFrame + n), DialogControlKind::Group, x1, y1, x2, y2, text, -1, 0, 0};
}
// The default of 3 digits suits values up to 255; the month and year fields pass 2 and the shape
// number passes 4.
constexpr DialogControl Number(u16 id, i16 x1, i16 y, i16 x2, i16 digits = 3) {
    return {id, DialogControlKind::Number, x1, y, x2, static_cast<i16>(y + 15), "", -1, digits, 0};
}
constexpr DialogControl Combo(u16 id, i16 x1, i16 y, i16 x2, u16 style = 0, i16 most = 0) {
    return {id, DialogControlKind::Combo, x1, y, x2, static_cast<i16>(y + 15), "", -1, most, style};
}
constexpr DialogControl Button(u16 id, i16 x1, i16 y, i16 x2, const char* text,
                               DialogControlKind kind = DialogControlKind::Button) {
    return {id, kind, x1, y, x2, static_cast<i16>(y + 17), text, -1, 0, 0};
}

// Rows of fields 18 pixels apart; the groups side by side, the buttons below.
const DialogControl kEquipEditorControls[] = {
    Frame(0, 0, 0, 615, 74, "Equipment"),
    Label(0, 8, 14, 42, "Name"),
    Combo(IDC_EQUIP_LIST, 46, 14, 280, kDialogComboEdit, kEquipNameSlotSize - 1),
    Label(1, 296, 14, 310, "Id"),
    Number(IDC_EQUIP_JUMP_ID, 314, 14, 350),
    Button(IDC_EQUIP_JUMP, 356, 13, 410, "Jump"),
    {IDC_EQUIP_POSITION, DialogControlKind::Static, 424, 17, 607, 28, "Current Equip#", -1, 0, 0},
    Label(2, 8, 34, 104, "Show Nationality"),
    Combo(IDC_EQUIP_SHOW_NATION, 108, 34, 250),
    Label(3, 266, 34, 322, "Show Type"),
    Combo(IDC_EQUIP_SHOW_CLASS, 326, 34, 450),
    {IDC_EQUIP_FILE, DialogControlKind::Static, 8, 56, 607, 67, "File :", -1, 0, 0},

    Frame(1, 0, 80, 207, 190, "Type"),
    Label(4, 8, 96, 84, "Class"),
    Combo(IDC_EQUIP_CLASS, 88, 96, 199),
    Label(5, 8, 114, 84, "Target Type"),
    Combo(IDC_EQUIP_TARGET_TYPE, 88, 114, 199),
    Label(6, 8, 132, 84, "Medium Name"),
    Combo(IDC_EQUIP_MEDIUM, 88, 132, 199),
    Label(7, 8, 150, 84, "Move Mode"),
    Combo(IDC_EQUIP_MOVE_MODE, 88, 150, 199),
    Label(8, 8, 168, 84, "Transportable"),
    Combo(IDC_EQUIP_TRANSPORTABLE, 88, 168, 199),

    Frame(2, 214, 80, 313, 190, "Attack"),
    Label(9, 222, 96, 262, "Soft"),
    Number(IDC_EQUIP_SOFT_ATTACK, 266, 96, 305),
    Label(10, 222, 114, 262, "Hard"),
    Number(IDC_EQUIP_HARD_ATTACK, 266, 114, 305),
    Label(11, 222, 132, 262, "Air"),
    Number(IDC_EQUIP_AIR_ATTACK, 266, 132, 305),
    Label(12, 222, 150, 262, "Sea"),
    Number(IDC_EQUIP_NAVAL_ATTACK, 266, 150, 305),

    Frame(3, 320, 80, 419, 190, "Defend"),
    Label(13, 328, 96, 370, "Ground"),
    Number(IDC_EQUIP_GROUND_DEFENCE, 374, 96, 411),
    Label(14, 328, 114, 370, "Air"),
    Number(IDC_EQUIP_AIR_DEFENCE, 374, 114, 411),
    Label(15, 328, 132, 370, "Close"),
    Number(IDC_EQUIP_CLOSE_DEFENCE, 374, 132, 411),

    Frame(4, 426, 80, 615, 190, "Date Available"),
    Label(16, 434, 96, 500, "Month"),
    Number(IDC_EQUIP_MONTH, 504, 96, 548, 2),
    Label(17, 434, 114, 500, "Year"),
    Number(IDC_EQUIP_YEAR, 504, 114, 548, 2),
    Label(18, 434, 132, 500, "Last Year"),
    Number(IDC_EQUIP_LAST_YEAR, 504, 132, 548, 2),

    Frame(5, 0, 196, 207, 304, "Movement"),
    Label(19, 8, 212, 100, "Max Move"),
    Number(IDC_EQUIP_MAX_MOVE, 104, 212, 150),
    Label(20, 8, 230, 100, "Max Fuel"),
    Number(IDC_EQUIP_MAX_FUEL, 104, 230, 150),
    Label(21, 8, 248, 100, "Max Ammo"),
    Number(IDC_EQUIP_MAX_AMMO, 104, 248, 150),
    Label(22, 8, 266, 100, "Spot Range"),
    Number(IDC_EQUIP_SPOTTING, 104, 266, 150),
    Label(23, 8, 284, 100, "Gun Range"),
    Number(IDC_EQUIP_GUN_RANGE, 104, 284, 150),

    Frame(6, 214, 196, 419, 304, "Combat"),
    Label(24, 222, 212, 310, "Initiative"),
    Number(IDC_EQUIP_INITIATIVE, 314, 212, 360),
    Label(25, 222, 230, 310, "Max Strength"),
    Number(IDC_EQUIP_MAX_STRENGTH, 314, 230, 360),
    Label(26, 222, 248, 310, "Prestige Cost"),
    Number(IDC_EQUIP_COST, 314, 248, 360),
    Label(27, 222, 266, 310, "Bomber Size"),
    Number(IDC_EQUIP_BOMBER_SIZE, 314, 266, 360),

    Frame(7, 426, 196, 615, 304, "Icon"),
    Label(28, 434, 212, 466, "Shape"),
    Number(IDC_EQUIP_SHAPE, 470, 212, 506, 4),
    Label(29, 434, 230, 466, "Icon"),
    {IDC_EQUIP_ICON, DialogControlKind::Edit, 470, 230, 506, 245, "", -1, kIconNameLength, 0},
    Button(IDC_EQUIP_NEXT_SHAPE, 434, 252, 506, "Next Shape"),
    {IDC_EQUIP_PREVIEW, DialogControlKind::Picture, 516, 212, 607, 296, "", -1, 0, 0},

    // The Windows labels' mnemonic marks are left out: these dialogs draw every character.
    Frame(8, 0, 310, 303, 376, "Record"),
    Button(IDC_EQUIP_ADD, 8, 326, 98, "Add"),
    Button(IDC_EQUIP_COPY, 106, 326, 196, "Copy"),
    Button(IDC_EQUIP_DELETE, 204, 326, 294, "Delete"),
    Button(IDC_EQUIP_SELECT_COUNTRY, 8, 350, 146, "Select Country"),
    Button(IDC_EQUIP_EDIT_OK, 156, 350, 294, "Edit OK", DialogControlKind::DefaultButton),

    Frame(9, 310, 310, 615, 376, "File"),
    Button(IDC_EQUIP_SAVE, 318, 326, 408, "Save"),
    Button(IDC_EQUIP_SAVE_AS, 416, 326, 506, "Save As"),
    Button(IDC_EQUIP_REPORT, 514, 326, 607, "Report"),
    Button(IDC_EQUIP_LOAD, 318, 350, 408, "Load"),
    Button(IDC_EQUIP_LOAD_GAME, 416, 350, 506, "Load KQREQP"),
    Button(IDC_EQUIP_LOAD_PATH, 514, 350, 607, "Load VZ Equip"),

    Button(IDC_EQUIP_QUIT, 514, 386, 607, "Quit", DialogControlKind::CancelButton),
};

// The control count comes from the array, so a new control needs only its own line there. The size
// must still enclose the controls: the frames reach x 615 and the Quit button ends at y 403.
const DialogTemplate kEquipEditorDialog = {
    IDD_EQUIP_EDITOR,
    "Equipment Editor",
    616,
    404,
    kEquipEditorControls,
    static_cast<u16>(sizeof kEquipEditorControls / sizeof kEquipEditorControls[0])};

// Declared ahead because EquipEditorProc opens this dialog before its template is defined. Without
// extern, a const object would be a definition here and would need its initializer.
extern const DialogTemplate kSelectCountriesDialog;
bool SelectCountriesProc(uint32_t msg, uint32_t wParam, int32_t lParam);

// The numbers of a record the dialog shows, with their fields' ranges.
struct NumberField {
    u16 id;
    // The name the field has in the error message of ReadEquipmentDialog.
    const char* what;
    // Byte position in EquipmentRecord. One byte is enough only while the listed fields start
    // below 256; the cast in EQUIP_FIELD would silently wrap a larger offset.
    u8 offset;
    u8 width;  // bytes
    // Both ends are allowed values.
    i32 lo, hi;
};

// Expands to two initializers, the offset and the width, so a row cannot name one field and take
// the size of another. GetField and PutField handle widths of 1 and 2 only.
#define EQUIP_FIELD(f) \
    static_cast<u8>(offsetof(EquipmentRecord, f)), static_cast<u8>(sizeof(EquipmentRecord::f))
// ShowFields and ReadEquipmentDialog both walk this table, so a number added to the dialog needs a
// control and a row here, and no other code to show, check or store it. The limits must fit the
// width of the field, as PutField drops higher bits.
const NumberField kNumberFields[] = {
    {IDC_EQUIP_SOFT_ATTACK, "Soft attack", EQUIP_FIELD(softAttack), 0, 255},
    {IDC_EQUIP_HARD_ATTACK, "Hard attack", EQUIP_FIELD(hardAttack), 0, 255},
    {IDC_EQUIP_AIR_ATTACK, "Air attack", EQUIP_FIELD(airAttack), 0, 255},
    {IDC_EQUIP_NAVAL_ATTACK, "Sea attack", EQUIP_FIELD(navalAttack), 0, 255},
    {IDC_EQUIP_GROUND_DEFENCE, "Ground defence", EQUIP_FIELD(groundDefence), 0, 255},
    {IDC_EQUIP_AIR_DEFENCE, "Air defence", EQUIP_FIELD(airDefence), 0, 255},
    {IDC_EQUIP_CLOSE_DEFENCE, "Close defence", EQUIP_FIELD(closeDefence), 0, 255},
    {IDC_EQUIP_INITIATIVE, "Initiative", EQUIP_FIELD(initiative), 0, 255},
    // Loading raises a range below 1 to 1.
    {IDC_EQUIP_GUN_RANGE, "Gun Range", EQUIP_FIELD(gunRange), 1, 255},
    {IDC_EQUIP_SPOTTING, "Spot Range", EQUIP_FIELD(spotting), 0, 255},
    {IDC_EQUIP_MAX_MOVE, "Max Move", EQUIP_FIELD(maxMove), 0, 255},
    {IDC_EQUIP_MAX_FUEL, "Max Fuel", EQUIP_FIELD(maxFuel), 0, 255},
    {IDC_EQUIP_MAX_AMMO, "Max Ammo", EQUIP_FIELD(maxAmmo), 0, 255},
    {IDC_EQUIP_MAX_STRENGTH, "Max Strength", EQUIP_FIELD(maxStrength), 0, 255},
    {IDC_EQUIP_COST, "Prestige Cost", EQUIP_FIELD(cost), 0, 255},
    {IDC_EQUIP_SHAPE, "Shape", EQUIP_FIELD(shape), 0, kShapeNameCapacity - 1},
    {IDC_EQUIP_MONTH, "Month", EQUIP_FIELD(month), 1, 12},
    {IDC_EQUIP_YEAR, "Year", EQUIP_FIELD(year), 0, 99},
    {IDC_EQUIP_LAST_YEAR, "Last Year", EQUIP_FIELD(lastYear), 0, 99},
    {IDC_EQUIP_BOMBER_SIZE, "Bomber Size", EQUIP_FIELD(bomberSize), 0, 255},
};

// The choices of a record the dialog shows as combos, by the stored value.
struct ComboField {
    u16 id;
    u8 offset;
    // Line i of the combo shows names[i] and stands for the stored value i.
    const char* const* names;
    int count;
};
// These fields are read and written as a single byte, whatever the table says of the rest, so a
// field listed here has to be one byte wide.
const ComboField kComboFields[] = {
    {IDC_EQUIP_CLASS, static_cast<u8>(offsetof(EquipmentRecord, eqClass)), gClassNames, kNumClasses},
    {IDC_EQUIP_TARGET_TYPE, static_cast<u8>(offsetof(EquipmentRecord, targetType)), kTargetTypeNames,
     kNumTargetTypes},
    {IDC_EQUIP_MEDIUM, static_cast<u8>(offsetof(EquipmentRecord, medium)), kMediumNames, kNumMediums},
    {IDC_EQUIP_MOVE_MODE, static_cast<u8>(offsetof(EquipmentRecord, moveMode)), kMoveModeNames,
     kNumMoveModes},
    {IDC_EQUIP_TRANSPORTABLE, static_cast<u8>(offsetof(EquipmentRecord, transportable)), kTransportableNames,
     kNumTransportable},
};

// Reads a field through its bytes, low byte first, which agrees with a u16 in memory on a
// little-endian machine. Bytes 0x2C and 0x01 give 44 + 256 = 300.
i32 GetField(const EquipmentRecord& e, u8 offset, u8 width) {
    const u8* p = reinterpret_cast<const u8*>(&e) + offset;
    return width == 2 ? p[0] | (p[1] << 8) : p[0];
}
// The counterpart of GetField, with the same byte order. It checks no range: the caller has to
// hold v to the limits of the field.
void PutField(EquipmentRecord& e, u8 offset, u8 width, i32 v) {
    u8* p = reinterpret_cast<u8*>(&e) + offset;
    p[0] = static_cast<u8>(v & 0xff);
    if (width == 2) p[1] = static_cast<u8>((v >> 8) & 0xff);
}

// The name typed into combo 1015 since the record was shown: what the name update takes, as
// choosing a line puts that line's text into the field before its notifications come.
u8 gNameEdited = 0;
// Filled at each edit of the name field, and meaningful only while gNameEdited is set.
char gTypedName[kDialogTextSize];
// The shape the preview shows (kNoPreview: none).
constexpr u16 kNoPreview = 0xFFFF;
// Kept outside the painter because PaintPreview is called on each redraw of the control and is
// given only an id and a rectangle.
u16 gPreviewShape = kNoPreview;

// The record equipIx names, or null when there is none. The id is checked anew at each call, since
// deleting a record or loading another file can leave it pointing at something no longer in use.
EquipmentRecord* ShownRecord() {
    if (equipIx <= 0 || equipIx >= gNumEquipment) return nullptr;
    EquipmentRecord& e = gEquipmentTable[equipIx];
    return (e.flags & EQUIP_IN_USE) ? &e : nullptr;
}

void AddComboLine(u16 id, const char* text) {
    // A missing name is added as an empty line and not skipped, as a skipped one would shift the
    // lines after it away from the values they stand for.
    SendDlgItemMessage(id, CB_ADDSTRING, 0, reinterpret_cast<intptr_t>(text ? text : ""));
}

void Message(const char* text, const char* caption) {
    platform::ShowMessageBox(text, caption, platform::MB_OK);
}

void ShowFileName() {
    // A long path keeps its end, where the file's own name is.
    constexpr size_t kShown = 90;
    char text[sizeof gEquipmentFile + 16];
    const size_t n = std::strlen(gEquipmentFile);
    // A path of 100 characters is shown from its character 10 on, after three dots, so 90
    // characters of it remain.
    if (n > kShown)
        std::snprintf(text, sizeof text, "File : ...%s", gEquipmentFile + (n - kShown));
    else
        std::snprintf(text, sizeof text, "File : %s", gEquipmentFile);
    SetDlgItemText(IDC_EQUIP_FILE, text);
}

bool IconDrawable(u32 shape) {
    // The preview draws frame 4, so a shape needs at least five frames. The capacity test has to
    // come first, as it keeps an out-of-range number from indexing gIconShapes.
    return shape < kShapeNameCapacity && gIconShapes[shape].data && gIconShapes[shape].frameCount > 4;
}

void PaintPreview(u16, i16 x1, i16 y1, i16 x2, i16 y2) {
    if (!IconDrawable(gPreviewShape)) return;
    const ShapeTable* icons = &gIconShapes[gPreviewShape];
    u16 w = 0, h = 0;
    GetShapeFrameSize(4, icons, &w, &h);
    // The picture is inset by 2 pixels on each side and the frame centred within it. A control
    // from x 516 to 607 leaves 88 pixels, so a frame 60 wide starts 14 pixels in. A frame larger
    // than the area gets a negative offset and is clipped evenly.
    DrawBuffer area = {&gMainBitmap, x1 + 2, y1 + 2, x2 - 2, y2 - 2};
    DrawShape(&area, icons, 4, (area.x2 - area.x1 + 1 - w) / 2, (area.y2 - area.y1 + 1 - h) / 2);
}

// Shows the record's fields; empty fields and no choice without one.
void ShowFields(const EquipmentRecord* e) {
    for (const NumberField& f : kNumberFields) {
        if (e)
            SetDlgItemInt(f.id, GetField(*e, f.offset, f.width), true);
        else
            SetDlgItemText(f.id, "");
    }
    for (const ComboField& f : kComboFields) {
        // A selection of -1 clears the combo, the usual meaning of CB_SETCURSEL.
        SendDlgItemMessage(f.id, CB_SETCURSEL,
                           e ? static_cast<u32>(GetField(*e, f.offset, 1)) : static_cast<u32>(-1), 0);
        if (!e) SetDlgItemText(f.id, "");
    }
    // The icon name in a record may fill all its bytes with no terminator, so it is copied into a
    // buffer one byte longer that starts out zeroed.
    char icon[kIconNameLength + 1] = "";
    if (e) std::memcpy(icon, e->icon, kIconNameLength);
    SetDlgItemText(IDC_EQUIP_ICON, icon);
    // These three buttons act on the shown record and are disabled without one.
    for (u16 id : {IDC_EQUIP_COPY, IDC_EQUIP_DELETE, IDC_EQUIP_SELECT_COUNTRY})
        EnableDlgItem(id, e != nullptr);
}

// The name typed since the record was shown becomes its name, in the table and the list.
void UpdateName() {
    // Does nothing unless a name was typed, so ReadEquipmentDialog can call it every time. The
    // flag is cleared before anything else, which makes each typed name count once even when it is
    // refused.
    if (!gNameEdited) return;
    gNameEdited = 0;
    EquipmentRecord* e = ShownRecord();
    if (!e) return;
    if (!RenameEquipment(static_cast<u16>(equipIx), gTypedName)) {
        // An empty name changes nothing: the field shows the name again.
        if (FindEquipmentListIndex(static_cast<u16>(equipIx)) ==
            static_cast<u16>(GetComboSelection(IDC_EQUIP_LIST)))
            SetDlgItemText(IDC_EQUIP_LIST, NameOf(*e));
        return;
    }
    // A record the filters hide has no line: its new name is in the table already and there is
    // nothing to update on screen.
    const u16 position = FindEquipmentListIndex(static_cast<u16>(equipIx));
    if (position == 0xFFFF) return;
    // The line is replaced by deleting and inserting it, which can lose the selection, so the
    // selection is saved first. It may already be another line the user has just picked, and
    // restoring it keeps that choice.
    const i32 selected = GetComboSelection(IDC_EQUIP_LIST);
    if (SendDlgItemMessage(IDC_EQUIP_LIST, CB_DELETESTRING, position, 0) == CB_ERR)
        DebugOutput("we're not doing this correctly\n");
    if (SendDlgItemMessage(IDC_EQUIP_LIST, CB_INSERTSTRING, position,
                           reinterpret_cast<intptr_t>(NameOf(*e))) == CB_ERR)
        DebugOutput("we're not doing this correctly 2\n");
    if (selected >= 0) SendDlgItemMessage(IDC_EQUIP_LIST, CB_SETCURSEL, static_cast<u32>(selected), 0);
}

// Prepares the dialog in an order that matters: the list and the choice combos get their lines
// before ShowEquipmentRecord selects among them, and the painter is in place before that call
// redraws the preview.
void InitEquipmentEditor() {
    gNameEdited = 0;
    FillEquipmentList();
    equipIx = static_cast<i16>(gNumDialog > 0 ? gDialogEquipIds[0] : 0);
    for (const ComboField& f : kComboFields)
        for (int i = 0; i < f.count; ++i) AddComboLine(f.id, f.names[i]);
    FillNationalityCombo();
    FillClassFilterCombo();
    // The filter combos show the filters the list was filled with (the army dialogs set them too).
    SendDlgItemMessage(IDC_EQUIP_SHOW_NATION, CB_SETCURSEL,
                       gNationFilterOff ? 0u : static_cast<u32>(gNationFilter), 0);
    SendDlgItemMessage(IDC_EQUIP_SHOW_CLASS, CB_SETCURSEL,
                       gClassFilterOff ? 0u : static_cast<u32>(gClassFilter), 0);
    SetDlgItemPainter(IDC_EQUIP_PREVIEW, PaintPreview);
    ShowEquipmentRecord(0);
}

// A chosen path as the current file; false, with a message, when it does not fit.
bool FitsFileName(const char* path) {
    // Strictly less, as the terminating zero needs a byte as well.
    if (std::strlen(path) < sizeof gEquipmentFile) return true;
    Message("The path of that file is too long.", "ERROR");
    return false;
}

// Loads an equipment file: the table, its names and its icons; the list shows from its start.
void LoadAndShow(const char* path) {
    if (!FitsFileName(path)) return;
    if (!LoadEquipmentFile(path)) {
        char text[kPathSize + 40];
        std::snprintf(text, sizeof text, "could not load equipment file %s", path);
        Message(text, "ERROR");
        return;
    }
    // The current file name changes only after the load has succeeded, so a failed load does not
    // redirect a later Save to the wrong path.
    CopyName(gEquipmentFile, path);
    // The records may name other icons, and each record's shape is chosen from the icons loaded.
    LoadIconShapes();
    FillEquipmentList();
    ShowEquipmentRecord(0);
}

// Returns true only when the file was written. After a cancelled dialog, an overlong path or a
// failed save, gEquipmentFile keeps its old name.
bool SaveAs() {
    char path[kEditorPathSize];
    if (!ShowSaveFileDialog(path, FILE_TYPE_EQUIPMENT) || !FitsFileName(path)) return false;
    if (!SaveEquipmentFile(gNumEquipment, path)) return false;
    CopyName(gEquipmentFile, path);
    ShowFileName();
    return true;
}

// Puts a new record at the end of the list even if the filters would hide it, so the user sees
// what was just made. The id array and the combo grow together; the list may then be out of id
// order until it is next rebuilt.
void AppendAndShow(i16 id) {
    equipIx = id;
    gDialogEquipIds[gNumDialog++] = static_cast<u16>(id);
    AddComboLine(IDC_EQUIP_LIST, NameOf(gEquipmentTable[id]));
    ShowEquipmentRecord(gNumDialog - 1);
}

void DeleteShown() {
    if (gNumEquipment == 0 || !ShownRecord()) return;
    // The line is looked up before the deletion and removed from both the combo and the id array
    // afterwards.
    const u16 position = FindEquipmentListIndex(static_cast<u16>(equipIx));
    if (!DeleteEquipment(static_cast<u16>(equipIx))) return;
    if (position != 0xFFFF) {
        SendDlgItemMessage(IDC_EQUIP_LIST, CB_DELETESTRING, position, 0);
        // Closes the gap in the ids: with 10 entries and position 3, the 6 entries after it move
        // down one.
        std::memmove(&gDialogEquipIds[position], &gDialogEquipIds[position + 1],
                     static_cast<size_t>(gNumDialog - position - 1) * sizeof gDialogEquipIds[0]);
        --gNumDialog;
    }
    // The same position now holds the next record, so deleting repeatedly walks down the list;
    // after the last line, ShowEquipmentRecord steps back to the new last one.
    ShowEquipmentRecord(position == 0xFFFF ? 0 : position);
}

void WriteReport() {
    char path[kPathSize];
    MakeGamePath(kEquipmentReportName, path);
    if (!WriteEquipmentReport(path)) return;
    Message("Report generated.\nFile saved as EQUIPRPT.TXT", "Message");
}

void NextShape() {
    bool ok = false;
    const i32 from = GetDlgItemInt(IDC_EQUIP_SHAPE, &ok, true);
    // Searches upward from the number after the one in the field, or from 1 when the field holds
    // no number. With 12 in the field and 13 not drawable, 14 is taken if it can be drawn.
    // Negative numbers become huge when cast and fail the capacity test. The record itself changes
    // only when the fields are next read.
    for (i32 n = (ok ? from : 0) + 1; n <= 300; ++n) {
        if (!IconDrawable(static_cast<u32>(n))) continue;
        SetDlgItemInt(IDC_EQUIP_SHAPE, n, true);
        DrawEquipmentShape(static_cast<u16>(n));
        return;
    }
    // Nothing drawable was left, so the field returns to 0 and the next press starts again from 1.
    SetDlgItemInt(IDC_EQUIP_SHAPE, 0, true);
    DrawEquipmentShape(0);
}

// Asks to save what changed since the file was loaded or saved.
void AskToSave() {
    // Compares the table and not the fields, so the caller must have read the dialog first.
    // Answering yes leads through SaveAs, where the path is chosen, and not straight to the
    // current file.
    if (!EquipmentChanged()) return;
    char text[sizeof gEquipmentFile + 40];
    std::snprintf(text, sizeof text, "file %s not saved. Save?\n", gEquipmentFile);
    if (platform::ShowMessageBox(text, "Save File", platform::MB_YESNO) != platform::IDYES) return;
    SaveAs();
}

// A filter combo's choice: the list refilled and shown from its start; the choice is taken
// back when the shown record's fields cannot be read.
void ChangeFilter(u16 id, void (*set)(i32), i32 before) {
    // By the time this notification comes the combo already shows the new choice, which is why the
    // caller passes the earlier one in before.
    const i32 entry = GetComboSelection(id);
    // The fields are stored before the filter changes, because refilling the list moves equipIx to
    // another record and the edits would be lost.
    if (!ReadEquipmentDialog(false)) {
        SendDlgItemMessage(id, CB_SETCURSEL, static_cast<u32>(before), 0);
        return;
    }
    set(entry);
    FillEquipmentList();
    ShowEquipmentRecord(0);
}

// Handles the dialog in two steps: controls whose notification code matters come first, then the
// buttons, which react to a click only. True means the message was dealt with.
bool EquipEditorProc(uint32_t msg, uint32_t wParam, int32_t) {
    if (msg == WM_INITDIALOG) {
        InitEquipmentEditor();
        return true;
    }
    if (msg != WM_COMMAND) return false;
    const u16 id = DialogLow(wParam);
    const u16 code = DialogHigh(wParam);
    switch (id) {
    case IDC_EQUIP_LIST:
        if (code == CBN_EDITUPDATE) {
            gNameEdited = 1;
            GetDlgItemText(IDC_EQUIP_LIST, gTypedName, sizeof gTypedName);
        } else if (code == CBN_SELENDOK && gNameEdited) {
            // A pending name is stored while equipIx still names the record it was typed for;
            // ShowEquipmentRecord will change that id.
            UpdateName();
        } else if (code == CBN_SELCHANGE) {
            // The chosen line is noted first, then the old record's fields are stored, and only
            // then does the display move on.
            const i32 position = GetComboSelection(IDC_EQUIP_LIST);
            if (!ReadEquipmentDialog(false)) {
                // The shown record stays on show until its fields can be read.
                SendDlgItemMessage(IDC_EQUIP_LIST, CB_SETCURSEL,
                                   FindEquipmentListIndex(static_cast<u16>(equipIx)), 0);
                return true;
            }
            ShowEquipmentRecord(position);
        }
        return true;
    case IDC_EQUIP_SHOW_NATION:
        if (code == CBN_SELCHANGE)
            ChangeFilter(id, SetNationalityFilter, gNationFilterOff ? 0 : gNationFilter);
        return true;
    case IDC_EQUIP_SHOW_CLASS:
        if (code == CBN_SELCHANGE) ChangeFilter(id, SetClassFilter, gClassFilterOff ? 0 : gClassFilter);
        return true;
    case IDC_EQUIP_SHAPE:
        if (code == EN_CHANGE) {
            bool ok = false;
            const i32 shape = GetDlgItemInt(IDC_EQUIP_SHAPE, &ok, true);
            // The preview follows the number while it is being typed; the range test comes before
            // the cast to u16, which would otherwise turn a large number into a small valid one.
            if (ok && shape >= 0 && shape < kShapeNameCapacity) DrawEquipmentShape(static_cast<u16>(shape));
        }
        return true;
    default: break;
    }
    if (code != BN_CLICKED) return false;
    switch (id) {
    case IDC_EQUIP_ADD: {
        // The shown record's edits are stored before the display moves to the new one; if a field
        // is refused, no record is added.
        if (!ReadEquipmentDialog(false)) return true;
        const i16 added = FindFreeEquipment();
        if (added < 0)
            Message("Too many records", "ERROR");
        else
            AppendAndShow(added);
        return true;
    }
    case IDC_EQUIP_COPY: {
        // The copy takes what the fields show now.
        if (!ShownRecord() || !ReadEquipmentDialog(false)) return true;
        const i16 copied = CopyEquipment(static_cast<u16>(equipIx));
        if (copied < 0)
            Message("Too many records", "ERROR");
        else
            AppendAndShow(copied);
        return true;
    }
    case IDC_EQUIP_DELETE: DeleteShown(); return true;
    case IDC_EQUIP_SAVE:
        // The file is written from the table, so the fields must reach it first, and a refused
        // field means nothing is saved. The true argument shows the record again as it was stored.
        if (ReadEquipmentDialog(true)) SaveEquipmentFile(gNumEquipment, gEquipmentFile);
        return true;
    case IDC_EQUIP_SAVE_AS:
        if (ReadEquipmentDialog(true)) SaveAs();
        return true;
    case IDC_EQUIP_LOAD: {
        char path[kEditorPathSize];
        // Nothing happens when the file dialog is cancelled; otherwise LoadAndShow checks the path
        // length itself.
        if (ShowOpenFileDialog(path, FILE_TYPE_EQUIPMENT)) LoadAndShow(path);
        return true;
    }
    case IDC_EQUIP_LOAD_GAME: {
        char path[kPathSize];
        MakeGamePath("equip97.eqp", path);
        LoadAndShow(path);
        return true;
    }
    case IDC_EQUIP_LOAD_PATH: {
        char path[kEditorPathSize];
        if (!ShowOpenFileDialog(path, FILE_TYPE_EQUIPMENT) || !FitsFileName(path) ||
            !ReadEquipmentDialog(false))
            return true;
        CopyName(gEquipmentFile, path);
        FillEquipmentList();
        ShowEquipmentRecord(0);
        return true;
    }
    case IDC_EQUIP_SELECT_COUNTRY:
        // The country dialog writes straight into the shown record, so there has to be one.
        if (ShownRecord()) DialogBox(&kSelectCountriesDialog, SelectCountriesProc);
        return true;
    case IDC_EQUIP_REPORT: WriteReport(); return true;
    case IDC_EQUIP_JUMP: {
        bool ok = false;
        const i32 wanted = GetDlgItemInt(IDC_EQUIP_JUMP_ID, &ok, true);
        // The number is an equipment id and not a line. It is checked before the cast to u16, as
        // 65541 would otherwise turn into id 5. An id hidden by the filters is not found and the
        // display stays where it is.
        const u16 position = ok && wanted > 0 && wanted < kMaxEquipment
                                 ? FindEquipmentListIndex(static_cast<u16>(wanted))
                                 : 0xFFFF;
        if (position != 0xFFFF && ReadEquipmentDialog(false)) ShowEquipmentRecord(position);
        return true;
    }
    case IDC_EQUIP_NEXT_SHAPE: NextShape(); return true;
    case IDC_EQUIP_EDIT_OK: return true;
    case IDC_EQUIP_QUIT:
        // The order matters: the fields go into the table first, so that AskToSave sees the last
        // edits too, and a refused field keeps the dialog open.
        if (!ReadEquipmentDialog(false)) return true;
        AskToSave();
        EndDialog(0);
        return true;
    default: return false;
    }
}

}  // namespace

// ---- Dialog 115: the countries of the shown record ----

namespace {

// Places box numbers down the columns. Box 0 sits at 8, 14 for nation 1, box 12 at 136, 30 for
// nation 13, and box 25 at 264, 62 for nation 26. The boxes after that are disabled and labelled
// NA.
constexpr DialogControl CountryBox(int box) {
    // Three columns of eleven; nations 1..26, then five boxes that stand for nothing.
    return {static_cast<u16>(IDC_COUNTRY_FIRST + box),
            box < kCountryNations ? DialogControlKind::Check : DialogControlKind::Check3,
            static_cast<i16>(8 + (box / 11) * 128),
            static_cast<i16>(14 + (box % 11) * 16),
            static_cast<i16>(8 + (box / 11) * 128 + 120),
            static_cast<i16>(14 + (box % 11) * 16 + 13),
            box < kCountryNations ? gNationNames[box + 1] : "NA",
            -1,
            0,
            static_cast<u16>(box < kCountryNations ? 0 : kDialogDisabled)};
}

// Builds the control array from one CountryBox per index plus three more: the frame in front and
// the two buttons behind. The button ids 1 and 2 are the ones SelectCountriesProc tests for.
template <size_t... I>
constexpr auto CountryControls(std::index_sequence<I...>) {
    return std::array<DialogControl, sizeof...(I) + 3>{
        DialogControl{kFrame + 20, DialogControlKind::Group, 0, 0, 391, 196, "Countries", -1, 0, 0},
        CountryBox(I)...,
        DialogControl{1, DialogControlKind::DefaultButton, 206, 204, 296, 221, "OK", -1, 0, 0},
        DialogControl{2, DialogControlKind::CancelButton, 302, 204, 391, 221, "Cancel", -1, 0, 0}};
}

// A namespace object and not a temporary, because the template below keeps a pointer to its
// elements.
const auto kSelectCountriesControls = CountryControls(std::make_index_sequence<kCountryBoxes>());

const DialogTemplate kSelectCountriesDialog = {IDD_SELECT_COUNTRIES,
                                               "Select Countries",
                                               392,
                                               222,
                                               kSelectCountriesControls.data(),
                                               static_cast<u16>(kSelectCountriesControls.size())};

// Loads the check boxes from the shown record when the dialog opens and writes them back only on
// OK, so Cancel leaves the record as it was.
bool SelectCountriesProc(uint32_t msg, uint32_t wParam, int32_t) {
    EquipmentRecord* e = ShownRecord();
    if (msg == WM_INITDIALOG) {
        for (int n = 1; n <= kCountryNations; ++n)
            CheckDlgButton(static_cast<u16>(IDC_COUNTRY_FIRST + n - 1),
                           e && EquipHasCountry(*e, n) ? BST_CHECKED : BST_UNCHECKED);
        for (u16 id = IDC_COUNTRY_FIRST + kCountryNations; id <= IDC_COUNTRY_LAST; ++id)
            CheckDlgButton(id, BST_INDETERMINATE);
        return true;
    }
    if (msg != WM_COMMAND || DialogHigh(wParam) != BN_CLICKED) return false;
    const u16 id = DialogLow(wParam);
    if (id == 1) {
        if (e) {
            for (int n = 1; n <= kCountryNations; ++n) {
                // The nation bits run from the highest bit of each byte down: nation 10 is byte 1,
                // bit 0x80 >> 2 = 0x20, and nation 8 is byte 1, bit 0x80. Each bit is set or
                // cleared alone, so bits outside nations 1 to kCountryNations, such as the top bit
                // of byte 0, keep their value.
                const u8 bit = static_cast<u8>(0x80 >> (n % 8));
                if (IsDlgButtonChecked(static_cast<u16>(IDC_COUNTRY_FIRST + n - 1)) == BST_CHECKED)
                    e->countries[n / 8] = static_cast<u8>(e->countries[n / 8] | bit);
                else
                    e->countries[n / 8] = static_cast<u8>(e->countries[n / 8] & ~bit);
            }
        }
        EndDialog(1);
        return true;
    }
    if (id == 2) {
        EndDialog(0);
        return true;
    }
    return false;
}

}  // namespace

// ---- What the army dialogs share, and the dialog's own calls ----

void FillEquipmentList() {
    if (SendDlgItemMessage(IDC_EQUIP_LIST, CB_GETCOUNT, 0, 0) > 0)
        SendDlgItemMessage(IDC_EQUIP_LIST, CB_RESETCONTENT, 0, 0);
    // The ids are rebuilt first and the combo lines added in the same order, so that line i names
    // gDialogEquipIds[i]. No line is selected afterwards; the editor follows up with
    // ShowEquipmentRecord.
    BuildEquipmentList();
    for (i16 i = 0; i < gNumDialog; ++i)
        AddComboLine(IDC_EQUIP_LIST, NameOf(gEquipmentTable[gDialogEquipIds[i]]));
}

void FillNationalityCombo() {
    SendDlgItemMessage(IDC_EQUIP_SHOW_NATION, CB_RESETCONTENT, 0, 0);
    for (const char* name : gNationNames) AddComboLine(IDC_EQUIP_SHOW_NATION, name);
}

void FillClassFilterCombo() {
    SendDlgItemMessage(IDC_EQUIP_SHOW_CLASS, CB_RESETCONTENT, 0, 0);
    for (const char* name : gClassNames) AddComboLine(IDC_EQUIP_SHOW_CLASS, name);
}

// Remembers the shape and redraws the dialog, which makes PaintPreview draw it. A number without a
// drawable icon, kNoPreview included, leaves the picture empty and gives false.
bool DrawEquipmentShape(u16 shape) {
    gPreviewShape = shape;
    RedrawDialog();
    return IconDrawable(shape);
}

// Makes the record on a list line the current one and refreshes everything that depends on it. The
// position is held to the list, so callers may pass one just past the end after a deletion, or -1.
void ShowEquipmentRecord(i32 position) {
    if (position >= gNumDialog) position = gNumDialog - 1;
    if (position < 0) position = 0;
    // An empty list shows no record: nothing stale stays selected to be edited.
    equipIx = static_cast<i16>(gNumDialog > 0 ? gDialogEquipIds[position] : 0);
    const EquipmentRecord* e = ShownRecord();
    char text[64];
    // Positions count from 0 here: the first of 40 entries reads 0/39.
    if (gNumDialog > 0)
        std::snprintf(text, sizeof text, "Selected Equipment : %d/%d", position, gNumDialog - 1);
    else
        std::snprintf(text, sizeof text, "Selected Equipment : none");
    SetDlgItemText(IDC_EQUIP_POSITION, text);
    ShowFileName();
    SendDlgItemMessage(IDC_EQUIP_LIST, CB_SETCURSEL, e ? static_cast<u32>(position) : static_cast<u32>(-1),
                       0);
    SetDlgItemText(IDC_EQUIP_LIST, e ? NameOf(*e) : "");
    // The field now holds this record's own name. A name still pending, for instance when the
    // record it was typed for was deleted, would otherwise be given to the record shown next.
    gNameEdited = 0;
    ShowFields(e);
    // No record, no icon.
    DrawEquipmentShape(e ? e->shape : kNoPreview);
}

// Stores the dialog's fields in the shown record, all or none: they are collected in a copy that
// replaces the record only after each check has passed. The name is handled first and on its own,
// so a new name stays even if a number is then refused. With no record on show there is nothing to
// read and the result is true.
bool ReadEquipmentDialog(bool reselect) {
    UpdateName();
    EquipmentRecord* e = ShownRecord();
    if (!e) return true;
    EquipmentRecord edited = *e;
    char text[160];
    for (const NumberField& f : kNumberFields) {
        bool ok = false;
        const i32 v = GetDlgItemInt(f.id, &ok, true);
        // The first value that is missing or out of range stops the read: the stored number
        // returns to its field, which gets the focus. Edits in the other fields stay on screen.
        if (!ok || v < f.lo || v > f.hi) {
            std::snprintf(text, sizeof text, "%s must be a number from %d to %d.", f.what, f.lo, f.hi);
            Message(text, "ERROR");
            SetDlgItemInt(f.id, GetField(*e, f.offset, f.width), true);
            SetDlgFocus(f.id);
            return false;
        }
        PutField(edited, f.offset, f.width, v);
    }
    for (const ComboField& f : kComboFields) {
        const i32 choice = GetComboSelection(f.id);
        // A combo without a choice gives -1 and leaves the stored value alone.
        if (choice >= 0 && choice < f.count) PutField(edited, f.offset, 1, choice);
    }
    // A typed icon name is held to the rules of an imported one.
    char icon[kDialogTextSize];
    GetDlgItemText(IDC_EQUIP_ICON, icon, sizeof icon);
    // The cast to unsigned char is needed because tolower is undefined for a negative char.
    for (char* p = icon; *p; ++p) *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    if (!IsEquipmentIconName(icon)) {
        Message("The icon name must be 1 to 5 characters, without a dot or a slash.", "ERROR");
        char old[kIconNameLength + 1] = "";
        std::memcpy(old, e->icon, kIconNameLength);
        SetDlgItemText(IDC_EQUIP_ICON, old);
        SetDlgFocus(IDC_EQUIP_ICON);
        return false;
    }
    if (std::strncmp(icon, e->icon, sizeof e->icon) != 0) {
        // The old name is cleared first so that a shorter one leaves no letters behind: abcde
        // replaced by xy becomes xy followed by zeros.
        std::memset(edited.icon, 0, sizeof edited.icon);
        std::memcpy(edited.icon, icon, std::strlen(icon));
        // An icon already loaded shows at once; another one is loaded with the next file.
        i16 slot = 0;
        // A changed icon name that matches a drawable loaded icon overrides the number read from
        // the Shape field above.
        if (FindShapeName(icon, &slot) && IconDrawable(static_cast<u32>(slot)))
            edited.shape = static_cast<u16>(slot);
    }
    *e = edited;
    // Shows what was actually stored, such as the icon name in lower case and a shape taken from
    // it.
    if (reselect) ShowEquipmentRecord(FindEquipmentListIndex(static_cast<u16>(equipIx)));
    // Called for its effect and not its result: it sets gEquipmentUnsaved once the table or a name
    // differs from the backup.
    EquipmentChanged();
    return true;
}

void OpenEquipmentEditor() {
    // The sprites come off the map image while the dialog may change what they show.
    RestoreUnderAllObjects();
    // Returns only once the dialog has ended, so the map objects are rebuilt and the screen
    // redrawn with the edited equipment.
    DialogBox(&kEquipEditorDialog, EquipEditorProc);
    RefreshObjectVisibility(kRebuildMapImage, kRunShadeCallback);
    RequestFullRedraw();
}
