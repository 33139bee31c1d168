#include "screens/LoadSave.h"

#include "ui/Modes.h"

// Least draw functions: the screens draw themselves once they are built.
bool DrawLoadSaveScreen() { return true; }
bool DrawGameMenu() { return true; }

i32 gLoadSaveReturnMode = MODE_START;

// Least enter functions and actions: the screens set themselves up once they are built.
void EnterLoadSaveScreen() {}
void EnterGameMenu() {}
void SaveListCancel() {}
void SaveListScrollUp() {}
void SaveListScrollDown() {}
void GameMenuBack() {}

bool QuickSave() {
    // The fixed-name save comes with the load/save screen; until then nothing is written.
    return false;
}
