/*
 * Compiles campaign scripts into one fixed-size record, saves and loads that record, and walks the
 * player through its blocks. The compiler makes two passes over the shared parse buffer: the first
 * numbers the block labels, the second fills a scratch CompiledCampaign that is copied out only
 * when no error was reported. At play time CampaignBranch is the hub: it books the result of the
 * ended block, lets NextCampaignBlock choose the next index, pays the reward and opens the next
 * scenario or ends the campaign. Both halves meet in gCampaign, replaced here only by records that
 * CheckCompiledCampaign accepts.
 */
#include "world/Campaign.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>

#include "platform/Files.h"
#include "platform/Window.h"
#include "base/Debug.h"
#include "ui/ScreenActions.h"
#include "world/Dossier.h"
#include "world/Prices.h"
#include "sound/Sound.h"
#include "ui/Display.h"
#include "base/Memory.h"
#include "ui/Hotspot.h"
#include "ui/Text.h"
#include "ui/MapObject.h"
#include "ui/Modal.h"
#include "ui/Movie.h"
#include "world/DataFiles.h"
#include "world/Equip.h"
#include "world/Mount.h"
#include "world/Parse.h"
#include "world/Scenario.h"
#include "world/Strings.h"
#include "world/Unit.h"
#include "world/Upkeep.h"

CompiledCampaign gCampaign;
CampaignProgress gCampaignProgress;
u8 gCampaignGame = 0;
// Index into gCampaign.blocks of the block being played. Once the campaign ends it holds
// kCampaignWon or kCampaignLost instead, so it has to be compared with kCampaignWon before it is
// used as an index.
i16 gCampaignIx = 0;
// The result that led to the current block, kNewCampaign for a fresh start. CampaignBranch sets
// it, and ContinueCampaign reads it later, once the opening text has been clicked away.
i16 gCampaignResult = kNewCampaign;
// Dates of the scenario last finished and, below, of the one just opened; together they bound the
// new equipment shown in between. The values 99/0 and 0/0 belong to a campaign that has not
// finished a scenario yet.
i16 gPrevScenarioYear = 99, gPrevScenarioMonth = 0;
i16 gNextScenarioYear = 0, gNextScenarioMonth = 0;

// ---------------------------------------------------------------------------------------
// Keywords

enum : i16 {
    // The values index kCampaignKeywords and kKeywordArgument, so all three must keep the same
    // order. The four outcome keywords must also stay next to each other, because
    // ParseCampaignBlock takes the result number as the distance from KW_BRILLIANT_VICTORY.
    KW_START_PRESTIGE = 0,
    KW_GENERIC_WIN_CINE,
    KW_GENERIC_LOSS_CINE,
    KW_DESCRIPTION,
    KW_BEGIN_CAMPAIGN,
    KW_END_CAMPAIGN,
    KW_SCENARIO,
    KW_BRILLIANT_VICTORY,
    KW_VICTORY,
    KW_MINOR_VICTORY,
    KW_LOST,
    KW_END,
    KW_BRANCH,
    KW_REWARD,
    KW_IF,
    KW_ELSE,
    KW_GAME_OVER_WON,
    KW_GAME_OVER_LOST,
    KW_OPEN_CINE,
    KW_OPEN_TEXT,
    KW_OPEN_VOICE,
    KW_VICTORY_CINE,
    KW_VICTORY_TEXT,
    KW_VICTORY_VOICE,
    KW_PRESTIGE_MOD,
    KW_PRESTIGE_CAP,
    KW_COUNT
};

static const char kCampaignKeywords[KW_COUNT][20] = {
    "start_prestige", "generic_win_cine", "generic_loss_cine", "description",
    "begin_campaign", "end_campaign",     "scenario",          "brilliant_victory",
    "victory",        "minor_victory",    "lost",              "end",
    "branch",         "reward",           "if",                "else",
    "game_over_won",  "game_over_lost",   "open_cine",         "open_text",
    "open_voice",     "victory_cine",     "victory_text",      "victory_voice",
    "prestige_mod",   "prestige_cap",
};

enum : u8 { ARG_NONE, ARG_NUMBER, ARG_FILE, ARG_LABEL };

// What follows each keyword. SkipArgument consults it to step over the argument of a misplaced
// keyword, so that the argument is not taken for a word of its own.
static const u8 kKeywordArgument[KW_COUNT] = {
    ARG_NUMBER, ARG_FILE, ARG_FILE,   ARG_FILE,   ARG_LABEL,  ARG_NONE,   ARG_FILE,
    ARG_NONE,   ARG_NONE, ARG_NONE,   ARG_NONE,   ARG_NONE,   ARG_LABEL,  ARG_NUMBER,
    ARG_LABEL,  ARG_LABEL, ARG_FILE,  ARG_FILE,   ARG_FILE,   ARG_FILE,   ARG_FILE,
    ARG_FILE,   ARG_FILE, ARG_FILE,   ARG_NUMBER, ARG_NUMBER,
};

// Case does not matter; -1 stands for a word that is no keyword. The argument readers test with
// this too, so a script cannot use a keyword as a file name or label.
static i16 KeywordOf(const char* token) {
    for (i16 k = 0; k < KW_COUNT; ++k)
        if (strcasecmp(token, kCampaignKeywords[k]) == 0) return k;
    return -1;
}

// ---------------------------------------------------------------------------------------
// Compile state: one compile at a time, as the parse buffer allows.

static char* gCampaignLabels[kCampaignBlocks];
// Line of each label's begin_campaign, by the same index, for errors that are found only after the
// block has been read.
static i32 sLabelLine[kCampaignBlocks];
static i16 sLabelCount = 0;
static CompiledCampaign* sOut = nullptr;
// Borrowed from the caller for one compile. When it is null, problems are still logged and
// counted.
static std::vector<CampaignDiagnostic>* sDiagnostics = nullptr;
static int sErrors = 0;
// Set once a message box has shown a repeated label. It outlasts ParseCampaignScript, so that
// CompileCampaignScript can tell whether a box is still due.
static bool sDuplicateShown = false;
// Line counting, forward from the last position asked for.
static const char* sLineScan = nullptr;
static i32 sLineNo = 1;
// Where the last token began, so that an argument that turns out to be a keyword is
// given back to the keyword loop.
static char* sTokenStart = nullptr;
static i32 sTokenLine = 0;

// Remembers the last position and its line, so that one pass over the script counts its characters
// only once. A position before the remembered one starts the count again from the top of the
// buffer.
static i32 LineAt(const char* p) {
    if (!sLineScan || p < sLineScan) {
        sLineScan = gParseBuffer;
        sLineNo = 1;
    }
    while (sLineScan < p) {
        const char c = *sLineScan++;
        // CR LF, a lone LF and a lone CR each end one line.
        if (c == '\n' || (c == '\r' && !(sLineScan < gParseEnd && *sLineScan == '\n'))) ++sLineNo;
    }
    return sLineNo;
}

// The blanks are skipped first, so that the start and line kept are those of the token itself.
// Each call overwrites both, which is why callers copy sTokenLine before they read a keyword's
// argument.
static char* NextToken() {
    SkipWhitespace();
    sTokenStart = gParsePos;
    sTokenLine = gParsePos ? LineAt(gParsePos) : 0;
    return ReadToken(1, ' ');
}

// Only the last token read can be given back, as just one start is kept.
static void UnreadToken() { gParsePos = sTokenStart; }

// Logs a diagnostic as the game words it and keeps it, with its line and the token it
// concerns, for the caller.
static void Report(bool error, i32 line, const char* token, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// Errors are counted even without a list, because sErrors decides whether the compile succeeds; a
// warning never makes it fail. The kept text loses the trailing blanks and newlines of the log
// wording and gains at most 60 characters of the token, so "missing file name \n" about scenario
// is kept as "missing file name: scenario".
static void Report(bool error, i32 line, const char* token, const char* format, ...) {
    char text[300];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    DebugLog("%s", text);
    if (error) ++sErrors;
    if (!sDiagnostics) return;
    std::string kept = text;
    while (!kept.empty() && (kept.back() == ' ' || kept.back() == '\n')) kept.pop_back();
    if (token && *token) {
        kept += ": ";
        kept.append(token, std::min<size_t>(std::strlen(token), 60));
    }
    sDiagnostics->push_back({line, error, kept});
}

// The value -1 covers both an unknown word and the end of the text. Callers tell them apart by
// gTokenLength, which is 0 at the end.
static i16 GetCampaignKeyword() {
    const char* token = NextToken();
    return token ? KeywordOf(token) : -1;
}

// The index found is also the block's number: labels are stored in the order of their
// begin_campaign lines, so the first block in the script is 0.
static i16 FindCampaignLabel() {
    const char* token = NextToken();
    if (!token) return -1;
    for (i16 i = 0; i < sLabelCount; ++i)
        if (strcasecmp(token, gCampaignLabels[i]) == 0) return i;
    return -1;
}

// Runs before and after a compile. The pointers are cleared, so a repeated call frees nothing
// twice.
static void FreeCampaignLabels() {
    for (char*& label : gCampaignLabels) {
        std::free(label);
        label = nullptr;
    }
    sLabelCount = 0;
}

// ---------------------------------------------------------------------------------------
// Arguments

// Reads a file name, lower-cased and cut to 19 characters. A name that could leave its
// folder, or a keyword where the name should be, is an error.
static bool ReadFileArgument(char (&field)[kCampaignNameSize], i16 keyword, i32 line) {
    const char* token = NextToken();
    if (!token || KeywordOf(token) >= 0) {
        // In "open_cine open_text intro.txt" the word open_text is given back, so the missing name
        // is reported and open_text is still read as a keyword with its own argument.
        if (token) UnreadToken();
        Report(true, line, kCampaignKeywords[keyword], "missing file name \n");
        return false;
    }
    if (!IsPlainFileName(token)) {
        Report(true, line, token, "not a plain file name \n");
        return false;
    }
    // Too long a name is only a warning: the field takes 19 characters and the closing NUL.
    if (std::strlen(token) >= kCampaignNameSize)
        Report(false, line, token, "file name cut to 19 characters \n");
    CopyName(field, token);
    return true;
}

// Reads a decimal number within lo..hi. The reader passes over a minus sign, so the sign
// is the character just before the number's first digit.
static bool ReadNumberArgument(i32* out, i32 lo, i32 hi, i16 keyword, i32 line,
                               const char* missingText) {
    SkipWhitespace();
    // Has to be found out before NextToken moves gParsePos. For "-150" the position stands on the
    // 1 with the minus just behind it, and the token is "150". The comparison with gParseBuffer
    // keeps the look back from leaving the text.
    const bool negative =
        gParsePos && gParsePos < gParseEnd && gParsePos > gParseBuffer && gParsePos[-1] == '-';
    const char* token = NextToken();
    if (!token || KeywordOf(token) >= 0) {
        if (token) UnreadToken();
        Report(true, line, kCampaignKeywords[keyword], "%s", missingText);
        return false;
    }
    int64_t value = 0;
    size_t digits = 0;
    for (const char* p = token; *p; ++p, ++digits) {
        // At most 12 digits are taken, which int64_t holds with room to spare, so the sum cannot
        // overflow before the range is tested.
        if (*p < '0' || *p > '9' || digits >= 12) {
            Report(true, line, token, "not a number \n");
            return false;
        }
        value = value * 10 + (*p - '0');
    }
    if (negative) value = -value;
    // The sign has been applied by now, so -32768 fits a 16-bit range while 32768 does not. A
    // refused number leaves *out as it was.
    if (value < lo || value > hi) {
        Report(true, line, token, "number out of range %" PRId32 "..%" PRId32 " \n", lo, hi);
        return false;
    }
    *out = static_cast<i32>(value);
    return true;
}

// Reads a block label; -1 (reported) when it is missing or unknown.
static i16 ReadLabelArgument(i16 keyword, i32 line, const char* notFoundText) {
    const i16 label = FindCampaignLabel();
    if (label >= 0) return label;
    // The word has already been consumed. A keyword in the label's place is given back for the
    // keyword loop; any other word is dropped and named in the report.
    if (gTokenLength > 0 && KeywordOf(gScratchText) >= 0) {
        UnreadToken();
        Report(true, line, kCampaignKeywords[keyword], "%s", notFoundText);
    } else {
        Report(true, line, gScratchText, "%s", notFoundText);
    }
    return -1;
}

// Passes over the argument of a keyword found where it does not belong.
static void SkipArgument(i16 keyword) {
    if (kKeywordArgument[keyword] == ARG_NONE) return;
    const char* token = NextToken();
    // A keyword standing where the argument should be starts the next statement, so it is put
    // back.
    if (token && KeywordOf(token) >= 0) UnreadToken();
}

// ---------------------------------------------------------------------------------------
// First pass

static bool ParseAllCampaignBlocks() {
    // Collects the labels ahead of the second pass, so that a branch can name a block further down
    // the script. Only the first word of each line is looked at, so a begin_campaign later in a
    // line gets no label here and is reported by ParseCampaignBlock.
    FreeCampaignLabels();
    bool ok = true;
    while (gParsePos < gParseEnd) {
        gEndOfLine = 0;
        const i16 keyword = GetCampaignKeyword();
        if (gTokenLength == 0) break;  // only blanks were left
        if (keyword == KW_BEGIN_CAMPAIGN) {
            // Kept before the label is read, since NextToken replaces sTokenLine.
            const i32 line = sTokenLine;
            const char* label = NextToken();
            if (!label) {
                Report(true, line, nullptr, "did not get block \n");
                return false;
            }
            if (KeywordOf(label) >= 0) {
                Report(true, line, label, "did not get block \n");
                ok = false;
            } else if (sLabelCount >= kCampaignBlocks) {
                Report(true, line, label, "more than 50 blocks \n");
                ok = false;
            } else {
                const size_t length = std::strlen(label);
                // The extra zeroed byte ends the label, as the memcpy below brings no NUL along.
                auto* copy = static_cast<char*>(CHECKED_CALLOC(static_cast<u32>(length + 1), 1));
                if (!copy) return false;
                std::memcpy(copy, label, length);
                sLabelLine[sLabelCount] = line;
                gCampaignLabels[sLabelCount++] = copy;
            }
        }
        // When the reader has already come to the end of the line, another skip would pass over
        // the next line unseen.
        if (!gEndOfLine) SkipToNextLine();
    }
    // Each pair is compared without regard to case, as FindCampaignLabel would find only the first
    // of two equal labels. The error carries the line of the later one, and a failure here keeps
    // the second pass from running.
    for (i16 i = 0; i < sLabelCount; ++i)
        for (i16 j = static_cast<i16>(i + 1); j < sLabelCount; ++j)
            if (strcasecmp(gCampaignLabels[i], gCampaignLabels[j]) == 0) {
                DebugMessage("Fatal Error in Script token %s[%d] = token %s[%d] \n",
                             gCampaignLabels[i], i, gCampaignLabels[j], j);
                sDuplicateShown = true;
                Report(true, sLabelLine[j], gCampaignLabels[j], "label given twice \n");
                ok = false;
            }
    return ok;
}

// ---------------------------------------------------------------------------------------
// Second pass

static void ParseCampaignStartPrestige(i32 line) {
    // Read as i32 with the 16-bit range given to the reader, so the cast below cannot change the
    // value. After an error the field stays 0.
    i32 value = 0;
    if (ReadNumberArgument(&value, INT16_MIN, INT16_MAX, KW_START_PRESTIGE, line,
                           "missing start prestige \n"))
        sOut->startPrestige = static_cast<i16>(value);
}
static void ParseGenericWinCine(i32 line) {
    ReadFileArgument(sOut->winMovie, KW_GENERIC_WIN_CINE, line);
}
static void ParseGenericLossCine(i32 line) {
    ReadFileArgument(sOut->lossMovie, KW_GENERIC_LOSS_CINE, line);
}
static void ParseCampaignDescription(i32 line) {
    ReadFileArgument(sOut->description, KW_DESCRIPTION, line);
}

// The argument goes together with its keyword, so one misplaced statement gives one error.
static void OutsideCondition(i16 keyword, i32 line) {
    Report(true, line, kCampaignKeywords[keyword], "keyword only allowed inside a condition \n");
    SkipArgument(keyword);
}

// Reads one block, from the label after begin_campaign to end_campaign.
static void ParseCampaignBlock(i32 beginLine, bool* blockSeen) {
    DebugLog("In ParseCampaignBlock \n");
    // A block with an unknown or repeated label is still parsed, but into discard: its own errors
    // get reported, and its statements do not spill into the top level.
    CampaignBlock discard{};
    CampaignBlock* block = &discard;
    const i16 label = FindCampaignLabel();
    if (label < 0) {
        // The first pass only sees begin_campaign as the first word of its line.
        Report(true, beginLine, gScratchText,
               gTokenLength ? "block label not known: begin_campaign must start its line \n"
                            : "did not get block \n");
        // The text ended right after begin_campaign, so there is no body to read.
        if (gTokenLength == 0) return;
    } else if (blockSeen[label]) {
        Report(true, beginLine, gCampaignLabels[label], "block given twice \n");
    } else {
        blockSeen[label] = true;
        block = &sOut->blocks[label];
    }

    // cond is the open result and entry the last branch stored under it, -1 for none. branchSeen
    // allows an if, ifOpen allows an else, and gameOver forbids further branches. Opening a
    // condition resets entry and the three flags together.
    int cond = -1;  // the open condition, -1 none
    int entry = -1;
    bool branchSeen = false, ifOpen = false, gameOver = false;
    bool condSeen[kCampaignResults] = {};
    for (bool done = false; !done;) {
        const i16 keyword = GetCampaignKeyword();
        const i32 line = sTokenLine;
        if (gTokenLength == 0) {
            // Only a warning, so a script whose last block lacks its end_campaign can still
            // compile.
            Report(false, beginLine, label >= 0 ? gCampaignLabels[label] : nullptr,
                   "block has no end_campaign \n");
            break;
        }
        switch (keyword) {
        case -1:
            Report(false, line, gScratchText, "not a keyword, skipped \n");
            break;
        case KW_BEGIN_CAMPAIGN:
            UnreadToken();  // the next block is read at top level
            Report(true, line, nullptr, "*** ERROR : GOT ANOTHER BEGIN_CAMPAIGN *** \n");
            done = true;
            break;
        case KW_END_CAMPAIGN:
            if (cond >= 0) Report(false, line, nullptr, "condition not closed with end \n");
            done = true;
            break;
        case KW_SCENARIO:
            if (ReadFileArgument(block->scenario, keyword, line))
                DebugLog("got scenarioName = %s \n", block->scenario);
            break;
        case KW_OPEN_CINE: ReadFileArgument(block->openMovie, keyword, line); break;
        case KW_OPEN_TEXT: ReadFileArgument(block->openText, keyword, line); break;
        case KW_OPEN_VOICE: ReadFileArgument(block->openVoice, keyword, line); break;
        case KW_PRESTIGE_MOD:
            ReadNumberArgument(&block->prestigeMod, INT32_MIN, INT32_MAX, keyword, line,
                               "Failed to get prestige mod\n");
            break;
        case KW_PRESTIGE_CAP:
            ReadNumberArgument(&block->prestigeCap, INT32_MIN, INT32_MAX, keyword, line,
                               "Failed to get prestige cap\n");
            break;
        case KW_BRILLIANT_VICTORY:
        case KW_VICTORY:
        case KW_MINOR_VICTORY:
        case KW_LOST:
            if (cond >= 0) {
                Report(true, line, nullptr,
                       "*** ERROR : GOT A VICTORY CONDITION BEFORE ENDING PREVIOUS CONDITION \n");
                done = true;
                break;
            }
            // Gives the index into conditions and next: brilliant_victory is 0, victory 8 - 7 = 1,
            // minor_victory 2 and lost 3.
            cond = keyword - KW_BRILLIANT_VICTORY;
            // A repeated condition is reported but read on, so that errors further down show up in
            // the same run.
            if (condSeen[cond])
                Report(true, line, kCampaignKeywords[keyword], "condition given twice \n");
            condSeen[cond] = true;
            entry = -1;
            branchSeen = ifOpen = gameOver = false;
            DebugLog("victory condiion = %d \n", cond);
            break;
        case KW_END:
            if (cond < 0) {
                Report(true, line, nullptr, "*** ERROR : WE GOT AN UNEXPECTED END \n");
                done = true;
                break;
            }
            cond = -1;
            branchSeen = ifOpen = false;
            DebugLog("End victory condition \n");
            break;
        case KW_BRANCH: {
            if (cond < 0) {
                OutsideCondition(keyword, line);
                break;
            }
            // A new branch closes the if of the one before it, so each else needs an if of its
            // own.
            ifOpen = false;
            const i16 target = ReadLabelArgument(keyword, line, "cannot find label in branch \n");
            if (target < 0) break;
            if (target == 0) {
                // 0 marks an empty entry, so the first block can only start a campaign.
                Report(true, line, gCampaignLabels[0], "the first block cannot be a branch target \n");
            } else if (gameOver) {
                Report(true, line, gCampaignLabels[target], "branch after a game over \n");
            } else if (entry + 1 >= kCampaignEntries) {
                Report(true, line, gCampaignLabels[target], "more than five branches \n");
            } else {
                // Entries fill from 0 upwards without gaps, because NextCampaignBlock stops at the
                // first empty one.
                ++entry;
                block->next[cond][entry][NEXT_TARGET] = static_cast<u16>(target);
                branchSeen = true;
            }
            break;
        }
        case KW_IF: {
            if (cond < 0) {
                OutsideCondition(keyword, line);
                break;
            }
            if (!branchSeen) {
                Report(true, line, nullptr, "if without a branch \n");
                SkipArgument(keyword);
                break;
            }
            // Set before the label is read, so an if with an unknown label gives one error and not
            // a second one at its else.
            ifOpen = true;
            const i16 ifLabel = ReadLabelArgument(keyword, line, "cannot find label in if \n");
            if (ifLabel == 0)
                Report(true, line, gCampaignLabels[0], "the first block cannot be an if label \n");
            else if (ifLabel > 0)
                block->next[cond][entry][NEXT_IF] = static_cast<u16>(ifLabel);
            break;
        }
        case KW_ELSE: {
            if (cond < 0) {
                OutsideCondition(keyword, line);
                break;
            }
            if (!ifOpen) {
                Report(true, line, nullptr, "cannot find label in else \n");
                SkipArgument(keyword);
                break;
            }
            // The three fields form one rule: "branch a if b else c" leads to a once block b has
            // been played and to c otherwise. Without an else the field stays 0, the value of an
            // empty entry.
            const i16 target = ReadLabelArgument(keyword, line, "cannot find label in else \n");
            if (target == 0)
                Report(true, line, gCampaignLabels[0], "the first block cannot be an else target \n");
            else if (target > 0)
                block->next[cond][entry][NEXT_ELSE] = static_cast<u16>(target);
            // Clearing both keeps a further if or else from rewriting this entry; the next one has
            // to begin with a branch.
            ifOpen = branchSeen = false;
            break;
        }
        case KW_REWARD: {
            if (cond < 0) {
                OutsideCondition(keyword, line);
                break;
            }
            i32 value = 0;
            if (ReadNumberArgument(&value, INT16_MIN, INT16_MAX, keyword, line,
                                   "missing reward \n")) {
                block->conditions[cond].reward = static_cast<i16>(value);
                DebugLog("THE PARSED REWARD IS %d \n", value);
            }
            break;
        }
        case KW_VICTORY_CINE:
        case KW_VICTORY_TEXT:
        case KW_VICTORY_VOICE: {
            if (cond < 0) {
                OutsideCondition(keyword, line);
                break;
            }
            CampaignCondition& c = block->conditions[cond];
            ReadFileArgument(keyword == KW_VICTORY_CINE   ? c.victoryMovie
                             : keyword == KW_VICTORY_TEXT ? c.victoryText
                                                          : c.victoryVoice,
                             keyword, line);
            break;
        }
        case KW_GAME_OVER_WON:
        case KW_GAME_OVER_LOST:
            if (cond < 0) {
                OutsideCondition(keyword, line);
                break;
            }
            // The game over takes entry 0; a second entry would make the walk ambiguous.
            if (entry >= 1)
                Report(true, line, kCampaignKeywords[keyword], "game over after more than one branch \n");
            // The game over codes share this field with block numbers. CampaignBranch separates
            // them by testing for values below kCampaignWon, so block numbers have to stay below
            // that code.
            block->next[cond][0][NEXT_TARGET] =
                keyword == KW_GAME_OVER_WON ? kCampaignWon : kCampaignLost;
            gameOver = true;
            ReadFileArgument(block->conditions[cond].gameOverMovie, keyword, line);
            break;
        default:  // the head's keywords
            Report(true, line, kCampaignKeywords[keyword], "keyword not allowed inside a block \n");
            SkipArgument(keyword);
            break;
        }
    }
}

static void ParseCampaignTopLevel(bool* blockSeen) {
    const i16 keyword = GetCampaignKeyword();
    const i32 line = sTokenLine;
    if (gTokenLength == 0) return;
    switch (keyword) {
    case -1: break;  // words between the keywords are passed over
    case KW_START_PRESTIGE: ParseCampaignStartPrestige(line); break;
    case KW_GENERIC_WIN_CINE: ParseGenericWinCine(line); break;
    case KW_GENERIC_LOSS_CINE: ParseGenericLossCine(line); break;
    case KW_DESCRIPTION: ParseCampaignDescription(line); break;
    case KW_BEGIN_CAMPAIGN: ParseCampaignBlock(line, blockSeen); break;
    default:
        // Only the keyword is consumed here. Its argument comes up as the next word, where the
        // case for -1 passes over it without a further report.
        Report(true, line, nullptr, "error we parsed token %s \n", kCampaignKeywords[keyword]);
        break;
    }
}

bool ParseCampaignScript(CompiledCampaign* out, std::vector<CampaignDiagnostic>* diagnostics) {
    // The caller loads the parse buffer beforehand and frees it afterwards. The second pass writes
    // to a scratch record, so *out keeps its contents when the compile fails.
    if (!gParseBuffer || !out) return false;
    auto scratch = std::make_unique<CompiledCampaign>();  // zeroed
    sOut = scratch.get();
    sDiagnostics = diagnostics;
    sErrors = 0;
    sDuplicateShown = false;
    sLineScan = nullptr;
    gParsePos = gParseBuffer;

    bool ok = ParseAllCampaignBlocks();
    if (ok) {
        sOut->blockCount = sLabelCount;
        // The second pass starts from the top again, now with all labels known, and the line count
        // starts over with it.
        gParsePos = gParseBuffer;
        sLineScan = nullptr;
        bool blockSeen[kCampaignBlocks] = {};
        while (gParsePos < gParseEnd) ParseCampaignTopLevel(blockSeen);
        if (sLabelCount == 0) Report(true, 0, nullptr, "no begin_campaign in the script \n");
        // Needs the labels and their lines, so it has to run before FreeCampaignLabels. A label
        // whose body was never read into its own block is caught here as well.
        for (i16 b = 0; b < sLabelCount; ++b)
            if (!sOut->blocks[b].scenario[0])
                Report(true, sLabelLine[b], gCampaignLabels[b], "block has no scenario \n");
        std::string why;
        // Holds the compiler's result to the same rules as a loaded file, so that whatever
        // compiles can also be saved, loaded and played. It runs only when nothing was reported
        // before, since a half-filled record would just add an error that follows from the first.
        if (sErrors == 0 && !CheckCompiledCampaign(*sOut, &why))
            Report(true, 0, why.c_str(), "compiled campaign is not sound \n");
        ok = sErrors == 0;
    }
    if (ok) std::memcpy(out, sOut, sizeof *out);
    FreeCampaignLabels();
    sOut = nullptr;
    sDiagnostics = nullptr;
    return ok;
}

bool CompileCampaignText(const char* text, u32 size, CompiledCampaign* out,
                         std::vector<CampaignDiagnostic>* diagnostics) {
    if (!SetParseText(text, size)) {
        if (diagnostics) diagnostics->push_back({0, true, "empty campaign script"});
        return false;
    }
    const bool ok = ParseCampaignScript(out, diagnostics);
    FreeParseBuffer();
    return ok;
}

static bool ReadCampaignScript(const char* path) { return ReadTextFile(path); }

bool CompileCampaignScript(const char* scriptPath, const char* campaignPath) {
    // With the edit menu: StopMusic, then the Open dialog (type 4, "text") chooses
    // scriptPath; a cancelled dialog gives a null path.
    if (!scriptPath) return false;
    if (!ReadCampaignScript(scriptPath)) {
        DebugLog("failed to load campaign script \n");
        return false;
    }
    auto compiled = std::make_unique<CompiledCampaign>();
    std::vector<CampaignDiagnostic> diagnostics;
    const bool ok = ParseCampaignScript(compiled.get(), &diagnostics);
    FreeParseBuffer();
    if (!ok) {
        // A twice-given label has had its box; any other failure shows its first error.
        if (!sDuplicateShown)
            for (const CampaignDiagnostic& d : diagnostics)
                if (d.error) {
                    DebugMessage("campaign script line %d: %s \n", d.line, d.text.c_str());
                    break;
                }
        return false;
    }
    // gCampaign changes only after a successful compile. The copy has to come before the save,
    // which writes gCampaign itself; when the save fails, the new campaign still stays in memory.
    std::memcpy(&gCampaign, compiled.get(), sizeof gCampaign);
    return SaveCompiledCampaign(campaignPath);
}

// ---------------------------------------------------------------------------------------
// The compiled file

bool SaveCompiledCampaign(const char* path) {
    DebugLog("in save file dialog \n");
    // With the edit menu: the Save dialog (type 5, "campaign") chooses path (null when
    // cancelled), and the map objects and the screen are redrawn after it in every case.
    if (!path) return false;
    std::string why;
    // A zeroed gCampaign has block count 0 and is refused here, before any file is created.
    if (!CheckCompiledCampaign(gCampaign, &why)) {
        DebugLog("no campaign to save: %s \n", why.c_str());
        return false;
    }
    platform::File* f = CreateFileOrComplain(path);
    if (!f) return false;
    // The record goes out as its bytes in memory, so the layout of CompiledCampaign is the file
    // format. Changing its size makes LoadCompiledCampaign refuse the files written before.
    if (!platform::WriteFile(f, &gCampaign, sizeof gCampaign)) {
        platform::AbandonFile(f);
        return false;
    }
    // The result of closing counts too, so a failure at this last step is not taken for a saved
    // campaign.
    return platform::CloseFile(f);
}

// A name field: NUL within its size, and a plain file name unless empty and allowed so.
static bool NameFieldSound(const char (&field)[kCampaignNameSize], bool required) {
    // Must come first, as the checks below read the field as a string.
    if (!std::memchr(field, '\0', sizeof field)) return false;
    if (!field[0]) return !required;
    return IsPlainFileName(field);
}

// Returns false in every case, so that a check can give its reason and leave in one statement.
// Formats that name fewer than three numbers ignore the remaining arguments.
static bool Fail(std::string* why, const char* format, int a, int b = 0, int c = 0) {
    if (why) {
        char text[120];
        std::snprintf(text, sizeof text, format, a, b, c);
        *why = text;
    }
    return false;
}

// Accepts a record only if its names end inside their fields and its next entries point at used
// blocks or game over codes. The play code relies on this when it indexes blocks and passes the
// names on as strings. The first fault found is described in why, which may be null.
bool CheckCompiledCampaign(const CompiledCampaign& campaign, std::string* why) {
    const int count = campaign.blockCount;
    if (count < 1 || count > kCampaignBlocks)
        return Fail(why, "block count %d outside 1..50", count);
    if (!NameFieldSound(campaign.winMovie, false) || !NameFieldSound(campaign.lossMovie, false) ||
        !NameFieldSound(campaign.description, false))
        return Fail(why, "bad file name in the head", 0);
    // Block 0 is no valid target, because 0 marks an empty field. In a campaign of 12 blocks the
    // numbers 1 to 11 pass.
    const auto isBlock = [count](u16 v) { return v >= 1 && v < count; };
    // Slots beyond the count are checked as well, but their scenario name may be empty.
    for (int b = 0; b < kCampaignBlocks; ++b) {
        const CampaignBlock& block = campaign.blocks[b];
        if (!NameFieldSound(block.scenario, b < count) || !NameFieldSound(block.openMovie, false) ||
            !NameFieldSound(block.openVoice, false) || !NameFieldSound(block.openText, false))
            return Fail(why, "block %d: bad file name", b);
        for (int r = 0; r < kCampaignResults; ++r) {
            const CampaignCondition& c = block.conditions[r];
            if (!NameFieldSound(c.victoryMovie, false) || !NameFieldSound(c.victoryVoice, false) ||
                !NameFieldSound(c.victoryText, false) || !NameFieldSound(c.gameOverMovie, false))
                return Fail(why, "block %d result %d: bad file name", b, r);
            for (int e = 0; e < kCampaignEntries; ++e) {
                // Copied out: a packed record's fields may sit at any address.
                u16 n[3];
                std::memcpy(n, &block.next[r][e], sizeof n);
                // Target and else may hold a game over code. The if field may only name a block,
                // since it asks whether that block has been played.
                for (int k : {NEXT_TARGET, NEXT_ELSE})
                    if (n[k] != 0 && n[k] != kCampaignWon && n[k] != kCampaignLost && !isBlock(n[k]))
                        return Fail(why, "block %d result %d: next block %d outside the campaign", b,
                                    r, n[k]);
                if (n[NEXT_IF] != 0 && !isBlock(n[NEXT_IF]))
                    return Fail(why, "block %d result %d: if label %d outside the campaign", b, r,
                                n[NEXT_IF]);
            }
        }
    }
    return true;
}

bool LoadCompiledCampaign(const char* path) {
    platform::File* f = path ? platform::OpenFile(path, platform::OpenMode::Read) : nullptr;
    if (!f) {
        DebugLog("could not load %s scenario file \n", path ? path : "");
        return false;
    }
    auto loaded = std::make_unique<CompiledCampaign>();
    const int64_t size = platform::FileSize(f);
    u32 got = 0;
    // The size is compared first, so a file of any other length is not read at all; got then
    // catches a read that came up short.
    const bool read = size == static_cast<int64_t>(sizeof *loaded) &&
                      platform::ReadFile(f, loaded.get(), sizeof *loaded, &got) &&
                      got == sizeof *loaded;
    platform::CloseFile(f);
    if (!read) {
        DebugLog("%s is not a compiled campaign: %" PRId64 " bytes \n", path, size);
        return false;
    }
    std::string why;
    if (!CheckCompiledCampaign(*loaded, &why)) {
        DebugLog("%s is not a compiled campaign: %s \n", path, why.c_str());
        return false;
    }
    // The campaign in memory is replaced only here, so a failed load leaves it as it was.
    std::memcpy(&gCampaign, loaded.get(), sizeof gCampaign);
    return true;
}

// ---------------------------------------------------------------------------------------
// Progression

namespace {

constexpr u8 kNoBlockResult = 3;       // a commander's block result before it is played
constexpr i16 kNewEquipmentChance = 100;
constexpr int kBlockTextLength = 199;
constexpr int kCommanderNameLength = 49;

// The count excludes unused slots, and the second limit keeps array accesses in bounds whatever
// the count says.
bool IsBlock(i32 b) { return b >= 0 && b < gCampaign.blockCount && b < kCampaignBlocks; }

// The first used unit of player 0 with a map object, or the map's top left corner, comes
// into view before a campaign text.
void ScrollToArmy() {
    for (const Unit& u : gUnits[0])
        if (u.state != UNIT_FREE && u.object >= 0 && u.object < kMaxMapObjects) {
            EnsureObjectVisible(&gMapObjects[u.object]);
            return;
        }
    gScrollX = 0;
    gScrollY = 0;
}

// Movies and voices are played only when the script names one.
void PlayCampaignMovie(const char* name, bool returnToPrevious) {
    if (!name[0]) return;
    char path[kPathSize];
    MakeSmackPath(name, path);
    PlaySmack(path, returnToPrevious);
}

void PlayCampaignVoice(const char* name) {
    if (name[0]) PlayVoice(name);
}

// Loads a campaign text of the scenario folder into gTextFileData.
bool LoadCampaignText(const char* name) {
    // An empty name means that the script gives no text. Callers treat this in the same way as a
    // file that cannot be loaded.
    if (!name[0]) return false;
    char path[kPathSize];
    MakeScenarioPath(name, path);
    DebugLog("CAMPAIGN TEXT = %s\n", path);
    return LoadTextFile(path);
}

// Lines of the text word-wrapped into a box width pixels wide, as the text box draws it.
i32 WrappedLineCount(const char* text, i32 width) {
    // Nothing is drawn for the count, so the bitmap has no pixels. The right edge is inclusive: a
    // width of 260 runs from 0 to 259.
    Bitmap none{nullptr, 0, 0, 0, 0};
    const DrawBuffer box{&none, 0, 0, width - 1, 0};
    return CountWrappedLines(text, &box);
}

// The campaign texts' box: x 200..480, as high as the text wrapped in (210,110)-(470,370),
// centred on y 240.
void OpenCampaignTextBox(const char* text) {
    // Each line takes 10 pixels. Seven lines give a height of 70 and a box from y 205 to 275;
    // thirty lines would need 300, are held to 260 and fill y 110 to 370.
    const i32 height = std::min(260, 10 * WrappedLineCount(text, 470 - 210));
    const i16 top = static_cast<i16>(240 - height / 2);
    OpenTextBox(text, 200, top, 480, static_cast<i16>(top + height));
    DrawTextBox();
}

// Window messages are handled until the text box closes, the screen brought up to date
// before each wait (so the cursor follows the mouse).
void WaitForTextBox() {
    platform::Message msg{};
    // The caller stays in this loop while clicks are dispatched from inside it. Closing the box
    // takes gGameMode out of MODE_TEXT_BOX, and that ends the wait.
    while (gGameMode == MODE_TEXT_BOX) {
        IdleStep();
        if (!platform::GetMessage(&msg)) break;  // quitting ends the wait
        platform::TranslateMessage(&msg);
        platform::DispatchMessage(&msg);
    }
}

// The opening text's click: the box goes, so that a second click cannot go on with the
// campaign twice, and the campaign goes on.
void CampaignOpenTextClick() {
    if (gGameMode != MODE_TEXT_BOX) return;
    CloseTextBox();
    CampaignTextClick();
}

// One area covers the whole 640 by 480 screen, so a click anywhere goes on. The HS_END record
// closes the table.
HotspotRecord CampaignTextHotspots[] = {
    {HS_ENABLED, 0, 0, 639, 479, -1, -1, 0, nullptr, nullptr, CampaignOpenTextClick, nullptr, nullptr},
    {HS_END, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

// A new campaign forgets everything of the one before (or of a loaded campaign game) but
// the campaign's file name, which the selection screen has just set.
void ResetCampaignState() {
    // Taken out first because the memset below clears the whole structure. The last byte is forced
    // to NUL, so the name put back ends within its field.
    char file[sizeof gCampaignProgress.campaignFile];
    std::memcpy(file, gCampaignProgress.campaignFile, sizeof file);
    file[sizeof file - 1] = '\0';
    std::memset(&gCampaignProgress, 0, sizeof gCampaignProgress);
    std::memcpy(gCampaignProgress.campaignFile, file, sizeof file);
    gCampaignProgress.newEquipmentChance = kNewEquipmentChance;

    gCampaignIx = 0;
    gPrevScenarioYear = 99;
    gPrevScenarioMonth = 0;
    gNextScenarioYear = 0;
    gNextScenarioMonth = 0;
    std::memset(gPrestige, 0, sizeof gPrestige);
    std::memset(gDossiers, 0, sizeof gDossiers);
    std::memset(gDossiers[0].blockResults, kNoBlockResult, sizeof gDossiers[0].blockResults);
    // Has to follow the clearing of gPrestige above, which would wipe it out.
    gPrestige[0] = gCampaign.startPrestige;
}

// Player 0's core army comes out of a scenario at full strength, resupplied, on its own
// equipment and out of its trenches.
void RefreshCoreArmy() {
    for (Unit& u : gUnits[0]) {
        // Auxiliary units do not belong to the core army and are left as they are.
        if (u.state == UNIT_FREE || (u.flags & UNIT_AUXILIARY)) continue;
        SwitchUnitEquipment(&u, EQUIP_SLOT_BASE, 0);
        u8 fuel = 0, ammo = 0;
        // Between scenarios no enemy is near and nothing is out of reach.
        if (ComputeResupply(&u, 0, &fuel, &ammo, 1)) {
            const u32 fullAmmo = FullAmmo(GetEquipment(u.base));
            // Added as u32 and held to 255, the most the u8 field can take.
            u.fuel = static_cast<u8>(std::min(255u, u32{u.fuel} + fuel));
            // The resupply amount counts twice, up to full ammo: with 4 left, 3 supplied and 8 as
            // full, 4 + 2 * 3 = 10 becomes 8. The outer max keeps a unit that already has more
            // than full from losing any.
            u.ammo = static_cast<u8>(std::max<u32>(u.ammo, std::min(fullAmmo, u32{u.ammo} + 2u * ammo)));
        }
        // Strength is only ever raised here, so a unit above its full strength keeps the surplus.
        if (u.strength < u.fullStrength) u.strength = u.fullStrength;
        u.entrenchment = 0;
        u.entrenchPoints = 0;
    }
}

// Steps after a scenario of block b ended with result r, up to the choice of the next block.
void FinishCampaignBlock(i16 b, i16 r) {
    // Saved now, because opening the next block loads another scenario into gScenario.
    gPrevScenarioYear = gScenario.header.year;
    gPrevScenarioMonth = gScenario.header.month;
    StartPlayerUnitsTurn(0);
    RefreshCoreArmy();
    // The record is packed: its fields are not bound by reference.
    if (gDossiers[0].campaignResults[r] < INT16_MAX) ++gDossiers[0].campaignResults[r];

    const CampaignCondition& c = gCampaign.blocks[b].conditions[r];
    StopMusic();
    PlayCampaignMovie(c.victoryMovie, true);
    // Finds its text through gCampaignIx, so it must run before the index moves on below. It
    // returns only when the player has closed the box.
    ShowVictoryText(r);
    if (r == 0) PlayMedalMovie(0);

    // Marked before the next block is chosen, so that an if naming this very block already finds
    // it played.
    gCampaignProgress.played[b] = 1;
    gCampaignProgress.result[b] = static_cast<u8>(r);
    gDossiers[0].blockResults[b] = static_cast<u8>(r);
    gCampaignIx = NextCampaignBlock(b, r, gCampaignIx);
}

// Loads the scenario of block gCampaignIx with the core army and shows its opening.
bool OpenCampaignBlock(bool newCampaign) {
    // Holds only for an index below kCampaignWon, which CampaignBranch tests before it calls this.
    const CampaignBlock& block = gCampaign.blocks[gCampaignIx];
    char path[kPathSize];
    MakeScenarioPath(block.scenario, path);
    if (!LoadScenario(path, SCENARIO_CARRY_OVER, SCENARIO_LOAD_MAP)) {
        DebugLog("failed to load campaign scenario %s\n", path);
        return false;
    }
    if (gScenario.header.titleString != -1) {
        const char* title = GetString(STR_SCENARIO, gScenario.header.titleString);
        char* text = gCampaignProgress.blockText[gCampaignIx];
        // Cleared first, so that a title that cannot be found leaves an empty text and not the one
        // from an earlier visit to the block.
        std::memset(text, 0, sizeof gCampaignProgress.blockText[0]);
        if (title) std::strncpy(text, title, kBlockTextLength);
    }
    if (newCampaign) {
        char* name = gDossiers[0].name;
        std::memset(name, 0, kDossierNameSize);
        std::strncpy(name, GetLeaderName(gScenario.players[0].country[0]), kCommanderNameLength);
        // The army the campaign starts with does not count against its prestige caps.
        for (Unit& u : gUnits[0])
            if (u.state != UNIT_FREE && !(u.flags & UNIT_AUXILIARY)) u.flags |= UNIT_CAMPAIGN_GIVEN;
    } else {
        // A new campaign skips this and keeps 0/0 from ResetCampaignState as its next date.
        gNextScenarioYear = gScenario.header.year;
        gNextScenarioMonth = gScenario.header.month;
    }
    StopMusic();
    PlayCampaignMovie(block.openMovie, false);
    ShowCampaignOpenText();
    return true;
}

void EndCampaign(i16 b, i16 r) {
    StopMusic();
    // b and r name the block that has just ended, since gCampaignIx already holds the game over
    // code.
    PlayCampaignMovie(gCampaign.blocks[b].conditions[r].gameOverMovie, false);
    if (gCampaignIx == kCampaignWon) {
        AddHighScore();
        SetGameMode(MODE_HIGH_SCORES, true);
    } else {
        SetGameMode(MODE_START, true);
    }
    // The campaign is over: a game started next is not one of its scenarios.
    gCampaignGame = 0;
}

// A bonus unit of the equipment for player 0, towed when it needs it; false when none
// could be made.
bool GrantCampaignUnit(u16 id) {
    const EquipmentRecord* e = GetEquipment(id);
    if (!e) return false;
    const u8 country = gScenario.players[0].country[0];
    u16 transport = 0;
    if (e->moveMode == 4) {  // a gun needs a tow
        BuildTransportList(country, gScenario.header.year, gScenario.header.month);
        // The last entry of the list is taken. With an empty list transport stays 0, and the gun
        // is created without a tow.
        if (gTransportCount > 0) transport = gTransportList[gTransportCount - 1];
        DebugLog("transIx = %d \n", transport);
    }
    const i16 slot = CreateUnit(0, static_cast<i16>(id), -1, 0);
    if (slot < 0) return false;
    Unit& u = gUnits[0][slot];
    const EquipmentRecord* tow = transport ? GetEquipment(transport) : nullptr;
    if (tow) u.organic = transport;
    // Equipment with no fuel of its own gets the tank of its tow, and 0 when there is no tow
    // either.
    u.fuel = e->maxFuel != 0 ? e->maxFuel : (tow ? tow->maxFuel : 0);
    u.nation = country;
    // The same mark as on the campaign's starting army, so that a gift does not count against the
    // prestige caps.
    u.flags |= UNIT_CAMPAIGN_GIVEN;
    gNewUnitPanel = 1;
    OpenUnitPanel(&u);
    return true;
}

}  // namespace

bool SetCampaignFileName(const char* name) {
    char* field = gCampaignProgress.campaignFile;
    const size_t size = sizeof gCampaignProgress.campaignFile;
    // A refused name leaves the one kept before in place.
    if (!name || !*name || std::strlen(name) >= size || !IsPlainFileName(name)) {
        DebugLog("campaign file name %s cannot be kept \n", name ? name : "");
        return false;
    }
    std::memset(field, 0, size);
    // The name is shorter than the field, so at least one of the zeros written above remains as
    // its end.
    std::memcpy(field, name, std::strlen(name));
    return true;
}

// Gives the name of the first field that is out of its range, or null when none is. The limits
// match what FinishCampaignBlock writes: 1 for a played block and a result below kCampaignResults.
const char* CampaignProgressFault(const CampaignProgress& p) {
    if (!std::memchr(p.campaignFile, '\0', sizeof p.campaignFile) ||
        (p.campaignFile[0] && !IsPlainFileName(p.campaignFile)))
        return "campaign file name";
    for (int b = 0; b < kCampaignBlocks; ++b) {
        if (p.played[b] > 1) return "played block";
        if (p.result[b] >= kCampaignResults) return "block result";
        if (!std::memchr(p.blockText[b], '\0', sizeof p.blockText[b])) return "block text";
    }
    for (const auto& unit : p.awards)
        for (u8 a : unit)
            if (a > kCampaignBlocks) return "award";
    return nullptr;
}

bool IsFirstCampaignScenario() {
    // Block 0 comes back when a result names no next block: only the progress tells the
    // campaign's start from such a return.
    if (gCampaignIx != 0) return false;
    for (u8 played : gCampaignProgress.played)
        if (played) return false;
    return true;
}

void StartCampaign() {
    gLocalPlayer = 0;
    std::string why;
    if (!CheckCompiledCampaign(gCampaign, &why)) {
        DebugLog("the campaign cannot be played: %s \n", why.c_str());
        gCampaignGame = 0;
        return;
    }
    // The flag stays 0 when the first scenario cannot be loaded. The block number passed does not
    // matter for kNewCampaign, as the reset sets the index to 0.
    gCampaignGame = CampaignBranch(0, kNewCampaign) ? 1 : 0;
}

i16 NextCampaignBlock(i16 block, i16 result, i16 current) {
    if (!IsBlock(block) || result < 0 || result >= kCampaignResults) return current;
    // first stays 0 when no entry offers a candidate, so an empty list leads to block 0. A single
    // target 5 gives 5; targets 5 and 7 together give current.
    i16 first = 0;
    int found = 0;
    for (const u16* entry : gCampaign.blocks[block].next[result]) {
        u16 candidate = entry[NEXT_TARGET];
        // With target 5, if 3 and else 8, the candidate is 5 once block 3 has been played and 8
        // before that.
        if (entry[NEXT_IF] != 0) {
            const bool played = entry[NEXT_IF] < kCampaignBlocks && gCampaignProgress.played[entry[NEXT_IF]];
            candidate = played ? entry[NEXT_TARGET] : entry[NEXT_ELSE];
        }
        // A 0 ends the walk instead of being passed over. An unmet if without an else yields 0
        // too, so the entries after it are not looked at in that case.
        if (candidate == 0) break;
        if (candidate != kCampaignWon && candidate != kCampaignLost && !IsBlock(candidate)) {
            DebugLog("block %d: next block %d outside the campaign \n", block, candidate);
            continue;
        }
        if (found++ == 0) first = static_cast<i16>(candidate);
    }
    // Two or more candidates leave the choice open: the block is played again.
    return found < 2 ? first : current;
}

i16 CampaignReward(i32 prestige, u32 armyValue, i32 cap, i32 reward) {
    // Computed in 64 bits, so that no mix of army value, cap and reward overflows. With prestige
    // 200, army 1000, cap 1500 and reward 500, the total 1200 is below the cap; 700 + 1000 would
    // exceed it, so prestige ends at 1500 - 1000 = 500. With an army of 1400 the total of 1600 is
    // already over the cap, and prestige stays 200.
    const int64_t army = armyValue;
    int64_t p = prestige;
    if (cap == 0) {
        // A block without a cap pays its rewards in full.
        p += reward;
    } else if (p + army < cap) {
        p += reward;
        if (p + army > cap) p = int64_t{cap} - army;
    }
    return static_cast<i16>(std::clamp<int64_t>(p, kMinPrestige, kMaxPrestige));
}

// Moves the campaign on after a result, or starts it with kNewCampaign. True means that the next
// scenario is open. False covers refused arguments, a scenario that failed to load and the
// campaign's end, where EndCampaign has already chosen the next screen.
bool CampaignBranch(i16 block, i16 result) {
    if (result < kNewCampaign || result >= kCampaignResults ||
        (result != kNewCampaign && !IsBlock(block))) {
        DebugLog("campaign branch from block %d with result %d refused \n", block, result);
        return false;
    }
    gGameMode = MODE_MAP;  // directly: the map screen's set-up is not wanted here
    gCampaignResult = result;
    const bool newCampaign = result == kNewCampaign;
    if (newCampaign) {
        ResetCampaignState();
    } else {
        FinishCampaignBlock(block, result);
        // FinishCampaignBlock may have put a game over code into the index; that is no block and
        // has neither a cap nor a scenario.
        if (gCampaignIx < kCampaignWon) {
            // The cap belongs to the block about to be played, while the reward belongs to the one
            // just ended. The army is valued before the next scenario is loaded.
            const i32 cap = gCampaign.blocks[gCampaignIx].prestigeCap;
            const i32 reward = gCampaign.blocks[block].conditions[result].reward;
            gPrestige[0] = CampaignReward(gPrestige[0], SumCoreUnitValue(0), cap, reward);
        }
    }
    if (gCampaignIx < kCampaignWon) return OpenCampaignBlock(newCampaign);
    EndCampaign(block, result);
    return false;
}

void ShowVictoryText(i16 result) {
    ScrollToArmy();
    if (!IsBlock(gCampaignIx) || result < 0 || result >= kCampaignResults) return;
    const CampaignCondition& c = gCampaign.blocks[gCampaignIx].conditions[result];
    if (LoadCampaignText(c.victoryText)) {
        // Started before the box opens, because the wait below holds this function until the box
        // is closed.
        PlayCampaignVoice(c.victoryVoice);
        OpenCampaignTextBox(gTextFileData);
        WaitForTextBox();
    }
    FreeTextFile();
}

void ShowCampaignOpenText() {
    ScrollToArmy();
    if (!IsBlock(gCampaignIx)) return;
    const CampaignBlock& block = gCampaign.blocks[gCampaignIx];
    if (!LoadCampaignText(block.openText)) {
        // Without a text there is nothing to click, so the campaign goes on at once, just as a
        // click would make it.
        FadeToNormal();
        CampaignTextClick();
        FreeTextFile();
        return;
    }
    FadeToNormal();
    gGameMode = MODE_MAP;
    OpenCampaignTextBox(gTextFileData);
    FreeTextFile();
    // The campaign's own table takes the click that goes on.
    SetHotspotTable(CampaignTextHotspots);
    // Unlike the victory text, this one does not wait: the function returns with the box still
    // open, and the click in CampaignTextHotspots carries on from there.
    PlayCampaignVoice(block.openVoice);
}

void CampaignTextClick() {
    ContinueCampaign();
    PlayScenarioMusic();
}

void ContinueCampaign() {
    // Only result 0, a brilliant victory, can bring a bonus unit; a new campaign carries
    // kNewCampaign and goes straight to the new equipment.
    if (gCampaignResult == 0) {
        const u16 id = RollNewEquipmentEvent();
        // The event is rolled before the index is tested, so the roll happens for block 0 too,
        // though no unit is given there. A granted unit opens its panel, and the new equipment is
        // then not shown from here.
        if (id != 0 && gCampaignIx != 0 && GrantCampaignUnit(id)) return;
    }
    ShowCampaignNewEquipment();
}

void ShowCampaignNewEquipment() {
    ShowNewEquipment(gScenario.players[0].country[0], gPrevScenarioYear, gPrevScenarioMonth,
                     gNextScenarioYear, gNextScenarioMonth);
}

void PlayMedalMovie(i16 result) {
    // Results 0 to 2 are accepted and play the same movie; the player's country alone decides
    // which one.
    if (result < 0 || result >= 3) return;
    StopMusic();
    const char* name = "medalgem.smk";
    switch (gScenario.players[0].country[0]) {
        case 10: name = "medalusm.smk"; break;  // USA
        case 20: name = "medalrum.smk"; break;  // Russia
        case 23: name = "medalukm.smk"; break;  // United Kingdom
        default: break;                          // Germany (8) and every other country
    }
    char path[kPathSize];
    MakeSmackPath(name, path);
    DebugLog("play this victory = %s \n", path);
    PlaySmack(path, true);
}
