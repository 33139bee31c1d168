/*
 * Keeps a sorted, case-insensitive index of short shape names and uses it to give equipment
 * records their picture slots. A name's row in the index is also its slot in gIconShapes. Adding a
 * name shifts the rows after it but not the shapes, so shapes belong in the table only once
 * BuildShapeNameIndex is done. AssignEquipmentShapes comes after that, because it tests which
 * slots hold data and falls back by equipment class where one is empty.
 */
#include "world/ShapeNames.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "ui/KeptShape.h"

ShapeTable gIconShapes[kShapeNameCapacity];
char gShapeNameIndex[kShapeNameCapacity][6];
i16 gShapeNameCount = 0;
i16 gBridgeIconSlot = 0;

// Binary search with lo and hi as exclusive bounds. On a miss, slot receives the row where the
// name would keep the order: with rows A and C, looking for B tries C, then A, and ends with slot
// 1. A null or empty name leaves slot untouched.
bool FindShapeName(const char* name, i16* slot) {
    if (!name || !*name) return false;
    i16 where = 0;
    // Window over 1-based positions, so that a miss leaves the insertion point in slot.
    int lo = 0, hi = gShapeNameCount + 1;
    bool found = false;
    while (hi - lo > 1) {
        int mid = lo + (hi - lo + 1) / 2;
        int c = ::strcasecmp(name, gShapeNameIndex[mid - 1]);
        if (c == 0) {
            where = static_cast<i16>(mid - 1);
            found = true;
            break;
        }
        if (c > 0) {
            lo = mid;
            where = static_cast<i16>(mid);
        } else {
            hi = mid;
            where = static_cast<i16>(mid - 1);
        }
    }
    if (slot) *slot = where;
    return found;
}

void AddShapeName(const char* name) {
    if (!name || !*name) return;
    i16 slot = 0;
    if (FindShapeName(name, &slot)) return;
    // Tested after the lookup, so a known name is still fine in a full index; a new one is dropped
    // silently.
    if (gShapeNameCount >= kShapeNameCapacity) return;
    std::memmove(gShapeNameIndex[slot + 1], gShapeNameIndex[slot],
                 static_cast<size_t>(gShapeNameCount - slot) * sizeof gShapeNameIndex[0]);
    CopyName(gShapeNameIndex[slot], name);
    ++gShapeNameCount;
}

bool BuildShapeNameIndex() {
    for (u16 i = 0; i < gNumEquipment && i < kMaxEquipment; ++i) {
        char icon[6];
        // The stored field may lack its NUL; only its first five characters name a shape.
        std::memcpy(icon, gEquipmentTable[i].icon, 5);
        icon[5] = '\0';
        AddShapeName(icon);
    }
    AddShapeName("bridg");
    return true;
}

// An unknown name yields 0, which is also the valid first row.
static i16 SlotOf(const char* name) {
    i16 slot = 0;
    return FindShapeName(name, &slot) ? slot : 0;
}

void AssignEquipmentShapes() {
    const i16 tbd = SlotOf("TBD");
    const i16 gp20 = SlotOf("GP20");
    const i16 i30 = SlotOf("I30");
    const i16 gen20 = SlotOf("GEN20");
    FindShapeName("bridg", &gBridgeIconSlot);
    for (u16 i = 0; i < gNumEquipment && i < kMaxEquipment; ++i) {
        EquipmentRecord& e = gEquipmentTable[i];
        char icon[6];
        std::memcpy(icon, e.icon, 5);
        icon[5] = '\0';
        const u8 c = e.eqClass;
        const bool fighterOrTac = c == CLASS_FIGHTER || c == CLASS_TAC_BOMBER;
        i16 slot = 0;
        if (FindShapeName(icon, &slot)) {
            // A known name is not enough: its slot may hold no shape data.
            if (gIconShapes[slot].data) {
                e.shape = static_cast<u16>(slot);
            } else if (c == CLASS_INFANTRY) {
                e.shape = static_cast<u16>(i30);
            } else if (fighterOrTac) {
                e.shape = static_cast<u16>(gp20);
            } else if ((c >= CLASS_SUB && c <= CLASS_CARRIER) ||
                       (c >= CLASS_BATTLE_CRUISER && c <= CLASS_LIGHT_CRUISER)) {
                e.shape = static_cast<u16>(gen20);
            } else {
                e.shape = static_cast<u16>(tbd);
            }
        } else if (c == CLASS_INFANTRY) {
            e.shape = static_cast<u16>(i30);
        } else if (fighterOrTac) {
            e.shape = static_cast<u16>(gp20);
        } else {
            e.shape = static_cast<u16>(tbd);
        }
        // The stored shape is never used, only this choice: the copy that tells edits apart
        // takes it as well, so that the choice is not taken for an edit.
        gEquipmentBackup[i].shape = e.shape;
    }
}

void FreeShapeTable(ShapeTable& t) {
    // Must precede the free, while the pointer still identifies this table's data.
    ForgetKeptShapesOf(t.data);
    std::free(t.data);
    t = ShapeTable{};
}

void FreeIconShapes() {
    for (ShapeTable& t : gIconShapes) FreeShapeTable(t);
    // Shape numbers already stored in equipment records are not reset here, so they need assigning
    // again after a rebuild.
    std::memset(gShapeNameIndex, 0, sizeof gShapeNameIndex);
    gShapeNameCount = 0;
}
