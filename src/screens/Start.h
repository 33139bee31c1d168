// The start screen and the information screens, and the language text files they show.
#pragma once

// The text file loaded last (NUL-terminated, heap); the caller frees it with FreeTextFile.
extern char* gTextFileData;

// Loads a text file of the current language: the name is a full path whose extension is
// replaced by the language suffix. False when the file cannot be read.
bool LoadTextFile(const char* name);
void FreeTextFile();
