#include "world/Move.h"

void ClearMoveMap() {
    // The move map arrives with the movement rules; until then placement asks the unit
    // table directly and there is nothing to clear.
}
