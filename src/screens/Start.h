// The start screen and the information screens, and the language text files they show.
#pragma once

constexpr int kEmailPasswordSize = 21;

// Each player's e-mail game password, in its protected form; kept whole in e-mail saves.
extern char gEmailPasswords[4][kEmailPasswordSize];

// The text file loaded last (NUL-terminated, heap); the caller frees it with FreeTextFile.
extern char* gTextFileData;

// Loads a text file of the current language: the name is a full path whose extension is
// replaced by the language suffix. False when the file cannot be read.
bool LoadTextFile(const char* name);
void FreeTextFile();
