#include "screens/MapScreen.h"

#include "net/Mplay.h"
#include "base/Debug.h"
#include "ui/Display.h"
#include "ui/MapObject.h"

void UpdateMainButtons() {
    // STANDIN(main map screen): The command bar comes with the main map screen.
}

i16 gInfoHexX = -1;
i16 gInfoHexY = -1;

void ResetHexInfo() {
    gInfoHexX = -1;
    gInfoHexY = -1;
    // The hover text is shown again once the main map screen draws it.
}

u8 gGotChatMessage = 0;

void AddGameChatLine(const char* text, u8 senderSlot, bool redraw) {
    // The chat panel draws the log once the main map screen has it.
    AddChatLine(text, senderSlot);
    if (redraw) InvalidateScreen();
}

bool DrawMainScreen() {
    // STANDIN(main map screen): The frame and the command bar come with the main map screen.
    if (gStrategicMap) {
        DrawStrategicMap();
    } else if (gNeedRedraw || gPageScrollX[gFlipPage] != gScrollX || gPageScrollY[gFlipPage] != gScrollY) {
        BltMapView(gScrollX, gScrollY);
        gPageScrollX[gFlipPage] = gScrollX;
        gPageScrollY[gFlipPage] = gScrollY;
    }
    if (!DrawObjects()) DebugLog("DrawObjects failed \n");
    return true;
}

void MainButtonHandler() {
    // STANDIN(command bar): no button acts yet.
}
