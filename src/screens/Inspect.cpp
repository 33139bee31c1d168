#include "screens/Inspect.h"

#include "ui/Display.h"
#include "ui/Hotspot.h"

// Least draw functions: the screens draw themselves once they are built.
bool DrawDossierScreen() { return true; }
bool DrawInspectScreen() { return true; }

Unit* gInspectUnitPtr = nullptr;

// Least enter functions and actions: the screens set themselves up once they are built.
void EnterDossierScreen() {}
void EnterInspectScreen() {}
void DossierDone() {}

void InspectDone() {
    RestorePrevGameMode();
    InvalidateScreen(true);
}
