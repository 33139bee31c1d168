// Text-file names by language.
#pragma once

// ".deu" for language 7, ".fra" for 12, ".txt" for any other.
const char* LanguageSuffix();
// out = base + the language suffix; out holds at least strlen(base) + 5 bytes.
void AddLanguageSuffix(const char* base, char* out);
