#include "world/Place.h"

#include "screens/Debug.h"
#include "ui/Hex.h"
#include "ui/MapObject.h"
#include "world/Equip.h"
#include "world/Map.h"
#include "world/Move.h"
#include "world/Unit.h"

// Medium a unit stands in: air units and ground units share a hex, never two of a kind.
static u8 UnitMedium(const Unit* unit) {
    const EquipmentRecord* e = UnitEquipment(unit);
    return e ? e->medium : 0;
}

// Another unit of the same medium already on the hex, as the move map records it.
static bool HexHoldsUnitOfMedium(i16 x, i16 y, const Unit* unit) {
    const Unit* other = GetStandingUnit(x, y, UnitMedium(unit));
    return other && other != unit;
}

bool IsHexEnterable(i16 x, i16 y, const Unit* unit) {
    if (!unit) return false;
    if (x < 1 || y < 1 || x > gGameMap.width - 2 || y > gGameMap.height - 2) return false;
    if (x >= kMapColumns || y >= kMapRows) return false;
    return !HexHoldsUnitOfMedium(x, y, unit);
}

bool CanPlaceUnitAt(i16 x, i16 y, const Unit* unit) { return IsHexEnterable(x, y, unit); }

bool PlaceUnit(u16 x, u16 y, Unit* unit, u8 force, i8 /*record*/, i8 /*spot*/) {
    if (!unit) return false;
    if (!force && !CanPlaceUnitAt(static_cast<i16>(x), static_cast<i16>(y), unit)) {
        DebugLog("ERROR PlaceUnit Failed \n");
        return false;
    }
    if (x >= kMapColumns || y >= kMapRows) return false;
    if (unit->object >= 0 && unit->object < kMaxMapObjects) {
        MapObject& o = gMapObjects[unit->object];
        o.x = HexToPixelX(static_cast<i16>(x));
        o.y = HexToPixelY(static_cast<i16>(x), static_cast<i16>(y));
        o.facing = unit->facing;
    }
    unit->state = UNIT_ON_MAP;
    unit->x = x;
    unit->y = y;
    RecordUnitOnMoveMap(unit);
    if (unit->side == gViewSide)
        unit->flags |= UNIT_SPOTTED;
    else
        unit->flags &= ~UNIT_SPOTTED;
    return true;
}

static i16 FirstTransportOf(i32 country, u8 eqClass) {
    for (u16 id = 0; id < gNumEquipment && id < kMaxEquipment; ++id) {
        const EquipmentRecord& e = gEquipmentTable[id];
        if (e.eqClass == eqClass && EquipHasCountry(e, country)) return static_cast<i16>(id);
    }
    return -1;
}

i16 FindTransport(i16 country, u8 side, u8 air) {
    const u8 eqClass = air ? CLASS_AIRTRANS : CLASS_SEA_TRANS;
    const i16 id = FirstTransportOf(country, eqClass);
    if (id >= 0) return id;
    return FirstTransportOf(side == SIDE_AXIS ? COUNTRY_GERMANY : COUNTRY_USA, eqClass);
}
