// The string table: seven rows of 1000 heap texts, and the text files that fill them.
#pragma once
#include "base/Types.h"

constexpr int kStringRows = 7;
constexpr int kStringSlots = 1000;
constexpr int kMaxStringLength = 255;

enum : i16 {
    STR_EQUIPMENT = 0,
    STR_CUSTOM_UNIT = 1,
    STR_GUI = 2,
    STR_NAMES = 3,
    STR_MISC = 4,
    STR_SCENARIO = 5,
};

enum : i16 { LANGUAGE_GERMAN = 7, LANGUAGE_ENGLISH = 9, LANGUAGE_FRENCH = 12 };

extern char* gStringTable[kStringRows][kStringSlots];
inline constexpr char** gEquipmentNames = gStringTable[STR_EQUIPMENT];
inline constexpr char** gCustomUnitNames = gStringTable[STR_CUSTOM_UNIT];
inline constexpr char** gGuiText = gStringTable[STR_GUI];
inline constexpr char** gNameText = gStringTable[STR_NAMES];
inline constexpr char** gMiscText = gStringTable[STR_MISC];
inline constexpr char** gScenarioText = gStringTable[STR_SCENARIO];

extern i16 gEquipmentNameCount;
extern i16 gLanguage;
extern char* gTitleText;
extern char* gBodyText;

bool InitGlobalText();
bool LoadEquipmentNames(const char* path);
bool SaveEquipmentNames(const char* path);
bool LoadScenarioStrings(const char* path);
bool SaveScenarioStrings(const char* path);
bool LoadTitleAndText(const char* base);
bool ReadFirstLine(const char* base, char* out);
bool SaveScenarioDescription(const char* path);
i16 AllocStringSlot(i16 row, i16 size);
void FreeStringSlot(i16 row, i16 slot);
void FreeStringRow(i16 row);
void FreeAllStrings();

// Fills row from a text image: each run of printable characters (cut at 255) is one
// string, at most kStringSlots of them. Returns the number of strings, -1 on allocation
// failure. The row must be empty.
int FillStringRow(i16 row, const char* text, u32 size);
// Text of (row, slot), or null when empty or out of range.
const char* GetString(i16 row, i32 slot);
// Replaces the text of (row, slot) with a heap copy of text; false when out of range.
bool SetString(i16 row, i32 slot, const char* text);
