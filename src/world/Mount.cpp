/*
 * Switches a unit between its base, organic and carrier equipment, boards and lands it, blows
 * bridges, hands out leaders and runs the unit panel's buttons. unit->current names the record in
 * use, so a change of it goes with a new icon. Landing hexes pass through the shared gLandingHexes
 * list, which FindTransportLandingHexes refills and DisembarkUnit checks. Landings, resupply and
 * reinforcement end in FinishUnitMove, which settles flags, move points, victory and a pending
 * ambush. Mount changes, boarding, landing and bridge blowing send their message before they
 * change the unit.
 */
#include "world/Mount.h"

#include <cstring>

#include "net/Message.h"
#include "net/Replay.h"
#include "base/Debug.h"
#include "world/ShapeNames.h"
#include "ui/ScreenActions.h"
#include "world/Prices.h"
#include "ui/Animate.h"
#include "ui/Display.h"
#include "ui/Effects.h"
#include "world/Hex.h"
#include "world/Loadmap.h"
#include "ui/Hex.h"
#include "ui/Hotspot.h"
#include "ui/MapObject.h"
#include "ui/Modal.h"
#include "world/Campaign.h"
#include "world/Combat.h"
#include "world/Equip.h"
#include "world/Move.h"
#include "world/Phase.h"
#include "world/Random.h"
#include "world/Scenario.h"
#include "world/ShapeNames.h"
#include "world/Strings.h"
#include "world/Unit.h"
#include "world/Upkeep.h"
#include "world/Victory.h"

// Indexed by player, then by slot. A unit stores its slot plus one, so 0 in unit->leader means no
// leader.
Leader gLeaders[4][kLeadersPerPlayer];
// Indexed by equipment class; 0 means units of that class get no leader. Class 8, for example,
// gives ability 5.
const u8 gLeaderClassAbility[22] = {0, 1, 2, 3, 4, 0, 0, 0, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// Result of the last FindTransportLandingHexes call, for whichever unit that was; entries past the
// count are (-1, -1).
LandingHex gLandingHexes[kMaxLandingHexes];
i16 gLandingHexCount = 0;
// RollNewEquipmentEvent starts at a random entry and wraps round, so the order here decides which
// class is tried next.
const u8 gNewEquipClasses[kNewEquipClassCount] = {2, 10, 11, 8, 4, 3, 9};

namespace {
constexpr u8 kIgnoreNone = 255;
constexpr u8 kModeLeg = 3, kModeGun = 4, kModeUnnamed = 11;
constexpr u8 kTransportableAirMobile = 2, kTransportableAirborne = 3;
constexpr int kUnitNameLength = 20;


// Any slot other than base and organic reads the carrier, so callers check the slot's range first.
u16 SlotId(const Unit* u, u8 slot) {
    return slot == EQUIP_SLOT_BASE ? u->base : slot == EQUIP_SLOT_ORGANIC ? u->organic : u->carrier;
}

// A placed unit other than self in the medium (0 surface, 1 air) on the hex.
bool HexHasUnit(int x, int y, u8 medium, const Unit* self) {
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (!gPlayers[p].present) continue;
        for (const Unit& u : gUnits[p]) {
            // Leaving self out lets a unit count its own hex as free, which landing on the spot
            // and boarding on an airfield depend on.
            if (&u == self || u.state != UNIT_ON_MAP || u.x != x || u.y != y) continue;
            const EquipmentRecord* e = UnitEquipment(&u);
            if (EquipMedium(e) == medium) return true;
        }
    }
    return false;
}

// Hexes beyond the list's capacity are dropped, so the count stays a valid bound for the array.
void AddLandingHex(int x, int y) {
    if (gLandingHexCount >= kMaxLandingHexes) return;
    gLandingHexes[gLandingHexCount++] = {static_cast<i16>(x), static_cast<i16>(y)};
}

bool IsLandingHex(i16 x, i16 y) {
    for (int i = 0; i < gLandingHexCount && i < kMaxLandingHexes; ++i)
        if (gLandingHexes[i].x == x && gLandingHexes[i].y == y) return true;
    return false;
}

// Leaves any other mode alone. PanelEmbark relies on this: once it has switched to choosing a
// landing hex, this call must not undo that.
void ReturnFromUnitPanel() {
    if (gGameMode == MODE_UNIT_PANEL) SetGameMode(gPrevGameMode, true);
}

// When SetUnitActive returns false, the move range and the objects are brought up to date here
// instead.
void SelectPanelUnit(Unit* u) {
    if (!SetUnitActive(PlayerOfUnit(u), SlotOfUnit(u), 0)) {
        ComputeMoveRange(u, kIgnoreNone, kIgnoreNone);
        RefreshObjectVisibility(kRebuildMapImage, kRunShadeCallback);
    }
}
}  // namespace

// The object shows the unit's current equipment, its hot spot in the middle of the icon.
void ShowCurrentIcon(Unit* unit) {
    const EquipmentRecord* e = UnitEquipment(unit);
    if (!e || unit->object < 0 || unit->object >= kMaxMapObjects) return;
    MapObject& o = gMapObjects[unit->object];
    o.frame = static_cast<i16>(e->shape);
    // Without a loaded icon the frame still changes but the hot spot keeps its old value. The
    // halves round down: an icon 45 wide gets hotX 22.
    if (e->shape < kShapeNameCapacity && gIconShapes[e->shape].data) {
        u16 w = 0, h = 0;
        GetShapeFrameSize(0, &gIconShapes[e->shape], &w, &h);
        o.hotX = static_cast<i16>(w / 2);
        o.hotY = static_cast<i16>(h / 2);
    }
}

// ---- Equipment slots ----

bool SwitchUnitEquipment(Unit* unit, u8 slot, i8 record) {
    if (!unit || slot > EQUIP_SLOT_CARRIER) return false;
    const u16 id = SlotId(unit, slot);
    const EquipmentRecord* e = GetEquipment(id);
    // An empty slot holds id 0 and cannot be switched to.
    if (id == 0 || !e) return false;
    // Staying on the same mount is no switch: the move points and the peers are left alone.
    if (unit->current == id) return true;
    // A zero record makes the switch silently, as CanHaveOrganicTransport does.
    if (record) MessageChangeMount(unit, slot, static_cast<i16>(id));
    unit->current = id;
    // The new mount starts with its full points, whatever was left on the old one.
    // CanSwitchEquipment therefore refuses a real switch once the unit has moved or acted.
    unit->moves = e->maxMove;
    ShowCurrentIcon(unit);
    return true;
}

bool CanSwitchEquipment(Unit* unit, u8 slot) {
    if (!unit || slot > EQUIP_SLOT_CARRIER) return false;
    const u16 id = SlotId(unit, slot);
    // The mount in use is allowed even after a move, since SwitchUnitEquipment changes nothing for
    // it.
    if (id != 0 && id == unit->current) return true;
    if (unit->flags & (UNIT_MOVED | UNIT_ACTED)) return false;
    // An empty carrier slot is no obstacle: the transport to board comes from the nation's table,
    // not from the unit.
    if (slot != EQUIP_SLOT_CARRIER && (id == 0 || !GetEquipment(id))) return false;
    if (unit->player >= kMaxPlayers || unit->nation >= kNumCountries) return false;
    const u16 terrain = TerrainAt(unit->x, unit->y);
    const EquipmentRecord* base = GetEquipment(unit->base);
    if (!base) return false;
    if (slot == EQUIP_SLOT_CARRIER) {
        const ScenarioPlayer& sp = gScenario.players[unit->player];
        // Boarding by air needs a transport left in the allowance, an airfield of the player's
        // side, a unit that is air mobile or airborne, and no other unit in the air over the hex.
        if (terrain == TERRAIN_AIRFIELD) {
            // A nation without an air transport has nothing to board.
            return sp.airTransMax != 0 && GetEquipment(gAirTransportByCountry[unit->nation]) &&
                   gAirTransportByCountry[unit->nation] != 0 &&
                   IsAirfieldOfSide(static_cast<i16>(unit->x), static_cast<i16>(unit->y), unit->player) &&
                   (base->transportable == kTransportableAirMobile ||
                    base->transportable == kTransportableAirborne) &&
                   !HexHasUnit(unit->x, unit->y, 1, unit);
        }
        // At a port any nonzero transportable value will do, and neither the port's owner nor
        // other units on the hex are looked at.
        if (terrain == TERRAIN_PORT) {
            return sp.seaTransMax != 0 && gSeaTransportByCountry[unit->nation] != 0 &&
                   GetEquipment(gSeaTransportByCountry[unit->nation]) && base->transportable != 0;
        }
        return false;
    }
    // Aboard a transport, changing to another slot means landing, so at least one landing hex must
    // exist. The test refills gLandingHexes as a side effect.
    if (IsEmbarked(unit)) {
        const u8 carrierClass = ClassOf(unit->carrier);
        return (carrierClass == CLASS_AIRTRANS || carrierClass == CLASS_SEA_TRANS) &&
               FindTransportLandingHexes(unit);
    }
    // On the ground the other mount must be able to stand on the terrain under the unit; otherwise
    // the switch would strand it there.
    return MoveCost(terrain, GetEquipment(id)->moveMode) != kCostImpassable;
}

// More than a query: a unit on another mount is first put back on its base equipment, without a
// message. The answer then depends on the base record's move mode alone.
bool CanHaveOrganicTransport(i16 player, i16 slot) {
    if (player < 0 || player >= kMaxPlayers || slot < 0 || slot >= kMaxUnits) return false;
    Unit* u = &gUnits[player][slot];
    if (u->current != u->base) SwitchUnitEquipment(u, EQUIP_SLOT_BASE, 0);
    const EquipmentRecord* base = GetEquipment(u->base);
    if (!base) return false;
    return base->moveMode == kModeLeg || base->moveMode == kModeGun || base->moveMode == kModeUnnamed;
}

// The move map keeps one layer for each of two mounts. The answer is true when the hex is closed
// to the current layer but open to the other, and slot then receives the mount to change to.
bool NeedsMountSwitchToReach(Unit* unit, i16 x, i16 y, u8* slot) {
    if (!unit || x < 0 || y < 0 || x >= kMoveMapColumns || y >= kMoveMapRows) return false;
    const u8 layer = GetUnitLayer(unit);
    const u16 here = gMoveMap[y][x].layer[layer].state;
    const u16 there = gMoveMap[y][x].layer[1 - layer].state;
    // A hex held by an own unit counts as unreachable too, because the move could not end there.
    const u16 unreachable = MOVE_UNREACHED | MOVE_OWN_UNIT;
    if (!(here & unreachable) || (there & unreachable)) return false;
    if (slot) *slot = layer == 0 ? EQUIP_SLOT_ORGANIC : EQUIP_SLOT_BASE;
    return true;
}

// ---- Transports ----

bool EmbarkUnit(Unit* unit, i8 quiet) {
    // Repeats the boarding test itself, so callers need not ask CanSwitchEquipment first.
    if (!unit || IsEmbarked(unit) || !CanSwitchEquipment(unit, EQUIP_SLOT_CARRIER)) return false;
    ScenarioPlayer& sp = gScenario.players[unit->player];
    if (TerrainAt(unit->x, unit->y) == TERRAIN_AIRFIELD) {
        // Going by air gives up the organic transport for good; going by sea keeps it.
        unit->organic = 0;
        unit->carrier = gAirTransportByCountry[unit->nation];
        // One transport is taken from the player's allowance; DisembarkUnit gives it back on
        // landing.
        --sp.airTransMax;
    } else {
        unit->carrier = gSeaTransportByCountry[unit->nation];
        --sp.seaTransMax;
    }
    if (!quiet) MessageEmbark(unit);
    unit->current = unit->carrier;
    const EquipmentRecord* e = UnitEquipment(unit);
    unit->moves = e ? e->maxMove : 0;
    ShowCurrentIcon(unit);
    return true;
}

bool FindTransportLandingHexes(Unit* unit) {
    // The list is emptied before the unit is checked, so a refusal leaves no hexes from an earlier
    // unit. No map hex matches -1.
    for (LandingHex& h : gLandingHexes) h = {static_cast<i16>(-1), static_cast<i16>(-1)};
    std::memset(gLandingHexes, 0xFF, sizeof gLandingHexes);
    gLandingHexCount = 0;
    if (!unit || !IsEmbarked(unit)) return false;
    const EquipmentRecord* base = GetEquipment(unit->base);
    if (!base) return false;
    const int x = unit->x, y = unit->y;
    // Only airborne units can jump from an air transport. Others need to be over an airfield with
    // no other surface unit on it, and that hex is then the single choice.
    if (ClassOf(unit->carrier) == CLASS_AIRTRANS && base->transportable != kTransportableAirborne) {
        if (OnMap(x, y) && TerrainAt(x, y) == TERRAIN_AIRFIELD && !HexHasUnit(x, y, 0, unit))
            AddLandingHex(x, y);
        return gLandingHexCount > 0;
    }
    const int w = MapWidth(), h = MapHeight();
    auto consider = [&](int cx, int cy) {
        // The outer ring of the map is left out: on a map 45 wide and 40 high, x runs from 1 to 43
        // and y from 1 to 38.
        if (cx < 1 || cy < 1 || cx > w - 2 || cy > h - 2) return;
        // The unit lands on its base equipment, so that record's move mode decides, not the
        // transport's.
        if (MoveCost(TerrainAt(cx, cy), base->moveMode) == kCostImpassable) return;
        if (HexHasUnit(cx, cy, 0, unit)) return;
        AddLandingHex(cx, cy);
    };
    for (u8 d : kHexDirections) {
        u16 nx = static_cast<u16>(x), ny = static_cast<u16>(y);
        if (HexNeighbour(d, &nx, &ny)) consider(nx, ny);
    }
    // The transport's own hex comes last and passes the same tests, so a ship on terrain the unit
    // cannot enter offers just its neighbours.
    consider(x, y);
    return gLandingHexCount > 0;
}

bool DisembarkUnit(Unit* unit, i16 x, i16 y, i8 quiet) {
    if (!unit) return false;
    // A landing from a peer or a replay is checked like one chosen here.
    if (!OnMap(x, y) || !GetEquipment(unit->base) || unit->base == 0 || !IsEmbarked(unit) ||
        unit->player >= kMaxPlayers || !FindTransportLandingHexes(unit) || !IsLandingHex(x, y)) {
        // Nothing has been changed or sent yet, so a refused landing leaves the unit aboard and
        // the allowance as it was.
        DebugLog("disembark refused for %d,%d \n", x, y);
        return false;
    }
    if (!quiet) MessageDisembark(unit, x, y);
    ScenarioPlayer& sp = gScenario.players[unit->player];
    // The carrier's class has to be read before the carrier is cleared below, or the transport
    // could not be returned to the right allowance.
    u8& allowance = ClassOf(unit->carrier) == CLASS_SEA_TRANS ? sp.seaTransMax : sp.airTransMax;
    // The allowance is one byte; without the limit, 255 would wrap to 0 and lose every transport.
    if (allowance < 255) ++allowance;
    unit->x = static_cast<u16>(x);
    unit->y = static_cast<u16>(y);
    // Landing uses up the unit's action. FinishUnitMove will not give UNIT_CAN_MOVE back to a unit
    // that has acted.
    unit->flags |= UNIT_ACTED;
    unit->flags &= ~UNIT_CAN_ATTACK;
    unit->carrier = 0;
    unit->current = unit->base;
    ShowCurrentIcon(unit);
    if (unit->object >= 0 && unit->object < kMaxMapObjects) {
        MapObject& o = gMapObjects[unit->object];
        // The active flag is set while the object is moved to the landing hex and ends as it
        // began.
        const bool wasActive = (o.flags & OBJ_ACTIVE) != 0;
        o.flags |= OBJ_ACTIVE;
        u16 px = 0, py = 0;
        HexToPixel(x, y, &px, &py);
        o.x = static_cast<i16>(px);
        o.y = static_cast<i16>(py);
        if (!wasActive) o.flags &= ~OBJ_ACTIVE;
    }
    // The landing is a one-hex move: spotting runs around the landing hex.
    gPath[0] = {x, y, 0};
    // The spotting loop includes its last index, so length 0 still covers gPath[0].
    gPathLength = 0;
    // The quiet value doubles as noAmbushCheck, so a landing received from elsewhere starts no
    // surprise fight here.
    FinishUnitMove(unit, FINISH_MOVE, static_cast<u8>(quiet));
    RebuildUnitMap();
    return true;
}

// For a hex picked on this machine: the landing is sent out and may run into an ambush.
bool LandTransportAt(Unit* unit, i16 x, i16 y) {
    if (!unit || !FindTransportLandingHexes(unit) || !IsLandingHex(x, y)) return false;
    return DisembarkUnit(unit, x, y, 0);
}

// ---- Bridges ----

bool IsBridgeEngineer(const Unit* unit, i16 x, i16 y) {
    if (!unit || unit->state != UNIT_ON_MAP || (unit->flags & UNIT_ATTACKED)) return false;
    // The distance must be exactly 1; an engineer standing on the bridge itself cannot blow it.
    if (HexDistance(static_cast<i16>(unit->x), static_cast<i16>(unit->y), x, y) != 1) return false;
    // The current equipment is tested, so engineers riding on a mount that is not engineer
    // infantry do not qualify.
    const EquipmentRecord* e = UnitEquipment(unit);
    return e && e->eqClass == CLASS_INFANTRY && (e->flags & EQUIP_ENGINEER);
}

// The bridge number is written only on success, and a bridge already destroyed is refused.
bool CanBlowBridge(const Unit* unit, i16 x, i16 y, i16* bridge) {
    if (!IsBridgeEngineer(unit, x, y)) return false;
    const i16 b = FindBridgeAt(x, y);
    if (b < 0 || gBridgeDestroyed[b]) return false;
    if (bridge) *bridge = b;
    return true;
}

bool BlowBridge(Unit* unit, i16 x, i16 y, i8 fromMessage) {
    i16 bridge = -1;
    if (!CanBlowBridge(unit, x, y, &bridge)) return false;
    if (!fromMessage) MessageBlowBridge(unit, x, y);
    DestroyBridge(bridge);
    // Without a display the picture stays as it was, but the bridge is gone all the same.
    gBridgeDestroyed[bridge] = 1;
    // Roads go after the bridge is marked, so units can no longer follow them across the hex.
    CutBridgeRoads(x, y);
    // Blowing a bridge counts as the unit's attack, and IsBridgeEngineer refuses the unit from
    // then on. Its move is left to it.
    unit->flags = (unit->flags | UNIT_ATTACKED) & ~UNIT_CAN_ATTACK;
    return true;
}

// ---- Moves ----

namespace {

// FinishUnitMove but for its last refresh of the objects.
void SettleUnitMove(Unit* unit, u8 moved, u8 noAmbushCheck) {
    // The objects as the move left them are seen only when a surprise fight shows them; else
    // the refresh after the settling redraws what this one would. (A hex taken is drawn with
    // every object drawn again.)
    const bool mayFight = gAmbushPending && !noAmbushCheck;
    if (mayFight || !LeaveObjectRefreshToNext(kRunShadeCallback))
        RefreshObjectVisibility(kRebuildMapImage, kRunShadeCallback);
    if (unit && unit->player < kMaxPlayers) {
        const EquipmentRecord* e = UnitEquipment(unit);
        const u8 side = gPlayers[unit->player].side;
        if (moved) {
            // Bridging holds for the hex where the unit stands, so each move drops it and the new
            // hex has to earn it again.
            unit->flags &= ~UNIT_BRIDGING;
            const bool bridges = (e && (e->flags & EQUIP_BRIDGING)) || HasLeaderAbility(unit, ABILITY_BRIDGING);
            const u16 t = TerrainAt(unit->x, unit->y);
            // Only a ford or stream hex without any road qualifies; with a road there is already a
            // way across.
            if (bridges && (t == TERRAIN_RIVER_FORD || t == TERRAIN_STREAM) &&
                GetMapHex(static_cast<i16>(unit->x), static_cast<i16>(unit->y))->roads == 0)
                unit->flags |= UNIT_BRIDGING;
            unit->flags &= ~UNIT_OVERRAN;
            InvalidateScreen();

            const u8 range = GetSpottingRange(unit);
            // Units in the air spot around their destination alone, while surface units spot
            // around each hex of the path.
            if (EquipMedium(e) == 1) {
                SpotAround(range, static_cast<i16>(unit->x), static_cast<i16>(unit->y), side);
            } else {
                const int last = gPathLength < kMaxPathSteps ? gPathLength : kMaxPathSteps;
                for (int k = 0; k <= last; ++k) SpotAround(range, gPath[k].x, gPath[k].y, side);
            }
            // Once the move has revealed enemies it cannot be taken back, as the player has
            // learned something from it.
            gUndoAvailable = MarkSpottedEnemies(side) ? 0 : 1;

            // The move map holds the points left on arrival; v counts them from one.
            u32 v = 0;
            // v stays 0 when the hex lies outside the move map or was not reached, which ends the
            // unit's movement below.
            if (unit->x < kMoveMapColumns && unit->y < kMoveMapRows) {
                const u16 s = gMoveMap[unit->y][unit->x].layer[GetUnitLayer(unit)].state;
                if (s != MOVE_IMPASSABLE && !(s & MOVE_UNREACHED)) v = (s & 0xFFu) + 1;
            }
            const bool movesAgain = HasLeaderAbility(unit, ABILITY_MOVES_AGAIN);
            // With 5 points left on arrival v is 6, and the unit keeps 5. A leader who moves again
            // gives it 6 instead, unless it already had 6, when it drops to 5. This way every
            // further move costs at least one point and the moves come to an end.
            if (v == 0) unit->moves = 0;
            else if (movesAgain && unit->moves != v) unit->moves = static_cast<u8>(v > 255 ? 255 : v);
            else unit->moves = static_cast<u8>(v - 1);
            const bool recon = e && e->eqClass == CLASS_RECON;
            // Reconnaissance units and those with the leader ability may go on while points
            // remain; for the rest one move is all.
            if (unit->moves == 0 || v == 0 || !(recon || movesAgain)) {
                unit->flags |= UNIT_MOVED;
                unit->flags &= ~UNIT_CAN_MOVE;
            } else if (!(unit->flags & UNIT_ACTED)) {
                unit->flags |= UNIT_CAN_MOVE;
            }
        }
        // A move clears UNIT_OVERRAN above, so this serves calls with moved at zero. The overrun
        // costs neither the attack nor the remaining move points.
        if (unit->flags & UNIT_OVERRAN) {
            if (unit->moves == 0) {
                unit->flags |= UNIT_MOVED;
                unit->flags &= ~UNIT_CAN_MOVE;
            } else {
                unit->flags &= ~UNIT_MOVED;
                unit->flags |= UNIT_CAN_MOVE;
            }
            unit->flags &= ~(UNIT_ACTED | UNIT_ATTACKED);
            // Under the supply rules a unit without ammunition does not get its attack back.
            if (gSupplyRules && unit->ammo == 0) unit->flags &= ~UNIT_CAN_ATTACK;
            else unit->flags |= UNIT_CAN_ATTACK;
            // Saving here makes the state after the overrun the one an abort returns to.
            SaveUndoState(unit);
        }
        // The saved state has no attack, so the attack came after it: the unit is finished, and
        // undo is closed because the fight cannot be taken back.
        if ((unit->flags & UNIT_ATTACKED) && (unit->flags & UNIT_MOVED) &&
            !(gUndoState.flags & UNIT_ATTACKED)) {
            unit->flags |= UNIT_ACTED;
            unit->flags &= ~UNIT_CAN_ATTACK;
            gUndoAvailable = 0;
        }
        if (unit->flags & UNIT_MOVED) {
            unit->flags &= ~UNIT_CAN_MOVE;
            const u8 baseClass = GetUnitClass(unit);
            // Artillery and air defence lose their shot by moving, unless their leader allows it.
            if ((baseClass == CLASS_ARTILLERY || baseClass == CLASS_AIR_DEFENSE) &&
                !HasLeaderAbility(unit, ABILITY_FIRE_AFTER_MOVE))
                unit->flags &= ~UNIT_CAN_ATTACK;
        }
        // Flags and points must be settled before this, since the range is built from them.
        ComputeMoveRange(unit, kIgnoreNone, kIgnoreNone);
        ResetHexInfo();

        // Victory is checked only when a hex was captured. A decided game skips the ambush; an
        // undecided one still goes on to it.
        if (CaptureHex(unit) && CheckVictory(side) != VICTORY_UNDECIDED) {
            GameOver();
        } else if (gAmbushPending && !noAmbushCheck) {
            Unit* enemy = GetUnit(gAmbushPlayer, gAmbushUnit);
            // The ambusher may have gone or be unable to fire, in which case no fight takes place.
            if (enemy && enemy->state == UNIT_ON_MAP && CanAttack(enemy, unit, 0, FIRE_OPENS, ATTACK_SURPRISED, COMBAT_RANGED)) {
                FaceEachOther(unit, enemy);
                if (AttackUnit(unit, enemy, 0, ATTACK_SURPRISED, COMBAT_RESOLVE, COMBAT_SHOWN, COMBAT_LOCAL)) {
                    UpdateMainButtons();
                    // The fight can change what the selected unit is able to reach, and that unit
                    // need not be the one that moved.
                    if (Unit* selected = GetUnit(static_cast<u8>(gActivePlayer), gActiveUnit))
                        ComputeMoveRange(selected, kIgnoreNone, kIgnoreNone);
                }
            }
        }
    }
    UpdateMainButtons();
}

}  // namespace

// The ambush flag is cleared last because the settling reads it; left set, it would start a fight
// after a later move.
void FinishUnitMove(Unit* unit, u8 moved, u8 noAmbushCheck) {
    SettleUnitMove(unit, moved, noAmbushCheck);
    RefreshObjectVisibility(kRebuildMapImage, kRunShadeCallback);
    gAmbushPending = 0;
}

// For callers that redraw the objects themselves afterwards; the settling may have left its own
// refresh to that one.
void FinishUnitMoveBeforeRefresh(Unit* unit, u8 moved, u8 noAmbushCheck) {
    SettleUnitMove(unit, moved, noAmbushCheck);
    gAmbushPending = 0;
}

void AbortUnitMove(Unit* unit, i8 quiet) {
    if (!unit) {
        DebugLog("abort unit falied \n");
        return;
    }
    // Without a state to restore nothing is sent, redrawn or cleared.
    if (!RestoreUndoState(unit)) return;
    if (unit->object >= 0 && unit->object < kMaxMapObjects) EnsureObjectVisible(&gMapObjects[unit->object]);
    ComputeMoveRange(unit, kIgnoreNone, kIgnoreNone);
    // Every machine must give the captured hex and its prestige back, so the record goes
    // out before its capture is cleared.
    if (!quiet) MessageAbortMove(PlayerOfUnit(unit), static_cast<i16>(SlotOfUnit(unit)));
    if (gUndoState.hexCaptured) {
        // The objects come off the map image first: a refresh that keeps the image saves
        // what lies under them, and the undone move left the unit drawn where it stood.
        RestoreUnderAllObjects();
        // The markers of the hex given back are drawn straight onto the map image, so the refresh
        // after them keeps that image.
        DrawHexMarkers(static_cast<i16>(gUndoState.capturedX), static_cast<i16>(gUndoState.capturedY));
        RefreshObjectVisibility(kKeepMapImage, kRunShadeCallback);
        gUndoState.hexCaptured = 0;
    } else {
        RefreshObjectVisibility(kRebuildMapImage, kRunShadeCallback);
    }
    InvalidateScreen();
    // An undo is good for one use; another needs a new move.
    gUndoAvailable = 0;
}

bool IsUnitVisible(const Unit* unit) {
    // Units of the viewing side are visible without being spotted, and with fog of war off every
    // unit is.
    if (!unit) return false;
    return (unit->player < kMaxPlayers && gPlayers[unit->player].side == gViewSide) ||
           (unit->flags & UNIT_SPOTTED) || !gFogOfWar;
}

// ---- Leaders ----

bool HasLeaderAbility(const Unit* unit, u8 ability) {
    // Leader numbers start at 1 while the array starts at 0, hence the subtraction below. Both
    // abilities of a leader count equally.
    if (!unit || unit->leader == 0 || unit->leader > kLeadersPerPlayer) return false;
    if (unit->player >= kMaxPlayers) return false;
    const Leader& l = gLeaders[unit->player][unit->leader - 1];
    return l.classAbility == ability || l.specialAbility == ability;
}

// Nine of the abilities suit every class, so the draw in TryPromoteLeader finds an allowed one
// sooner or later.
bool IsLeaderAbilityAllowed(u8 a, u8 cls, u32 baseFlags) {
    const bool air = IsAirClass(cls);
    const bool engineer = (baseFlags & EQUIP_ENGINEER) != 0;
    switch (a) {
    case 9: case 10: case 13: case 14: case 15: case 20: case 22: case 23: case 32: return true;
    case 11: case 12: return cls != CLASS_ARTILLERY && cls != CLASS_AIR_DEFENSE && cls != CLASS_TAC_BOMBER;
    // This relies on the order of the class values: everything from infantry to antitank
    // qualifies.
    case 16: case 28: return cls >= CLASS_INFANTRY && cls <= CLASS_ANTITANK;
    case 17: return cls == CLASS_INFANTRY && !(baseFlags & EQUIP_ALL_TERRAIN);
    case 18: case 25: return air;
    case 21: return !engineer && !air;
    case 24: return cls != CLASS_RECON;
    case 26: return cls != CLASS_INFANTRY && !engineer && !air;
    case 27: return !air && cls != CLASS_AIR_DEFENSE;
    case 30: return cls == CLASS_INFANTRY || cls == CLASS_ANTITANK || cls == CLASS_AIR_DEFENSE;
    case 31: return cls == CLASS_TANK;
    case 33: return !air;
    case 34: return cls != CLASS_TAC_BOMBER;
    default: return false;  // 19, 29 and anything outside 9..34
    }
}

void TryPromoteLeader(Unit* unit) {
    if (!unit || unit->leader != 0 || unit->player >= kMaxPlayers) return;
    const EquipmentRecord* base = GetEquipment(unit->base);
    if (!base) return;
    const u8 cls = base->eqClass;
    if (cls == CLASS_FORT || IsNavalClass(cls) || cls >= sizeof gLeaderClassAbility ||
        gLeaderClassAbility[cls] == 0)
        return;
    const u32 roll = RollDice(1, 100);
    // The chance in percent is the unit's leader points plus 10. With 25 points a roll of 35
    // succeeds and 36 fails; a failure adds 1 to 10 points, and from 90 points on success is
    // certain.
    if (roll > u32{unit->leaderPoints} + 10) {
        const u32 points = unit->leaderPoints + RollDice(1, 10);
        unit->leaderPoints = static_cast<u8>(points > 255 ? 255 : points);
        return;
    }
    const i16 slot = AllocLeader(unit->player);
    // With all slots taken the unit keeps its points and can try again later.
    if (slot < 0 || slot >= kLeadersPerPlayer) return;
    unit->leader = static_cast<u8>(slot + 1);
    Leader& l = gLeaders[unit->player][slot];
    l.classAbility = gLeaderClassAbility[cls];
    u8 special;
    do {
        // A roll of 1 to 26 plus 8 gives 9 to 34, the range IsLeaderAbilityAllowed knows;
        // unsuitable results are rolled again.
        special = static_cast<u8>(RollDice(1, 26) + 8);
    } while (!IsLeaderAbilityAllowed(special, cls, base->flags));
    l.specialAbility = special;
}

void RollLeaderName(u16* out, u8 nation) {
    u16 offset = 0;
    if (nation == COUNTRY_USA) offset = 300;
    else if (nation == 20) offset = 100;  // Russia
    else if (nation == 23) offset = 200;  // United Kingdom
    // Each group has 100 names: a roll of 1 for the USA gives index 300, a roll of 100 gives 399.
    // The die is rolled even when out is null.
    const u16 ix = static_cast<u16>(RollDice(1, 100) - 1 + offset);
    if (out) *out = ix;
}

// Returns the first free slot, counted from 0 and already marked and named, or -1 when none is
// left. Callers add 1 before storing it in a unit.
i16 AllocLeader(i16 player) {
    if (player < 0 || player >= kMaxPlayers) return -1;
    Leader* leaders = gLeaders[player];
    // The in-use bits are rebuilt from the living units, so a slot lost with a unit that
    // went without FreeLeader comes back.
    for (int i = 0; i < kLeadersPerPlayer; ++i) leaders[i].flags &= static_cast<u16>(~LEADER_IN_USE);
    for (const Unit& u : gUnits[player])
        if (u.state != UNIT_FREE && u.leader >= 1 && u.leader <= kLeadersPerPlayer)
            leaders[u.leader - 1].flags |= LEADER_IN_USE;
    for (int i = 0; i < kLeadersPerPlayer; ++i) {
        if (leaders[i].flags & LEADER_IN_USE) continue;
        leaders[i].flags |= LEADER_IN_USE;
        // The name follows the player's first country, not the nation of the unit that gets the
        // leader.
        RollLeaderName(&leaders[i].nameIx, gScenario.players[player].country[0]);
        return static_cast<i16>(i);
    }
    return -1;
}

// Takes the number as units store it, from 1. A unit that still exists and keeps this number has
// the slot marked again by the next AllocLeader.
void FreeLeader(i16 player, i16 leaderPlusOne) {
    if (player < 0 || player >= kMaxPlayers || leaderPlusOne < 1 || leaderPlusOne > kLeadersPerPlayer)
        return;
    gLeaders[player][leaderPlusOne - 1].flags &= static_cast<u16>(~LEADER_IN_USE);
}

// Draws a new name on each call, so callers that need the same one again must keep it. The result
// is never null.
const char* GetLeaderName(u8 nation) {
    u16 ix = 0;
    RollLeaderName(&ix, nation);
    const char* name = GetString(STR_NAMES, ix);
    // A names text shorter than the nation's hundred still gives a commander a name.
    if (!name) name = GetString(STR_NAMES, 0);
    return name ? name : "";
}

u16 GetUnitRange(const Unit* unit) {
    const EquipmentRecord* e = unit ? UnitEquipment(unit) : nullptr;
    if (!e) return 0;
    u16 range = e->gunRange;
    // The ability lengthens an existing range; a range of 0 stays 0.
    if (range != 0 && HasLeaderAbility(unit, ABILITY_GUN_RANGE)) ++range;
    return range;
}

void ConsumeAmmo(Unit* unit) {
    if (!unit || !gSupplyRules) return;
    // Ammunition is counted in half shots: a normal shot takes 2, one under this leader 1. With 1
    // left, a normal shot still leaves 0, not a wrapped value.
    const u8 shot = HasLeaderAbility(unit, ABILITY_HALF_SHOT) ? 1 : 2;
    unit->ammo = static_cast<u8>(unit->ammo > shot ? unit->ammo - shot : 0);
}

bool IsAirfieldOfSide(i16 x, i16 y, u8 player) {
    if (player >= kMaxPlayers) return false;
    for (int i = 0; i < gAirfieldCount && i < kMaxAirfields; ++i) {
        const Airfield& a = gAirfields[i];
        if (a.x != x || a.y != y) continue;
        if (a.controlX >= kMapColumns || a.controlY >= kMapRows) return false;
        // Ownership is read from the airfield's control hex, which can differ from the hex asked
        // about. The owner is stored as player number plus one, 0 meaning nobody.
        const u32 owner = (gScenario.hexes[a.controlY][a.controlX].bits & SHEX_OWNER) >> SHEX_OWNER_SHIFT;
        // Sides are compared, not players, so an ally's airfield counts as well.
        return owner >= 1 && owner <= kMaxPlayers && gPlayers[owner - 1].side == gPlayers[player].side;
    }
    return false;
}

// ---- Other ----

u16 RollNewEquipmentEvent() {
    // Every call raises the chance by 20 until equipment is found. Starting from 0, the first call
    // succeeds on rolls of 1 to 19, the second on 1 to 39.
    const i32 grown = gCampaignProgress.newEquipmentChance + 20;
    const i16 chance = static_cast<i16>(grown > 0x7FFF ? 0x7FFF : grown);
    gCampaignProgress.newEquipmentChance = chance;
    if (static_cast<i32>(RollDice(1, 100)) >= chance) return 0;
    const i32 year = gScenario.header.year, month = gScenario.header.month;
    // Looks nine months ahead: July 1943 gives month 16, which becomes April 1944.
    i32 untilMonth = month + 9, untilYear = year;
    if (untilMonth > 12) {
        untilMonth -= 12;
        ++untilYear;
    }
    const u8 country = gScenario.players[0].country[0];
    const i32 now = year * 12 + month;
    const u32 first = RollDice(1, kNewEquipClassCount) - 1;
    u16 best = 0;
    for (int i = 0; i < kNewEquipClassCount && best == 0; ++i) {
        // Starting at entry 5 the classes tried are 3, 9, 2, 10 and so on, until one of them
        // yields a record.
        const u8 cls = gNewEquipClasses[(first + i) % kNewEquipClassCount];
        BuildPurchaseList(cls, country, static_cast<i16>(untilYear), static_cast<i16>(untilMonth), 0);
        u32 bestRoll = 0;
        for (int k = 0; k < gNewEquipmentCount && k < kMaxEquipment; ++k) {
            const EquipmentRecord* e = GetEquipment(gNewEquipment[k]);
            // Both dates are compared as months, year * 12 + month, and equipment dated now or
            // earlier is passed over as no longer new.
            if (!e || e->year * 12 + e->month <= now) continue;
            const u32 roll = RollDice(1, 1000);
            // The highest roll wins and a tie keeps the earlier record. Rolls start at 1, so a
            // single candidate beats the initial 0.
            if (roll > bestRoll) {
                bestRoll = roll;
                best = gNewEquipment[k];
            }
        }
    }
    // Only a find resets the chance; when no class has anything new, the raised chance carries
    // over to the next call.
    if (best != 0) gCampaignProgress.newEquipmentChance = 0;
    return best;
}

// A null record and unlisted move modes get icon 182, the same one as mode 3.
u16 GetMoveClassIcon(const EquipmentRecord* e) {
    if (!e) return 182;
    switch (e->moveMode) {
    case 0: return 181;
    case 1: return 179;
    case 2: return 176;
    case 3: return 182;
    case 4: return 180;
    case 5: return 178;
    case 6: case 7: case 9: case 10: return 175;
    case 8: return 177;
    default: return 182;
    }
}

// Auxiliary units and those given by the campaign are left out, as is any free slot.
u32 SumCoreUnitValue(i16 player) {
    if (player < 0 || player >= kMaxPlayers) return 0;
    u32 sum = 0;
    for (const Unit& u : gUnits[player])
        if (u.state != UNIT_FREE && !(u.flags & (UNIT_AUXILIARY | UNIT_CAMPAIGN_GIVEN)))
            sum += GetUnitCost(&u);
    return sum;
}

// ---- Unit panel actions ----

void PanelToggleMount() {
    Unit* u = gPanelUnit;
    if (!u) return;
    // From the organic mount the button leads back to base; from anything else it leads to the
    // organic mount.
    const u8 slot = u->organic != 0 && u->current == u->organic ? EQUIP_SLOT_BASE : EQUIP_SLOT_ORGANIC;
    if (CanSwitchEquipment(u, slot)) SwitchUnitEquipment(u, slot, 1);
    // The unit is selected even when the switch was refused.
    SelectPanelUnit(u);
    InvalidateScreen();
    ReturnFromUnitPanel();
}

void PanelEmbark() {
    Unit* u = gPanelUnit;
    if (!u) return;
    if (IsEmbarked(u)) {
        SelectPanelUnit(u);
        if (FindTransportLandingHexes(u)) {
            // A single landing hex leaves nothing to choose, so the unit lands at once; with
            // several the player picks one on the map.
            if (gLandingHexCount == 1) {
                DisembarkUnit(u, gLandingHexes[0].x, gLandingHexes[0].y, 0);
            } else {
                SetGameMode(MODE_CHOOSE_LANDING, true);
                InvalidateScreen();
            }
        }
    } else {
        EmbarkUnit(u, 0);
    }
    ReturnFromUnitPanel();
    SelectPanelUnit(u);
}

void PanelResupply() {
    Unit* u = gPanelUnit;
    if (!u || !CanResupply(u)) return;
    ResupplyUnit(u, 0);
    // Finishing as an action skips spotting and the recount of move points, but a pending ambush
    // is still fought.
    FinishUnitMove(u, FINISH_ACTION, FINISH_AMBUSH_CHECK);
    ReturnFromUnitPanel();
}

void PanelReinforce() {
    Unit* u = gPanelUnit;
    if (!u || !CanReinforce(u)) return;
    ApplyReinforcement(u, 0);
    // Reinforcement closes like resupply, so flags and move range are settled before the panel is
    // left.
    FinishUnitMove(u, FINISH_ACTION, FINISH_AMBUSH_CHECK);
    ReturnFromUnitPanel();
}

void PanelInspectUnit() {
    if (gPanelUnit) SetGameMode(MODE_INSPECT, true);
}

bool SetUnitCustomName(Unit* unit, const char* name) {
    if (!unit || !name || name[0] == '\0') return false;
    char text[kUnitNameLength + 1];
    // Names are cut to 20 characters. strncpy writes no terminator when the text fills that
    // length, so it is set by hand.
    std::strncpy(text, name, kUnitNameLength);
    text[kUnitNameLength] = '\0';
    // unit->name is a custom string slot only while the flag is set. A unit renamed before reuses
    // its slot rather than taking another.
    i32 slot = (unit->flags & UNIT_CUSTOM_NAME) ? unit->name : -1;
    if (slot < 0 || slot >= kStringSlots) {
        slot = AllocStringSlot(STR_CUSTOM_UNIT, kUnitNameLength + 1);
        if (slot < 0) return false;
    }
    // The unit changes only after the text is stored, so a failure leaves its old name in place.
    if (!SetString(STR_CUSTOM_UNIT, slot, text)) return false;
    unit->name = static_cast<u16>(slot);
    unit->flags |= UNIT_CUSTOM_NAME;
    return true;
}

void RenamePanelUnitDraw(char* /*text*/) {
    // The name field is drawn with the unit panel.
}

void RenamePanelUnit() {
    Unit* u = gPanelUnit;
    if (!u) return;
    // Cancelling the edit keeps the old name, and so does an empty text, which SetUnitCustomName
    // refuses.
    if (EditTextField(kUnitNameLength, 0, GetUnitName(u), RenamePanelUnitDraw)) SetUnitCustomName(u, gEditText);
}
