#include "screens/MapScreen.h"

void UpdateMainButtons() {
    // The command bar comes with the main map screen.
}
