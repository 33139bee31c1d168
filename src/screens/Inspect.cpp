#include "screens/Inspect.h"

#include "ui/Display.h"
#include "ui/Hotspot.h"

// Least draw functions: the screens draw themselves once they are built.
bool DrawDossierScreen() { return true; }
bool DrawInspectScreen() { return true; }

Unit* gInspectUnitPtr = nullptr;

// STANDIN(inspect screen and dossier): they do nothing until the screen is built.
void EnterDossierScreen() {}
void EnterInspectScreen() {}
void DossierDone() {}

void InspectDone() {
    RestorePrevGameMode();
    InvalidateScreen(true);
}
