// High scores of won campaigns: the table of the five best (file "high.scr"), the score of a
// campaign just won, and the high-score screen (mode 17) with a dossier button on each row.
#pragma once
#include <cstddef>

#include "base/Types.h"
#include "ui/ScreenActions.h"  // AddHighScore, EnterHighScoreScreen, DrawHighScoreScreen, HighScoreDone
#include "world/Dossier.h"

struct HotspotRecord;

#pragma pack(push, 1)
// One entry of the table as stored.
struct HighScoreEntry {
    u8 used;          // 0 free, 1 taken
    Dossier dossier;  // player 0's commander record when the campaign was won; its nation filled
    i16 score;
};
#pragma pack(pop)
static_assert(sizeof(HighScoreEntry) == 217);
static_assert(offsetof(HighScoreEntry, dossier) == 1);
static_assert(offsetof(HighScoreEntry, score) == 215);

constexpr int kHighScoreCount = 5;
// Best score first; taken entries before free ones.
extern HighScoreEntry gHighScores[kHighScoreCount];
// Scores entered since start-up.
extern i32 gHighScoresAdded;

extern HotspotRecord gHighScoreButtons[];

// Reads "high.scr" of the game folder into the table; false, the table as it was, when the
// file is missing, short or broken. Commanders of an unknown nation get theirs from the
// names list.
bool LoadHighScores();
// Writes the table to "high.scr" (the old file stays when the write fails).
bool SaveHighScores();
// Player 0's commander's score of the campaign just won: the results weighted 3, 2, 1 and 0,
// times 100, averaged; 0 without results.
i16 ComputeCampaignScore();
// The rating text of a score (Lieutenant, Colonel, Field Marshal).
i16 HighScoreRatingText(i16 score);
// Gives a taken entry's commander a new name (at most 49 characters kept) and saves the
// table; false for a free entry, an entry outside the table or an empty name.
bool RenameHighScoreCommander(u8 entry, const char* name);

void EraseHighScoreButton(i16 record);
void DrawHighScoreRow(i16 record);
void HighScoreHover();
void HighScoreDossierClick();
