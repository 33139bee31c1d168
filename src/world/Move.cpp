#include "world/Move.h"

#include <cstring>

MoveMapCell gMoveMap[kMoveMapRows][kMoveMapColumns];
const u8 gMoveCostTable[18][12][2] = {};
MoveQueueEntry gMoveQueue[kMoveQueueCapacity];
i16 gMoveQueueCount;
u16 gFullMovePoints;
PathStep gPath[kMaxPathSteps + 1];
u16 gPathLength;
u8 gMoveResult;
u16 gAmbushHexX;
u16 gAmbushHexY;
u8 gAmbushPending;
u8 gAmbushPlayer;
u8 gAmbushUnit;
u8 gMoveDebug;

void ClearMoveMap() { std::memset(gMoveMap, 0xFF, sizeof(gMoveMap)); }
void RebuildUnitMap() { ClearMoveMap(); }
bool PrepareMoveMap(Unit*, u8, u8) { ClearMoveMap(); return false; }
void PushMoveQueue(u8, u8, u8) {}
void PopMoveQueue(u8*, u8*, u8*) {}
void FloodFillMoves(Unit*) {}
void ComputeMoveRange(Unit*, u8, u8) {}
i16 GetPointsLeftAt(u8, i16, u16) { return 255; }
u8 BuildMovePath(u8, u16, u16, u16, u16) { return MOVE_NO_PATH; }
bool MoveUnitAlongPath(u16, u16, u16, u16, u8, i8) { return false; }
u8 GetUnitMovePoints(Unit*) { return 0; }
bool IgnoresTerrainCost(Unit*, i16) { return false; }
u8 GetUnitLayer(const Unit*) { return 0; }
