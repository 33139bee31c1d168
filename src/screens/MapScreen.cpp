#include "screens/MapScreen.h"

#include "net/Mplay.h"
#include "base/Debug.h"
#include "ui/Display.h"
#include "ui/MapObject.h"
#include "world/Unit.h"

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
u8 gUnitTooltips = 0;
u8 gFullMap = 0;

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

// Least enter function and actions: the screen sets itself up once it is built.
void EnterMainScreen() {}

void MainButtonHandler() {
    // The command bar's commands come with the main map screen.
}

bool CanUndoMove() {
    if (gActiveUnit == -1) {
        gUndoAvailable = 0;
        return false;
    }
    return gUndoAvailable != 0;
}

bool IsMultiplayerGame() { return gMultiplayer != 0; }

// The unit panel's tests come with the unit panel; until then no action is offered.
bool InspectButtonTest1(Unit* /*unit*/) { return false; }
bool InspectButtonTest2(Unit* /*unit*/) { return false; }
bool InspectButtonTest3(Unit* /*unit*/) { return false; }
bool InspectButtonTest4(Unit* /*unit*/) { return false; }

void ToggleSoundEffects() {
    // The switches come with the settings and the volume panel.
}

void ToggleMusic() {
    // As ToggleSoundEffects.
}

void ToggleFullMap() {
    // The full-screen map comes with the main map screen's panels.
}

void LeaveFinishedGame() {
    // Comes with the main map screen's panels.
}
