// Modal loops, fades, the text box and the diagnostic message box.
#pragma once
#include <cstdint>

#include "base/Types.h"

constexpr int kTextBoxTextSize = 1500;

// The text shown by the text box, NUL-filled.
extern char gTextBoxText[kTextBoxTextSize + 1];
// The box's rectangle, grown around the rectangle it was opened with.
extern i16 gTextBoxLeft, gTextBoxTop, gTextBoxRight, gTextBoxBottom;

// Fades the screen to black, and from black back to the game's palette.
void FadeToBlack();
void FadeToNormal();
// Opens the text box around the rectangle; it closes on a click (or at once while the box
// cannot be shown). The text is copied.
void OpenTextBox(const char* text, i16 x1, i16 y1, i16 x2, i16 y2);
void DrawTextBox();
void CloseTextBox();

// The text of the entry field being edited.
extern char gEditText[256];
// Edits a text of at most maxLen characters starting from initial, redrawn by redraw;
// false, doing nothing, when redraw is null or an entry field is already open.
bool EditTextField(i16 maxLen, u8 filterMode, const char* initial, void (*redraw)(char* text));

// Waits the seconds (a key or a click ends it early); 0 at once when seconds is below 1.
u32 PauseSeconds(i32 seconds, bool presentFirst);

// Handles the window messages waiting (a quit request stays for the main loop) and one idle
// step, for loops that run outside the main loop.
void PumpMessages();

// Formats into gDebugText and shows it in a box captioned "Debug Message"; returns false.
bool DebugMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Draws the question box over the screen under it.
bool DrawQuestionBox();

// Window procedures of the timed pause (26) and the entry field (28).
int32_t PauseWndProc(uint32_t msg, uint32_t wParam, int32_t lParam);
int32_t TextFieldWndProc(uint32_t msg, uint32_t wParam, int32_t lParam);

// The system cursor over the full-screen display: HideSystemCursor hides it when it is not
// already hidden (false always); ShowSystemCursor shows it again when this module hid it
// and then answers true.
bool HideSystemCursor();
bool ShowSystemCursor();

// As DebugMessage with Yes and No; the box's answer (6 Yes, 7 No).
i16 DebugMessageBox(const char* format, ...) __attribute__((format(printf, 1, 2)));
