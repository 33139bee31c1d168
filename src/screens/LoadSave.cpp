#include "screens/LoadSave.h"

#include "ui/Modes.h"

// Least draw functions: the screens draw themselves once they are built.
bool DrawLoadSaveScreen() { return true; }
bool DrawGameMenu() { return true; }

i32 gLoadSaveReturnMode = MODE_START;

// STANDIN(load/save screen and game menu): they do nothing until the screen is built.
void EnterLoadSaveScreen() {}
void EnterGameMenu() {}
void SaveListCancel() {}
void SaveListScrollUp() {}
void SaveListScrollDown() {}
void GameMenuBack() {}

bool QuickSave() {
    // STANDIN(load/save screen): nothing is written until the fixed-name save is in.
    return false;
}
