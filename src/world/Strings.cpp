/*
 * Splits text files into separately allocated strings held in numbered slots, and writes two of
 * those rows back as lines. Loading goes from LoadRowFromFile, which empties the row first, to
 * FillStringRow, which puts each run of printable characters in the next slot, so a string's
 * number is its order in the file. The table owns its strings, and a filled slot is freed before
 * its pointer is replaced. A slot is null or holds a string, and the text FREE marks one open for
 * reuse, in memory and on disk alike.
 */
#include "world/Strings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Files.h"
#include "base/Debug.h"
#include "base/Memory.h"
#include "ui/Text.h"
#include "world/DataFiles.h"
#include "world/Scenario.h"

char* gStringTable[kStringRows][kStringSlots];
i16 gEquipmentNameCount = 0;
i16 gLanguage = LANGUAGE_ENGLISH;
char* gTitleText = nullptr;
char* gBodyText = nullptr;

static const char kFree[] = "FREE";
static const char kAllocFailed[] = "InitGlobalText : failed to load generic text \n";

// Plain ASCII only: control characters and bytes above 0x7e fail whether char is signed or not, so
// an accented letter ends a string just as a line break does.
static bool IsPrintable(char c) { return c >= 0x20 && c <= 0x7e; }

static bool RowValid(i16 row) { return row >= 0 && row < kStringRows; }

// The block is one byte longer than the text and comes zeroed, which supplies the terminator; the
// source needs none. Null when allocation fails.
static char* CopyText(const char* text, size_t length) {
    auto* block = static_cast<char*>(
        CheckedCalloc(static_cast<u32>(length + 1), 1, __LINE__, __FILE__));
    if (block) std::memcpy(block, text, length);
    return block;
}

void FreeStringRow(i16 row) {
    if (!RowValid(row)) return;
    for (char*& slot : gStringTable[row]) {
        std::free(slot);
        slot = nullptr;
    }
}

// Covers the table only; gTitleText and gBodyText are released by LoadTitleAndText.
void FreeAllStrings() {
    for (i16 row = 0; row < kStringRows; ++row) FreeStringRow(row);
}

int FillStringRow(i16 row, const char* text, u32 size) {
    if (!RowValid(row) || !text) return 0;
    int n = 0;
    u32 pos = 0;
    while (pos < size && n < kStringSlots) {
        // A run of 300 characters fills two slots, 255 and then 45, because the next pass starts
        // where the cut fell. Blank lines take no slot: "A", an empty line and "B" land in slots 0
        // and 1.
        u32 start = pos;
        while (pos < size && IsPrintable(text[pos]) && pos - start < kMaxStringLength) ++pos;
        if (pos == start) {
            ++pos;
            continue;
        }
        char* copy = CopyText(text + start, pos - start);
        // Strings stored before the failure stay in the row for the caller to free.
        if (!copy) return -1;
        gStringTable[row][n++] = copy;
    }
    return n;
}

// Loads the text file at path (full path) into an emptied row; -1 when it cannot be
// loaded, -2 on an allocation failure.
static int LoadRowFromFile(i16 row, const char* path) {
    FreeStringRow(row);
    u32 size = 0;
    auto* text = static_cast<char*>(LoadWholeFile(path, 0, &size, nullptr));
    if (!text) return -1;
    int n = FillStringRow(row, text, size);
    std::free(text);
    if (n < 0) {
        DebugLog(kAllocFailed);
        return -2;
    }
    return n;
}

bool InitGlobalText() {
    static const struct {
        const char* base;
        i16 row;
    } kFiles[] = {{"gui97", STR_GUI}, {"names", STR_NAMES}, {"misc", STR_MISC}};
    // Only the rows loaded here start afresh: start-up has read the equipment file and its
    // names before the texts, and every list of the game shows those names.
    for (const auto& f : kFiles) FreeStringRow(f.row);
    for (const auto& f : kFiles) {
        char name[32];
        AddLanguageSuffix(f.base, name);
        char path[kPathSize];
        MakeGamePath(name, path);
        int n = LoadRowFromFile(f.row, path);
        // LoadRowFromFile logs only the allocation failure, so an unloadable file is reported
        // here.
        if (n == -1) {
            DebugLog("failure to load %s \n", name);
            return false;
        }
        if (n < 0) return false;
    }
    return true;
}

bool LoadEquipmentNames(const char* path) {
    // Cleared first so that a failed load leaves a count of 0 to match the emptied row.
    gEquipmentNameCount = 0;
    int n = LoadRowFromFile(STR_EQUIPMENT, path);
    if (n < 0) {
        FreeStringRow(STR_EQUIPMENT);
        return false;
    }
    gEquipmentNameCount = static_cast<i16>(n);
    return true;
}

// Writes lines with CR LF endings; false when the file cannot be made.
static bool WriteLines(const char* path, i16 row, int count, bool keepEmpty) {
    platform::File* f = platform::OpenFile(path, platform::OpenMode::Create);
    if (!f) return false;
    bool ok = true;
    for (int i = 0; i < count && ok; ++i) {
        const char* text = gStringTable[row][i];
        // An empty line would take no slot when read back, so an empty equipment name
        // keeps its line with the free-slot text.
        if (!text || !*text) {
            if (!keepEmpty) continue;
            text = kFree;
        }
        ok = platform::WriteFile(f, text, static_cast<u32>(std::strlen(text))) &&
             platform::WriteFile(f, "\r\n", 2);
    }
    if (!ok) {
        platform::AbandonFile(f);
        return false;
    }
    return platform::CloseFile(f);
}

bool SaveEquipmentNames(const char* path) {
    int count = gEquipmentNameCount;
    // Keeps WriteLines from reading past the end of the row.
    if (count > kStringSlots) count = kStringSlots;
    return WriteLines(path, STR_EQUIPMENT, count, true);
}

bool LoadScenarioStrings(const char* path) {
    return LoadRowFromFile(STR_SCENARIO, path) >= 0;
}

bool SaveScenarioStrings(const char* path) {
    if (!WriteLines(path, STR_SCENARIO, kStringSlots, false)) {
        DebugLog("SaveScenario : Unable to save scenario strings.");
        return false;
    }
    return true;
}

// base with its extension replaced by the language suffix, loaded whole.
static char* LoadLanguageFile(const char* base, u32* size) {
    if (!base) return nullptr;
    char path[kPathSize + 8];
    // The copy stops at kPathSize, leaving the 8 extra bytes as room for the suffix to lengthen
    // the path.
    std::snprintf(path, kPathSize, "%s", base);
    ReplaceExtensionWithLanguage(path);
    return static_cast<char*>(LoadWholeFile(path, 0, size, nullptr));
}

// The old texts go first, so both are null if the file cannot be loaded. "Title", CR LF, "Body"
// gives the title "Title" and a body that still begins with the CR LF. A file starting with an
// unprintable byte has no title and is all body.
bool LoadTitleAndText(const char* base) {
    std::free(gTitleText);
    std::free(gBodyText);
    gTitleText = nullptr;
    gBodyText = nullptr;
    u32 size = 0;
    char* text = LoadLanguageFile(base, &size);
    if (!text) return false;
    u32 title = 0;
    while (title < size && IsPrintable(text[title])) ++title;
    bool ok = true;
    if (title > 0) {
        gTitleText = CopyText(text, title);
        if (!gTitleText) {
            DebugLog(kAllocFailed);
            ok = false;
        }
    }
    if (ok && title < size) {
        gBodyText = CopyText(text + title, size - title);
        ok = gBodyText != nullptr;
    }
    std::free(text);
    return ok;
}

// out must hold 256 bytes: up to 255 characters and the terminator. When the file has no printable
// character the result is still true and out is left untouched, so callers should set it
// beforehand.
bool ReadFirstLine(const char* base, char* out) {
    if (!out) return false;
    u32 size = 0;
    char* text = LoadLanguageFile(base, &size);
    if (!text) return false;
    u32 pos = 0;
    while (pos < size && !IsPrintable(text[pos])) ++pos;
    u32 start = pos;
    while (pos < size && IsPrintable(text[pos]) && pos - start < kMaxStringLength) ++pos;
    if (pos > start) {
        std::memcpy(out, text + start, pos - start);
        out[pos - start] = '\0';
    }
    std::free(text);
    return true;
}

bool SaveScenarioDescription(const char* path) {
    platform::File* f = CreateFileOrComplain(path);
    if (!f) return false;
    // Writes the whole fixed-size array, including what follows the terminator.
    if (!platform::WriteFile(f, gScenarioDescription, sizeof gScenarioDescription)) {
        platform::AbandonFile(f);
        return false;
    }
    return platform::CloseFile(f);
}

// Returns a zeroed buffer of size bytes for the caller to fill, so size must count the terminator.
// A slot marked FREE wins over a null one even when it comes later: with slot 3 null and slot 7
// FREE, 7 is taken.
i16 AllocStringSlot(i16 row, i16 size) {
    if (!RowValid(row) || size <= 0) return -1;
    int chosen = -1;
    int firstEmpty = -1;
    for (int i = 0; i < kStringSlots; ++i) {
        char*& slot = gStringTable[row][i];
        if (!slot) {
            if (firstEmpty < 0) firstEmpty = i;
        } else if (std::strcmp(slot, kFree) == 0) {
            std::free(slot);
            slot = nullptr;
            chosen = i;
            break;
        }
    }
    if (chosen < 0) chosen = firstEmpty;
    if (chosen < 0) return -1;
    gStringTable[row][chosen] =
        static_cast<char*>(CheckedCalloc(static_cast<u32>(size), 1, __LINE__, __FILE__));
    return gStringTable[row][chosen] ? static_cast<i16>(chosen) : -1;
}

void FreeStringSlot(i16 row, i16 slot) {
    if (!RowValid(row) || slot < 0 || slot >= kStringSlots) return;
    char*& text = gStringTable[row][slot];
    if (!text) return;
    std::free(text);
    // The marker keeps the slot's line in a saved file, so later strings keep their numbers on
    // reload. A null slot stays null.
    text = CopyText(kFree, 4);
}

// The pointer still belongs to the table and dies when the slot is replaced or freed.
const char* GetString(i16 row, i32 slot) {
    if (!RowValid(row) || slot < 0 || slot >= kStringSlots) return nullptr;
    return gStringTable[row][slot];
}

bool SetString(i16 row, i32 slot, const char* text) {
    if (!RowValid(row) || slot < 0 || slot >= kStringSlots) return false;
    char* copy = nullptr;
    if (text) {
        // Copying before the free below keeps the old string if allocation fails, and lets text
        // point into the very slot being replaced. Null text empties the slot.
        copy = CopyText(text, std::strlen(text));
        if (!copy) return false;
    }
    std::free(gStringTable[row][slot]);
    gStringTable[row][slot] = copy;
    return true;
}
