#include "world/GameState.h"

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
