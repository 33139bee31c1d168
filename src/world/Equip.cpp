/*
 * Keeps the equipment table in memory, loads and saves it as a binary file with a names file
 * beside it, and rebuilds it from tab-separated text. A load checks all records in scratch memory
 * before it replaces the table, then derives the transport tables and takes backups against which
 * later edits can be compared. A text import clears the table first and parses line by line into
 * it through the shared equipIx and gParseRecord. ImportEquipmentText then saves the result, which
 * renews the backups.
 */
#include "world/Equip.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include <string>
#include <vector>

#include "platform/Files.h"
#include "base/Debug.h"
#include "ui/ScreenActions.h"
#include "ui/MapObject.h"
#include "world/DataFiles.h"
#include "world/Parse.h"
#include "world/Strings.h"

EquipmentRecord gEquipmentTable[kMaxEquipment];
EquipmentRecord gEquipmentBackup[kMaxEquipment];
u16 gNumEquipment = 0;
u8 gEquipmentUnsaved = 0;
char gEquipmentFile[256];

// Equipment ids indexed by country, derived from gEquipmentTable. They go stale when the table
// changes, until BuildTransportTables runs again.
u16 gAirTransportByCountry[kNumCountries];
u16 gSeaTransportByCountry[kNumCountries];

// State of the text import: the id and record of the line being parsed, and the highest id met so
// far, from which the record count is made.
i16 equipIx = 0;
EquipmentRecord* gParseRecord = nullptr;
i16 gHighestEquipIx = 0;

// The position of a keyword is the class number stored in the record, so the order must match
// gClassNames: "aty" is 8, as is "Artillery". Moving an entry changes what imported files mean.
const char* const gClassKeywords[kNumClasses] = {
    "none", "inf", "tk",  "rcn", "at",  "aa",  "frt", "tpt",  "aty", "ad",  "zftr",
    "ztb",  "zlb", "ztpt", "sub", "sdd", "sbb", "car", "stpt", "sbc", "sca", "scl",
};
const char* const gClassNames[kNumClasses] = {
    "All",       "Infantry",   "Tank",    "Recon",    "Antitank", "Flak",
    "Fort",      "Truck",      "Artillery", "Air Defense", "Fighter", "Tac Bomber",
    "Lvl Bomber", "Airtrans",  "U-Boat",  "Destroyer", "Battleship", "Carrier",
    "Sea Trans", "Battle Cruiser", "Cruiser", "Light Cruiser",
};
// The position is the country number and so also the bit in a record's country set; gNationNames
// follows the same order. "germany" is 8.
const char* const gCountryKeywords[kNumCountries] = {
    "any",    "aus",    "bel",     "bul",   "czk",    "den",   "finland",
    "france", "germany", "grk",    "usa",   "hungary", "tur",  "italy",
    "nat",    "norway", "poland",  "por",   "rumania", "spa",  "ussr",
    "swe",    "swi",    "uk",      "yug",   "nationalist", "republican",
};
const char* const gNationNames[kNumCountries] = {
    "All",     "Austria", "Belgium", "Bulgaria", "Czech",   "Denmark",        "Finland",
    "France",  "German",  "Greece",  "USA",      "Hungary", "Turkey",         "Italy",
    "Netherlands", "Norway", "Poland", "Portugal", "Rumania", "Spain",         "Russia",
    "Sweden",  "Switzerland", "United Kingdom", "Yugoslavia", "Nationalist", "Republican",
};

// Countries are stored from the highest bit of each byte down: country 10 is byte 1, mask 0x80 >>
// 2 = 0x20.
bool EquipHasCountry(const EquipmentRecord& e, i32 country) {
    if (country < 0 || country >= kNumCountries) return false;
    return (e.countries[country / 8] & (0x80 >> (country % 8))) != 0;
}

void AddEquipCountry(EquipmentRecord& e, i32 country) {
    if (country < 0 || country >= kNumCountries) return;
    e.countries[country / 8] = static_cast<u8>(e.countries[country / 8] | (0x80 >> (country % 8)));
}

// The lowest country number in the set, or -1 when the set is empty.
i32 FirstEquipCountry(const EquipmentRecord& e) {
    for (i32 c = 0; c < kNumCountries; ++c)
        if (EquipHasCountry(e, c)) return c;
    return -1;
}

bool MakeEquipmentNamesPath(const char* path, char* out, u32 size) {
    if (!path || !out || size == 0) return false;
    const char* slash = std::strrchr(path, '/');
    const char* dot = std::strrchr(path, '.');
    // A dot counts as the start of an extension only after the last slash: "data.v1/equip" becomes
    // "data.v1/equip.txt", not "data.txt".
    size_t stem = (dot && (!slash || dot > slash)) ? static_cast<size_t>(dot - path)
                                                   : std::strlen(path);
    // Four characters of ".txt" and the NUL must fit behind the stem, so a 300-byte buffer takes a
    // stem of up to 295.
    if (stem + 5 > size) return false;
    std::memcpy(out, path, stem);
    std::memcpy(out + stem, ".txt", 5);
    return true;
}

// A country without a transport of the class keeps 0 in that table.
void BuildTransportTables() {
    std::memset(gAirTransportByCountry, 0, sizeof gAirTransportByCountry);
    std::memset(gSeaTransportByCountry, 0, sizeof gSeaTransportByCountry);
    // In id order, so the highest id of a class wins for each country.
    for (u16 id = 0; id < gNumEquipment && id < kMaxEquipment; ++id) {
        const EquipmentRecord& e = gEquipmentTable[id];
        u16* table = e.eqClass == CLASS_SEA_TRANS  ? gSeaTransportByCountry
                     : e.eqClass == CLASS_AIRTRANS ? gAirTransportByCountry
                                                   : nullptr;
        if (!table) continue;
        for (i32 c = 0; c < kNumCountries; ++c)
            if (EquipHasCountry(e, c)) table[c] = id;
    }
}

namespace {
// The names as last loaded or saved; a slot without text is kept apart from an empty one.
std::string gNameBackup[kStringSlots];
bool gNameBackupHeld[kStringSlots];
}  // namespace

void BackupEquipmentNames() {
    for (int i = 0; i < kStringSlots; ++i) {
        const char* text = GetString(STR_EQUIPMENT, i);
        gNameBackupHeld[i] = text != nullptr;
        gNameBackup[i] = text ? text : "";
    }
}

// Compares the present texts with the last backup. A slot that went from no text to an empty one
// counts as a change, hence the test of the held flag before the texts.
bool EquipmentNamesDiffer() {
    for (int i = 0; i < kStringSlots; ++i) {
        const char* text = GetString(STR_EQUIPMENT, i);
        if ((text != nullptr) != gNameBackupHeld[i]) return true;
        if (text && gNameBackup[i] != text) return true;
    }
    return false;
}

// Accepts 1 to kIconNameLength printable ASCII characters. Slashes and dots are refused because
// the name becomes part of a file name; a space is allowed.
bool IsEquipmentIconName(const char* text) {
    if (!text) return false;
    const size_t n = std::strlen(text);
    if (n < 1 || n > kIconNameLength) return false;
    for (const char* p = text; *p; ++p)
        if (*p == '/' || *p == '\\' || *p == '.' || *p < 0x20 || *p > 0x7e) return false;
    return true;
}

// An icon name that can become a shape file's name: NUL within its field, no folder part.
static bool IsIconName(const char* icon, size_t field) {
    // The NUL must be found inside the field first, since the loop below relies on it to stop.
    const void* nul = std::memchr(icon, '\0', field);
    if (!nul) return false;
    for (const char* p = icon; *p; ++p)
        if (*p == '/' || *p == '\\' || *p == '.') return false;
    return true;
}

// The first field of the record that would index outside its table, or null.
static const char* BadRecordField(const EquipmentRecord& e) {
    if (!IsIconName(e.icon, sizeof e.icon)) return "icon";
    if (e.eqClass >= kNumClasses) return "class";
    if (e.targetType >= kNumTargetTypes) return "target type";
    if (e.medium >= kNumMediums) return "medium";
    if (e.moveMode >= kNumMoveModes) return "move mode";
    if (e.transportable >= kNumTransportable) return "transportable";
    return nullptr;
}

// The file is a 16-bit record count followed by the raw records. A false result leaves the table,
// its backup and the names untouched.
bool LoadEquipmentFile(const char* path) {
    char namesPath[300];
    if (!path || !MakeEquipmentNamesPath(path, namesPath, sizeof namesPath)) {
        DebugLog("could not load equipment file %s\n", path ? path : "");
        return false;
    }
    // Read-only: loading never needs to write, and an installed file may be read-only.
    platform::File* f = platform::OpenFile(path, platform::OpenMode::Read);
    if (!f) return false;

    u16 count = 0;
    uint32_t got = 0;
    if (!platform::ReadFile(f, &count, sizeof count, &got) || got != sizeof count) {
        DebugLog("could not load equipment file %s\n", path);
        platform::CloseFile(f);
        return false;
    }
    const int64_t size = platform::FileSize(f);
    // The two bytes of the count are taken off, and the division drops an incomplete last record.
    // A file that announces 500 records but has bytes for 480 is loaded with 480.
    const u32 held = size > 2 ? static_cast<u32>((size - 2) / sizeof(EquipmentRecord)) : 0;
    u32 n = count;
    if (n > kMaxEquipment) {
        DebugLog("equipment file %s gives %u records; the table holds %d\n", path, n,
                 kMaxEquipment);
        n = kMaxEquipment;
    }
    if (n > held) {
        DebugLog("equipment file %s holds %u of its %u records\n", path, held, n);
        n = held;
    }
    // Everything lands in scratch first, so that a refused file changes nothing; it holds just
    // the file's records and is gone after loading.
    std::vector<EquipmentRecord> scratch(n);
    const u32 bytes = n * static_cast<u32>(sizeof(EquipmentRecord));
    if (bytes > 0 && (!platform::ReadFile(f, scratch.data(), bytes, &got) || got != bytes)) {
        DebugLog("could not load equipment file %s\n", path);
        platform::CloseFile(f);
        return false;
    }
    platform::CloseFile(f);
    // One bad record refuses the whole file, and this happens before the table is touched.
    for (u32 id = 0; id < n; ++id) {
        if (const char* field = BadRecordField(scratch[id])) {
            DebugLog("equipment file %s: record %u has a bad %s\n", path, id, field);
            return false;
        }
    }

    // Clears the whole table, so that slots past the new count hold nothing of the previous file.
    std::memset(gEquipmentTable, 0, sizeof gEquipmentTable);
    if (n > 0) std::memcpy(gEquipmentTable, scratch.data(), bytes);
    gNumEquipment = static_cast<u16>(n);
    for (u32 id = 0; id < n; ++id)
        if (gEquipmentTable[id].gunRange < 1) gEquipmentTable[id].gunRange = 1;
    // The copy that tells edits apart is taken after the ranges are raised: loading is no edit.
    std::memcpy(gEquipmentBackup, gEquipmentTable, sizeof gEquipmentBackup);
    gEquipmentUnsaved = 0;
    BuildTransportTables();
    // A missing names file leaves the equipment without names.
    LoadEquipmentNames(namesPath);
    // Must follow the loading of the names, or the freshly loaded texts would look like edits.
    BackupEquipmentNames();
    return true;
}

// Writes the first count records to path and the names to the .txt beside it. It can return false
// with the equipment file already written, when only the names failed.
bool SaveEquipmentFile(u16 count, const char* path) {
    if (!path || count > kMaxEquipment) {
        DebugLog("could not save equipment file %s\n", path ? path : "");
        return false;
    }
    char namesPath[300];
    if (!MakeEquipmentNamesPath(path, namesPath, sizeof namesPath)) {
        DebugLog("could not save equipment file %s\n", path);
        return false;
    }
    platform::File* f = CreateFileOrComplain(path);
    if (!f) return false;
    const u32 bytes = count * static_cast<u32>(sizeof(EquipmentRecord));
    if (!platform::WriteFile(f, &count, sizeof count) ||
        (bytes > 0 && !platform::WriteFile(f, gEquipmentTable, bytes))) {
        // Closing is what puts the new file in place of the old one, so a failed write leaves by
        // AbandonFile instead of CloseFile.
        platform::AbandonFile(f);
        return false;
    }
    if (!platform::CloseFile(f)) return false;
    // Renewed only after a successful close. If the names then fail to save, their own backup
    // stays old and EquipmentNamesDiffer still reports the edits.
    std::memcpy(gEquipmentBackup, gEquipmentTable, sizeof gEquipmentBackup);
    gEquipmentUnsaved = 0;
    if (!SaveEquipmentNames(namesPath)) {
        DebugLog("could not save equipment names %s\n", namesPath);
        return false;
    }
    BackupEquipmentNames();
    return true;
}

// Labels of the import fields in diagnostics; fields from target type on have none.
static const char* const kFieldLabels[] = {
    "equip index", "country",    "icon file name", "name",         "equip type",
    "start date",  "value",      "move",           "spotting range", "max fuel",
    "max ammo",    "initiative", "range",          "soft attack",  "hard attack",
    "air attack",  "sea attack", "ground defense", "air defense",  "close defense",
    "target type",
};
// Fields up to this one must not end the line; they are also the labelled ones.
constexpr int kLastLabelledField = 20;
// Counts the id as field 0, so the fields run from 0 to 34.
constexpr int kImportFields = 35;

static const char* FieldLabel(int field) {
    return field >= 0 && field <= kLastLabelledField ? kFieldLabels[field] : "";
}

// Ignores case and returns the position in the table, which is the number to store, or -1 for an
// unknown word.
static int FindKeyword(const char* const* table, int count, const char* word) {
    for (int i = 0; i < count; ++i)
        if (::strcasecmp(table[i], word) == 0) return i;
    return -1;
}

// "m/yy": the month before the first '/', the year after it up to any further '/'.
static bool ParseStartDate(const char* text, u8* month, u8* year) {
    // "4/41" gives month 4 and year 41, and "4/41/7" gives the same. "13/41" and "/41" are
    // refused.
    const char* slash = std::strchr(text, '/');
    if (!slash || slash == text) return false;
    int m = 0, y = 0;
    const char* p = text;
    for (; p < slash; ++p) {
        if (*p < '0' || *p > '9') return false;
        m = m * 10 + (*p - '0');
        // Testing after each digit keeps a long run of digits from overflowing the int; the year
        // is limited in the same way.
        if (m > 12) return false;
    }
    p = slash + 1;
    if (*p < '0' || *p > '9') return false;
    for (; *p && *p != '/'; ++p) {
        if (*p < '0' || *p > '9') return false;
        y = y * 10 + (*p - '0');
        if (y > 255) return false;
    }
    // Catches "0/41", which passes the digit loop. The outputs are written only after this last
    // test, so a refused date changes nothing.
    if (m < 1) return false;
    *month = static_cast<u8>(m);
    *year = static_cast<u8>(y);
    return true;
}

// Clears the flag as well as setting it, so a later line for the same id can switch it off again.
static void SetFlag(EquipmentRecord& e, u32 flag, bool on) {
    e.flags = on ? (e.flags | flag) : (e.flags & ~flag);
}

// Parses field n of the line into the record; false when the field is empty, out of range
// or not a keyword.
static bool ParseField(int n, EquipmentRecord& e) {
    // Fields 1 to 5 are read as text; the remaining ones are numbers and go through the switch
    // further down.
    if (n == 1 || n == 2 || n == 3 || n == 4 || n == 5) {
        char* token = ReadToken(n == 3 ? 0 : 1, '\t');
        if (!token) return false;
        switch (n) {
        case 1: {
            const int c = FindKeyword(gCountryKeywords, kNumCountries, token);
            if (c < 0) {
                DebugLog("country = <%s> ", token);
                return false;
            }
            // Adds to the set instead of replacing it: several lines with the same id and
            // different countries build up one record, while their plain fields overwrite each
            // other.
            AddEquipCountry(e, c);
            return true;
        }
        case 2:
            // Checked before the copy, so a refused name leaves the record's icon alone and does
            // not mark it as in use.
            if (!IsEquipmentIconName(token)) return false;
            CopyName(e.icon, token);
            e.flags |= EQUIP_IN_USE;
            return true;
        case 3:
            // A name is one line of the names file: longer texts would split on reload.
            if (gTokenLength > kMaxStringLength) token[kMaxStringLength] = '\0';
            if (!SetString(STR_EQUIPMENT, equipIx, token)) {
                e.name = 0;
                return false;
            }
            // The name is stored as its slot in the equipment strings, which is the same number as
            // the record's id.
            e.name = static_cast<u16>(equipIx);
            return true;
        case 4: {
            const int c = FindKeyword(gClassKeywords, kNumClasses, token);
            if (c < 0) return false;
            e.eqClass = static_cast<u8>(c);
            return true;
        }
        default:
            return ParseStartDate(token, &e.month, &e.year);
        }
    }
    i32 v = 0;
    if (!ReadTokenInt(&v, '\t')) return false;
    const u8 low = static_cast<u8>(v & 0xff);
    switch (n) {
    case 6: e.lastYear = low; return true;
    case 7: e.cost = low; return true;
    case 8: e.maxMove = low; return true;
    case 9: e.spotting = low; return true;
    case 10: e.maxFuel = low; return true;
    case 11: e.maxAmmo = low; return true;
    case 12: e.initiative = low; return true;
    case 13: e.gunRange = low; return true;
    case 14: e.softAttack = low; return true;
    case 15: e.hardAttack = low; return true;
    case 16: e.airAttack = low; return true;
    case 17: e.navalAttack = low; return true;
    case 18: e.groundDefence = low; return true;
    case 19: e.airDefence = low; return true;
    case 20: e.closeDefence = low; return true;
    // The limit is tested on v, not on its low byte: 256 would be cut to 0 and slip through.
    // Fields 23 to 25 do the same.
    case 21: if (v >= kNumTargetTypes) return false; e.targetType = low; return true;
    case 22: e.rangeDefenceBonus = low; return true;
    case 23: if (v >= kNumMoveModes) return false; e.moveMode = low; return true;
    case 24: if (v >= kNumMediums) return false; e.medium = low; return true;
    case 25: if (v >= kNumTransportable) return false; e.transportable = low; return true;
    case 26:
        // A bit mask: 1 sets the first flag, 2 the second, 3 both. Unlike the fields below, a 0
        // clears nothing.
        if (v & 1) e.flags |= EQUIP_ENGINEER;
        if (v & 2) e.flags |= EQUIP_BRIDGING;
        return true;
    case 27: SetFlag(e, EQUIP_NO_SOFT_ATTACK, v != 0); return true;
    case 28: SetFlag(e, EQUIP_NO_HARD_ATTACK, v != 0); return true;
    case 29: SetFlag(e, EQUIP_NO_AIR_ATTACK, v != 0); return true;
    case 30: SetFlag(e, EQUIP_NOT_FOR_HUMANS, v != 0); return true;
    case 31: SetFlag(e, EQUIP_NOT_FOR_COMPUTER, v != 0); return true;
    default: {
        // Full sample ids are taken back to the sound's number within its bank.
        static const i32 kBankBase[] = {2000, 1000, 3000};
        // Indexed by field 32, 33 or 34: a fire sound of 2017 is stored as 17, a move sound of
        // 1005 as 5. Values up to 255 are taken as they are. A new field needs a case of its own,
        // or it would index past kBankBase.
        const i32 id = v > 255 ? v - kBankBase[n - 32] : v;
        const u16 stored = static_cast<u16>(id & 0xff);
        if (n == 32) e.fireSound = stored;
        else if (n == 33) e.moveSound = stored;
        else e.explosionSound = stored;
        return true;
    }
    }
}

// Parses one line into the record named by its id and leaves the read position at the next line.
// Fields read before an error stay in the record.
bool ParseEquipmentLine() {
    gEndOfLine = 0;
    bool ok = true;
    int failed = -1;
    i32 id = 0;
    // Id 0 is refused, so an import fills records from 1 on.
    if (!ReadTokenInt(&id, '\t') || id < 1 || id >= kMaxEquipment) {
        // Kept only for the message below; the cap stops a large id from wrapping in 16 bits.
        equipIx = static_cast<i16>(id > 32767 ? 32767 : id);
        ok = false;
        failed = 0;
    } else {
        equipIx = static_cast<i16>(id);
        // Raised before the other fields are read, so a line that fails later still counts towards
        // the size of the table.
        if (equipIx > gHighestEquipIx) gHighestEquipIx = equipIx;
        gParseRecord = &gEquipmentTable[equipIx];
        if (gEndOfLine) {
            ok = false;
            failed = 0;
        }
    }
    for (int n = 1; ok && n < kImportFields; ++n) {
        if (!ParseField(n, *gParseRecord)) {
            ok = false;
            failed = n;
        } else if (gEndOfLine) {
            // The fields up to close defense must all be there; the rest may be cut short.
            if (n <= kLastLabelledField) {
                ok = false;
                failed = n;
            }
            // Fields missing at the end keep their present value: 0 from the cleared table, or
            // what an earlier line for the same id set.
            break;
        }
    }
    if (!ok) {
        if (gEndOfLine)
            DebugLog("hit EOLN while processing %s of %d equipIx\n", FieldLabel(failed), equipIx);
        else
            DebugLog("error with %s with %d \n", FieldLabel(failed), equipIx);
    }
    // If the line's end has already been read, skipping again would lose the whole next line.
    if (!gEndOfLine) SkipToNextLine();
    return ok;
}

// True when nothing but separators is left to read.
static bool OnlySeparatorsLeft() {
    // Trailing blank lines would otherwise be parsed as a line without an id and logged as an
    // error.
    SkipWhitespace();
    return gParsePos >= gParseEnd;
}

// A line that fails is logged and the import goes on, so true means that the text could be read,
// not that each line was good.
bool ImportEquipmentTextFile(const char* path) {
    if (!ReadTextFile(path)) return false;
    // The file is in memory: only now is the old table given up.
    std::memset(gEquipmentTable, 0, sizeof gEquipmentTable);
    FreeStringRow(STR_EQUIPMENT);
    gNumEquipment = 0;
    equipIx = 0;
    gHighestEquipIx = 0;
    gParseRecord = &gEquipmentTable[0];
    while (gParsePos < gParseEnd && !OnlySeparatorsLeft()) ParseEquipmentLine();
    // Ids are table positions, so the count is one more than the highest: 480 gives 481 records,
    // slot 0 included.
    gNumEquipment = static_cast<u16>(gHighestEquipIx + 1);
    gEquipmentNameCount = static_cast<i16>(gNumEquipment);
    BuildTransportTables();
    FreeParseBuffer();
    return true;
}

bool ImportEquipmentText(const char* chosenPath) {
    // The editor's Open dialog for text files (type 4) chooses chosenPath; null is a cancel.
    bool ok = false;
    if (chosenPath && ImportEquipmentTextFile(chosenPath)) {
        LoadIconShapes();
        // Saved to the current equipment file, not next to the chosen text. If this fails, the
        // imported table stays in memory and the result is false.
        ok = SaveEquipmentFile(gNumEquipment, gEquipmentFile);
    }
    // Reached after a cancel or a failed read as well, and so is the refresh below.
    FreeParseBuffer();
    RefreshObjectVisibility(kRebuildMapImage, kRunShadeCallback);
    return ok;
}
