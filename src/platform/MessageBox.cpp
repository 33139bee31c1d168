/*
 * Counts each message box, keeps its text and logs it to stderr, then takes the answer from SDL
 * when that backend runs, or else from the scripted answer or the box's button set.
 */
#include "platform/MessageBox.h"

#include "platform/Internal.h"

#include <cstdio>
#include <string>

namespace platform {

namespace {
int gScriptedAnswer = 0;
int gBoxCount = 0;
std::string gLastText;
}  // namespace

int ShowMessageBox(const char* text, const char* caption, unsigned flags) {
    ++gBoxCount;
    gLastText = text ? text : "";
    std::fprintf(stderr, "[%s] %s\n", caption ? caption : "", gLastText.c_str());
    if (internal::UsingSdl()) return internal::SdlMessageBox(gLastText.c_str(), caption ? caption : "", flags);
    if (gScriptedAnswer != 0) return gScriptedAnswer;
    // The scripted answer comes first, so MB_YESNO with a script of IDNO gives IDNO.
    if ((flags & 0xf) == MB_YESNO) return IDYES;
    return IDOK;
}

void SetScriptedMessageBoxAnswer(int answer) { gScriptedAnswer = answer; }
int MessageBoxCount() { return gBoxCount; }
const char* LastMessageBoxText() { return gLastText.c_str(); }

}  // namespace platform
