// Text-file names by language.
#pragma once

// ".deu" for language 7, ".fra" for 12, ".txt" for any other.
const char* LanguageSuffix();
// out = base + the language suffix; out holds at least strlen(base) + 5 bytes.
void AddLanguageSuffix(const char* base, char* out);

#include "base/Types.h"

// Draws formatted text into a text slot of the screen in the colour over its shadow; nothing
// for a null format or a slot outside the table.
void DrawTextSlot(i16 slot, u8 shadowColour, u8 colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// Redraws the slot's background.
void ClearTextSlot(i16 slot);

struct DrawBuffer;

// The text colour (entry 0 of the glyph colours); 227 is the default.
void SetTextColor(u8 colour);
// Formats and draws text at (x, y) of a buffer.
void DrawTextAt(i16 x, i16 y, DrawBuffer* buffer, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// The sum of the glyph widths of the text.
i16 GetTextWidth(const char* text);

// A floating text (stored layout: packed). Slot 0 is the tooltip drawn with the cursor.
#pragma pack(push, 1)
struct PopupText {
    u8 active;
    i16 x, y;           // at least 2
    i16 width, height;  // of the rendered label
    char text[128];
};
#pragma pack(pop)
static_assert(sizeof(PopupText) == 137);

constexpr int kPopupTextCount = 10;
extern PopupText gPopupTexts[kPopupTextCount];

// Takes down the tooltip; true when it was shown.
bool HidePopupText();
