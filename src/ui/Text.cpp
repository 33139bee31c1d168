#include "ui/Text.h"

#include <cstring>

#include "world/Strings.h"

const char* LanguageSuffix() {
    if (gLanguage == LANGUAGE_GERMAN) return ".deu";
    if (gLanguage == LANGUAGE_FRENCH) return ".fra";
    return ".txt";
}

void AddLanguageSuffix(const char* base, char* out) {
    if (!base || !out) return;
    if (out != base) std::strcpy(out, base);
    std::strcat(out, LanguageSuffix());
}

void DrawTextSlot(i16 /*slot*/, u8 /*shadowColour*/, u8 /*colour*/, const char* /*format*/, ...) {
    // STANDIN(text toolkit): The font and the slot table come with the text toolkit; until then nothing is
    // drawn.
}

void ClearTextSlot(i16 /*slot*/) {
    // Comes with the text toolkit.
}

u8 gTextColor = 227;

void SetTextColor(u8 colour) { gTextColor = colour; }

void DrawTextAt(i16 /*x*/, i16 /*y*/, DrawBuffer* /*buffer*/, const char* /*format*/, ...) {
    // Comes with the font.
}

i16 GetTextWidth(const char* /*text*/) {
    // Comes with the font: without glyphs a text takes no room.
    return 0;
}

PopupText gPopupTexts[kPopupTextCount];

bool HidePopupText() {
    const bool was = gPopupTexts[0].active != 0;
    gPopupTexts[0].active = 0;
    return was;
}
