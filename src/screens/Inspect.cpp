#include "screens/Inspect.h"

// Least draw functions: the screens draw themselves once they are built.
bool DrawDossierScreen() { return true; }
bool DrawInspectScreen() { return true; }
