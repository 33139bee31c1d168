// Message boxes. Without a display the box is answered by a scripted default and logged.
#pragma once

namespace platform {

// Button sets and results keep their well-known numeric values.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_YESNO = 0x4;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows text with caption and the buttons of flags; returns the button chosen.
int ShowMessageBox(const char* text, const char* caption, unsigned flags);

// The answer a box without a display gives (0: the first button of its set).
void SetScriptedMessageBoxAnswer(int answer);
// Number of boxes shown so far and the text of the last one, for tests.
int MessageBoxCount();
const char* LastMessageBoxText();

}  // namespace platform
