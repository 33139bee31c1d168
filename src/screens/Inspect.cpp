#include "screens/Inspect.h"

#include <cstring>

#include "screens/HighScore.h"
#include "ui/Display.h"
#include "ui/Hotspot.h"
#include "ui/Modal.h"
#include "world/Dossier.h"
#include "world/Unit.h"

// Least draw functions: the screens draw themselves once they are built.
bool DrawDossierScreen() { return true; }
bool DrawInspectScreen() { return true; }

Unit* gInspectUnitPtr = nullptr;
u8 gSelectedHighScore = 255;

// STANDIN(inspect screen and dossier): they do nothing until the screen is built.
void EnterDossierScreen() {}
void EnterInspectScreen() {}
void DossierDone() {}

namespace {
void DrawCommanderNamePrompt(char* /*text*/) {
    // STANDIN(dossier): the name line is drawn with the dossier.
}
}  // namespace

void RenameCommander() {
    if (!EditTextField(20, 0, "", DrawCommanderNamePrompt) || gEditCancelled || !gEditText[0]) return;
    // A commander of the high-score table takes the name there; the running game's keeps its own.
    if (gSelectedHighScore != 255) {
        RenameHighScoreCommander(gSelectedHighScore, gEditText);
        return;
    }
    if (gActivePlayer < 0 || gActivePlayer >= kMaxPlayers) return;
    char* name = gDossiers[gActivePlayer].name;
    std::memset(name, 0, kDossierNameSize);
    std::strncpy(name, gEditText, kDossierNameSize - 1);
}

void InspectDone() {
    RestorePrevGameMode();
    InvalidateScreen(true);
}
