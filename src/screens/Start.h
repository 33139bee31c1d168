// The start screen and the information screens, and the language text files they show;
// the e-mail passwords they set are kept with the saved game (world/Gamefile.h).
#pragma once

#include "ui/ScreenActions.h"  // LoadTextFile, FreeTextFile, gTextFileData
