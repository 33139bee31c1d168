// Movement range and paths: the move map and the moves along it.
#pragma once
#include "world/Types.h"

// Empties the move map.
void ClearMoveMap();
