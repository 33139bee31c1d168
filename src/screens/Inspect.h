// The inspect screen (mode 19) and the commander's dossier (16).
#pragma once
#include "base/Types.h"
#include "ui/ScreenActions.h"  // DrawInspectScreen, DrawDossierScreen

// The commander the dossier shows: 255 the active player's own, else that high-score entry.
extern u8 gSelectedHighScore;
// The dossier's name record: a new name for the commander shown.
void RenameCommander();
