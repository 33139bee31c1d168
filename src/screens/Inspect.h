// The inspect screen (mode 19) and the commander's dossier (16).
#pragma once
#include "ui/ScreenActions.h"  // DrawInspectScreen, DrawDossierScreen
