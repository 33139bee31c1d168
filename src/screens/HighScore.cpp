/*
 * Keeps the five best campaign results in memory, mirrors them byte for byte in a file, and draws
 * them as a screen with a button per row. A won campaign enters through AddHighScore, which scores
 * player 0's dossier, inserts it in order and saves the whole table at once. LoadHighScores
 * therefore has to run before the first insertion or rename, or the save replaces the stored
 * scores with a nearly empty table. On the screen the record number of a button or row gives the
 * table entry, and a dossier click passes that entry on in gSelectedHighScore.
 */
#include "screens/HighScore.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "base/Debug.h"
#include "screens/Inspect.h"
#include "ui/Display.h"
#include "ui/Hotspot.h"
#include "ui/Modal.h"
#include "ui/Text.h"
#include "world/Campaign.h"
#include "world/DataFiles.h"
#include "world/Scenario.h"
#include "world/ShapeNames.h"
#include "world/Strings.h"

HighScoreEntry gHighScores[kHighScoreCount];
i32 gHighScoresAdded = 0;

namespace {

enum : i16 {
    TEXT_RATING_LIEUTENANT = 352,
    TEXT_RATING_COLONEL = 353,
    TEXT_RATING_FIELD_MARSHAL = 354,
};

constexpr const char* kHighScoreFile = "high.scr";
constexpr u32 kHighScoreFileSize = sizeof gHighScores;
// The table is written raw, so the packed structure is the file format: 5 entries of 217 bytes
// make 1085. A change to Dossier that alters its size stops the build here instead of making
// existing files unreadable.
static_assert(kHighScoreFileSize == 1085);

// Records of the table.
constexpr i16 kFirstDossierButton = 0;
// The rows follow the five dossier buttons in the same order, so entry i owns records i and 5 + i.
constexpr i16 kFirstRow = 5;

// Text slots of the screen.
constexpr i16 kHelpSlot = 231;
// Each column takes five consecutive slots, one per entry: names 232 to 236, scores 237 to 241,
// ratings 242 to 246.
constexpr i16 kNameSlot = 232;
constexpr i16 kScoreSlot = 237;
constexpr i16 kRatingSlot = 242;

constexpr u16 kDossierButton = HS_ENABLED | HS_VISIBLE | HS_PRE_DRAW;
constexpr u16 kRow = HS_SHAPE_ONLY | HS_CUSTOM_DRAW;

}  // namespace

// The order of the first ten records is fixed, because the click, draw and enable code works out
// the entry from the record number.
HotspotRecord gHighScoreButtons[] = {
    // A dossier button beside each row, then the rows' bars.
    {kDossierButton, 78, 237, 102, 261, 34, 48, 0, EraseHighScoreButton, nullptr, HighScoreDossierClick,
     nullptr, HighScoreHover},
    {kDossierButton, 78, 271, 102, 295, 34, 48, 0, EraseHighScoreButton, nullptr, HighScoreDossierClick,
     nullptr, HighScoreHover},
    {kDossierButton, 78, 305, 102, 329, 34, 48, 0, EraseHighScoreButton, nullptr, HighScoreDossierClick,
     nullptr, HighScoreHover},
    {kDossierButton, 78, 339, 102, 363, 34, 48, 0, EraseHighScoreButton, nullptr, HighScoreDossierClick,
     nullptr, HighScoreHover},
    {kDossierButton, 78, 373, 102, 397, 34, 48, 0, EraseHighScoreButton, nullptr, HighScoreDossierClick,
     nullptr, HighScoreHover},
    {kRow, 114, 236, 543, 262, 290, -1, 0, nullptr, DrawHighScoreRow, nullptr, nullptr, nullptr},
    {kRow, 114, 270, 543, 296, 290, -1, 0, nullptr, DrawHighScoreRow, nullptr, nullptr, nullptr},
    {kRow, 114, 304, 543, 330, 290, -1, 0, nullptr, DrawHighScoreRow, nullptr, nullptr, nullptr},
    {kRow, 114, 338, 543, 364, 290, -1, 0, nullptr, DrawHighScoreRow, nullptr, nullptr, nullptr},
    {kRow, 114, 372, 543, 398, 290, -1, 0, nullptr, DrawHighScoreRow, nullptr, nullptr, nullptr},
    {kDossierButton, 521, 413, 545, 437, 63, 104, 0, EraseHighScoreButton, nullptr, HighScoreDone, nullptr,
     HighScoreHover},
    // The empty screen: its hover clears the help line.
    {HS_GREYED, 0, 0, 640, 480, 63, -1, 0, nullptr, nullptr, nullptr, nullptr, HighScoreHover},
    {HS_END, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};
static_assert(sizeof gHighScoreButtons / sizeof gHighScoreButtons[0] == 13);

// The table and its file -------------------------------------------------------------------

namespace {

// The campaign nations by country number.
constexpr u8 kNationGermany = 8, kNationUsa = 10, kNationRussia = 20, kNationUk = 23;

bool IsCampaignNation(u8 nation) {
    return nation == kNationGermany || nation == kNationUsa || nation == kNationRussia || nation == kNationUk;
}

// A table as the game writes it: used bytes 0 or 1, taken entries first, best score first.
bool IsSoundTable(const HighScoreEntry* table) {
    // Once a free entry is seen, a taken one after it breaks the table: used bytes 1, 0, 1 fail at
    // the third. A table with no taken entry passes.
    bool freeSeen = false;
    for (int i = 0; i < kHighScoreCount; ++i) {
        const HighScoreEntry& e = table[i];
        if (e.used > 1) return false;
        if (!e.used) {
            freeSeen = true;
            continue;
        }
        if (freeSeen) return false;
        // The entry before is known to be taken here, since a free one would have returned above.
        // Equal scores are allowed.
        if (i > 0 && e.score > table[i - 1].score) return false;
    }
    return true;
}

// The nation of a commander whose name is in the names list, by the range that holds it;
// the nation as it was when the name is not there.
u8 NationFromNamesList(const char* name, u8 nation) {
    // The first match wins and case is ignored. The slot number alone decides the nation, so a
    // name found in slot 150 gives Russia; empty slots are passed over.
    for (int n = 0; n < kStringSlots; ++n) {
        const char* text = gNameText[n];
        if (!text || !*text) continue;
        if (strcasecmp(text, name) != 0) continue;
        if (n < 100) return kNationGermany;
        if (n < 200) return kNationRussia;
        if (n < 300) return kNationUk;
        return kNationUsa;
    }
    return nation;
}

}  // namespace

bool LoadHighScores() {
    char path[kPathSize];
    MakeGamePath(kHighScoreFile, path);
    platform::File* f = OpenFileReadWrite(path);
    if (!f) return false;
    // The file goes into a local copy first, so every failure below leaves gHighScores untouched.
    HighScoreEntry read[kHighScoreCount];
    std::memset(read, 0, sizeof read);
    u32 got = 0;
    const int64_t size = platform::FileSize(f);
    // The size must match exactly, so a longer file is refused as well as a short one.
    const bool ok = size == kHighScoreFileSize && platform::ReadFile(f, read, kHighScoreFileSize, &got) &&
                    got == kHighScoreFileSize;
    platform::CloseFile(f);
    if (!ok) {
        DebugLog("high.scr is %lld bytes, not %u: high scores not read \n", static_cast<long long>(size),
                 kHighScoreFileSize);
        return false;
    }
    if (!IsSoundTable(read)) {
        DebugLog("high.scr is broken: high scores not read \n");
        return false;
    }
    for (HighScoreEntry& e : read) {
        // The stored name may fill its field without an end mark; it gets one before the
        // comparison with the names list reads it as a string.
        e.dossier.name[kDossierNameSize - 1] = '\0';
        if (e.used && !IsCampaignNation(e.dossier.nation))
            e.dossier.nation = NationFromNamesList(e.dossier.name, e.dossier.nation);
    }
    // Nations filled in above are changed in memory only and reach the file with the next save.
    std::memcpy(gHighScores, read, sizeof gHighScores);
    return true;
}

bool SaveHighScores() {
    char path[kPathSize];
    MakeGamePath(kHighScoreFile, path);
    platform::File* f = CreateFileOrComplain(path);
    if (!f) return false;
    if (!platform::WriteFile(f, gHighScores, kHighScoreFileSize)) {
        platform::AbandonFile(f);
        DebugLog("high.scr could not be written \n");
        return false;
    }
    // The result of closing is the result of the save, so a failure at that point is reported like
    // a failed write.
    return platform::CloseFile(f);
}

i16 ComputeCampaignScore() {
    // Both sums are 16-bit, as stored.
    i16 total = 0, count = 0;
    for (int i = 0; i < 4; ++i) {
        const i16 results = gDossiers[0].campaignResults[i];
        // Results of the first kind count 300 each, then 200, 100 and 0. With results 2, 1, 0, 1
        // the total is 600 + 200 = 800 over 4, a score of 200. The last kind adds nothing to the
        // total but still lowers the average through count.
        total = static_cast<i16>(total + (3 - i) * results * 100);
        count = static_cast<i16>(count + results);
    }
    if (count == 0) return 0;
    return static_cast<i16>(total / count);
}

void AddHighScore() {
    const i16 score = ComputeCampaignScore();
    int at = 0;
    // An equal score keeps its place above the new one.
    while (at < kHighScoreCount && gHighScores[at].used && gHighScores[at].score >= score) ++at;
    // Five taken entries that all score at least as much leave no room; the table and the file
    // stay as they are.
    if (at == kHighScoreCount) return;
    // Moves the entries from the new place down by one, and the last one drops out. For place 1
    // three entries move, 1 to 3 into 2 to 4; for place 4 nothing moves and the entry is simply
    // overwritten.
    std::memmove(&gHighScores[at + 1], &gHighScores[at], sizeof(HighScoreEntry) * (kHighScoreCount - 1 - at));
    HighScoreEntry& e = gHighScores[at];
    std::memcpy(&e.dossier, &gDossiers[0], sizeof e.dossier);
    e.dossier.name[kDossierNameSize - 1] = '\0';
    // The nation comes from the loaded scenario, not from the dossier, so the scenario's player
    // data must still be in place when this is called.
    e.dossier.nation = gScenario.players[0].country[0];
    e.score = score;
    e.used = 1;
    ++gHighScoresAdded;
    // The result is not looked at: the new entry stands in memory whether or not the file could be
    // written.
    SaveHighScores();
}

i16 HighScoreRatingText(i16 score) {
    // The bounds belong to the lower rank: 175 is still a Lieutenant and 176 a Colonel, 225 still
    // a Colonel and 226 a Field Marshal.
    if (score <= 175) return TEXT_RATING_LIEUTENANT;
    if (score <= 225) return TEXT_RATING_COLONEL;
    return TEXT_RATING_FIELD_MARSHAL;
}

bool RenameHighScoreCommander(u8 entry, const char* name) {
    if (entry >= kHighScoreCount || !gHighScores[entry].used || !name || !*name) return false;
    char* field = gHighScores[entry].dossier.name;
    // Clearing the whole field first keeps the tail of a longer old name out of the file and
    // leaves the last byte zero after the copy. The new name must not point into this field, as it
    // would be wiped before it is copied.
    std::memset(field, 0, kDossierNameSize);
    std::strncpy(field, name, kDossierNameSize - 1);
    // False here means that only the save failed; the entry in memory already has its new name.
    return SaveHighScores();
}

// The screen ---------------------------------------------------------------------------------

void EnterHighScoreScreen() {
    SetHotspotTable(gHighScoreButtons);
    for (i16 i = 0; i < kHighScoreCount; ++i) {
        const bool taken = gHighScores[i].used != 0;
        // A free entry loses both its button and its row, so neither can be used until a score
        // fills it.
        SetButtonEnabled(kFirstDossierButton + i, taken);
        SetButtonEnabled(kFirstRow + i, taken);
    }
}

bool DrawHighScoreScreen() {
    if (!gRedrawFrame) return true;
    // The background goes down first because the buttons and rows lie on top of it. The redraw
    // request is cleared even when the background fails, so a failure is not tried again on every
    // frame.
    if (DrawShape(&gScreenBuffer, &gCareerShapes, 0, 0, 0)) DrawButtons(gHighScoreButtons);
    gRedrawFrame = 0;
    return true;
}

void DrawHighScoreRow(i16 record) {
    // Record 7 is entry 2, which writes to slots 234, 239 and 244.
    const i16 i = static_cast<i16>(record - kFirstRow);
    if (i < 0 || i >= kHighScoreCount || !gHighScores[i].used) return;
    const HighScoreEntry& e = gHighScores[i];
    char name[kDossierNameSize];
    std::snprintf(name, sizeof name, "%s", e.dossier.name);
    DrawTextSlot(static_cast<i16>(kNameSlot + i), 15, kDefaultTextColor, "%s", name);
    DrawTextSlot(static_cast<i16>(kScoreSlot + i), 15, kDefaultTextColor, "%d", e.score);
    if (const char* rating = GetString(STR_GUI, HighScoreRatingText(e.score)))
        DrawTextSlot(static_cast<i16>(kRatingSlot + i), 15, kDefaultTextColor, "%s", rating);
}

void EraseHighScoreButton(i16 record) {
    if (record < 0 || record >= gHotspotCount || gHotspotTable != gHighScoreButtons) return;
    const HotspotRecord& r = gHighScoreButtons[record];
    // Repaints the button's box from the same picture that DrawHighScoreScreen uses as background,
    // which removes the button. The guard above matters because record numbers mean something else
    // in another screen's table.
    DrawShapeInBox(r.x1, r.y1, r.x2, r.y2, 0, &gCareerShapes);
}

void HighScoreHover() {
    // The help line is redrawn only when the pointer reaches a different record; gHoverButton
    // remembers the last one handled.
    if (gActiveButton == gHoverButton || gHotspotTable != gHighScoreButtons || gActiveButton < 0 ||
        gActiveButton >= gHotspotCount)
        return;
    const HotspotRecord& r = gHighScoreButtons[gActiveButton];
    if (r.textId >= 0) {
        if (const char* text = GetString(STR_GUI, r.textId))
            DrawTextSlot(kHelpSlot, 15, kDefaultTextColor, "%s", text);
    } else {
        ClearTextSlot(kHelpSlot);
    }
    gHoverButton = gActiveButton;
}

void HighScoreDossierClick() {
    if (gActiveButton < kFirstDossierButton || gActiveButton >= kFirstDossierButton + kHighScoreCount) return;
    // The entry has to be chosen before the mode changes, so that the dossier screen starts with
    // it.
    gSelectedHighScore = static_cast<u8>(gActiveButton - kFirstDossierButton);
    // The dossier shows the campaign totals and medals only in a campaign game.
    gCampaignGame = 1;
    SetGameMode(MODE_DOSSIER, true);
}

void HighScoreDone() { SetGameMode(MODE_START, true); }
