// Campaigns: the script compiler, the compiled campaign (".cam", one fixed record) and the
// progress record a campaign game keeps from scenario to scenario.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "base/Types.h"

constexpr int kCampaignBlocks = 50;     // blocks of a compiled campaign, indexed by label number
constexpr int kCampaignResults = 4;     // 0 brilliant victory, 1 victory, 2 minor victory, 3 lost
constexpr int kCampaignEntries = 5;     // next-block entries per result
constexpr int kCampaignNameSize = 20;   // file name fields: 19 characters and the NUL
constexpr u16 kCampaignWon = 254;       // next-block value: the campaign ends as won
constexpr u16 kCampaignLost = 255;      // next-block value: the campaign ends as lost

// The three values of one next-block entry.
enum : int {
    NEXT_TARGET = 0,  // the branch target (0: the entry is empty)
    NEXT_IF = 1,      // the if label: the target applies only when that block has been played
    NEXT_ELSE = 2,    // the target when the if block has not been played
};

#pragma pack(push, 1)
struct CampaignCondition {
    i16 reward;
    char victoryMovie[kCampaignNameSize];
    char victoryVoice[kCampaignNameSize];
    char victoryText[kCampaignNameSize];
    char gameOverMovie[kCampaignNameSize];  // shown when this result ends the campaign
};

struct CampaignBlock {
    i32 prestigeCap;
    i32 prestigeMod;  // stored; the game does not read it
    char scenario[kCampaignNameSize];
    char openMovie[kCampaignNameSize];
    char openVoice[kCampaignNameSize];
    char openText[kCampaignNameSize];
    CampaignCondition conditions[kCampaignResults];
    u16 next[kCampaignResults][kCampaignEntries][3];
    u8 unused[100];
};

struct CompiledCampaign {
    i16 blockCount;
    i16 startPrestige;
    char winMovie[kCampaignNameSize];   // stored; the game does not read it
    char lossMovie[kCampaignNameSize];  // stored; the game does not read it
    CampaignBlock blocks[kCampaignBlocks];
    char description[kCampaignNameSize];
    u8 unused[80];
};

struct CampaignProgress {
    char campaignFile[25];  // the compiled campaign, to reload it with a saved game
    u8 played[kCampaignBlocks];
    u8 result[kCampaignBlocks];
    u8 unused1[20];
    i16 newEquipmentChance;  // percent
    u8 awards[100][5];       // [unit slot][level - 1]: block index + 1, 0 not yet reached
    char blockText[kCampaignBlocks][200];
    u8 unused2[500];
};
#pragma pack(pop)

static_assert(sizeof(CampaignCondition) == 82);
static_assert(offsetof(CampaignCondition, victoryMovie) == 2);
static_assert(offsetof(CampaignCondition, victoryVoice) == 22);
static_assert(offsetof(CampaignCondition, victoryText) == 42);
static_assert(offsetof(CampaignCondition, gameOverMovie) == 62);
static_assert(sizeof(CampaignBlock) == 636);
static_assert(offsetof(CampaignBlock, prestigeMod) == 4);
static_assert(offsetof(CampaignBlock, scenario) == 8);
static_assert(offsetof(CampaignBlock, openMovie) == 28);
static_assert(offsetof(CampaignBlock, openVoice) == 48);
static_assert(offsetof(CampaignBlock, openText) == 68);
static_assert(offsetof(CampaignBlock, conditions) == 88);
static_assert(offsetof(CampaignBlock, next) == 416);
static_assert(offsetof(CampaignBlock, unused) == 536);
static_assert(sizeof(CompiledCampaign) == 31944);
static_assert(offsetof(CompiledCampaign, startPrestige) == 2);
static_assert(offsetof(CompiledCampaign, winMovie) == 4);
static_assert(offsetof(CompiledCampaign, lossMovie) == 24);
static_assert(offsetof(CompiledCampaign, blocks) == 44);
static_assert(offsetof(CompiledCampaign, description) == 31844);
static_assert(offsetof(CompiledCampaign, unused) == 31864);
static_assert(sizeof(CampaignProgress) == 11147);
static_assert(offsetof(CampaignProgress, played) == 25);
static_assert(offsetof(CampaignProgress, result) == 75);
static_assert(offsetof(CampaignProgress, newEquipmentChance) == 145);
static_assert(offsetof(CampaignProgress, awards) == 147);
static_assert(offsetof(CampaignProgress, blockText) == 647);
static_assert(offsetof(CampaignProgress, unused2) == 10647);

// The campaign loaded or last compiled.
extern CompiledCampaign gCampaign;
// The running campaign's progress; stored whole in campaign saved games.
extern CampaignProgress gCampaignProgress;
// A campaign game is running.
extern u8 gCampaignGame;
// The current block; kCampaignWon or kCampaignLost once the campaign has ended.
extern i16 gCampaignIx;

// One message of a compile; memory only.
struct CampaignDiagnostic {
    i32 line;    // 1-based line of the script, 0 when it concerns the whole script
    bool error;  // an error fails the compile; anything else is advice
    std::string text;
};

// Compiles the script held in the parse buffer (both passes) into out. True when the
// script has no error; out is written only then. Diagnostics are appended when asked for.
bool ParseCampaignScript(CompiledCampaign* out, std::vector<CampaignDiagnostic>* diagnostics);
// Compiles script text; the parse buffer is used and freed.
bool CompileCampaignText(const char* text, u32 size, CompiledCampaign* out,
                         std::vector<CampaignDiagnostic>* diagnostics);
// Edit mode's compile: the script at scriptPath into gCampaign, saved to campaignPath. A null
// path is a cancelled dialog. Nothing is saved and gCampaign is kept when the script fails.
bool CompileCampaignScript(const char* scriptPath, const char* campaignPath);
// Writes gCampaign (31,944 bytes) to path, replacing the file only when all was written.
bool SaveCompiledCampaign(const char* path);
// Reads a ".cam" file into gCampaign. A file that is not a sound compiled campaign is
// refused with a diagnostic and gCampaign stays as it was.
bool LoadCompiledCampaign(const char* path);
// Whether a record is a sound compiled campaign: its counts, next-block values and file
// names. The first fault found is described in why when given.
bool CheckCompiledCampaign(const CompiledCampaign& campaign, std::string* why);

// ---------------------------------------------------------------------------------------
// Progression

constexpr i16 kNewCampaign = -1;  // the result CampaignBranch takes to start a campaign
constexpr i32 kMinPrestige = INT16_MIN;
constexpr i32 kMaxPrestige = INT16_MAX;

// The last result passed to CampaignBranch (-1 a new campaign).
extern i16 gCampaignResult;
// The date of the scenario just finished (year 99 when the campaign starts) and of the one
// that follows: the window of new equipment between them.
extern i16 gPrevScenarioYear, gPrevScenarioMonth;
extern i16 gNextScenarioYear, gNextScenarioMonth;

// Keeps the compiled campaign's file name (a plain name of at most 24 characters) in the
// progress record, to reload the campaign with a saved game. False, and nothing kept, for
// any other name.
bool SetCampaignFileName(const char* name);
// The first field of a progress record read from outside that the game cannot use, or null.
const char* CampaignProgressFault(const CampaignProgress& progress);
// True until the campaign's first block has been finished: that scenario makes the core
// army from the units on the player's deploy hexes; every later one carries the army in.
bool IsFirstCampaignScenario();

// Starts the campaign held in gCampaign with its first block; gCampaignGame tells whether
// it runs.
void StartCampaign();
// A scenario of block ended with result (0..3), or result -1 starts a new campaign: the
// army is refreshed, the texts and movies shown, prestige rewarded and the next block
// loaded. True when the next block's scenario was loaded and its opening shown.
bool CampaignBranch(i16 block, i16 result);
// The block the next-block table of block leads to after result: current when the table
// names two or more, 0 when it names none.
i16 NextCampaignBlock(i16 block, i16 result, i16 current);
// Player 0's prestige after the reward for a finished block, given the core army's value and
// the next block's cap (0: no cap); held within the prestige limits.
i16 CampaignReward(i32 prestige, u32 armyValue, i32 cap, i32 reward);

void ShowVictoryText(i16 result);
void ShowCampaignOpenText();
// The click that closes the opening text.
void CampaignTextClick();
// After the opening: a granted unit's panel or the new-equipment screen.
void ContinueCampaign();
// The new-equipment screen for the dates between the last scenario and this one.
void ShowCampaignNewEquipment();
void PlayMedalMovie(i16 result);
