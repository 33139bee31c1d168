// High scores of won campaigns.
#pragma once
#include "world/Types.h"

// Scores entered since start-up.
extern i32 gHighScoresAdded;

// Enters player 0's commander's score of the campaign just won when it ranks, and saves.
void AddHighScore();
