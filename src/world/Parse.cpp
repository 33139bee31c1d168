/*
 * Keeps one text in a heap block and walks a cursor through it. Loading, from a file or from
 * memory, frees the earlier block first and then sets start, cursor and end together. The reading
 * functions move the cursor only forward and are bounded by the end pointer, since the block has
 * no closing NUL. Each token overwrites the shared scratch text, so a caller must use or copy it
 * before reading the next.
 */
#include "world/Parse.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/Files.h"
#include "base/Debug.h"
#include "base/Memory.h"

char* gParseBuffer = nullptr;
char* gParsePos = nullptr;
char* gParseEnd = nullptr;
char gScratchText[kScratchTextSize];
i16 gTokenLength = 0;
u8 gEndOfLine = 0;

// Resets all three pointers together, so a later read meets a null cursor and returns at once, and
// a second call does nothing.
void FreeParseBuffer() {
    std::free(gParseBuffer);
    gParseBuffer = gParsePos = gParseEnd = nullptr;
}

// The old buffer is freed before the copy is made, so text must not point into it.
bool SetParseText(const char* text, u32 size) {
    FreeParseBuffer();
    if (!text || size == 0) return false;
    auto* block = static_cast<char*>(CHECKED_MALLOC(size));
    if (!block) return false;
    std::memcpy(block, text, size);
    gParseBuffer = gParsePos = block;
    gParseEnd = block + size;
    return true;
}

bool ReadTextFile(const char* path) {
    FreeParseBuffer();
    platform::File* f = path ? platform::OpenFile(path, platform::OpenMode::Read) : nullptr;
    if (!f) {
        DebugLog("could not open handle \n");
        return false;
    }
    const int64_t size = platform::FileSize(f);
    // An empty file has nothing to parse; one beyond 32 bits is not a text we wrote.
    if (size <= 0 || size > INT32_MAX) {
        DebugLog("error in read \n");
        platform::CloseFile(f);
        return false;
    }
    auto* block = static_cast<char*>(CHECKED_MALLOC(static_cast<u32>(size)));
    if (!block) {
        DebugLog("error in malloc \n");
        platform::CloseFile(f);
        return false;
    }
    // A short read counts as a failure too. The globals take the block only once it is completely
    // filled.
    uint32_t got = 0;
    const bool ok = platform::ReadFile(f, block, static_cast<u32>(size), &got) &&
                    got == static_cast<u32>(size);
    platform::CloseFile(f);
    if (!ok) {
        DebugLog("error in read \n");
        std::free(block);
        return false;
    }
    gParseBuffer = gParsePos = block;
    gParseEnd = block + size;
    return true;
}

// The cast keeps characters above 127 from reaching isalnum as negative values, for which it is
// undefined.
static bool IsTokenStart(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

void SkipWhitespace() {
    if (!gParsePos) return;
    while (gParsePos < gParseEnd && !IsTokenStart(*gParsePos)) ++gParsePos;
}

// Spaces inside a token are kept, and empty fields vanish: with ',' as delimiter, "5,,7" gives 5
// and then 7. Line breaks passed over before a token do not set gEndOfLine.
char* ReadToken(i8 lowerCase, char delimiter) {
    gScratchText[0] = '\0';
    gTokenLength = 0;
    if (!gParsePos) return nullptr;
    SkipWhitespace();
    while (gParsePos < gParseEnd) {
        const char c = *gParsePos;
        if (c == '\t' || c == '\r' || c == '\n' || c == delimiter) {
            if (c == '\r' || c == '\n') gEndOfLine = 1;
            ++gParsePos;
            break;
        }
        // Characters beyond the scratch text's room are passed over, not kept.
        if (gTokenLength < kScratchTextSize - 1)
            gScratchText[gTokenLength++] =
                lowerCase ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : c;
        ++gParsePos;
    }
    gScratchText[gTokenLength] = '\0';
    return gTokenLength > 0 ? gScratchText : nullptr;
}

bool ReadTokenInt(i32* out, char delimiter) {
    const char* token = ReadToken(0, delimiter);
    if (!token) return false;
    int64_t value = 0;
    for (const char* p = token; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // Clamping after each digit keeps the next multiplication far inside 64 bits, however long
        // the number is.
        if (value > INT32_MAX) value = INT32_MAX;
    }
    if (out) *out = static_cast<i32>(value);
    return true;
}

bool SkipToNextLine() {
    if (!gParsePos) return false;
    while (gParsePos < gParseEnd && *gParsePos != '\r' && *gParsePos != '\n') ++gParsePos;
    if (gParsePos >= gParseEnd) return false;
    // CR LF, a lone LF (files edited on Linux) and a lone CR each end one line.
    if (*gParsePos == '\r' && gParsePos + 1 < gParseEnd && gParsePos[1] == '\n')
        gParsePos += 2;
    else
        ++gParsePos;
    return true;
}
