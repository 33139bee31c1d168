#include "editors/EquipEditor.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/Debug.h"
#include "platform/Files.h"
#include "world/DataFiles.h"
#include "world/Strings.h"

i16 gNumDialog = 0;
u16 gDialogEquipIds[kMaxEquipment];
u8 gNationFilterOff = 1;
i16 gNationFilter = -1;
u8 gClassFilterOff = 1;
i16 gClassFilter = 0;

const char kEquipmentReportName[] = "equiprpt.txt";

// ---- The filtered equipment list ----

void SetNationalityFilter(i32 entry) {
    if (entry <= 0 || entry >= kNumCountries) {
        gNationFilterOff = 1;
        gNationFilter = -1;
    } else {
        gNationFilterOff = 0;
        gNationFilter = static_cast<i16>(entry);
    }
}

void SetClassFilter(i32 entry) {
    if (entry <= 0 || entry >= kNumClasses) {
        gClassFilterOff = 1;
        gClassFilter = 0;
    } else {
        gClassFilterOff = 0;
        gClassFilter = static_cast<i16>(entry);
    }
}

bool EquipmentPassesFilters(const EquipmentRecord& e) {
    if (!(e.flags & EQUIP_IN_USE)) return false;
    if (!gNationFilterOff && !EquipHasCountry(e, gNationFilter)) return false;
    if (!gClassFilterOff && e.eqClass != gClassFilter) return false;
    return true;
}

i16 BuildEquipmentList() {
    gNumDialog = 0;
    for (u16 id = 1; id < gNumEquipment && id < kMaxEquipment; ++id) {
        if (!EquipmentPassesFilters(gEquipmentTable[id])) continue;
        gDialogEquipIds[gNumDialog++] = id;
    }
    return gNumDialog;
}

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

i16 CopyEquipment(u16 from) {
    if (from == 0 || from >= gNumEquipment || !(gEquipmentTable[from].flags & EQUIP_IN_USE)) return -1;
    const i16 id = FindFreeEquipment();
    if (id < 0) return -1;
    EquipmentRecord& to = gEquipmentTable[id];
    const u16 name = to.name;
    to = gEquipmentTable[from];
    to.name = name;
    // The new slot holds kEquipNameSlotSize bytes: a longer name is cut to fit.
    char* text = gStringTable[STR_EQUIPMENT][name];
    std::snprintf(text, kEquipNameSlotSize, "%s", NameOf(gEquipmentTable[from]));
    return id;
}

bool DeleteEquipment(u16 id) {
    if (id == 0 || id >= gNumEquipment || !(gEquipmentTable[id].flags & EQUIP_IN_USE)) return false;
    EquipmentRecord& e = gEquipmentTable[id];
    e.flags &= ~EQUIP_IN_USE;
    if (id == gNumEquipment - 1) --gNumEquipment;
    if (GetString(STR_EQUIPMENT, e.name))
        FreeStringSlot(STR_EQUIPMENT, static_cast<i16>(e.name));
    return true;
}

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

bool EquipmentChanged() {
    if (gEquipmentUnsaved) return true;
    // Every record and every name: a deleted record, a new one past the end, the countries,
    // flags and bomber size count as much as the fields on show.
    if (std::memcmp(gEquipmentTable, gEquipmentBackup, sizeof gEquipmentTable) != 0 ||
        EquipmentNamesDiffer())
        gEquipmentUnsaved = 1;
    return gEquipmentUnsaved != 0;
}

// ---- The report ----

namespace {

const char* const kTransportableNames[kNumTransportable] = {"No Trans", "Naval", "Air Mobile", "Airborne"};
const char* const kMoveModeNames[kNumMoveModes] = {
    "Track", "Half Track", "Wheeled", "Leg", "Gun", "Air", "Deep Naval", "Coastal Naval",
    "All Terrain", "Amphibious", "Submerged",
};

struct ReportEntry {
    u16 id;
    i32 key;
};

// Text mode: the lines end in CR LF.
void AddText(std::string& out, const char* s) {
    for (; *s; ++s) {
        if (*s == '\n') out += '\r';
        out += *s;
    }
}

template <typename... Args>
void AddFormat(std::string& out, const char* format, Args... args) {
    char line[256];
    std::snprintf(line, sizeof line, format, args...);
    AddText(out, line);
}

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
        AddFormat(out, "  %3c  ", "SHPN"[e.targetType < kNumTargetTypes ? e.targetType : 0]);
        AddFormat(out, " %10s  %10s \n",
                  kTransportableNames[e.transportable < kNumTransportable ? e.transportable : 0],
                  kMoveModeNames[e.moveMode < kNumMoveModes ? e.moveMode : 0]);
    }
}

}  // namespace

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
    if (!text.empty() && !platform::WriteFile(f, text.data(), static_cast<u32>(text.size()))) {
        platform::AbandonFile(f);
        return false;
    }
    return platform::CloseFile(f);
}

// STANDIN(equipment editor dialog): dialog 109 comes with the dialog toolkit; until then the
// edit mode's button opens nothing.
void OpenEquipmentEditor() {}
