// High scores of won campaigns.
#pragma once
#include "base/Types.h"
#include "ui/ScreenActions.h"  // AddHighScore

// Scores entered since start-up.
extern i32 gHighScoresAdded;

// Loads "high.scr"; false, with the table cleared, when it cannot be read.
bool LoadHighScores();
