// The token reader: one text file in memory, read token by token. Shared by the
// equipment text import and the campaign script compiler, so it knows nothing of either.
#pragma once
#include "base/Types.h"

constexpr int kScratchTextSize = 1500;

// The whole input (heap, owned by the reader), its cursor and its end.
extern char* gParseBuffer;
extern char* gParsePos;
extern char* gParseEnd;
// The program-wide scratch text; each token lands here, NUL-terminated.
extern char gScratchText[kScratchTextSize];
extern i16 gTokenLength;
// Set when a token ended at a line break; only the caller clears it.
extern u8 gEndOfLine;

// Loads path whole into the parse buffer (replacing any earlier one). False, with the
// buffer freed, when the file cannot be opened or read or is empty.
bool ReadTextFile(const char* path);
// Makes a copy of text the parse buffer, for callers that build their input in memory.
bool SetParseText(const char* text, u32 size);
void FreeParseBuffer();

// Passes over everything that is not a letter or a digit.
void SkipWhitespace();
// The next token, lower-cased when asked: from the first letter or digit up to a TAB, CR,
// LF, the delimiter or the end. At most kScratchTextSize - 1 characters are kept; the rest
// of a longer token is passed over. Null when nothing is left.
char* ReadToken(i8 lowerCase, char delimiter);
// The next token's leading decimal digits (0 when it starts with a letter), saturating at
// the largest i32. False when there is no token.
bool ReadTokenInt(i32* out, char delimiter);
// Moves past the next line break (CR LF, LF or CR). False when the input ends first.
bool SkipToNextLine();
