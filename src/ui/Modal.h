// Local loops that wait while the screen stays alive: the idle step, timed pauses (mode 26),
// the message pump of long operations; the palette and its fades; the text box (mode 32);
// the entry fields (mode 28), the question and message boxes (mode 27) and the list scroll
// bars; the system cursor around system boxes.
#pragma once
#include <cstdint>

#include "base/Types.h"
#include "platform/Display.h"

struct DrawBuffer;
struct HotspotRecord;
struct ShapeTable;

// ---- Local loops ----
// Brings the screen up to date as the main loop does between messages: a full redraw when
// one is due, else the cursor and the dirty rectangles.
void IdleStep();
// Waits ms milliseconds in mode 26; keys and clicks do not shorten it. 0 at once for ms
// below 1 or when the timer cannot be set, 1 after the wait, the quit code on WM_QUIT.
u32 WaitMilliseconds(i32 ms, bool presentFirst);
// Waits the seconds in mode 26; a key or a released mouse button ends it early. 0 at once
// for seconds below 1 or when the timer cannot be set, else 1 (the quit code on WM_QUIT).
u32 PauseSeconds(i32 seconds, bool presentFirst);
// The window procedure of mode 26.
int32_t PauseWndProc(uint32_t msg, uint32_t wParam, int32_t lParam);
// Handles every waiting window message, then one idle step: 0, or the quit code (the quit
// request stays for the main loop).
u32 PumpMessages();
// The pause is waiting; a key or a released button came during it.
extern u8 gPauseRunning;
extern u8 gPauseInterrupted;
// The previous mode an overlay found, put back into gPrevGameMode when it closes.
extern i32 gOverlaySavedPrevMode;
// The enter function of mode 26: the pause keeps the screen under it as it is.
void NoModeSetup();

void ClearMouseButtons();
// The Windows cursor around system boxes: ShowSystemCursor answers whether it was hidden here
// (then HideSystemCursor afterwards).
bool HideSystemCursor();
bool ShowSystemCursor();
extern u8 gSystemCursorHidden;

// ---- Palette ----
// The game's palette as loaded at start-up.
extern platform::PaletteEntry gGamePalette[256];
// Milliseconds between two palette steps of a fade, so that a person sees it.
constexpr u32 kFadeStepMs = 10;
void NormalPalette();
void FadeToBlack();
void FadeToNormal();

// ---- Drawing helpers ----
// A drawing target over the back buffer with the inclusive rectangle.
void SetScreenRect(DrawBuffer* out, i16 x1, i16 y1, i16 x2, i16 y2);
// A one-pixel frame in colour 1 round the rectangle (screen coordinates, inclusive), filled
// first with fill unless it is 255; the rectangle is marked for copying.
void DrawBevelFrame(DrawBuffer* target, i16 x1, i16 y1, i16 x2, i16 y2, u8 fill);
// The text box's frames ("textbox.shp") round and over the rectangle: background, corners
// and edges.
void DrawBoxFrames(i32 left, i32 top, i32 right, i32 bottom);
// Repaints (x1, y1)-(x2, y2) of a full-screen picture from its frame.
void DrawShapeInBox(i16 x1, i16 y1, i16 x2, i16 y2, i32 frame, const ShapeTable* shapes);

// ---- Text box (mode 32) ----
// The text keeps at most 1499 characters and always ends in NUL.
constexpr int kTextBoxTextSize = 1500;
extern char gTextBoxText[kTextBoxTextSize];
// The box's rectangle, grown around the rectangle it was opened with.
extern i16 gTextBoxLeft, gTextBoxTop, gTextBoxRight, gTextBoxBottom;
// Opens the text box overlay around the rectangle; a click anywhere closes it. The text is
// copied.
void OpenTextBox(const char* text, i16 x1, i16 y1, i16 x2, i16 y2);
void DrawTextBox();
void CloseTextBox();

// ---- Entry fields (mode 28) ----
extern char gEditText[256];
extern i16 gEditLength;
extern i16 gEditCursor;
extern i16 gEditMaxLen;
extern i32 gEditMax;
extern i32 gEditMin;
extern u8 gEditInsert;
extern u8 gEditNumeric;
extern u8 gEditFilter;
extern u8 gEditRunning;
extern u8 gEditCancelled;
extern u8 gEditClickPending;
extern u32 gEditClickMessage;
extern i16 gEditClickX, gEditClickY;
using EditRedrawProc = void (*)(char* text);
// Edits a number between min and max, redrawn by redraw after every message; the number
// typed (0 when empty; min when below it). Escape sets gEditCancelled.
i32 EditNumberField(i32 value, i32 min, i32 max, EditRedrawProc redraw);
// Edits a text of at most maxLen characters (filterMode: letters, digits and "_" only)
// starting from initial; false, doing nothing, when redraw is null or a field is already
// open, else true when the field has ended (the text in gEditText).
bool EditTextField(i16 maxLen, u8 filterMode, const char* initial, EditRedrawProc redraw);
// The window procedure of mode 28.
int32_t TextFieldWndProc(uint32_t msg, uint32_t wParam, int32_t lParam);
// Hands the button release that ended a field to the hotspots, once; true when there was
// none.
bool ReplayDeferredClick();

// ---- Question and message boxes (mode 27) ----
constexpr int kQuestionTextSize = 100;
extern char gQuestionText[kQuestionTextSize];
extern u8 gQuestionAsk;
extern u8 gQuestionAnswer;
extern u8 gQuestionRunning;
extern i32 gQuestionSavedPrev;
extern HotspotRecord QuestionHotspots[];
// Yes (1) or No (0); with ask 0 the text only, 1 after any click. A null or empty text is 1
// at once.
u8 AskYesNo(const char* text, u8 ask);
void EnterQuestionMode();
bool DrawQuestionBox();
void QuestionYes();
void QuestionNo();
void QuestionBackgroundClick();
void QuestionButtonBackground(i16 index);
// The text in a text box in the middle of the screen.
void ShowMessageBox(const char* text);

// ---- List scroll bars ----
// The thumb (a record of the current table, 24 pixels high) on a track between trackTop and
// trackBottom; step is the thumb's travel per list position in hundredths of a pixel.
constexpr i16 kScrollThumbHeight = 24;
extern i16 gScrollStep;
extern i16 gScrollPositions;
void ScrollBarMetrics(i16* step, i16* positions, i16 count, i16 visible, i16 trackTop, i16 trackBottom,
                      u8 stepSize);
i16 ScrollBarTopFromThumb(i16* step, i16* positions, i16 thumb, i16 count, i16 visible, i16 trackTop,
                          i16 trackBottom, u8 stepSize);
i16 ScrollBarTrackClick(i16* step, i16* positions, i16 count, i16 visible, i16 trackTop, i16 trackBottom,
                        i16 spare, i16 thumb, u8 stepSize);
void ScrollBarDragThumb(i16* top, i16* step, i16* positions, i16 count, i16 visible, i16 trackTop,
                        i16 trackBottom, i16 thumb, u8 stepSize);
void ScrollBarSetThumb(i16* step, i16* positions, i16 count, i16 visible, i16 trackTop, i16 trackBottom,
                       i16 thumb, i16 top, i16 total);

// Formats into gDebugText and shows it in a box captioned "Debug Message"; returns false.
bool DebugMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// As DebugMessage with Yes and No; the box's answer (6 Yes, 7 No).
i16 DebugMessageBox(const char* format, ...) __attribute__((format(printf, 1, 2)));
