// Helpers shared by the computer opponent's sources.
#pragma once
#include "world/Hex.h"
#include "world/Equip.h"
#include "world/Map.h"
#include "world/Move.h"
#include "world/Scenario.h"
#include "base/Types.h"
#include "world/Unit.h"

namespace ai {

// The search rectangle of radius r: the outermost columns and rows are never searched.
struct Rect {
    int x0, x1, y0, y1;
};
// Clamps each edge on its own. On a map 40 columns wide, x = 2 with r = 5 gives columns 1 to 7,
// and x = 37 gives 32 to 38. At the border with r = 0 the lower bound can pass the upper one,
// which leaves an empty range.
inline Rect SearchRect(int x, int y, int r) {
    Rect q;
    q.x0 = x - r < 1 ? 1 : x - r;
    q.x1 = x + r > MapWidth() - 2 ? MapWidth() - 2 : x + r;
    q.y0 = y - r < 1 ? 1 : y - r;
    q.y1 = y + r > MapHeight() - 2 ? MapHeight() - 2 : y + r;
    return q;
}

// An invalid player gets 0xFF rather than an index outside gPlayers.
inline u8 PlayerSide(int p) { return ValidPlayer(p) ? gPlayers[p].side : 0xFF; }
inline bool Present(int p) { return ValidPlayer(p) && gPlayers[p].present; }

// The hex pointer is used unchecked, so the coordinates must be on the map.
inline u32 HexBits(int x, int y) {
    return GetScenarioHex(static_cast<i16>(x), static_cast<i16>(y))->bits;
}

inline bool OnMapState(const Unit* u) { return u && u->state >= UNIT_ON_MAP; }
// Falls back to 0 so that the result can index tables of kNumClasses entries.
inline u8 BaseClass(const Unit* u) {
    const u8 c = GetUnitClass(u);
    return c < kNumClasses ? c : 0;
}
// Goes by the equipment in use now, where BaseClass asks GetUnitClass; accepts a null unit.
inline u8 CurrentClass(const Unit* u) {
    const EquipmentRecord* e = u ? GetEquipment(u->current) : nullptr;
    return e && e->eqClass < kNumClasses ? e->eqClass : 0;
}
// The unit can move at all: its current equipment moves, or it has an organic transport.
inline bool CanMoveAtAll(const Unit* u) {
    const EquipmentRecord* e = GetEquipment(u->current);
    return (e && e->maxMove != 0) || u->organic != 0;
}
inline bool Reachable(u8 layer, int x, int y) {
    return GetPointsLeftAt(layer, static_cast<i16>(x), static_cast<u16>(y)) != 255;
}
inline Unit* Occupant(int x, int y, u8 pair) {
    return GetStandingUnit(static_cast<i16>(x), static_cast<i16>(y), pair);
}
inline u8 Approx(int x1, int y1, int x2, int y2) {
    return HexApproxDistance(static_cast<i16>(x1), static_cast<i16>(y1), static_cast<i16>(x2),
                             static_cast<i16>(y2));
}
inline bool VictoryDecided() { return gVictoryLevel != 255; }
inline u8 ScenarioStance(int player) {
    return ValidPlayer(player) ? gScenario.players[player].stance : 0;
}
inline u8 Pref(const u8* table, const Unit* u) { return table ? table[BaseClass(u)] : 0; }

}  // namespace ai
