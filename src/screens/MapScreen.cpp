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

// STANDIN(main map screen): they do nothing until the screen is built.
void EnterMainScreen() {}

void MainButtonHandler() {
    // STANDIN(main map screen): the command bar's commands come with the screen.
}

bool CanUndoMove() {
    if (gActiveUnit == -1) {
        gUndoAvailable = 0;
        return false;
    }
    return gUndoAvailable != 0;
}

bool IsMultiplayerGame() { return gMultiplayer != 0; }

// STANDIN(unit panel): no action is offered until the panel's tests are in.
bool InspectButtonTest1(Unit* /*unit*/) { return false; }
bool InspectButtonTest2(Unit* /*unit*/) { return false; }
bool InspectButtonTest3(Unit* /*unit*/) { return false; }
bool InspectButtonTest4(Unit* /*unit*/) { return false; }

void ToggleSoundEffects() {
    // STANDIN(main map panels): the switches come with the settings and the volume panel.
}

void ToggleMusic() {
    // As ToggleSoundEffects.
}

void ToggleFullMap() {
    // STANDIN(main map panels): the full-screen map comes with the panels.
}

void LeaveFinishedGame() {
    // STANDIN(main map panels): comes with the panels.
}
