#include "world/Unit.h"

#include <cstring>

#include "base/Debug.h"
#include "world/ShapeNames.h"
#include "ui/Display.h"
#include "world/Hex.h"
#include "ui/Hotspot.h"
#include "ui/MapObject.h"
#include "ui/Modal.h"
#include "world/Map.h"
#include "world/Mount.h"
#include "world/Place.h"
#include "world/Scenario.h"
#include "world/Strings.h"
#include "world/Upkeep.h"

Unit gUnits[kMaxPlayers][kMaxUnits];
ArmyListEntry gArmyList[kMaxPlayers][kMaxUnits];
PlayerSlot gPlayers[kMaxPlayers];
ArrivalList gArrivedReinforcements[kMaxPlayers];

i16 gActivePlayer = -1;
i16 gActiveUnit = -1;
u8 gViewSide = 0;
i8 gLocalPlayer = -1;
u8 gNumPlayers = 4;
i16 gTurn = 0;
i16 gPrestige[kMaxPlayers];
i32 gHandicap[kMaxPlayers] = {100, 100, 100, 100};
i32 gWeather = 1;
i32 gPrecipitation = 0;
i16 gWeatherTurnsLeft = 0;
u8 gGroundCondition = 0;
u8 gVictoryLevel = 255;
u8 gVictorySide = SIDE_NONE;
u8 gFogOfWar = 1;
u8 gWeatherRules = 1;
u8 gSupplyRules = 1;
u8 gEmailGame = 0;
u8 gMultiplayer = 0;
u8 gDeploymentPending = 0;
u8 gUndoAvailable = 0;
u8 gAirLayer = 0;
const GUID* gAppGuidPtr = nullptr;

// Our own identity; sessions of other programs never match it.
static const GUID kAppGuid = {0x7a3c51e2, 0x4b1d, 0x4f0e, {0x9c, 0x62, 0x1d, 0x83, 0x5e, 0xa4, 0x20, 0x17}};

void ResetGameGlobals() {
    gActivePlayer = -1;
    gActiveUnit = -1;
    gViewSide = 0;
    gLocalPlayer = -1;
    gNumPlayers = 4;
    gTurn = 0;
    std::memset(gPrestige, 0, sizeof gPrestige);
    for (i32& h : gHandicap) h = 100;
    gWeather = 1;
    gPrecipitation = 0;
    gWeatherTurnsLeft = 0;
    gGroundCondition = 0;
    gVictoryLevel = 255;
    gVictorySide = SIDE_NONE;
    gFogOfWar = 1;
    gWeatherRules = 1;
    gSupplyRules = 1;
    gCampaignGame = 0;
    gCampaignIx = 0;
    gEmailGame = 0;
    gMultiplayer = 0;
    gDeploymentPending = 0;
    gUndoAvailable = 0;
    gAirLayer = 0;
}

static bool SlotValid(i32 slot) { return slot >= 0 && slot < kMaxUnits; }

bool InUnitTable(const Unit* u) {
    const Unit* first = &gUnits[0][0];
    return u >= first && u < first + kMaxPlayers * kMaxUnits;
}
u8 PlayerOfUnit(const Unit* u) {
    return InUnitTable(u) ? static_cast<u8>((u - &gUnits[0][0]) / kMaxUnits) : u->player;
}
u16 SlotOfUnit(const Unit* u) {
    return InUnitTable(u) ? static_cast<u16>((u - &gUnits[0][0]) % kMaxUnits) : u->index;
}

i16 AllocUnitSlot(i16 player) {
    if (!ValidPlayer(player)) return -1;
    for (i16 i = 0; i < kMaxUnits; ++i) {
        Unit& u = gUnits[player][i];
        if (u.state != UNIT_FREE) continue;
        std::memset(&u, 0, sizeof u);
        return i;
    }
    return -1;
}

i16 AllocUnitSlotAt(i16 player, i16 slot) {
    if (!ValidPlayer(player)) return -1;
    if (SlotValid(slot) && gUnits[player][slot].state == UNIT_FREE) return slot;
    return AllocUnitSlot(player);
}

// An equipment id of a unit: 0 (none) or one in the table.
static bool OptionalIdValid(u16 id) { return id == 0 || id < gNumEquipment; }

// The index that would take the unit outside a table, or null when all are in range.
static const char* BadUnitIndex(const Unit& u, i8 keepCurrent) {
    if (u.base == 0 || u.base >= gNumEquipment) return "base equipment";
    if (!OptionalIdValid(u.organic)) return "organic transport";
    if (!OptionalIdValid(u.carrier)) return "carrier";
    if (keepCurrent && u.current >= gNumEquipment) return "current equipment";
    if (u.state > UNIT_ON_MAP) return "state";
    return nullptr;
}

bool InitUnit(i16 player, i16 slot, i8 keepCurrent) {
    Unit* u = ValidPlayer(player) ? GetUnit(static_cast<u8>(player), slot) : nullptr;
    if (!u) return false;
    if (const char* bad = BadUnitIndex(*u, keepCurrent)) {
        DebugLog("unit %d of player %d has a bad %s\n", slot, player, bad);
        u->state = UNIT_FREE;
        return false;
    }
    if (!keepCurrent) {
        if (u->fullStrength == 0) {
            u->fullStrength = 10;
            u->strength = 10;
        } else {
            u->strength = u->fullStrength;
        }
        // A unit stored with a carrier was stored embarked.
        u->current = u->carrier != 0 ? u->carrier : u->base;
    }
    const EquipmentRecord& e = gEquipmentTable[u->current];
    u->player = static_cast<u8>(player);
    u->index = static_cast<u16>(slot);
    const i32 nation = FirstEquipCountry(e);
    if (nation >= 0) u->nation = static_cast<u8>(nation);
    u->side = gPlayers[player].side;
    // A unit is named for what it is, not for the ship or aircraft that carries it at the start.
    if (!(u->flags & (UNIT_CUSTOM_NAME | UNIT_SCENARIO_NAME))) u->name = gEquipmentTable[u->base].name;

    u16 w = 0, h = 0;
    const ShapeTable* icons = e.shape < kShapeNameCapacity ? &gIconShapes[e.shape] : nullptr;
    GetShapeFrameSize(0, icons, &w, &h);
    const i16 object = AllocMapObject(static_cast<i16>(w), static_cast<i16>(h));
    if (object < 0) {
        DebugMessage("too many objects on map \n");
        u->state = UNIT_FREE;
        return false;
    }
    u->object = object;
    MapObject& o = gMapObjects[object];
    o.player = player;
    o.unit = slot;
    o.kind = OBJECT_UNIT;
    o.facing = u->facing;
    o.frame = static_cast<i16>(e.shape);
    o.hotX = static_cast<i16>(w / 2);
    o.hotY = static_cast<i16>(h / 2);

    if (u->arrival > gTurn) u->state = UNIT_IN_RESERVE;
    // A stored hex outside the map or already held by a unit of the same medium: the unit
    // waits off the map to be deployed instead of standing where nothing records it.
    if (u->state == UNIT_ON_MAP && !PlaceUnit(u->x, u->y, u, PLACE_FORCED, PLACE_UNSENT, PLACE_NO_SPOTTING)) {
        DebugLog("unit %d of player %d cannot stand at %d,%d: it waits \n", slot, player, u->x, u->y);
        u->state = UNIT_IN_RESERVE;
        u->x = kOffMapX;
        u->y = kOffMapY;
    }
    return true;
}

i16 CreateUnit(i16 player, i16 equipment, i16 listPosition, i8 auxiliary) {
    const EquipmentRecord* e = GetEquipment(equipment);
    if (player < 0 || player >= kMaxPlayers || equipment <= 0 || !e) return -1;
    const i16 slot = AllocUnitSlot(player);
    if (slot < 0) {
        DebugMessage("too many units for %d \n", player);
        return -1;
    }
    Unit& u = gUnits[player][slot];
    std::memset(&u, 0, sizeof u);
    u.base = u.current = static_cast<u16>(equipment);
    u.name = e->name;
    u.player = static_cast<u8>(player);
    u.index = static_cast<u16>(slot);
    u.side = gPlayers[player].side;
    u.state = UNIT_IN_RESERVE;
    u.strength = u.fullStrength = 10;
    u.fuel = e->maxFuel;
    u.ammo = FullAmmo(e);
    u.object = -1;
    if (auxiliary) u.flags |= UNIT_AUXILIARY;
    // InitUnit takes the map object and gives the nation of the equipment's first country.
    if (!InitUnit(player, slot, 1)) return -1;  // it reports and frees the slot
    // Equipment that names no country: the unit serves the player's first one.
    if (FirstEquipCountry(*e) < 0) u.nation = gScenario.players[player].country[0];
    if (listPosition != -1) {
        for (ArmyListEntry& entry : gArmyList[player]) {
            if (entry.unit != -1) continue;
            entry.position = static_cast<u16>(listPosition);
            entry.unit = slot;
            entry.auxiliary = auxiliary ? 1 : 0;
            break;
        }
    }
    return slot;
}

void ClearArmyList() {
    for (auto& row : gArmyList)
        for (ArmyListEntry& entry : row) entry = ArmyListEntry{};
}

void ClearUnits(i8 keepCore) {
    for (u8 p = 0; p < kMaxPlayers; ++p) {
        for (Unit& u : gUnits[p]) {
            if (u.state == UNIT_FREE) continue;
            if (keepCore && !(u.flags & UNIT_AUXILIARY) && !gPlayers[p].computer)
                u.state = UNIT_IN_RESERVE;
            else
                DestroyUnit(&u, 0);
        }
    }
    gActiveUnit = -1;
}

void CountPlayerUnits(i16 player, u16* core, u16* auxiliary) {
    u16 c = 0, a = 0;
    if (ValidPlayer(player))
        for (const Unit& u : gUnits[player]) {
            if (u.state == UNIT_FREE) continue;
            if (u.flags & UNIT_AUXILIARY)
                ++a;
            else
                ++c;
        }
    if (core) *core = c;
    if (auxiliary) *auxiliary = a;
}

i16 CountSideUnitsOnMap(i16 side) {
    i16 n = 0;
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (!gPlayers[p].present || gPlayers[p].side != side) continue;
        for (const Unit& u : gUnits[p])
            if (u.state == UNIT_ON_MAP) ++n;
    }
    return n;
}

i16 CountAllUnits() {
    i16 n = 0;
    for (auto& row : gUnits)
        for (const Unit& u : row)
            if (u.state != UNIT_FREE) ++n;
    return n;
}

const char* GetUnitName(const Unit* unit) {
    if (!unit) return nullptr;
    i16 row = STR_EQUIPMENT;
    if (unit->flags & UNIT_CUSTOM_NAME)
        row = STR_CUSTOM_UNIT;
    else if (unit->flags & UNIT_SCENARIO_NAME)
        row = STR_SCENARIO;
    return GetString(row, unit->name);
}

static const char* EquipmentName(i32 id) {
    const EquipmentRecord* e = GetEquipment(id);
    return e ? GetString(STR_EQUIPMENT, e->name) : nullptr;
}

const char* GetUnitEquipName(const Unit* unit) {
    return unit ? EquipmentName(unit->current) : nullptr;
}

const char* GetEquipSlotName(const Unit* unit, u8 slot) {
    if (!unit || slot > EQUIP_SLOT_CARRIER) return nullptr;
    const u16 id = slot == EQUIP_SLOT_BASE ? unit->base
                   : slot == EQUIP_SLOT_ORGANIC ? unit->organic
                                                : unit->carrier;
    return id == 0 ? nullptr : EquipmentName(id);
}

bool IsSameUnit(const Unit* a, const Unit* b) {
    return a && b && a->index == b->index && a->player == b->player;
}

u8 GetUnitClass(const Unit* unit) {
    const EquipmentRecord* e = unit ? GetEquipment(unit->base) : nullptr;
    return e ? e->eqClass : static_cast<u8>(CLASS_NONE);
}

u8 GetUnitEquipSlot(const Unit* unit) {
    if (!unit) return EQUIP_SLOT_NONE;
    if (unit->base == unit->current) return EQUIP_SLOT_BASE;
    if (unit->organic == unit->current) return EQUIP_SLOT_ORGANIC;
    if (unit->carrier == unit->current) return EQUIP_SLOT_CARRIER;
    return EQUIP_SLOT_NONE;
}

bool SetPlayer(i16 player, u8 side, u8 stance) {
    if (!ValidPlayer(player)) return false;
    PlayerSlot& p = gPlayers[player];
    p.present = 1;
    p.done = 0;
    p.side = side;
    p.stance = stance;
    return true;
}

void ClearPlayers() { std::memset(gPlayers, 0, sizeof gPlayers); }

// Facing (0 south, 4 east, 8 north, 12 west) that looks along a hex direction.
static i16 FacingOfDirection(u8 direction) {
    return static_cast<i16>((8 - 2 * direction + 16) % 16);
}

// Puts an arriving unit on its own hex, else on the first neighbour that takes it.
static bool PlaceArrival(Unit& u) {
    // Arrivals follow the editor's rules: any enterable hex, not only the supply hexes.
    if (PlaceUnitUnder(u.x, u.y, &u, PLACE_CHECKED, PLACE_UNSENT, PLACE_SPOTS, PLACE_RULES_EDITOR))
        return true;
    static const u8 kNeighbours[] = {DIR_N, DIR_NE, DIR_SE, DIR_S, DIR_SW, DIR_NW};
    for (u8 d : kNeighbours) {
        u16 x = u.x, y = u.y;
        // In a network game every machine places the arrivals itself as the turn begins; a
        // placement sent from the machine that began it first would reach the others before
        // their turn had begun.
        if (HexNeighbour(d, &x, &y) &&
            PlaceUnitUnder(x, y, &u, PLACE_CHECKED, gMultiplayer ? PLACE_UNSENT : PLACE_SENT, PLACE_SPOTS,
                           PLACE_RULES_EDITOR))
            return true;
    }
    return false;
}

void ArriveReinforcements(u8 player) {
    if (!ValidPlayer(player)) return;
    ArrivalList& list = gArrivedReinforcements[player];
    list.arrived = 0;
    for (int i = 0; i < kArrivalListSize; ++i) list.units[i] = 0xFFFF;
    const i16 cx = static_cast<i16>(gGameMap.width / 2), cy = static_cast<i16>(gGameMap.height / 2);
    for (i16 slot = 0; slot < kMaxUnits; ++slot) {
        Unit& u = gUnits[player][slot];
        if (u.state != UNIT_IN_RESERVE || u.arrival == 0 || u.arrival > gTurn) continue;
        u.facing = FacingOfDirection(
            HexDirection(static_cast<i16>(u.x), static_cast<i16>(u.y), cx, cy));
        if (!PlaceArrival(u)) continue;
        // Every arrival is placed; the list shows the first ten.
        if (list.arrived < kArrivalListSize) list.units[list.arrived++] = static_cast<u16>(slot);
        if (GetHexTerrain(static_cast<i16>(u.x), static_cast<i16>(u.y)) == TERRAIN_OCEAN &&
            GetUnitClass(&u) < CLASS_FIGHTER) {
            // Runs between turns, with no active player: the arriving player's own side.
            const i16 transport = FindTransport(u.nation, gPlayers[player].side, 0);
            if (transport >= 0) {
                u.carrier = static_cast<u16>(transport);
                SwitchUnitEquipment(&u, EQUIP_SLOT_CARRIER, 1);
            }
        }
    }
}

void ToggleAirLayer() {
    gAirLayer = gAirLayer ? 0 : 1;
    // The deployment panel's layer button shows gAirLayer as its checked state once the
    // panel is in.
    RefreshObjectVisibility(kRebuildMapImage, kRunShadeCallback);
}

void InitAppGuid() { gAppGuidPtr = &kAppGuid; }
