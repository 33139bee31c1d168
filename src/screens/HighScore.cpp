#include "screens/HighScore.h"

i32 gHighScoresAdded = 0;

void AddHighScore() {
    // The table, its file and the score come with the high-score screen.
    ++gHighScoresAdded;
}
