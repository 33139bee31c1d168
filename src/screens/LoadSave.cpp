#include "screens/LoadSave.h"

// Least draw functions: the screens draw themselves once they are built.
bool DrawLoadSaveScreen() { return true; }
bool DrawGameMenu() { return true; }
