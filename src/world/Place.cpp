/*
 * Moves units between a list of waiting units and the hexes of the map. BuildPlaceList gathers one
 * player's reserve units, a click on the list selects one, and the placement functions test a hex
 * under a set of rules before they update the unit, its map object and the move map. Placing a
 * unit does not take it off the list; RemoveFromPlaceList is a separate call. Picking a unit up
 * reverses the placement and appends it to the list. Occupancy is read from the move map, so that
 * must hold the current positions before a hex is tested.
 */
#include "world/Place.h"

#include <cstring>

#include "net/Message.h"
#include "base/Debug.h"
#include "ui/ScreenActions.h"
#include "world/ShapeNames.h"
#include "ui/Display.h"
#include "world/Hex.h"
#include "ui/Hex.h"
#include "ui/Hotspot.h"
#include "ui/MapObject.h"
#include "world/Equip.h"
#include "world/Map.h"
#include "world/Move.h"
#include "world/Mount.h"
#include "world/Phase.h"
#include "world/Scenario.h"
#include "world/Unit.h"
#include "world/Upkeep.h"
#include "ui/Animate.h"
#include "ui/Cursor.h"
#include "ui/Effects.h"

// The first gPlaceCount entries are in use, without gaps.
PlaceListEntry gPlaceTable[kPlaceListSize];
i16 gPlaceCount = 0;
// Index of the list entry shown in the first row of the panel.
i16 gPlaceListTop = 0;
// A unit slot of the active player, not an index into the list; -1 when nothing is selected.
i16 gPlaceSelectedUnit = -1;
// The facing last given by a right click in the editors, shared by all units.
u8 gPlaceFacing = 0;
// When set, a right click in the editors lowers entrenchment instead of turning the unit.
u8 gPlaceEntrenchMode = 0;
u8 gInitialDeployment = 0;

namespace {

bool IsEditorPlacement() { return gGameMode == MODE_SCENARIO_EDITOR_DEPLOY || gGameMode == MODE_HEX_EDITOR_DEPLOY; }

bool IsPlacementMode() { return gGameMode == MODE_DEPLOY || IsEditorPlacement(); }

// Another unit of the same medium already on the hex, as the move map records it.
bool HexHoldsUnitOfMedium(i16 x, i16 y, const Unit* unit) {
    // Air units and ground units share a hex, never two of a kind.
    const Unit* other = GetStandingUnit(x, y, EquipMedium(UnitEquipment(unit)));
    // The unit itself does not count, so it may be placed again on the hex it already holds.
    return other && other != unit;
}

// Needs both the player's own supply bit and ownership. The owner field holds the player number
// plus one: for player 2 the supply bit is shifted by 2 and the owner must be 3.
bool IsOwnedSupplyHex(i32 x, i32 y, u8 player) {
    if (!OnMap(x, y)) return false;
    const u32 bits = gScenario.hexes[y][x].bits;
    const u32 owner = (bits & SHEX_OWNER) >> SHEX_OWNER_SHIFT;
    return (bits & (SHEX_SUPPLY << player)) && owner == static_cast<u32>(player) + 1;
}

bool IsDeployHex(i32 x, i32 y, u8 player) {
    return OnMap(x, y) && (gScenario.hexes[y][x].bits & (SHEX_DEPLOY << player));
}

i16 FindListEntry(u16 unitSlot) {
    for (i16 i = 0; i < gPlaceCount && i < kPlaceListSize; ++i)
        if (gPlaceTable[i].unit == unitSlot) return i;
    return -1;
}

// Checks neither for room nor for duplicates; ReturnUnitToPlaceList tests both before it calls
// this.
void AppendToList(u16 unitSlot) {
    gPlaceTable[gPlaceCount].unit = unitSlot;
    gPlaceTable[gPlaceCount].key = 0;
    ++gPlaceCount;
}

// Deployment takes a transport from the allowance for a unit that may go by air or by sea
// (transportable 3); taking the unit back returns it. Embarking during play always takes
// one for an air transport.
void GiveTransportBack(Unit& u) {
    // Only a unit now riding its carrier has a transport to return.
    if (u.carrier == 0 || u.current != u.carrier || u.player >= kMaxPlayers) return;
    const EquipmentRecord* carrier = GetEquipment(u.carrier);
    const EquipmentRecord* base = GetEquipment(u.base);
    if (!carrier || !base) return;
    const bool sea = carrier->eqClass == CLASS_SEA_TRANS;
    if (sea && base->transportable != 3) return;
    ScenarioPlayer& sp = gScenario.players[u.player];
    u8& allowance = sea ? sp.seaTransMax : sp.airTransMax;
    // Stops at 255, where one more would wrap the byte to 0 and lose the whole allowance.
    if (allowance < 255) ++allowance;
}

}  // namespace

void BuildPlaceList(i16 player) {
    std::memset(gPlaceTable, 0xFF, sizeof gPlaceTable);
    gPlaceCount = 0;
    gPlaceListTop = 0;
    gPlaceSelectedUnit = -1;
    if (!ValidPlayer(player)) return;
    for (u16 slot = 0; slot < kMaxUnits; ++slot) {
        Unit& u = gUnits[player][slot];
        // Reserves whose arrival is not yet 0 are left out.
        if (u.state != UNIT_IN_RESERVE || u.arrival != 0) continue;
        // Without this flag a unit cannot be picked up again outside the editors, except by a
        // quiet call.
        if (gGameMode == MODE_DEPLOY) u.flags |= UNIT_DEPLOY_LISTED;
        AppendToList(slot);
    }
    if (gPlaceCount > 0) SortUnitList(gPlaceTable, gPlaceCount);
}

bool IsHexEnterable(i16 x, i16 y, const Unit* unit) {
    if (!unit) return false;
    // The outermost ring of hexes is closed to units: on a map 20 wide, x runs from 1 to 18.
    if (x < 1 || y < 1 || x > gGameMap.width - 2 || y > gGameMap.height - 2) return false;
    // The map's own size is not relied on to stay within the fixed arrays.
    if (x >= kMapColumns || y >= kMapRows) return false;
    if (HexHoldsUnitOfMedium(x, y, unit)) return false;
    const EquipmentRecord* e = UnitEquipment(unit);
    if (!e) return false;
    const u16 terrain = static_cast<u16>(GetHexTerrain(x, y));
    const bool passable = MoveCost(terrain, e->moveMode) < kCostImpassable;
    // An ocean hex closed to the unit's own move mode is still open to it when it can be
    // transported.
    if (terrain == TERRAIN_OCEAN && !passable) return e->transportable >= 1 && e->transportable <= 3;
    return passable;
}

// gInitialDeployment counts only on the deploy screen; in other modes it is ignored and the play
// rules hold, except in the editors.
PlaceRules ScreenPlaceRules() {
    if (IsEditorPlacement()) return PLACE_RULES_EDITOR;
    if (gGameMode == MODE_DEPLOY && gInitialDeployment) return PLACE_RULES_FIRST_DEPLOYMENT;
    return PLACE_RULES_PLAY;
}

// Follows the current screen, while PlaceUnit applies the play rules on every screen. A caller
// that tests with this one should pass ScreenPlaceRules to PlaceUnitUnder to get the same answer.
bool CanPlaceUnitAt(i16 x, i16 y, const Unit* unit) {
    return CanPlaceUnitUnder(x, y, unit, ScreenPlaceRules());
}

bool CanPlaceUnitUnder(i16 x, i16 y, const Unit* unit, PlaceRules rules) {
    if (!IsHexEnterable(x, y, unit)) return false;
    if (rules == PLACE_RULES_EDITOR) return true;
    if (unit->player >= kMaxPlayers) return false;
    const u8 player = unit->player;
    const EquipmentRecord* e = UnitEquipment(unit);
    // Aircraft on their own wings land only on their side's airfields.
    if (e && IsAirClass(e->eqClass) && unit->current == unit->base)
        return GetHexTerrain(x, y) == TERRAIN_AIRFIELD && IsAirfieldOfSide(x, y, player);
    // Deploy hexes count only in the first deployment. Otherwise the hex must be an owned supply
    // hex or lie next to one.
    if (rules == PLACE_RULES_FIRST_DEPLOYMENT && IsDeployHex(x, y, player)) return true;
    if (IsOwnedSupplyHex(x, y, player)) return true;
    for (u8 d : kHexDirections) {
        // HexNeighbour changes the coordinates in place, so each direction starts from a new copy
        // of the hex.
        u16 nx = static_cast<u16>(x), ny = static_cast<u16>(y);
        if (HexNeighbour(d, &nx, &ny) && IsOwnedSupplyHex(nx, ny, player)) return true;
    }
    return false;
}

// Gives the unit a fresh turn with full movement. PlaceUnitUnder does not do this, so a unit that
// should act after being placed needs this call as well. Without an equipment record its moves
// stay as they were.
void ReadyPlacedUnit(Unit* unit) {
    if (!unit) return;
    unit->flags &= ~(UNIT_ACTED | UNIT_MOVED | UNIT_ATTACKED);
    unit->flags |= UNIT_CAN_ATTACK | UNIT_CAN_MOVE;
    if (const EquipmentRecord* e = UnitEquipment(unit)) unit->moves = e->maxMove;
}

bool PlaceUnit(u16 x, u16 y, Unit* unit, u8 force, i8 record, i8 spot) {
    return PlaceUnitUnder(x, y, unit, force, record, spot, PLACE_RULES_PLAY);
}

// Nothing is changed until both checks have passed, so a false result leaves the unit, its object
// and the move map as they were. force skips the terrain and ownership rules only.
bool PlaceUnitUnder(u16 x, u16 y, Unit* unit, u8 force, i8 record, i8 spot, PlaceRules rules) {
    if (!unit) return false;
    if (!force && !CanPlaceUnitUnder(static_cast<i16>(x), static_cast<i16>(y), unit, rules)) {
        DebugLog("ERROR PlaceUnit Failed \n");
        return false;
    }
    // A forced placement comes from a file or a peer: it still needs a hex of the map that
    // no other unit of its medium holds.
    if (!OnMap(x, y) || HexHoldsUnitOfMedium(static_cast<i16>(x), static_cast<i16>(y), unit)) {
        DebugLog("ERROR PlaceUnit Failed \n");
        return false;
    }
    // A unit without a map object is still placed; only the drawing data is skipped.
    if (unit->object >= 0 && unit->object < kMaxMapObjects) {
        MapObject& o = gMapObjects[unit->object];
        o.x = HexToPixelX(static_cast<i16>(x));
        o.y = HexToPixelY(static_cast<i16>(x), static_cast<i16>(y));
        const EquipmentRecord* e = UnitEquipment(unit);
        if (e && e->shape < kShapeNameCapacity) {
            u16 w = 0, h = 0;
            GetShapeFrameSize(4, &gIconShapes[e->shape], &w, &h);
            // Half the frame size puts the hot spot at the centre of the icon: a 60 by 50 frame
            // gives 30, 25.
            o.hotX = static_cast<i16>(w / 2);
            o.hotY = static_cast<i16>(h / 2);
        }
        o.facing = unit->facing;
    }
    unit->state = UNIT_ON_MAP;
    unit->x = x;
    unit->y = y;
    if (unit->side == gViewSide)
        unit->flags |= UNIT_SPOTTED;
    else
        unit->flags &= ~UNIT_SPOTTED;
    // Comes after the new state and position are set, because GetStandingUnit accepts a record
    // only when the unit is on the map at that very hex. For the same reason a record left on the
    // old hex does no harm.
    RecordUnitOnMoveMap(unit);
    if (spot) {
        SpotAround(GetSpottingRange(unit), static_cast<i16>(x), static_cast<i16>(y), unit->side);
        if (ValidPlayer(gActivePlayer)) MarkSpottedEnemies(gPlayers[gActivePlayer].side);
    }
    if (record) MessagePlace(static_cast<i16>(x), static_cast<i16>(y), unit, force);
    return true;
}

// quiet drops both the message and the test for units placed in this deployment; the owner, state
// and duplicate tests still apply.
bool ReturnUnitToPlaceList(Unit* unit, i8 quiet) {
    if (!unit || unit->player != gActivePlayer || unit->index >= kMaxUnits) return false;
    if (unit->state != UNIT_ON_MAP || FindListEntry(unit->index) >= 0) {
        DebugLog("can't pick up unit \n");
        return false;
    }
    if (gPlaceCount < 0 || gPlaceCount >= kPlaceListSize) {
        DebugLog("error, problem with gPlaceTable \n");
        return false;
    }
    // In play only units placed in this deployment go back; the editors move any unit.
    if (!quiet && !IsEditorPlacement() && !(unit->flags & UNIT_DEPLOY_LISTED)) {
        DebugLog("can't pick up unit \n");
        return false;
    }
    // Sent while the unit still has its hex and carrier, since both are cleared below.
    if (!quiet) MessagePickUpUnit(unit);
    // Must come before the carrier is cleared, as it compares current with carrier to see whether
    // a transport is in use.
    GiveTransportBack(*unit);
    unit->carrier = 0;
    unit->current = unit->base;
    unit->state = UNIT_IN_RESERVE;
    unit->x = kOffMapX;
    unit->y = kOffMapY;
    if (unit->object >= 0 && unit->object < kMaxMapObjects) {
        MapObject& o = gMapObjects[unit->object];
        o.flags |= OBJ_HIDDEN;
        if (const EquipmentRecord* e = UnitEquipment(unit)) o.frame = static_cast<i16>(e->shape);
    }
    // The unit goes to the end of the list, which is not sorted again until BuildPlaceList runs.
    AppendToList(unit->index);
    return true;
}

void RemoveFromPlaceList(u16 unitSlot) {
    const i16 at = FindListEntry(unitSlot);
    if (at < 0) {
        DebugLog("error, problem with gPlaceTable \n");
        return;
    }
    const i16 before = gPlaceCount;
    // Closes the gap and keeps the order: with 5 entries and at = 1, entries 2 to 4 move down by
    // one; for the last entry nothing moves. The freed last place is then marked empty.
    std::memmove(&gPlaceTable[at], &gPlaceTable[at + 1],
                 static_cast<size_t>(before - at - 1) * sizeof(PlaceListEntry));
    gPlaceTable[before - 1] = {kPlaceEmpty, 0xFF};
    gPlaceCount = static_cast<i16>(before - 1);
    if (IsPlacementMode()) {
        if (gPlaceCount == 0) {
            gPlaceSelectedUnit = -1;
        } else if (at < gPlaceCount) {
            // The entry that moved into the gap becomes the selection, so units can be placed one
            // after another.
            gPlaceSelectedUnit = static_cast<i16>(gPlaceTable[at].unit);
        } else {
            gPlaceSelectedUnit = static_cast<i16>(gPlaceTable[at - 1].unit);
            // The last entry is gone, so a view scrolled to the end moves up one row to stay full.
            // If 8 rows were shown, 12 entries and top 4 would give top 3.
            if (gPlaceListTop > 0 && gPlaceListTop + kPlaceListShown >= before) --gPlaceListTop;
        }
    }
    RefreshDeployList();
}

// A row outside the panel leaves the selection alone, while a row of the panel with no entry
// behind it clears it.
void SelectPlaceListSlot(i16 listSlot) {
    if (listSlot < 0 || listSlot >= kPlaceListShown) return;
    const i32 at = gPlaceListTop + listSlot;
    if (at < 0 || at >= gPlaceCount || at >= kPlaceListSize) {
        gPlaceSelectedUnit = -1;
        return;
    }
    const u16 slot = gPlaceTable[at].unit;
    gPlaceSelectedUnit = slot == kPlaceEmpty ? -1 : static_cast<i16>(slot);
}

void NextPlacingPlayer() {
    // Without a valid active player the search starts at -1, so that its first step tries player
    // 0.
    const i32 from = ValidPlayer(gActivePlayer) ? gActivePlayer : -1;
    i32 next = -1;
    for (i32 step = 1; step <= kMaxPlayers; ++step) {
        const i32 p = (from + step + kMaxPlayers) % kMaxPlayers;
        if (p != from && gPlayers[p].present) {
            next = p;
            break;
        }
    }
    if (next < 0) {
        DebugLog("no other player to deploy \n");
        return;
    }
    gActivePlayer = static_cast<i16>(next);
    // NextUnit reads the active player and starts from the selected unit. The new player must
    // therefore be set first, and the old selection cleared so that the search covers every slot.
    gActiveUnit = -1;
    gActiveUnit = NextUnit();
    BuildPlaceList(gActivePlayer);
    // The panel shows the new player's waiting units, to be chosen from.
    RefreshDeployList();
    InvalidateScreen();
}

void GoToDeployScreen40() { SetGameMode(MODE_SCENARIO_EDITOR_DEPLOY, true); }

// The match with the lowest equipment id wins; -1 when the country has none of that class.
static i16 FirstTransportOf(i32 country, u8 eqClass) {
    for (u16 id = 0; id < gNumEquipment && id < kMaxEquipment; ++id) {
        const EquipmentRecord& e = gEquipmentTable[id];
        if (e.eqClass == eqClass && EquipHasCountry(e, country)) return static_cast<i16>(id);
    }
    return -1;
}

// A country without a transport of its own borrows one from Germany on the Axis side, or from the
// USA otherwise. The result is still -1 if that country has none either.
i16 FindTransport(i16 country, u8 side, u8 air) {
    const u8 eqClass = air ? CLASS_AIRTRANS : CLASS_SEA_TRANS;
    const i16 id = FirstTransportOf(country, eqClass);
    if (id >= 0) return id;
    return FirstTransportOf(side == SIDE_AXIS ? COUNTRY_GERMANY : COUNTRY_USA, eqClass);
}

void PlaceListClick() {
    const i16 rec = gActiveButton;
    // The list rows are consecutive hotspot records that begin at this index.
    constexpr i16 kFirstSlot = 8;
    if (!gHotspotTable || rec < kFirstSlot || rec >= kFirstSlot + kPlaceListShown || rec >= gHotspotCount)
        return;
    // A click on an unchecked row selects it; a click on the checked row drops the selection.
    if (!(gHotspotTable[rec].flags & HS_CHECKED)) {
        SelectPlaceListSlot(static_cast<i16>(rec - kFirstSlot));
        for (i16 k = kFirstSlot; k < kFirstSlot + kPlaceListShown; ++k) {
            HotspotRecord& r = gHotspotTable[k];
            // Depends on the selection having succeeded, so a click on an empty row leaves every
            // row unchecked.
            const bool on = k == rec && gPlaceSelectedUnit >= 0;
            if (on == ((r.flags & HS_CHECKED) != 0)) continue;
            r.flags = static_cast<u16>(on ? r.flags | HS_CHECKED : r.flags & ~HS_CHECKED);
            if (r.flags & HS_VISIBLE) RedrawButton(k);
        }
    } else {
        gHotspotTable[rec].flags &= ~HS_CHECKED;
        RedrawButton(rec);
        gPlaceSelectedUnit = -1;
    }
    RefreshObjectVisibility(kRebuildMapImage, kRunShadeCallback);
}

void TogglePlaceEditMode() {
    // The mode and the button's check mark are flipped separately, so they match only if they
    // matched before.
    gPlaceEntrenchMode = gPlaceEntrenchMode ? 0 : 1;
    ToggleButtonChecked(gActiveButton);
}

void PlaceRightClickOnMap() {
    if (gMoveAnimState) return;
    if (gGameMode == MODE_DEPLOY) {
        HandleMapRightClick();
        return;
    }
    u16 x = 0, y = 0;
    u8 player = 0, slot = 0;
    if (!ScreenToHex(static_cast<i16>(gMouseX), static_cast<i16>(gMouseY), &x, &y)) return;
    if (!GetUnitAtHex(static_cast<i16>(x), static_cast<i16>(y), false, true, &player, &slot)) return;
    Unit* unit = GetUnit(player, slot);
    if (!unit) return;
    if (gPlaceEntrenchMode) {
        // Right clicks only lower the entrenchment, one level at a time, and stop at 0.
        if (unit->entrenchment > 0) --unit->entrenchment;
        ShowUnitInfo(unit, false, false);
        return;
    }
    // Steps on from the last facing given, not from this unit's own, and wraps: with 8 facings, 7
    // is followed by 0.
    gPlaceFacing = static_cast<u8>((gPlaceFacing + 1) % gFacingCount);
    if (unit->object >= 0 && unit->object < kMaxMapObjects)
        SetObjectFacing(&gMapObjects[unit->object], gPlaceFacing);
}
