// Fonts and text: the game's bitmap font, strings drawn plain, centred and word-wrapped with
// a blinking caret, the fixed text slots of the screens, the floating pop-up texts and the
// language suffix of text files.
#pragma once
#include "drawlib/Gfx.h"
#include "base/Types.h"

struct ShapeTable;

// A loaded font file (memory only): the whole file, checked when it was loaded.
struct Font {
    u8* data;
    u32 size;
};

extern Font gFont;
// The font all drawing uses; null until a font is loaded.
extern const Font* gCurrentFont;
// The colour table handed to glyph drawing: entry 0 (ink) holds the text colour, every
// other entry 255 (left untouched).
extern u8 gGlyphColors[256];
extern u8 gTextColor;
constexpr u8 kDefaultTextColor = 227;

// The buffer the formatting routines write into; a longer text is cut to fit.
constexpr int kTextFormatBufferSize = 1504;
extern char gTextFormatBuffer[kTextFormatBufferSize];

// Reads the font of the language from the data archive and makes it current; false when it
// is missing or broken (nothing else changes then).
bool LoadFont();
void FreeFont();
// Makes a font current; the text colour goes back to the default.
void SetFont(const Font* font);
void SetTextColor(u8 colour);

// A byte the font draws: codes 32 .. 255. Measuring and wrapping count exactly these, so a
// text is measured as it is drawn.
inline bool IsDrawnChar(u8 c) { return c >= 32; }
// The pen advance of a byte: its glyph width when drawn, 0 for line feeds and the other
// control codes.
i32 CharAdvance(u8 c);

// Draws a text with its top left corner at (x, y) of the target through the colour table;
// a line feed returns to x one line lower. The number of line feeds met.
i32 DrawString(i32 x, i32 y, const u8* colours, const char* text, DrawBuffer* target);
// Formats, then draws in the current colour.
void DrawTextAt(i32 x, i32 y, DrawBuffer* target, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// Formats and centres the text's extent in the rectangle.
void DrawTextCentered(i32 x1, i32 y1, i32 x2, i32 y2, DrawBuffer* target, const char* format, ...)
    __attribute__((format(printf, 6, 7)));
// The sum of the advances of all the text's bytes.
i16 GetTextWidth(const char* text);
// The widest line and 10 pixels per line.
void GetTextExtent(const char* text, u16* width, u16* height);
// Word-wraps the text into the box (coordinates relative to it) from the given line on;
// earlier lines are laid out but not drawn. With caret a '|' follows the text. The number of
// the last line reached (0 for a one-line text).
i32 DrawWrappedText(i32 firstLine, const u8* colours, const char* text, DrawBuffer* box, bool caret);
// The number of lines the text takes in the box, 0 for an empty text.
u16 CountWrappedLines(const char* text, const DrawBuffer* box);
// Fills a screen rectangle and marks it for copying.
void FillRectColor(i32 x1, i32 y1, i32 x2, i32 y2, u8 colour);

// One fixed text field of the screens (stored layout: packed).
#pragma pack(push, 1)
struct TextSlot {
    i16 x1, y1, x2, y2;  // inclusive, on the 640 x 480 screen
    i16 background;      // background id, -1 none
    u8 sheet;            // background sheet 1 .. 15
    u32 alignment;
};
#pragma pack(pop)
static_assert(sizeof(TextSlot) == 15);

enum : u32 { ALIGN_LEFT = 0, ALIGN_CENTRED = 1, ALIGN_RIGHT = 2, ALIGN_WRAPPED = 3 };

constexpr int kTextSlotCount = 295;
extern TextSlot gTextSlots[kTextSlotCount];

// A slot number of the table whose coordinates are all non-negative.
bool IsTextSlotUsable(i16 slot);
// Draws formatted text into a slot of the screen: the slot's background first, then the
// text over a one-pixel shadow. Nothing for a null format or an unusable slot.
void DrawTextSlot(i16 slot, u8 shadowColour, u8 colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// The same into another target's bitmap.
void DrawTextSlotOn(DrawBuffer* target, i16 slot, u8 shadowColour, u8 colour, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
// Redraws the slot's background.
void ClearTextSlot(i16 slot);
// The sheet holding the slot's background, with the frame and the screen point its hot spot
// goes to; null when the slot has none.
const ShapeTable* GetTextSlotBackground(i16 slot, i32* frame, i32* ox, i32* oy);
// Copies a slot into the scratch slot 0.
void SetScratchTextSlot(i16 slot);

// The caret blinks every 100 ms of the clock; both caret routines share the phase.
bool CaretPhase();
void DrawTextSlotWithCaret(i16 slot, const char* format, ...) __attribute__((format(printf, 2, 3)));
void DrawWrappedTextWithCaret(i32 firstLine, const u8* colours, const char* text, DrawBuffer* box);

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

// Shows a floating text at (x, y) in the slot (-1 takes a free one).
void ShowPopupText(i16 x, i16 y, i16 slot, const char* format, ...) __attribute__((format(printf, 4, 5)));
// The first free slot, cleared and marked active; -1 when none is free.
i16 AllocPopupText();
// Takes down the tooltip; true when it was shown.
bool HidePopupText();

// Does nothing; the main loop and the map-object drawing call it.
void EmptyHook();
// The number of texts in a string-table row (0 .. 6); 0 for another row.
i32 CountStrings(i32 row);

// ".deu" for language 7, ".fra" for 12, ".txt" for any other.
const char* LanguageSuffix();
// out = base + the language suffix; out holds at least strlen(base) + 5 bytes.
void AddLanguageSuffix(const char* base, char* out);
