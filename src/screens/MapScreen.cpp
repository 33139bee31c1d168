#include "screens/MapScreen.h"

#include "net/Mplay.h"
#include "ui/Display.h"

void UpdateMainButtons() {
    // The command bar comes with the main map screen.
}

i16 gInfoHexX = -1;
i16 gInfoHexY = -1;

void ResetHexInfo() {
    gInfoHexX = -1;
    gInfoHexY = -1;
    // The hover text is shown again once the main map screen draws it.
}
