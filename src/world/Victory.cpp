/*
 * Decides who has won and prepares the lists this rests on. BuildVictoryHexList has to run once
 * the scenario is loaded, as CheckVictory reads its lists and not the map. CheckVictory compares
 * the turn with the scenario's three limits and the owners of the listed hexes, while
 * CheckTurnLimit ends a game that ran out of turns. Both leave the outcome in gVictorySide and
 * gVictoryLevel, turned so that it is told from a human player's side. Airfield control and port
 * supply are also set up here from hex ownership.
 */
#include "world/Victory.h"

#include <algorithm>

#include "base/Debug.h"
#include "ui/ScreenActions.h"
#include "world/Hex.h"
#include "world/Map.h"
#include "world/Scenario.h"
#include "world/Unit.h"

VictoryHex gVictoryHexes[2][kMaxVictoryHexes];
u16 gVictoryHexCount[2];
Airfield gAirfields[kMaxAirfields];
i16 gAirfieldCount = 0;
// While this names a side, CheckVictory for that side gives gForcedVictoryLevel in place of what
// turn and hexes say.
u8 gForcedVictorySide = kNoForcedVictory;
u8 gForcedVictoryLevel = 0;

namespace {
// From this bit on, a scenario hex holds three victory bits for side 0 and then three for side 1.
constexpr u32 kVictoryBitsShift = 17;
constexpr u32 kSideVictoryBits = 0x7;  // brilliant, normal, minor

bool IsAirfieldHex(int x, int y) { return gGameMap.hexes[y][x].terrain == TERRAIN_AIRFIELD; }

u8 PlayerZeroSide() { return gPlayers[0].side; }
u8 OtherSide(u8 side) { return side == SIDE_AXIS ? SIDE_ALLIED : SIDE_AXIS; }

bool IsHuman(int p) { return gPlayers[p].present && !gPlayers[p].computer; }

bool HumanOnSide(u8 side) {
    for (int p = 0; p < kMaxPlayers; ++p)
        if (IsHuman(p) && gPlayers[p].side == side) return true;
    return false;
}

// The first present human player (in player order) not on the side; -1 none.
i32 FirstHumanNotOnSide(u8 side) {
    for (int p = 0; p < kMaxPlayers; ++p)
        if (IsHuman(p) && gPlayers[p].side != side) return p;
    return -1;
}

// The same outcome told to the other side: a win is its defeat, a defeat its victory.
u8 OutcomeForOtherSide(u8 level) { return level == VICTORY_DEFEAT ? VICTORY_NORMAL : VICTORY_DEFEAT; }

// A decided result is told to the human players from their own side: outside a campaign
// from the first human's side when no human belongs to the side it names, in a campaign
// always from player 0's side.
void SeeResultFromHumans(u8* side, u8* level) {
    // Undecided has no opposite, so it must not reach the conversion below.
    if (*level == VICTORY_UNDECIDED) return;
    u8 viewer = *side;
    if (gCampaignGame) {
        viewer = PlayerZeroSide();
    } else if (!HumanOnSide(*side)) {
        const i32 human = FirstHumanNotOnSide(*side);
        // With no human at all the result stays as it is. If the only human is Allied and the Axis
        // has won, it becomes an Allied defeat; an Axis defeat becomes a normal Allied victory.
        if (human >= 0) viewer = gPlayers[human].side;
    }
    if (viewer == *side) return;
    *level = OutcomeForOtherSide(*level);
    *side = viewer;
}

// Every victory hex of the side is held by one of its players.
bool SideHoldsVictoryHexes(u8 side) {
    // An ally's hex counts as held, an unowned one does not. With an empty list the answer is
    // true.
    for (u16 i = 0; i < gVictoryHexCount[side]; ++i) {
        const VictoryHex& v = gVictoryHexes[side][i];
        const i32 owner = HexOwner(v.x, v.y);
        if (owner < 0 || gPlayers[owner].side != side) return false;
    }
    return true;
}

}  // namespace

u8 LastTurnLimit() {
    const u8* limit = gScenario.header.turnLimit;
    // Takes the largest, so the limits need not be in rising order for the game to last its full
    // length.
    return std::max({limit[0], limit[1], limit[2]});
}

void BuildVictoryHexList() {
    gVictoryHexCount[0] = gVictoryHexCount[1] = 0;
    gVictoryLevel = VICTORY_UNDECIDED;
    for (u8 side = 0; side < 2; ++side) {
        const u32 sideShift = 3 * side;
        for (int y = 0; y < MapHeight(); ++y)
            for (int x = 0; x < MapWidth(); ++x) {
                const u32 bits = gScenario.hexes[y][x].bits >> kVictoryBitsShift;
                // One of the three bits is enough to list the hex, and a hex wanted by both sides
                // enters both lists.
                if (!((bits >> sideShift) & kSideVictoryBits)) continue;
                if (gVictoryHexCount[side] >= kMaxVictoryHexes) continue;
                VictoryHex& v = gVictoryHexes[side][gVictoryHexCount[side]++];
                v.x = static_cast<u16>(x);
                v.y = static_cast<u16>(y);
                v.levels = static_cast<u8>((bits & 0x3F) >> sideShift);
            }
    }
}

void BuildAirfieldList() {
    gAirfieldCount = 0;
    int skipped = 0;
    static const u8 kNeighbours[] = {DIR_N, DIR_NE, DIR_SE, DIR_S, DIR_SW, DIR_NW};
    for (int y = 0; y < MapHeight(); ++y)
        for (int x = 0; x < MapWidth(); ++x) {
            if (!IsAirfieldHex(x, y)) continue;
            if (gAirfieldCount >= kMaxAirfields) {
                ++skipped;
                continue;
            }
            Airfield& a = gAirfields[gAirfieldCount++];
            // An airfield controls itself unless it has no owner and touches an airfield hex that
            // has one. Then the first such neighbour, clockwise from north, speaks for it, so a
            // field spread over several hexes follows its owned hex. The search goes one step and
            // not along a chain.
            a.x = a.controlX = static_cast<u16>(x);
            a.y = a.controlY = static_cast<u16>(y);
            if (HexOwner(x, y) >= 0) continue;
            for (u8 d : kNeighbours) {
                u16 nx = static_cast<u16>(x), ny = static_cast<u16>(y);
                if (!HexNeighbour(d, &nx, &ny)) continue;
                if (nx >= MapWidth() || ny >= MapHeight()) continue;
                if (IsAirfieldHex(nx, ny) && HexOwner(nx, ny) >= 0) {
                    a.controlX = nx;
                    a.controlY = ny;
                    break;
                }
            }
        }
    // Airfields beyond the list are used by nobody.
    if (skipped) DebugLog("airfield list full: %d airfields left out \n", skipped);
}

void SetPortSupply() {
    for (int y = 0; y < MapHeight(); ++y)
        for (int x = 0; x < MapWidth(); ++x) {
            if (gGameMap.hexes[y][x].terrain != TERRAIN_PORT) continue;
            const i32 owner = HexOwner(x, y);
            // Each player has a supply bit of its own. Bits are only added here, so those already
            // in the scenario stay.
            if (owner >= 0) gScenario.hexes[y][x].bits |= SHEX_SUPPLY << owner;
        }
}

u8 CheckVictory(u8 side) {
    if (side > SIDE_ALLIED) return gVictoryLevel;
    const u8* limit = gScenario.header.turnLimit;
    u8 level;
    u8 resultSide = side;
    // The limits are tried in order and the turn equal to a limit still belongs to it. With limits
    // 10, 14 and 18, holding all hexes on turn 12 is a normal victory.
    if (gTurn <= limit[0]) {
        level = VICTORY_BRILLIANT;
    } else if (gTurn <= limit[1]) {
        level = VICTORY_NORMAL;
    } else if (gTurn <= limit[2]) {
        level = VICTORY_MINOR;
    } else {
        // Past all limits player 0's side has lost, whatever the hexes.
        level = VICTORY_DEFEAT;
        resultSide = PlayerZeroSide();
    }
    if (level != VICTORY_DEFEAT && !SideHoldsVictoryHexes(side)) level = VICTORY_UNDECIDED;
    if (level != VICTORY_UNDECIDED) gVictorySide = resultSide;
    // Comes after the ordinary result so that it wins over it, even where the hexes left the game
    // undecided.
    if (gForcedVictorySide == side) {
        gVictorySide = side;
        level = gForcedVictoryLevel;
    }
    if (level != VICTORY_UNDECIDED) {
        u8 shownSide = gVictorySide;
        SeeResultFromHumans(&shownSide, &level);
        gVictorySide = shownSide;
    }
    gVictoryLevel = level;
    return level;
}

bool CheckTurnLimit() {
    // Undecided is the highest level, so a smaller value means that a result already stands and is
    // kept.
    if (gVictoryLevel < VICTORY_UNDECIDED) return true;
    if (gTurn <= LastTurnLimit()) return false;
    // Running out of turns counts as a win for the side opposing player 0. In a campaign the call
    // below turns this into a defeat for player 0's side.
    u8 side = OtherSide(PlayerZeroSide());
    u8 level = VICTORY_NORMAL;
    SeeResultFromHumans(&side, &level);
    gVictorySide = side;
    gVictoryLevel = level;
    return true;
}

bool GameOver() {
    ShowResultPanel(0);
    return true;
}
