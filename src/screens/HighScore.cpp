#include "screens/HighScore.h"

#include "ui/Hotspot.h"

i32 gHighScoresAdded = 0;

void AddHighScore() {
    // STANDIN(high-score screen): The table, its file and the score come with the high-score screen.
    ++gHighScoresAdded;
}

// Least draw functions: the screens draw themselves once they are built.
bool DrawHighScoreScreen() { return true; }

// STANDIN(high scores): the enter function does nothing until the screen is built.
void EnterHighScoreScreen() {}
void HighScoreDone() { SetGameMode(MODE_START, true); }

bool LoadHighScores() {
    // STANDIN(high-score table): nothing is read.
    return false;
}
