#include "world/GameState.h"

#include <cstdio>
#include <cstring>

#include "net/Message.h"
#include "net/Mplay.h"
#include "net/Remote.h"
#include "net/Replay.h"
#include "ui/Animate.h"
#include "ui/Cursor.h"
#include "ui/Display.h"
#include "ui/Hotspot.h"
#include "ui/MapObject.h"
#include "ui/Modes.h"
#include "world/Ai.h"
#include "world/Campaign.h"
#include "world/Combat.h"
#include "world/Dossier.h"
#include "world/Equip.h"
#include "world/Gamefile.h"
#include "world/Hex.h"
#include "world/Loadmap.h"
#include "world/Map.h"
#include "world/Mount.h"
#include "world/Move.h"
#include "world/Parse.h"
#include "world/Phase.h"
#include "world/Place.h"
#include "world/Prices.h"
#include "world/Random.h"
#include "world/Scenario.h"
#include "world/ShapeNames.h"
#include "world/Strings.h"
#include "world/Unit.h"
#include "world/Upkeep.h"
#include "world/Victory.h"

template <typename T>
static void Zero(T& object) {
    std::memset(&object, 0, sizeof object);
}

// Units, players and the globals of the running game.
static void ResetUnitsAndPlayers() {
    Zero(gUnits);
    Zero(gArrivedReinforcements);
    ClearArmyList();
    ClearPlayers();
    ResetGameGlobals();
    Zero(gLeaders);
    Zero(gDossiers);
    Zero(gUndoState);
    gFirstTurn = 0;
}

// The scenario, its map, the equipment and the texts and files they were read from.
static void ResetScenarioAndMap() {
    Zero(gScenario);
    Zero(gScenarioDescription);
    gScenarioMapChanged = 0;
    FreeScenarioList();
    Zero(gGameMap);
    Zero(gBridgeDestroyed);
    FreeBridgeShapes();
    Zero(gVictoryHexes);
    Zero(gVictoryHexCount);
    Zero(gAirfields);
    gAirfieldCount = 0;
    gForcedVictorySide = kNoForcedVictory;
    gForcedVictoryLevel = 0;
    Zero(gEquipmentTable);
    gNumEquipment = 0;
    gHighestEquipIx = 0;
    gEquipmentUnsaved = 0;
    Zero(gAirTransportByCountry);
    Zero(gSeaTransportByCountry);
    FreeIconShapes();
    gBridgeIconSlot = 0;
    FreeAllStrings();
    gEquipmentNameCount = 0;
    Zero(gEquipmentBackup);
    BackupEquipmentNames();
    FreeParseBuffer();
}

// The campaign and its progress.
static void ResetCampaign() {
    Zero(gCampaign);
    Zero(gCampaignProgress);
    gCampaignResult = kNewCampaign;
    gPrevScenarioYear = 99;
    gPrevScenarioMonth = 0;
    gNextScenarioYear = 0;
    gNextScenarioMonth = 0;
    Zero(gSaveDescription);
    Zero(gEmailPasswords);
}

// What a turn works with: moves, paths, combat, placement, purchases, the computer's plans.
static void ResetTurnWork() {
    ClearMoveMap();
    Zero(gMoveQueue);
    gMoveQueueCount = 0;
    gFullMovePoints = 0;
    Zero(gPath);
    gPathLength = 0;
    gMoveResult = 0;
    gAmbushHexX = gAmbushHexY = 0;
    gAmbushPending = gAmbushPlayer = gAmbushUnit = 0;
    gDirectionMask = 0;
    gAirUnitAtHex = gGroundUnitAtHex = nullptr;
    Zero(gLandingHexes);
    gLandingHexCount = 0;
    Zero(gCombatants);
    gOverrun = 0;
    gPredictedEntrenched = 0;
    Zero(gPlaceTable);
    gPlaceCount = 0;
    gPlaceListTop = 0;
    gPlaceSelectedUnit = -1;
    gPlaceFacing = 0;
    gPlaceEntrenchMode = 0;
    gInitialDeployment = 0;
    gCostMultiplier[0] = gCostMultiplier[1] = 12;
    Zero(gTransportList);
    gTransportCount = 0;
    Zero(gNewEquipment);
    gNewEquipmentCount = 0;
    Zero(gAiObjectives);
    gAiObjectiveCount = 0;
    Zero(gAiTargets);
    gAiTargetCount = 0;
    gEnemyConcentrationCount = gFriendlyConcentrationCount = 0;
    Zero(gAiNearestTarget);
    Zero(gAiIdleCount);
    gAiBudget = 0;
    gAiPlayer = 0;
    ResetRandom();
}

// The replay, the messages between machines and the network session's records.
static void ResetReplayAndMessages() {
    CloseReplayFile();
    gReplayRecording = 0;
    gInReplay = 0;
    gReplayStop = 0;
    gReplayBufferIx = 0;
    gReplayRecordCount = 0;
    gReplayTurn = 0;
    Zero(gReplayFileName);
    gMessageSender = -1;
    gApplyingMessage = 0;
    gEchoedMessages = 0;
    gGameMessageTap = nullptr;
    Zero(gReceipts);
    gSendCount = 0;
    for (i32& serial : gLastSerial) serial = -1;
    gPlayerID = 0;
    gIsHost = 0;
    Zero(gMPlaySlots);
    gTurnTimeLimit = 0;
    gSelectedScenario = -1;
    Zero(gChatLog);
    gChatIx = 0;
    gChatOffset = 0;
}

// What the toolkit keeps of the game on the map: its objects, the view and the mode.
static void ResetMapView() {
    Zero(gMapObjects);
    for (u16 t = 0; t < kMotionTracks; ++t) ClearMotionTrack(t);
    for (i16& a : gActiveObjects) a = -1;
    gMoveAnimState = 0;
    gSkipMoveAnim = 0;
    MapImageChanged();  // the objects of another game were drawn on it
    gScrollX = gScrollY = 0;
    gCurrentMap = -1;
    gGameMode = MODE_NONE;
    gPrevGameMode = MODE_NONE;
    gTurnClockMinutes = gTurnClockSeconds = gTurnClockRunning = 0;
    gTurnClockStamp = 0;
    gTurnTimeUp = 0;
    gButtonRepeat = 0;
    gRepeatButton = -1;
    gHotspotTable = nullptr;
    gHotspotCount = 0;
    gActiveButton = -1;
    gLastPressedButton = -1;
    gLeftButtonDown = 0;
    gRightButtonDown = 0;
    gMouseX = gMouseY = 0;
    gMouseShape = -1;
    gCursorDrawn = gLabelDrawn = 0;
}

void ResetGameState() {
    ResetReplayAndMessages();
    ResetUnitsAndPlayers();
    ResetScenarioAndMap();
    ResetCampaign();
    ResetTurnWork();
    ResetMapView();
}

namespace {

struct Digest {
    uint64_t h = 14695981039346656037ull;  // FNV-1a
    void Add(const void* data, size_t n) {
        const auto* p = static_cast<const u8*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    template <class T>
    void Add(const T& v) {
        Add(&v, sizeof v);
    }
};

}  // namespace

uint64_t WorldDigest(void (*part)(const char* line)) {
    Digest d;
    char line[512];
    for (int p = 0; p < kMaxPlayers; ++p)
        for (int s = 0; s < kMaxUnits; ++s) {
            Unit u = gUnits[p][s];
            // A free slot may keep what its last unit left: only its being free counts.
            if (u.state == UNIT_FREE) {
                d.Add(u.state);
                continue;
            }
            u.flags &= ~UNIT_SPOTTED;
            u.object = 0;
            u.facing = 0;
            // The computer opponent's own planning: its orders. Nobody else learns them and
            // each turn makes them afresh, so a replay that ends inside a turn cannot know them.
            u.aiOrder = 0;
            u.aiX = u.aiY = 0;
            d.Add(u);
            if (part) {
                int n = std::snprintf(line, sizeof line, "unit %d/%d:", p, s);
                const auto* b = reinterpret_cast<const u8*>(&u);
                for (size_t i = 0; i < sizeof u && n > 0 && n < static_cast<int>(sizeof line); ++i)
                    n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), " %02x", b[i]);
                part(line);
            }
        }
    for (const auto& row : gScenario.hexes)
        for (const ScenarioHex& hex : row) {
            d.Add(hex.bits & ~(SHEX_SPOTTED | SHEX_SPOTTED << 1));
            d.Add(hex.name);
        }
    if (part) {
        for (int y = 0; y < kMapRows; ++y)
            for (int x = 0; x < kMapColumns; ++x)
                if (const u32 bits = gScenario.hexes[y][x].bits & ~(SHEX_SPOTTED | SHEX_SPOTTED << 1);
                    bits || gScenario.hexes[y][x].name) {
                    std::snprintf(line, sizeof line, "hex %d,%d: %08x %d", x, y, bits, gScenario.hexes[y][x].name);
                    part(line);
                }
        std::snprintf(line, sizeof line,
                      "hexes %016llx date %d-%d-%d turn %d prestige %d/%d/%d/%d weather %d %d %d %d dice %08x %08x",
                      static_cast<unsigned long long>(d.h), gScenario.header.year, gScenario.header.month,
                      gScenario.header.day, gTurn, gPrestige[0], gPrestige[1], gPrestige[2], gPrestige[3], gWeather,
                      gPrecipitation, gWeatherTurnsLeft, gGroundCondition, RandomState(), gLastSeed);
        part(line);
    }
    d.Add(gScenario.header.day);
    d.Add(gScenario.header.month);
    d.Add(gScenario.header.year);
    d.Add(gTurn);
    d.Add(gPrestige);
    d.Add(gWeather);
    d.Add(gPrecipitation);
    d.Add(gWeatherTurnsLeft);
    d.Add(gGroundCondition);
    // A game decided inside a turn may end after the computer drew dice for plans of its
    // own, which no message carries and no replay can repeat: a decided game's dice are
    // left out.
    if (gVictoryLevel == VICTORY_UNDECIDED) d.Add(RandomState());
    d.Add(gLastSeed);
    return d.h;
}
