#include "world/Phase.h"

#include <limits>

#include "net/Mplay.h"
#include "net/Replay.h"
#include "base/Debug.h"
#include "ui/ScreenActions.h"
#include "ui/Cursor.h"
#include "ui/Hotspot.h"
#include "ui/MapObject.h"
#include "world/Move.h"
#include "world/Scenario.h"
#include "world/Unit.h"
#include "world/Upkeep.h"
#include "world/Victory.h"
#include "world/Weather.h"

u8 gFirstTurn = 0;

namespace {
constexpr u8 kIgnoreNone = 255;

bool ActivePlayerValid() { return ValidPlayer(gActivePlayer); }
bool IsPresentHuman(int p) { return gPlayers[p].present && !gPlayers[p].computer; }

i32 FirstPresentPlayer() {
    for (int p = 0; p < kMaxPlayers; ++p)
        if (gPlayers[p].present) return p;
    return -1;
}

// A unit the cycle offers: on the map, may still move, not skipped.
bool CanCycleTo(const Unit& u) {
    return u.state == UNIT_ON_MAP && (u.flags & UNIT_CAN_MOVE) && !(u.flags & UNIT_SKIP_CYCLE);
}

// Searches the active player's slots from the selected one in steps of +1 or -1.
i16 CycleUnits(int step) {
    if (!ActivePlayerValid()) return -1;
    const Unit* units = gUnits[gActivePlayer];
    const bool selected = gActiveUnit >= 0 && gActiveUnit < kMaxUnits;
    int slot = selected ? gActiveUnit : (step > 0 ? kMaxUnits - 1 : 0);
    // With a selection the other 99 slots are searched, without one all 100.
    const int count = selected ? kMaxUnits - 1 : kMaxUnits;
    for (int i = 0; i < count; ++i) {
        slot = (slot + step + kMaxUnits) % kMaxUnits;
        if (CanCycleTo(units[slot])) return static_cast<i16>(slot);
    }
    return -1;
}

void MarkEnemiesSeenBy(int p) { MarkSpottedEnemies(gPlayers[p].side); }

// Selects the first unit of a player whose turn just began. Every machine derives the same
// unit from the same state, so the selection itself is quiet; it is announced after the
// turn change by the machine that made it.
void SelectFirstUnit() {
    gActiveUnit = NextUnit();
    if (gActiveUnit >= 0)
        SetUnitActive(static_cast<u16>(gActivePlayer), static_cast<u16>(gActiveUnit), 1);
}

void AnnounceSelection() {
    if (ActivePlayerValid() && gActiveUnit >= 0)
        MessageSetUnitActive(static_cast<u8>(gActivePlayer), gActiveUnit);
}
}  // namespace

void AddTurnPrestige(u8 player) {
    if (!ValidPlayer(player) || gTurn < 1 || gTurn > kPrestigeTurns) return;
    const int64_t income = static_cast<int64_t>(gScenario.players[player].prestigePerTurn[gTurn - 1]) *
                       gHandicap[player] / 100;
    int64_t prestige = gPrestige[player] + income;
    if (prestige > std::numeric_limits<i16>::max()) prestige = std::numeric_limits<i16>::max();
    if (prestige < std::numeric_limits<i16>::min()) prestige = std::numeric_limits<i16>::min();
    gPrestige[player] = static_cast<i16>(prestige);
}

void SetViewSide(i16 player) {
    if (gMultiplayer) {
        if (ValidPlayer(gLocalPlayer)) gViewSide = gPlayers[gLocalPlayer].side;
        return;
    }
    if (!ValidPlayer(player)) return;
    const PlayerSlot& me = gPlayers[player];
    if (!me.computer) {
        gViewSide = me.side;
        return;
    }
    for (int p = 0; p < kMaxPlayers; ++p)
        if (IsPresentHuman(p) && gPlayers[p].side == me.side) {
            gViewSide = me.side;
            return;
        }
    for (int p = 0; p < kMaxPlayers; ++p)
        if (IsPresentHuman(p)) {
            gViewSide = gPlayers[p].side;
            return;
        }
    gViewSide = SIDE_NONE;
    gFogOfWar = 0;
}

i16 NextUnit() { return CycleUnits(+1); }

i16 PrevUnit() { return CycleUnits(-1); }

bool HasUnitsToMove() {
    if (!ActivePlayerValid()) return false;
    for (int slot = 0; slot < kMaxUnits; ++slot)
        if (slot != gActiveUnit && CanCycleTo(gUnits[gActivePlayer][slot])) return true;
    return false;
}

bool SetUnitActive(u16 player, u16 unit, i8 quiet) {
    Unit* u = unit < kMaxUnits && player < kMaxPlayers ? &gUnits[player][unit] : nullptr;
    if (static_cast<i32>(player) != gActivePlayer || !u || u->state == UNIT_FREE) {
        DebugLog("SetUnitActive FAILED for unit[%d][%d] \n", static_cast<i32>(player),
                 static_cast<i32>(static_cast<i16>(unit)));
        return false;
    }
    if (!quiet) MessageSetUnitActive(static_cast<u8>(player), static_cast<i16>(unit));
    gActiveUnit = static_cast<i16>(unit);
    SaveUndoState(u);
    ComputeMoveRange(u, kIgnoreNone, kIgnoreNone);
    const PlayerSlot& p = gPlayers[player];
    if (!p.computer && p.side == gViewSide && u->object >= 0 && u->object < kMaxMapObjects)
        EnsureObjectVisible(&gMapObjects[u->object]);
    RefreshObjectVisibility(kRebuildMapImage, kRunShadeCallback);
    gUndoAvailable = 0;
    return true;
}

void StartGame(i8 full) {
    gVictoryLevel = VICTORY_UNDECIDED;
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (!gPlayers[p].present || gPlayers[p].done) continue;
        RefillPlayerUnits(static_cast<u8>(p));
        ResetPlayerUnitsTurn(static_cast<i16>(p));
        StartPlayerUnitsTurn(static_cast<i16>(p));
        MarkEnemiesSeenBy(p);
    }
    // No player is active yet: a campaign scenario after the first is deployed first when
    // its first player is human.
    const i32 first = FirstPresentPlayer();
    if (gCampaignGame && !IsFirstCampaignScenario() && first >= 0 && !gPlayers[first].computer) {
        gDeploymentPending = 1;
        SetGameMode(MODE_ROSTER, true);
        return;
    }
    InitWeather();
    gTurn = 1;
    gFirstTurn = 1;
    StartNewTurn(full, TURN_SENT);
}

i16 StartNewTurn(i8 full, u8 quiet) {
    if (ActivePlayerValid()) ResetPlayerUnitsTurn(gActivePlayer);
    if (gFirstTurn)
        gFirstTurn = 0;
    else
        AdvanceDate();

    // Every present player gets its arrivals and income before anyone plays.
    gActivePlayer = -1;
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (!gPlayers[p].present) continue;
        gPlayers[p].done = 0;
        ArriveReinforcements(static_cast<u8>(p));
        AddTurnPrestige(static_cast<u8>(p));
    }
    const i32 first = FirstPresentPlayer();
    if (first >= 0) {
        gActivePlayer = static_cast<i16>(first);
        SetViewSide(gActivePlayer);
        StartPlayerUnitsTurn(gActivePlayer);
        UpdateSpotting(gActivePlayer);
        MarkEnemiesSeenBy(first);
        UpdateMainButtons();
        // A turn ended on another machine is recorded here as its machine recorded it.
        if (gTurn != 1) quiet ? (void)RecordReplayEndOfTurn() : MessageEndTurn();
        StartTurnClock(gTurnTimeLimit);
    }

    gActiveUnit = -1;
    if (gEmailGame) NewReplay();
    SelectFirstUnit();
    if (!quiet) AnnounceSelection();

    if (!full) return 1;
    if (CheckTurnLimit()) {
        ShowResultPanel(quiet);
        return 0;
    }
    UpdateWeather();
    ShowTurnPanelThenDeploy(quiet);
    return 1;
}

i16 EndPlayerTurn(i8 fromMessage) {
    if (ActivePlayerValid()) {
        AutoResupplyPlayer(static_cast<u8>(gActivePlayer));
        EntrenchPlayerUnits(gActivePlayer);
    } else {
        gActivePlayer = 0;
    }
    const i32 active = gActivePlayer;
    gPlayers[active].done = 1;

    i32 next = -1;
    for (int i = 1; i < kMaxPlayers && next < 0; ++i) {
        const int p = (active + i) % kMaxPlayers;
        if (gPlayers[p].present && !gPlayers[p].done) next = p;
    }
    if (next < 0) return -1;

    SetViewSide(static_cast<i16>(next));
    ResetPlayerUnitsTurn(static_cast<i16>(next));
    StartPlayerUnitsTurn(static_cast<i16>(next));
    MarkEnemiesSeenBy(next);

    gActivePlayer = static_cast<i16>(next);
    gActiveUnit = -1;
    if (gEmailGame) NewReplay();
    SelectFirstUnit();

    ShowTurnPanelThenDeploy(static_cast<u8>(fromMessage));
    // The others apply the end of turn before the selection, which then names their active
    // player too. While we wait on their receipts the next player may end its turn as well
    // (a player with nothing to do): its machine announces the selection then, and ours
    // would come after the new player's first moves.
    if (!fromMessage) {
        const i16 turn = gTurn;
        MessageEndTurn();
        if (gActivePlayer == next && gTurn == turn) AnnounceSelection();
    } else {
        RecordReplayEndOfTurn();
    }
    StartTurnClock(gTurnTimeLimit);
    UpdateMainButtons();
    return static_cast<i16>(next);
}

bool IsLocalPlayersTurn() {
    const bool humanActive = ActivePlayerValid() && !gPlayers[gActivePlayer].computer;
    // In the editors (their modes begin with the scenario settings, and the map picker they
    // open) every side may act.
    const bool editor = gGameMode >= MODE_SCENARIO_SETTINGS || gGameMode == MODE_MAP_FILE_SELECT;
    if (!humanActive && !editor) return false;
    return gLocalPlayer == -1 || gLocalPlayer == gActivePlayer;
}

i16 NextEmailPlayer() {
    if (!ActivePlayerValid()) gActivePlayer = 0;
    DebugLog("EMAIL = gActivePlayer = %d \n", gActivePlayer);
    i32 current = gActivePlayer;
    for (int p = kMaxPlayers - 1; p >= 0; --p)
        if (gPlayers[p].present && gPlayers[p].done) {
            current = p;
            break;
        }
    for (int i = 1; i <= kMaxPlayers; ++i) {
        const int p = (current + i) % kMaxPlayers;
        if (gPlayers[p].present && !gPlayers[p].done) return static_cast<i16>(p);
    }
    return 0;
}
