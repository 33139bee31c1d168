/*
 * Runs modal dialogs described by constant templates, drawing them in software into the game's
 * back buffer. DialogBox puts an OpenDialog on a stack, saves the screen under it and loops: the
 * input handlers change control state and tell the dialog's procedure, and idle passes redraw when
 * needsDraw is set or the caret blinks. The item functions, such as SetDlgItemText, act on the
 * innermost dialog, so they work only while one is open. EndDialog merely clears the running flag;
 * the loop then puts the saved pixels back and returns the result. A small text-entry dialog at
 * the end is built on the same calls.
 */
#include "ui/Dialog.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <strings.h>

#include "base/Debug.h"
#include "base/Memory.h"
#include "platform/Clock.h"
#include "platform/Keys.h"
#include "platform/Window.h"
#include "ui/Cursor.h"
#include "ui/Display.h"
#include "ui/Effects.h"
#include "ui/Hotspot.h"
#include "ui/Modal.h"
#include "ui/Text.h"

namespace {

// Limits nesting, since a procedure may open a dialog from inside a notification. With eight open,
// DialogBox refuses the next one and returns -1.
constexpr int kMaxOpenDialogs = 8;
constexpr i16 kBorder = 8;           // panel edge to the body
constexpr i16 kScrollBarWidth = 10;  // list and dropped-combo scroll bars
constexpr i16 kComboArrowWidth = 12;
constexpr i16 kCheckBoxSize = 10;
constexpr u32 kDoubleClickMs = 500;
constexpr u32 kIdleWaitMs = 20;

using platform::kModAlt;
using platform::kModShift;

// The dialog's colours, found in the game's palette by look, so that they follow it.
struct Colours {
    u8 panel, panelLight, panelDark, outline;
    u8 caption, captionLight, captionText;
    u8 field, fieldText, text, greyText;
    u8 button, buttonLight, buttonDark, buttonText, buttonTextDown;
    u8 select, selectText, focus, arrow;
};

// Tries palette entries 0 to 254 and leaves 255 out, so that index is never returned. The squared
// differences are weighted, green most and blue least: an entry 10 off in green only scores 400,
// one 10 off in blue only scores 200. On a tie the lower index stays.
u8 NearestColour(int r, int g, int b) {
    int best = 0;
    long bestDistance = LONG_MAX;
    for (int i = 0; i < 255; ++i) {
        const platform::PaletteEntry& e = gGamePalette[i];
        const long dr = e.red - r, dg = e.green - g, db = e.blue - b;
        const long distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return static_cast<u8>(best);
}

// DrawDialog calls this on each redraw, so a changed palette is picked up at the next drawing
// without any cache to refresh. The price is twenty searches of the palette per redraw.
Colours FindColours() {
    Colours c;
    c.panel = NearestColour(86, 88, 78);
    c.panelLight = NearestColour(150, 150, 138);
    c.panelDark = NearestColour(40, 40, 36);
    c.outline = NearestColour(12, 12, 10);
    c.caption = NearestColour(44, 62, 92);
    c.captionLight = NearestColour(96, 120, 156);
    c.captionText = NearestColour(250, 246, 232);
    c.field = NearestColour(26, 28, 26);
    c.fieldText = NearestColour(242, 236, 216);
    c.text = NearestColour(242, 236, 216);
    c.greyText = NearestColour(138, 136, 126);
    c.button = NearestColour(124, 122, 110);
    c.buttonLight = NearestColour(196, 194, 184);
    c.buttonDark = NearestColour(52, 52, 48);
    c.buttonText = NearestColour(250, 246, 232);
    c.buttonTextDown = NearestColour(255, 222, 96);
    c.select = NearestColour(200, 160, 60);
    c.selectText = NearestColour(14, 14, 12);
    c.focus = NearestColour(255, 222, 96);
    c.arrow = NearestColour(230, 226, 210);
    return c;
}

// One entry of a list or combo: the text shown and a value the procedure may attach with
// LB_SETITEMDATA or CB_SETITEMDATA. New lines start with 0.
struct Line {
    std::string text;
    intptr_t data = 0;
};

// The changing half of a control; the constant half stays in the template. controls[i] here
// belongs to template control i, so both are read with the same index.
struct ControlState {
    std::string text;
    std::vector<Line> lines;
    i32 selected = -1;
    i32 top = 0;  // first line shown (list, dropped combo)
    // BST_UNCHECKED, BST_CHECKED or, for a Check3 only, BST_INDETERMINATE; CheckDlgButton and
    // Press keep to these.
    u32 check = BST_UNCHECKED;
    bool enabled = true;
    bool visible = true;
    i32 caret = 0;   // edit fields: the caret before this character
    i32 scroll = 0;  // edit fields: the first character shown
    DialogPainter painter = nullptr;
};

// Corners are inclusive on all four sides, so the width is x2 - x1 + 1, and x2 below x1 means an
// empty rectangle.
struct Rect16 {
    i16 x1, y1, x2, y2;
    bool Contains(i32 x, i32 y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// Everything one running dialog needs. The index fields refer to template controls, and -1 must be
// tested before they are used as an index.
struct OpenDialog {
    const DialogTemplate* dialog = nullptr;
    DialogProc proc = nullptr;
    i16 left = 0, top = 0;  // the body's top left on the screen
    std::vector<ControlState> controls;
    i16 focus = -1;     // control with the keyboard focus, -1 none
    i16 pressed = -1;   // button the left button holds down, -1 none
    i16 dragging = -1;  // list whose scroll thumb is dragged, -1 none
    i16 dropped = -1;   // combo whose list is down, -1 none
    i32 dropHot = -1;   // the line of the dropped list under the pointer or the arrows
    i16 lastClickControl = -1;
    i32 lastClickLine = -1;
    u32 lastClickTime = 0;
    // Starts empty (x2 below x1). DrawDialog restores this area before drawing again, because a
    // dropped list can reach outside the panel, where nothing else would paint over it.
    Rect16 drawnDrop = {0, 0, -1, -1};  // where the dropped list was drawn last
    std::vector<u8> under;              // the back buffer as it was when the dialog opened
    bool running = false;
    bool needsDraw = true;
    bool caretShown = false;
    i32 result = 0;
};

// The stack of open dialogs, the innermost last. Holding pointers matters: a nested dialog may
// make the vector reallocate while outer handlers still hold an OpenDialog reference, and the
// objects themselves do not move.
std::vector<std::unique_ptr<OpenDialog>> gDialogs;

OpenDialog* Current() { return gDialogs.empty() ? nullptr : gDialogs.back().get(); }

const DialogControl& Def(const OpenDialog& d, i16 i) { return d.dialog->controls[i]; }

// With duplicate ids the first control in template order wins, so a later one cannot be reached by
// id.
i16 ControlIndex(const OpenDialog& d, u16 id) {
    for (i16 i = 0; i < static_cast<i16>(d.dialog->controlCount); ++i)
        if (d.dialog->controls[i].id == id) return i;
    return -1;
}

bool IsButton(DialogControlKind k) {
    return k == DialogControlKind::DefaultButton || k == DialogControlKind::CancelButton ||
           k == DialogControlKind::Button;
}
bool IsCheck(DialogControlKind k) {
    return k == DialogControlKind::Check || k == DialogControlKind::Check3 || k == DialogControlKind::Radio;
}
// A combo counts as a text field only with the kDialogComboEdit style; without it the field merely
// shows the chosen line and has no caret.
bool IsTextField(const OpenDialog& d, i16 i) {
    const DialogControl& c = Def(d, i);
    return c.kind == DialogControlKind::Edit || c.kind == DialogControlKind::Number ||
           (c.kind == DialogControlKind::Combo && (c.style & kDialogComboEdit));
}
bool HasLines(DialogControlKind k) { return k == DialogControlKind::List || k == DialogControlKind::Combo; }

bool Usable(const OpenDialog& d, i16 i) { return i >= 0 && d.controls[i].enabled && d.controls[i].visible; }

// Needs a real index: the kind is read from the template before Usable could turn -1 away.
bool TakesFocus(const OpenDialog& d, i16 i) {
    const DialogControlKind k = Def(d, i).kind;
    return Usable(d, i) && k != DialogControlKind::Static && k != DialogControlKind::Group &&
           k != DialogControlKind::Picture;
}

// A template limit of 0, or one too large for the text buffers, becomes kDialogTextSize - 1, which
// leaves room for the terminating zero.
i32 MostLength(const DialogControl& c) {
    return c.maxLength > 0 && c.maxLength < kDialogTextSize ? c.maxLength : kDialogTextSize - 1;
}

// A null pointer becomes an empty string, and longer text is cut off without a sign to the caller.
std::string Cut(const char* text, size_t most = kDialogTextSize - 1) {
    std::string s = text ? text : "";
    if (s.size() > most) s.resize(most);
    return s;
}

// Sends a notification to the procedure; the dialog may end (or another open and close)
// inside it.
void Notify(OpenDialog& d, i16 i, u16 code) {
    // The control id goes into the low 16 bits and the code into the high 16: id 5 with code 2
    // gives 0x00020005. The OpenDialog stays alive even if the procedure ends the dialog, since
    // only DialogBox removes it, but a caller with more to send must look at d.running first.
    d.proc(WM_COMMAND, static_cast<uint32_t>(Def(d, i).id) | (static_cast<uint32_t>(code) << 16), 0);
    d.needsDraw = true;
}

// ---- Layout ----

Rect16 ControlRect(const OpenDialog& d, i16 i) {
    const DialogControl& c = Def(d, i);
    return {static_cast<i16>(d.left + c.x1), static_cast<i16>(d.top + c.y1), static_cast<i16>(d.left + c.x2),
            static_cast<i16>(d.top + c.y2)};
}

// The panel: the body, the caption bar and the border round both.
Rect16 PanelRect(const OpenDialog& d) {
    return {static_cast<i16>(d.left - kBorder), static_cast<i16>(d.top - kDialogCaptionHeight - kBorder - 2),
            static_cast<i16>(d.left + d.dialog->width - 1 + kBorder),
            static_cast<i16>(d.top + d.dialog->height - 1 + kBorder)};
}

// The lines area of a list or of a dropped combo's list, inside its frame.
struct LinesBox {
    Rect16 frame;  // the recessed frame
    Rect16 inner;  // where lines draw (scroll bar excluded)
    i32 visible;   // whole lines that fit
    bool scrollBar;
    Rect16 up, down, track;
};

// Splits a frame into text area and scroll bar. At least one line counts as visible, which keeps
// later divisions and paging sensible in a very low frame. The up, down and track rectangles are
// set only with a scroll bar, so code that reads them tests scrollBar first.
LinesBox MakeLinesBox(Rect16 frame, i32 count) {
    LinesBox b;
    b.frame = frame;
    b.inner = {static_cast<i16>(frame.x1 + 2), static_cast<i16>(frame.y1 + 2), static_cast<i16>(frame.x2 - 2),
               static_cast<i16>(frame.y2 - 2)};
    b.visible = std::max(1, (b.inner.y2 - b.inner.y1 + 1) / kDialogLineHeight);
    b.scrollBar = count > b.visible;
    if (b.scrollBar) {
        // With frame.x2 at 100 the bar takes columns 90 to 99, ten pixels inside the frame's edge,
        // and the text area then ends at column 89.
        const i16 sx1 = static_cast<i16>(frame.x2 - 1 - kScrollBarWidth + 1);
        b.inner.x2 = static_cast<i16>(sx1 - 1);
        b.up = {sx1, static_cast<i16>(frame.y1 + 1), static_cast<i16>(frame.x2 - 1),
                static_cast<i16>(frame.y1 + kScrollBarWidth)};
        b.down = {sx1, static_cast<i16>(frame.y2 - kScrollBarWidth), static_cast<i16>(frame.x2 - 1),
                  static_cast<i16>(frame.y2 - 1)};
        b.track = {sx1, static_cast<i16>(b.up.y2 + 1), static_cast<i16>(frame.x2 - 1),
                   static_cast<i16>(b.down.y1 - 1)};
    }
    return b;
}

LinesBox ListBox(const OpenDialog& d, i16 i) {
    return MakeLinesBox(ControlRect(d, i), static_cast<i32>(d.controls[i].lines.size()));
}

// A dropped combo's list: under the field, or above it when the screen ends first.
LinesBox DropBox(const OpenDialog& d, i16 i) {
    const Rect16 field = ControlRect(d, i);
    const i32 count = static_cast<i32>(d.controls[i].lines.size());
    const i32 shown = std::clamp<i32>(count, 1, kDialogComboLines);
    // The 4 pixels are the two-pixel margins that MakeLinesBox takes off at the top and the
    // bottom, so exactly the wanted number of lines fits. An empty list still gets the height of
    // one line.
    const i16 h = static_cast<i16>(shown * kDialogLineHeight + 4);
    Rect16 frame = {field.x1, static_cast<i16>(field.y2 + 1), field.x2, static_cast<i16>(field.y2 + h)};
    if (frame.y2 > kScreenH - 1)
        frame = {field.x1, static_cast<i16>(field.y1 - h), field.x2, static_cast<i16>(field.y1 - 1)};
    return MakeLinesBox(frame, count);
}

// The thumb's share of the track is the visible share of the lines, at least 6 pixels. With a
// 100-pixel track, 20 lines and 5 visible it is 25 long and top runs from 0 to 15: top 3 puts it
// 15 pixels down, top 15 puts it 75 down, flush with the end.
void ThumbRect(const LinesBox& b, i32 count, i32 top, i16* y1, i16* y2) {
    const i32 track = b.track.y2 - b.track.y1 + 1;
    const i32 size = std::max<i32>(6, track * b.visible / std::max(1, count));
    const i32 range = std::max(1, count - b.visible);
    const i32 at = (track - size) * std::clamp(top, 0, range) / range;
    *y1 = static_cast<i16>(b.track.y1 + at);
    *y2 = static_cast<i16>(b.track.y1 + at + size - 1);
}

// Stops the last page from scrolling past the end; when all lines fit, top is forced to 0.
void ClampTop(ControlState& s, i32 visible) {
    const i32 most = std::max(0, static_cast<i32>(s.lines.size()) - visible);
    s.top = std::clamp(s.top, 0, most);
}

void ShowLine(ControlState& s, i32 line, i32 visible) {
    if (line < 0) return;
    if (line < s.top) s.top = line;
    if (line >= s.top + visible) s.top = line - visible + 1;
    ClampTop(s, visible);
}

// ---- Text fields ----

i32 TextWidth(const std::string& s, i32 from, i32 to) {
    // Adds the advances of characters from up to but not including to. The cast to u8 keeps
    // characters above 127 from turning into negative codes where char is signed.
    i32 w = 0;
    for (i32 k = from; k < to && k < static_cast<i32>(s.size()); ++k) w += CharAdvance(static_cast<u8>(s[k]));
    return w;
}

Rect16 FieldTextRect(const OpenDialog& d, i16 i) {
    Rect16 r = ControlRect(d, i);
    r.x1 = static_cast<i16>(r.x1 + 3);
    r.x2 = static_cast<i16>(r.x2 - 3);
    // The arrow button covers the right end of a combo, so text and caret must stop before it.
    if (Def(d, i).kind == DialogControlKind::Combo) r.x2 = static_cast<i16>(r.x2 - kComboArrowWidth);
    return r;
}

// Keeps the caret inside the text and in sight.
void KeepCaretShown(OpenDialog& d, i16 i) {
    ControlState& s = d.controls[i];
    const i32 length = static_cast<i32>(s.text.size());
    // Callers may leave the caret one step outside the text, as EditKey does with the arrow keys;
    // it is brought back here.
    s.caret = std::clamp(s.caret, 0, length);
    // Limiting scroll to the caret handles a move to the left of the visible part; the loop below
    // handles a move beyond the right edge by dropping characters at the left until the stretch up
    // to the caret fits.
    s.scroll = std::clamp(s.scroll, 0, s.caret);
    const Rect16 r = FieldTextRect(d, i);
    const i32 room = std::max(4, r.x2 - r.x1 - 2);
    while (s.scroll < s.caret && TextWidth(s.text, s.scroll, s.caret) > room) ++s.scroll;
}

void CaretAt(OpenDialog& d, i16 i, i32 x) {
    ControlState& s = d.controls[i];
    const Rect16 r = FieldTextRect(d, i);
    i32 at = s.scroll, pen = r.x1;
    while (at < static_cast<i32>(s.text.size())) {
        const i32 w = CharAdvance(static_cast<u8>(s.text[at]));
        // The caret lands on the nearer side of the character clicked. For one 8 pixels wide
        // starting at column 100, a click at 104 puts the caret before it and a click at 105 after
        // it. A click beyond the text puts it at the end.
        if (pen + w / 2 >= x) break;
        pen += w;
        ++at;
    }
    s.caret = at;
    KeepCaretShown(d, i);
}

// Used for changes the person makes. SetDlgItemText does not come through here, so a procedure can
// set a text while answering EN_CHANGE without being notified again.
void TextChanged(OpenDialog& d, i16 i) {
    KeepCaretShown(d, i);
    Notify(d, i, Def(d, i).kind == DialogControlKind::Combo ? CBN_EDITUPDATE : EN_CHANGE);
}

void TypeChar(OpenDialog& d, i16 i, char c) {
    ControlState& s = d.controls[i];
    const DialogControl& def = Def(d, i);
    // Control characters are refused. The cast is needed because isprint is undefined for negative
    // values other than EOF.
    if (!std::isprint(static_cast<unsigned char>(c))) return;
    if (static_cast<i32>(s.text.size()) >= MostLength(def)) return;
    if (def.kind == DialogControlKind::Number) {
        const bool digit = c >= '0' && c <= '9';
        // A minus is accepted only as the very first character and only once.
        const bool sign = c == '-' && s.caret == 0 && (s.text.empty() || s.text[0] != '-');
        if (!digit && !sign) return;
        // With the caret before an existing minus, a digit would make text like "3-5", so it is
        // refused.
        if (digit && s.caret == 0 && !s.text.empty() && s.text[0] == '-') return;
    }
    s.text.insert(static_cast<size_t>(s.caret), 1, c);
    ++s.caret;
    TextChanged(d, i);
}

// Editing keys of a text field; false for a key it does not take.
bool EditKey(OpenDialog& d, i16 i, u32 vk) {
    // Returning true means the key was used up, even where it changed nothing, such as Backspace
    // at the start of the text. KeyDown then passes it no further.
    ControlState& s = d.controls[i];
    switch (vk) {
    case platform::VK_LEFT: --s.caret; break;
    case platform::VK_RIGHT: ++s.caret; break;
    case platform::VK_HOME: s.caret = 0; break;
    case platform::VK_END: s.caret = static_cast<i32>(s.text.size()); break;
    case platform::VK_BACK:
        if (s.caret <= 0) return true;
        s.text.erase(static_cast<size_t>(s.caret - 1), 1);
        --s.caret;
        TextChanged(d, i);
        return true;
    case platform::VK_DELETE:
        if (s.caret >= static_cast<i32>(s.text.size())) return true;
        s.text.erase(static_cast<size_t>(s.caret), 1);
        TextChanged(d, i);
        return true;
    default: return false;
    }
    KeepCaretShown(d, i);
    d.needsDraw = true;
    return true;
}

// ---- Selection and toggles by the person ----

// The radios of i's group, in template order: from the group's start to the next start.
void RadioGroup(const OpenDialog& d, i16 i, i16* first, i16* last) {
    // Walks outwards from i over neighbouring radios and stops at the group-start style. With
    // radios at 3, 4, 5 and 6 and starts at 3 and 5, control 4 gives 3 to 4 and control 5 gives 5
    // to 6. A control of another kind between radios also ends the group.
    i16 a = i;
    while (a > 0 && !(Def(d, a).style & kDialogGroupStart) &&
           Def(d, static_cast<i16>(a - 1)).kind == DialogControlKind::Radio)
        --a;
    i16 b = i;
    const i16 n = static_cast<i16>(d.dialog->controlCount);
    while (b + 1 < n && Def(d, static_cast<i16>(b + 1)).kind == DialogControlKind::Radio &&
           !(Def(d, static_cast<i16>(b + 1)).style & kDialogGroupStart))
        ++b;
    *first = a;
    *last = b;
}

// Clears the rest of the group in the same pass that checks i, which keeps one choice per group.
void CheckRadioInGroup(OpenDialog& d, i16 i) {
    i16 first, last;
    RadioGroup(d, i, &first, &last);
    for (i16 k = first; k <= last; ++k)
        if (Def(d, k).kind == DialogControlKind::Radio)
            d.controls[k].check = k == i ? BST_CHECKED : BST_UNCHECKED;
}

// The common end of a mouse click, the space bar, Enter or Escape on a button and a radio arrow
// key. The check state changes before BN_CLICKED goes out, so the procedure reads the new state.
void Press(OpenDialog& d, i16 i) {
    if (!Usable(d, i)) return;
    ControlState& s = d.controls[i];
    switch (Def(d, i).kind) {
    case DialogControlKind::Check: s.check = s.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED; break;
    // Steps through unchecked, checked and indeterminate and back to unchecked: 0, 1, 2, 0.
    case DialogControlKind::Check3: s.check = (s.check + 1) % 3; break;
    case DialogControlKind::Radio: CheckRadioInGroup(d, i); break;
    default: break;
    }
    Notify(d, i, BN_CLICKED);
}

// Without a valid selection the text is left as it was.
void SetTextFromLine(ControlState& s) {
    if (s.selected >= 0 && s.selected < static_cast<i32>(s.lines.size())) {
        s.text = s.lines[static_cast<size_t>(s.selected)].text;
        s.caret = static_cast<i32>(s.text.size());
        s.scroll = 0;
    }
}

// The person chose line `line` of a list or combo.
void ChooseLine(OpenDialog& d, i16 i, i32 line) {
    ControlState& s = d.controls[i];
    const i32 count = static_cast<i32>(s.lines.size());
    if (count == 0) return;
    line = std::clamp(line, 0, count - 1);
    // Must be worked out before selected is overwritten; it decides whether a change notification
    // follows.
    const bool changed = line != s.selected;
    s.selected = line;
    if (Def(d, i).kind == DialogControlKind::List) {
        ShowLine(s, line, ListBox(d, i).visible);
        // Choosing the line already selected sends nothing from a list.
        if (changed) Notify(d, i, LBN_SELCHANGE);
        return;
    }
    SetTextFromLine(s);
    if (Def(d, i).style & kDialogComboEdit) KeepCaretShown(d, i);
    // A combo reports each completed choice with CBN_SELENDOK, even of the same line, and
    // CBN_SELCHANGE only for a different one. The procedure may end the dialog on the first, hence
    // the test before the second.
    Notify(d, i, CBN_SELENDOK);
    if (changed && d.running) Notify(d, i, CBN_SELCHANGE);
}

// Starts with the selected line highlighted and scrolled to the top as far as the list's length
// allows. CBN_DROPDOWN goes out last; a procedure may fill the lines in answer, as DropBox works
// out its size anew on each call.
void OpenDrop(OpenDialog& d, i16 i) {
    ControlState& s = d.controls[i];
    d.dropped = i;
    d.dropHot = s.selected;
    s.top = s.selected >= 0 ? s.selected : 0;
    ClampTop(s, DropBox(d, i).visible);
    d.needsDraw = true;
    Notify(d, i, CBN_DROPDOWN);
}

void CloseDrop(OpenDialog& d) {
    if (d.dropped < 0) return;
    const i16 i = d.dropped;
    // Cleared before the notification, so that a call back into this function from the procedure
    // finds nothing to close.
    d.dropped = -1;
    d.dropHot = -1;
    d.needsDraw = true;
    Notify(d, i, CBN_CLOSEUP);
}

// Does not test whether the control can take the focus; callers do that. A list dropped from
// another control is closed first, which notifies the procedure.
void SetFocusTo(OpenDialog& d, i16 i) {
    if (i == d.focus) return;
    if (d.dropped >= 0 && d.dropped != i) CloseDrop(d);
    d.focus = i;
    if (i >= 0 && IsTextField(d, i)) {
        // A text field gets its caret at the end. MouseDown therefore sets the focus first and
        // places the caret from the click afterwards.
        d.controls[i].caret = static_cast<i32>(d.controls[i].text.size());
        KeepCaretShown(d, i);
    }
    d.needsDraw = true;
}

void MoveFocus(OpenDialog& d, bool back) {
    const i16 n = static_cast<i16>(d.dialog->controlCount);
    if (n == 0) return;
    // Without a focus the search starts one step outside, so that Tab tries control 0 first and
    // Shift+Tab the last one.
    const i16 from = d.focus < 0 ? (back ? 0 : static_cast<i16>(n - 1)) : d.focus;
    for (i16 step = 1; step <= n; ++step) {
        // Adding n before the second remainder keeps the index positive: with 4 controls, one step
        // back from 0 is -1, then 3. The last step comes back to the starting control; if nothing
        // takes the focus, it stays unchanged and the caller has to deal with that.
        const i16 i = static_cast<i16>(((from + (back ? -step : step)) % n + n) % n);
        if (TakesFocus(d, i)) {
            SetFocusTo(d, i);
            return;
        }
    }
}

// Hidden controls are passed over, but a disabled one is found. DefaultAction relies on this
// difference.
i16 ControlOfKind(const OpenDialog& d, DialogControlKind kind) {
    for (i16 i = 0; i < static_cast<i16>(d.dialog->controlCount); ++i)
        if (Def(d, i).kind == kind && d.controls[i].visible) return i;
    return -1;
}

// Enter and Escape: the focused push button, else the default or cancel button, else the
// well-known command ids.
void DefaultAction(OpenDialog& d, bool enter) {
    if (enter && d.focus >= 0 && IsButton(Def(d, d.focus).kind) && Usable(d, d.focus)) {
        Press(d, d.focus);
        return;
    }
    const i16 button =
        ControlOfKind(d, enter ? DialogControlKind::DefaultButton : DialogControlKind::CancelButton);
    // A disabled default or cancel button uses the key up without any action. Only when no such
    // button is visible does the plain IDOK or IDCANCEL command go to the procedure.
    if (button >= 0) {
        if (Usable(d, button)) Press(d, button);
        return;
    }
    d.proc(WM_COMMAND, enter ? IDOK : IDCANCEL, 0);
    d.needsDraw = true;
}

// ---- Input ----

void ScrollLines(OpenDialog& d, i16 i, const LinesBox& b, i32 delta) {
    ControlState& s = d.controls[i];
    s.top += delta;
    ClampTop(s, b.visible);
    d.needsDraw = true;
}

// A press on a lines box's scroll bar; true when the point was on it.
bool ScrollBarClick(OpenDialog& d, i16 i, const LinesBox& b, i32 x, i32 y) {
    // The whole strip from the arrows' left edge to the right belongs to the bar, so a press on
    // its border is not taken for a press on a line.
    if (!b.scrollBar || x < b.up.x1) return false;
    ControlState& s = d.controls[i];
    const i32 count = static_cast<i32>(s.lines.size());
    if (b.up.Contains(x, y)) {
        ScrollLines(d, i, b, -1);
    } else if (b.down.Contains(x, y)) {
        ScrollLines(d, i, b, 1);
    } else if (b.track.Contains(x, y)) {
        // A press above or below the thumb scrolls by one page of visible lines; a press on the
        // thumb itself starts a drag, which DragThumb follows until the button is released.
        i16 t1, t2;
        ThumbRect(b, count, s.top, &t1, &t2);
        if (y < t1)
            ScrollLines(d, i, b, -b.visible);
        else if (y > t2)
            ScrollLines(d, i, b, b.visible);
        else
            d.dragging = i;
    }
    return true;
}

void DragThumb(OpenDialog& d, i32 y) {
    const i16 i = d.dragging;
    // The dragged thumb may belong to a list box or to a combo's dropped list, and each has its
    // own geometry.
    const LinesBox b = d.dropped == i ? DropBox(d, i) : ListBox(d, i);
    ControlState& s = d.controls[i];
    const i32 count = static_cast<i32>(s.lines.size());
    const i32 track = b.track.y2 - b.track.y1 + 1;
    const i32 range = std::max(1, count - b.visible);
    // Divides the track into range + 1 equal parts, one for each value of top. With a 100-pixel
    // track, 20 lines and 5 visible, 50 pixels down gives 50 * 16 / 100 = 8 and 99 gives 15, the
    // last. Pointers outside the track are caught by ClampTop.
    s.top = (y - b.track.y1) * (range + 1) / std::max(1, track);
    ClampTop(s, b.visible);
    d.needsDraw = true;
}

// Gives -1 for the scroll bar, the frame and the empty space below the last line, so callers need
// only test the sign.
i32 LineAt(const LinesBox& b, const ControlState& s, i32 x, i32 y) {
    if (!b.inner.Contains(x, y)) return -1;
    const i32 line = s.top + (y - b.inner.y1) / kDialogLineHeight;
    return line < static_cast<i32>(s.lines.size()) ? line : -1;
}

i16 ControlAt(const OpenDialog& d, i32 x, i32 y) {
    // Later controls lie over earlier ones (a group frame round its radios).
    for (i16 i = static_cast<i16>(d.dialog->controlCount - 1); i >= 0; --i) {
        if (!d.controls[i].visible) continue;
        const DialogControlKind k = Def(d, i).kind;
        // Labels and group frames let the click through to what lies under them. Disabled controls
        // do not: they are returned, and MouseDown then ignores the press.
        if (k == DialogControlKind::Group || k == DialogControlKind::Static) continue;
        if (ControlRect(d, i).Contains(x, y)) return i;
    }
    return -1;
}

void DroppedClick(OpenDialog& d, i32 x, i32 y) {
    const i16 i = d.dropped;
    const LinesBox b = DropBox(d, i);
    if (b.frame.Contains(x, y)) {
        if (ScrollBarClick(d, i, b, x, y)) return;
        const i32 line = LineAt(b, d.controls[i], x, y);
        if (line < 0) return;
        // The list closes before the line is chosen, so CBN_CLOSEUP reaches the procedure ahead of
        // CBN_SELENDOK. The procedure may end the dialog at the close, in which case the choice is
        // dropped.
        CloseDrop(d);
        if (d.running) ChooseLine(d, i, line);
        return;
    }
    // Elsewhere the list closes and the click goes no further.
    CloseDrop(d);
}

void MouseDown(OpenDialog& d, const platform::Message& msg) {
    const i32 x = gMouseX, y = gMouseY;
    // While a list is down it takes each left click, wherever it lands.
    if (d.dropped >= 0) {
        DroppedClick(d, x, y);
        return;
    }
    const i16 i = ControlAt(d, x, y);
    if (i < 0 || !Usable(d, i)) return;
    const DialogControl& c = Def(d, i);
    if (TakesFocus(d, i)) SetFocusTo(d, i);
    ControlState& s = d.controls[i];
    switch (c.kind) {
    case DialogControlKind::Edit:
    case DialogControlKind::Number: CaretAt(d, i, x); break;
    case DialogControlKind::Combo: {
        const Rect16 r = ControlRect(d, i);
        // In an editable combo the text part places the caret and the arrow drops the list; in a
        // plain combo the whole field drops it.
        if ((c.style & kDialogComboEdit) && x < r.x2 - kComboArrowWidth) {
            CaretAt(d, i, x);
            break;
        }
        OpenDrop(d, i);
        break;
    }
    case DialogControlKind::List: {
        const LinesBox b = ListBox(d, i);
        if (ScrollBarClick(d, i, b, x, y)) break;
        const i32 line = LineAt(b, s, x, y);
        if (line < 0) break;
        // A double click needs the same control, the same line and at most 500 ms between the
        // presses. The first press selects as usual; the second selects again and then sends
        // LBN_DBLCLK, so the selection is already set when that arrives.
        const bool again = d.lastClickControl == i && d.lastClickLine == line &&
                           msg.time - d.lastClickTime <= kDoubleClickMs;
        d.lastClickControl = i;
        d.lastClickLine = again ? -1 : line;  // a third click starts over
        d.lastClickTime = msg.time;
        ChooseLine(d, i, line);
        if (again && d.running) Notify(d, i, LBN_DBLCLK);
        break;
    }
    case DialogControlKind::Picture: break;
    default:
        // Buttons and check boxes only remember the press here; the action waits for MouseUp, so
        // the person can slide off and let go without effect.
        if (IsButton(c.kind) || IsCheck(c.kind)) d.pressed = i;
        break;
    }
    d.needsDraw = true;
}

void MouseUp(OpenDialog& d) {
    d.dragging = -1;
    // Taken and cleared before Press runs, because the procedure may open another dialog in there
    // and this button must not stay marked as held meanwhile.
    const i16 held = d.pressed;
    d.pressed = -1;
    gLeftButtonDown = 0;
    d.needsDraw = true;
    // A button acts when the press and the release are both on it.
    if (held >= 0 && ControlRect(d, held).Contains(gMouseX, gMouseY)) Press(d, held);
}

void LinesKey(OpenDialog& d, i16 i, u32 vk, i32 visible) {
    const ControlState& s = d.controls[i];
    const i32 count = static_cast<i32>(s.lines.size());
    if (count == 0) return;
    i32 line = s.selected;
    switch (vk) {
    case platform::VK_UP: line = line < 0 ? 0 : line - 1; break;
    case platform::VK_DOWN: line = line + 1; break;
    case platform::VK_PRIOR: line -= visible; break;
    case platform::VK_NEXT: line = line < 0 ? visible - 1 : line + visible; break;
    case platform::VK_HOME: line = 0; break;
    case platform::VK_END: line = count - 1; break;
    default: return;
    }
    ChooseLine(d, i, std::clamp(line, 0, count - 1));
}

// The arrow and paging keys move only the highlight dropHot; the selection itself changes on Enter
// or F4. Escape closes the list and leaves the selection alone. Keys not listed, Tab among them,
// do nothing while the list is down.
void DroppedKey(OpenDialog& d, u32 vk) {
    const i16 i = d.dropped;
    ControlState& s = d.controls[i];
    const i32 count = static_cast<i32>(s.lines.size());
    const LinesBox b = DropBox(d, i);
    switch (vk) {
    case platform::VK_ESCAPE: CloseDrop(d); return;
    case platform::VK_RETURN:
    case platform::VK_F4: {
        // Saved first, because CloseDrop resets dropHot to -1.
        const i32 line = d.dropHot;
        CloseDrop(d);
        if (line >= 0 && d.running) ChooseLine(d, i, line);
        return;
    }
    case platform::VK_UP: d.dropHot = std::max(0, d.dropHot - 1); break;
    case platform::VK_DOWN: d.dropHot = std::min(count - 1, d.dropHot + 1); break;
    case platform::VK_PRIOR: d.dropHot = std::max(0, d.dropHot - b.visible); break;
    case platform::VK_NEXT: d.dropHot = std::min(count - 1, std::max(0, d.dropHot) + b.visible); break;
    case platform::VK_HOME: d.dropHot = 0; break;
    case platform::VK_END: d.dropHot = count - 1; break;
    default: return;
    }
    if (count == 0) d.dropHot = -1;
    ShowLine(s, d.dropHot, b.visible);
    d.needsDraw = true;
}

// Moves to the next usable radio of the group and checks it in the same step. At either end of the
// group it stops and does not wrap round.
void RadioArrow(OpenDialog& d, i16 i, bool next) {
    i16 first, last;
    RadioGroup(d, i, &first, &last);
    for (i16 k = static_cast<i16>(i + (next ? 1 : -1)); k >= first && k <= last;
         k = static_cast<i16>(k + (next ? 1 : -1))) {
        if (!Usable(d, k)) continue;
        SetFocusTo(d, k);
        Press(d, k);
        return;
    }
}

void KeyDown(OpenDialog& d, const platform::Message& msg) {
    const u32 vk = msg.wParam;
    // The order of the tests in this function matters: a dropped list comes first, so Escape
    // closes that list and not the dialog, and Tab, Enter and Escape come before the focused
    // control gets to see the key.
    if (d.dropped >= 0) {
        DroppedKey(d, vk);
        return;
    }
    if (vk == platform::VK_TAB) {
        MoveFocus(d, (msg.modifiers & kModShift) != 0);
        return;
    }
    if (vk == platform::VK_RETURN || vk == platform::VK_ESCAPE) {
        DefaultAction(d, vk == platform::VK_RETURN);
        return;
    }
    const i16 f = d.focus;
    if (f < 0 || !Usable(d, f)) {
        platform::TranslateMessage(&msg);
        return;
    }
    const DialogControlKind k = Def(d, f).kind;
    if (k == DialogControlKind::Combo &&
        (vk == platform::VK_F4 || ((msg.modifiers & kModAlt) && vk == platform::VK_DOWN))) {
        OpenDrop(d, f);
        return;
    }
    // On a closed combo Up and Down change the selection directly, with the same notifications as
    // a choice from the list.
    if (k == DialogControlKind::Combo && (vk == platform::VK_UP || vk == platform::VK_DOWN)) {
        LinesKey(d, f, vk, kDialogComboLines);
        return;
    }
    // A focused list takes all remaining keys; LinesKey ignores those it does not know.
    if (k == DialogControlKind::List) {
        LinesKey(d, f, vk, ListBox(d, f).visible);
        return;
    }
    // Editing keys end here; other keys go on to TranslateMessage below, and typed text comes back
    // separately as WM_CHAR.
    if (IsTextField(d, f) && EditKey(d, f, vk)) return;
    if ((IsButton(k) || IsCheck(k)) && vk == platform::VK_SPACE) {
        Press(d, f);
        return;
    }
    if (k == DialogControlKind::Radio && (vk == platform::VK_UP || vk == platform::VK_DOWN ||
                                          vk == platform::VK_LEFT || vk == platform::VK_RIGHT)) {
        RadioArrow(d, f, vk == platform::VK_DOWN || vk == platform::VK_RIGHT);
        return;
    }
    platform::TranslateMessage(&msg);
}

// The keys, characters and clicks the dialog takes itself; false for anything else.
bool HandleDialogInput(OpenDialog& d, const platform::Message& msg) {
    switch (msg.message) {
    case platform::WM_KEYDOWN: KeyDown(d, msg); return true;
    case platform::WM_SYSKEYDOWN:
        // Of the keys pressed with Alt only Down is used, to drop a combo's list. The others are
        // swallowed.
        if (msg.wParam == platform::VK_DOWN) KeyDown(d, msg);
        return true;
    case platform::WM_CHAR:
        // Characters count only while a usable text field has the focus and no list is down;
        // otherwise they are dropped, not passed on.
        if (d.dropped < 0 && d.focus >= 0 && Usable(d, d.focus) && IsTextField(d, d.focus))
            TypeChar(d, d.focus, static_cast<char>(msg.wParam));
        return true;
    // Taken without effect, so that DialogBox does not dispatch them to the window while a dialog
    // is open.
    case platform::WM_KEYUP:
    case platform::WM_SYSKEYUP:
    case platform::WM_SYSCHAR:
    case platform::WM_RBUTTONDOWN:
    case platform::WM_RBUTTONUP:
    case platform::WM_MBUTTONDOWN:
    case platform::WM_MBUTTONUP: return true;
    case platform::WM_MOUSEMOVE:
        gMouseX = platform::MouseX(msg.lParam);
        gMouseY = platform::MouseY(msg.lParam);
        if (d.dragging >= 0) DragThumb(d, gMouseY);
        if (d.dropped >= 0) {
            const i32 line = LineAt(DropBox(d, d.dropped), d.controls[d.dropped], gMouseX, gMouseY);
            // Leaving the lines keeps the last highlight, so that the keyboard can go on from
            // there.
            if (line >= 0 && line != d.dropHot) {
                d.dropHot = line;
                d.needsDraw = true;
            }
        }
        // A held button is drawn down only while the pointer is on it, so each movement may change
        // its look.
        if (d.pressed >= 0) d.needsDraw = true;
        return true;
    case platform::WM_LBUTTONDOWN:
        gMouseX = platform::MouseX(msg.lParam);
        gMouseY = platform::MouseY(msg.lParam);
        MouseDown(d, msg);
        return true;
    case platform::WM_LBUTTONUP:
        gMouseX = platform::MouseX(msg.lParam);
        gMouseY = platform::MouseY(msg.lParam);
        MouseUp(d);
        return true;
    default: return false;
    }
}

// ---- Drawing ----

void Fill(const Rect16& r, u8 colour) {
    // Callers may pass an empty rectangle, for instance after shrinking a very small one; it draws
    // nothing.
    if (r.x2 < r.x1 || r.y2 < r.y1) return;
    DrawBuffer area = {&gMainBitmap, r.x1, r.y1, r.x2, r.y2};
    GfxFill(&area, colour);
}

void HLine(i32 x1, i32 x2, i32 y, u8 colour) {
    Fill({static_cast<i16>(x1), static_cast<i16>(y), static_cast<i16>(x2), static_cast<i16>(y)}, colour);
}
void VLine(i32 x, i32 y1, i32 y2, u8 colour) {
    Fill({static_cast<i16>(x), static_cast<i16>(y1), static_cast<i16>(x), static_cast<i16>(y2)}, colour);
}

// A bevel: light on the top and left, dark on the bottom and right (swapped for a recess).
void Bevel(const Rect16& r, u8 light, u8 dark) {
    // The dark edges are drawn after the light ones, so the bottom left and top right corners end
    // up dark.
    HLine(r.x1, r.x2, r.y1, light);
    VLine(r.x1, r.y1, r.y2, light);
    HLine(r.x1, r.x2, r.y2, dark);
    VLine(r.x2, r.y1, r.y2, dark);
}

void Frame(const Rect16& r, u8 colour) { Bevel(r, colour, colour); }

// A dotted frame: the keyboard focus.
void FocusFrame(const Rect16& r, u8 colour) {
    // Sets every second pixel: from 10 to 15 these are columns 10, 12 and 14.
    for (i32 x = r.x1; x <= r.x2; x += 2) {
        HLine(x, x, r.y1, colour);
        HLine(x, x, r.y2, colour);
    }
    for (i32 y = r.y1; y <= r.y2; y += 2) {
        VLine(r.x1, y, y, colour);
        VLine(r.x2, y, y, colour);
    }
}

// A negative amount grows the rectangle; the solid focus frames use -1 to lie just outside the
// control.
Rect16 Shrink(const Rect16& r, i16 by) {
    return {static_cast<i16>(r.x1 + by), static_cast<i16>(r.y1 + by), static_cast<i16>(r.x2 - by),
            static_cast<i16>(r.y2 - by)};
}

void Text(const Rect16& clip, i32 x, i32 y, u8 colour, const char* text) {
    DrawBuffer area = {&gMainBitmap, clip.x1, clip.y1, clip.x2, clip.y2};
    SetTextColor(colour);
    // The position is passed relative to the clip rectangle, as the drawing area begins there.
    // SetTextColor changes a shared colour, which DrawDialog saves and puts back.
    DrawString(x - clip.x1, y - clip.y1, gGlyphColors, text, &area);
}

// Greyed text is engraved: a light edge under a dark grey, readable on the panel.
void GreyText(const Rect16& clip, i32 x, i32 y, const Colours& c, const char* text) {
    // The light copy goes first, one pixel down and right, so that the dark text covers it where
    // they overlap.
    Text(clip, x + 1, y + 1, c.panelLight, text);
    Text(clip, x, y, c.panelDark, text);
}

// Text in the look of its state.
void LabelText(const Rect16& clip, i32 x, i32 y, bool enabled, u8 colour, const Colours& c,
               const char* text) {
    if (enabled)
        Text(clip, x, y, colour, text);
    else
        GreyText(clip, x, y, c, text);
}

// Four rows above the middle: a control from row 100 to 115 gets its text at 107 - 4 = 103.
i32 TextTop(const Rect16& r) { return (r.y1 + r.y2) / 2 - 4; }

// A recessed field: dark inside, shadowed at the top left.
void Recess(const Rect16& r, const Colours& c, bool enabled) {
    Fill(r, enabled ? c.field : c.panel);
    Bevel(r, c.panelDark, c.panelLight);
    Bevel(Shrink(r, 1), c.outline, c.panel);
}

// The outline takes the outermost pixel, so all bevels lie inside it. A held button swaps light
// and dark and loses the second bevel, which makes it look pushed in.
void RaisedButton(const Rect16& r, const Colours& c, bool down) {
    Fill(r, c.outline);
    const Rect16 in = Shrink(r, 1);
    Fill(in, c.button);
    if (down) {
        Bevel(in, c.buttonDark, c.buttonLight);
    } else {
        Bevel(in, c.buttonLight, c.buttonDark);
        Bevel(Shrink(in, 1), c.panelLight, c.button);
    }
}

void Arrow(i32 cx, i32 cy, bool down, u8 colour) {
    // Four rows of 7, 5, 3 and 1 pixels. The widest is drawn first, at cy - 2 going down for a
    // down arrow and at cy + 1 going up for an up arrow, so both cover the same rows.
    for (i32 k = 0; k < 4; ++k) {
        const i32 y = down ? cy - 2 + k : cy + 1 - k;
        HLine(cx - 3 + k, cx + 3 - k, y, colour);
    }
}

void DrawScrollBar(const LinesBox& b, const ControlState& s, const Colours& c) {
    if (!b.scrollBar) return;
    // Paints the whole column dark first; what the arrows and the thumb leave free is the track.
    Fill({b.up.x1, b.up.y1, b.up.x2, b.down.y2}, c.panelDark);
    RaisedButton(b.up, c, false);
    RaisedButton(b.down, c, false);
    Arrow((b.up.x1 + b.up.x2) / 2, (b.up.y1 + b.up.y2) / 2, false, c.arrow);
    Arrow((b.down.x1 + b.down.x2) / 2, (b.down.y1 + b.down.y2) / 2, true, c.arrow);
    i16 t1, t2;
    ThumbRect(b, static_cast<i32>(s.lines.size()), s.top, &t1, &t2);
    RaisedButton({b.track.x1, t1, b.track.x2, t2}, c, false);
}

// The highlight is the selection for a list box and the hot line for a dropped list; -1 matches no
// line. Each line is clipped to its own row, so long text cannot run into the scroll bar.
void DrawLines(const LinesBox& b, const ControlState& s, i32 highlight, const Colours& c, bool enabled) {
    const i32 count = static_cast<i32>(s.lines.size());
    for (i32 k = 0; k < b.visible; ++k) {
        const i32 line = s.top + k;
        if (line >= count) break;
        const Rect16 r = {b.inner.x1, static_cast<i16>(b.inner.y1 + k * kDialogLineHeight), b.inner.x2,
                          static_cast<i16>(b.inner.y1 + (k + 1) * kDialogLineHeight - 1)};
        const bool hot = line == highlight;
        if (hot) Fill(r, c.select);
        Text(r, r.x1 + 2, r.y1 + 1,
             !enabled ? c.greyText
             : hot    ? c.selectText
                      : c.fieldText,
             s.lines[static_cast<size_t>(line)].text.c_str());
    }
    DrawScrollBar(b, s, c);
}

void DrawField(const OpenDialog& d, i16 i, const Colours& c, bool enabled, bool focused) {
    const ControlState& s = d.controls[i];
    const Rect16 r = FieldTextRect(d, i);
    // The limit keeps the pointer inside the string if scroll should be beyond its end.
    const char* shown = s.text.c_str() + std::min<size_t>(static_cast<size_t>(s.scroll), s.text.size());
    Text(r, r.x1, TextTop(r), enabled ? c.fieldText : c.greyText, shown);
    if (focused && CaretPhase()) {
        const i32 x = r.x1 + TextWidth(s.text, s.scroll, s.caret);
        // The caret is ten rows high and is left out when it would fall beyond the text area.
        if (x <= r.x2) VLine(x, TextTop(r) - 1, TextTop(r) + 8, c.focus);
    }
}

void DrawCheckMark(const Rect16& box, u32 state, bool radio, const Colours& c, bool enabled) {
    const u8 ink = enabled ? c.focus : c.greyText;
    // The third state is a grey block instead of a mark, in the same grey whether the control is
    // enabled or not.
    if (state == BST_INDETERMINATE) {
        Fill(Shrink(box, 3), c.greyText);
        return;
    }
    if (state != BST_CHECKED) return;
    if (radio) {
        Fill(Shrink(box, 3), ink);
        return;
    }
    // A tick.
    for (i32 k = 0; k < 3; ++k)
        Fill({static_cast<i16>(box.x1 + 2 + k), static_cast<i16>(box.y1 + 4 + k),
              static_cast<i16>(box.x1 + 2 + k), static_cast<i16>(box.y1 + 5 + k)},
             ink);
    // The long stroke rises to the right from where the short one ended: relative to the box, from
    // column 5, rows 6 and 7, to column 8, rows 3 and 4.
    for (i32 k = 0; k < 4; ++k)
        Fill({static_cast<i16>(box.x1 + 5 + k), static_cast<i16>(box.y1 + 6 - k),
              static_cast<i16>(box.x1 + 5 + k), static_cast<i16>(box.y1 + 7 - k)},
             ink);
}

// A radio button is round, so that it is not taken for a check box: a sunken ring, lit from
// the lower right like the square wells, and a dot when it is the group's choice.
void DrawRadio(const Rect16& box, bool checked, u8 face, u8 ink, const Colours& c) {
    // For the 11-pixel box that DrawControl passes, the radius is 5 and the centre lies 5 pixels
    // in.
    const float cx = (box.x1 + box.x2) / 2.0f, cy = (box.y1 + box.y2) / 2.0f, r = (box.x2 - box.x1) / 2.0f;
    for (i16 y = box.y1; y <= box.y2; ++y)
        for (i16 x = box.x1; x <= box.x2; ++x) {
            const float dx = x - cx, dy = y - cy, dist = std::sqrt(dx * dx + dy * dy);
            // With radius 5, pixels further than 5.5 from the centre are not touched, so the panel
            // shows in the corners; those beyond 4 form the ring, and those nearer than 2.5 the
            // dot.
            if (dist > r + 0.5f) continue;
            u8 colour = face;
            if (dist > r - 1.0f)
                colour = dx + dy < 0 ? c.panelDark : c.panelLight;
            else if (checked && dist < r * 0.5f)
                colour = ink;
            Fill({x, y, x, y}, colour);
        }
}

void DrawControl(const OpenDialog& d, i16 i, const Colours& c) {
    const DialogControl& def = Def(d, i);
    const ControlState& s = d.controls[i];
    if (!s.visible) return;
    const Rect16 r = ControlRect(d, i);
    const bool enabled = s.enabled;
    // A disabled control never shows the focus, even if it still holds it.
    const bool focused = d.focus == i && enabled;
    const u8 ink = enabled ? c.text : c.greyText;
    switch (def.kind) {
    case DialogControlKind::Static: {
        DrawBuffer area = {&gMainBitmap, r.x1, r.y1, r.x2, r.y2};
        if (!enabled) {
            // A disabled label gets the same engraved look as GreyText, made here by shifting the
            // wrapped text's area by one pixel.
            DrawBuffer shadow = {&gMainBitmap, r.x1 + 1, r.y1 + 1, r.x2, r.y2};
            SetTextColor(c.panelLight);
            DrawWrappedText(0, gGlyphColors, s.text.c_str(), &shadow, false);
        }
        SetTextColor(enabled ? ink : c.panelDark);
        DrawWrappedText(0, gGlyphColors, s.text.c_str(), &area, false);
        break;
    }
    case DialogControlKind::Group: {
        const i32 w = GetTextWidth(s.text.c_str());
        // The frame starts four rows down so that its top edge runs through the middle of the
        // title. A strip of panel colour then breaks the edge before the title is drawn.
        const i16 y = static_cast<i16>(r.y1 + 4);
        Bevel({r.x1, y, r.x2, r.y2}, c.panelDark, c.panelLight);
        Bevel({static_cast<i16>(r.x1 + 1), static_cast<i16>(y + 1), static_cast<i16>(r.x2 - 1),
               static_cast<i16>(r.y2 - 1)},
              c.panelLight, c.panelDark);
        if (w > 0) {
            Fill({static_cast<i16>(r.x1 + 6), r.y1, static_cast<i16>(r.x1 + 10 + w),
                  static_cast<i16>(r.y1 + 9)},
                 c.panel);
            Text(r, r.x1 + 8, r.y1, ink, s.text.c_str());
        }
        break;
    }
    case DialogControlKind::Edit:
    case DialogControlKind::Number:
        Recess(r, c, enabled);
        DrawField(d, i, c, enabled, focused);
        if (focused) Frame(Shrink(r, -1), c.focus);
        break;
    case DialogControlKind::Combo: {
        Recess(r, c, enabled);
        const Rect16 arrow = {static_cast<i16>(r.x2 - 1 - kComboArrowWidth), static_cast<i16>(r.y1 + 2),
                              static_cast<i16>(r.x2 - 2), static_cast<i16>(r.y2 - 2)};
        RaisedButton(arrow, c, d.dropped == i);
        Arrow((arrow.x1 + arrow.x2) / 2, (arrow.y1 + arrow.y2) / 2, true, enabled ? c.arrow : c.greyText);
        if (def.style & kDialogComboEdit) {
            DrawField(d, i, c, enabled, focused);
        } else {
            const Rect16 t = FieldTextRect(d, i);
            if (focused)
                Fill({static_cast<i16>(t.x1 - 1), static_cast<i16>(r.y1 + 2), t.x2,
                      static_cast<i16>(r.y2 - 2)},
                     c.select);
            Text(t, t.x1, TextTop(t),
                 focused   ? c.selectText
                 : enabled ? c.fieldText
                           : c.greyText,
                 s.text.c_str());
        }
        if (focused) Frame(Shrink(r, -1), c.focus);
        break;
    }
    case DialogControlKind::List: {
        Recess(r, c, enabled);
        const LinesBox b = ListBox(d, i);
        DrawLines(b, s, s.selected, c, enabled);
        if (focused) Frame(Shrink(r, -1), c.focus);
        break;
    }
    case DialogControlKind::Check:
    case DialogControlKind::Check3:
    case DialogControlKind::Radio: {
        const i16 by = static_cast<i16>(TextTop(r) - 1);
        const Rect16 box = {r.x1, by, static_cast<i16>(r.x1 + kCheckBoxSize),
                            static_cast<i16>(by + kCheckBoxSize)};
        // While the button is held on the control, its inside takes the panel colour; the mark
        // itself changes only on release.
        const bool held = d.pressed == i && r.Contains(gMouseX, gMouseY);
        if (def.kind == DialogControlKind::Radio) {
            DrawRadio(box, s.check == BST_CHECKED, held || !enabled ? c.panel : c.field,
                      enabled ? c.focus : c.greyText, c);
        } else {
            Fill(box, held || !enabled ? c.panel : c.field);
            Bevel(box, c.panelDark, c.panelLight);
            DrawCheckMark(box, s.check, false, c, enabled);
        }
        const Rect16 label = {static_cast<i16>(box.x2 + 5), r.y1, r.x2, r.y2};
        LabelText(label, label.x1, TextTop(r), enabled, ink, c, s.text.c_str());
        if (focused) {
            const i32 w = GetTextWidth(s.text.c_str());
            FocusFrame(
                {static_cast<i16>(label.x1 - 2), static_cast<i16>(TextTop(r) - 2),
                 static_cast<i16>(std::min<i32>(label.x1 + w + 1, r.x2)), static_cast<i16>(TextTop(r) + 9)},
                c.focus);
        }
        break;
    }
    case DialogControlKind::Picture:
        Recess(r, c, true);
        if (s.painter) {
            // The painter draws with the toolkit, which locks on its own.
            UnlockMainBuffer();
            s.painter(def.id, r.x1, r.y1, r.x2, r.y2);
            LockMainBuffer();
        }
        break;
    default: {  // buttons
        const bool down = d.pressed == i && r.Contains(gMouseX, gMouseY);
        i16 frame = def.shape;
        // A shape of -1 means a button with a text face. GetButtonShape receives the frame by
        // address, and the look offset below is added to the value it holds after that call, so
        // the order must stay. Without a sheet the text button is drawn instead.
        const ShapeTable* sheet = frame >= 0 ? GetButtonShape(&frame) : nullptr;
        if (sheet) {
            // Greyed wins over held, so a disabled button does not look pressed.
            const i16 look = !enabled ? gButtonFrameGreyed : down ? gButtonFrameDown : gButtonFrameUp;
            DrawBuffer screen = {&gMainBitmap, 0, 0, kScreenW - 1, kScreenH - 1};
            DrawShape(&screen, sheet, frame + look, r.x1, r.y1);
        } else {
            RaisedButton(r, c, down);
            const i32 w = GetTextWidth(s.text.c_str());
            const i32 shift = down ? 1 : 0;
            LabelText(r, (r.x1 + r.x2 + 1) / 2 - w / 2 + shift, TextTop(r) + shift, enabled,
                      down ? c.buttonTextDown : c.buttonText, c, s.text.c_str());
            if (def.kind == DialogControlKind::DefaultButton) Frame(Shrink(r, -1), c.outline);
        }
        // The dotted frame lies two pixels outside a picture button, where it does not cover the
        // picture, and three pixels inside a text button.
        if (focused) FocusFrame(Shrink(r, sheet ? -2 : 3), c.focus);
        break;
    }
    }
}

// Needs the back buffer locked by the caller. Does nothing when no full screen was saved, for
// example because the display was down when the dialog opened.
void RestoreUnder(const OpenDialog& d, Rect16 r) {
    if (d.under.size() != static_cast<size_t>(kScreenW) * kScreenH) return;
    r.x1 = std::max<i16>(r.x1, 0);
    r.y1 = std::max<i16>(r.y1, 0);
    r.x2 = std::min<i16>(r.x2, kScreenW - 1);
    r.y2 = std::min<i16>(r.y2, kScreenH - 1);
    if (r.x2 < r.x1 || r.y2 < r.y1) return;
    // The back buffer's rows may be longer than the screen, whereas the saved copy is packed at
    // kScreenW per row, so the two need separate offsets.
    const i32 stride = gMainBitmap.maxX + 1;
    for (i32 y = r.y1; y <= r.y2; ++y)
        std::memcpy(gMainBitmap.pixels + y * stride + r.x1, d.under.data() + y * kScreenW + r.x1,
                    static_cast<size_t>(r.x2 - r.x1 + 1));
    AddDirtyRect(r.x1, r.y1, r.x2, r.y2);
}

void DrawDialog(OpenDialog& d) {
    // On this early return needsDraw stays set, so the next idle pass tries again.
    if (!DisplayIsUp() || !LockMainBuffer()) return;
    const Colours c = FindColours();
    const u8 savedColour = gTextColor;
    // The old list area is restored before anything is drawn; otherwise a closed or moved list
    // would leave its pixels outside the panel.
    if (d.drawnDrop.x2 >= d.drawnDrop.x1) RestoreUnder(d, d.drawnDrop);
    d.drawnDrop = {0, 0, -1, -1};
    const Rect16 panel = PanelRect(d);
    // The panel: a dark outline, a raised bevel and the caption bar.
    Fill(panel, c.panel);
    Frame(panel, c.outline);
    Bevel(Shrink(panel, 1), c.panelLight, c.panelDark);
    const Rect16 bar = {static_cast<i16>(panel.x1 + 3), static_cast<i16>(panel.y1 + 3),
                        static_cast<i16>(panel.x2 - 3),
                        static_cast<i16>(panel.y1 + 2 + kDialogCaptionHeight)};
    Fill(bar, c.caption);
    HLine(bar.x1, bar.x2, bar.y1, c.captionLight);
    HLine(bar.x1, bar.x2, bar.y2 + 1, c.panelDark);
    const char* caption = d.dialog->caption ? d.dialog->caption : "";
    Text(bar, bar.x1 + 6, TextTop(bar) + 1, c.outline, caption);
    Text(bar, bar.x1 + 5, TextTop(bar), c.captionText, caption);
    // Template order is also the stacking order; ControlAt searches backwards to match it.
    for (i16 i = 0; i < static_cast<i16>(d.dialog->controlCount); ++i) DrawControl(d, i, c);
    AddDirtyRect(panel.x1, panel.y1, panel.x2, panel.y2);
    // The dropped list comes last so that it covers the controls below it.
    if (d.dropped >= 0) {
        const LinesBox b = DropBox(d, d.dropped);
        Fill(b.frame, c.field);
        Frame(b.frame, c.outline);
        Bevel(Shrink(b.frame, 1), c.panelDark, c.field);
        DrawLines(b, d.controls[d.dropped], d.dropHot, c, true);
        d.drawnDrop = b.frame;
        AddDirtyRect(b.frame.x1, b.frame.y1, b.frame.x2, b.frame.y2);
    }
    SetTextColor(savedColour);
    UnlockMainBuffer();
    d.needsDraw = false;
}

// The screen stays as it is under the dialog: only the dialog, the cursor and what changed
// reach it. The caret blinks.
void DialogIdle(OpenDialog& d) {
    const bool caret = d.focus >= 0 && IsTextField(d, d.focus) && CaretPhase();
    // Without a change in state or caret the panel is not drawn again, and only the cursor is
    // brought up to date.
    if (d.needsDraw || caret != d.caretShown) {
        d.caretShown = caret;
        DrawDialog(d);
    }
    DrawMouseCursor();
    UpdateScreen(false);
}

void SaveUnderDialog(OpenDialog& d) {
    d.under.clear();
    if (!DisplayIsUp()) return;
    // The cursor must be off the back buffer before the copy; otherwise its image would be saved
    // too and reappear when the dialog closes.
    EraseMouseCursor();
    if (!LockMainBuffer()) return;
    // The whole screen is kept, not only the panel's area, because a dropped list may reach
    // outside the panel. For a nested dialog the copy includes the dialog beneath.
    d.under.resize(static_cast<size_t>(kScreenW) * kScreenH);
    const i32 stride = gMainBitmap.maxX + 1;
    for (i32 y = 0; y < kScreenH; ++y)
        std::memcpy(d.under.data() + y * kScreenW, gMainBitmap.pixels + y * stride, kScreenW);
    UnlockMainBuffer();
}

void CloseDialogScreen(OpenDialog& d) {
    if (!DisplayIsUp() || d.under.empty()) return;
    EraseMouseCursor();
    if (!LockMainBuffer()) return;
    RestoreUnder(d, PanelRect(d));
    if (d.drawnDrop.x2 >= d.drawnDrop.x1) RestoreUnder(d, d.drawnDrop);
    UnlockMainBuffer();
    UpdateScreen(false);
}

// Item look-ups on the innermost dialog.
OpenDialog* Item(u16 id, i16* index) {
    OpenDialog* d = Current();
    *index = d ? ControlIndex(*d, id) : -1;
    if (*index < 0) return nullptr;
    d->needsDraw = true;
    return d;
}

// Cuts to the buffer and always ends with a zero: "HELLO" into 4 bytes gives "HEL" and returns 3.
i32 CopyOut(const std::string& text, char* out, size_t size) {
    if (!out || size == 0) return 0;
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return static_cast<i32>(n);
}

// The list and combo messages; both keep their lines the same way.
i32 LinesMessage(OpenDialog& d, i16 i, uint32_t msg, uint32_t wParam, intptr_t lParam) {
    ControlState& s = d.controls[i];
    const bool combo = Def(d, i).kind == DialogControlKind::Combo;
    const i32 count = static_cast<i32>(s.lines.size());
    // A wParam of 0xFFFFFFFF becomes -1, which several messages treat as no line or as the end.
    const i32 at = static_cast<i32>(wParam);
    const bool inside = at >= 0 && at < count;
    const i32 err = combo ? CB_ERR : LB_ERR;
    auto fit = [&] {
        const i32 visible = combo ? kDialogComboLines : ListBox(d, i).visible;
        ClampTop(s, visible);
    };
    // The combo messages are the list messages under other numbers.
    if (combo) {
        switch (msg) {
        case CB_ADDSTRING: msg = LB_ADDSTRING; break;
        case CB_DELETESTRING: msg = LB_DELETESTRING; break;
        case CB_GETCOUNT: msg = LB_GETCOUNT; break;
        case CB_GETCURSEL: msg = LB_GETCURSEL; break;
        case CB_GETLBTEXT: msg = LB_GETTEXT; break;
        case CB_GETLBTEXTLEN: msg = LB_GETTEXTLEN; break;
        case CB_INSERTSTRING: msg = LB_INSERTSTRING; break;
        case CB_RESETCONTENT: msg = LB_RESETCONTENT; break;
        case CB_SETCURSEL: msg = LB_SETCURSEL; break;
        case CB_GETITEMDATA: msg = LB_GETITEMDATA; break;
        case CB_SETITEMDATA: msg = LB_SETITEMDATA; break;
        case CB_FINDSTRINGEXACT: msg = LB_FINDSTRINGEXACT; break;
        // Opens or closes the list without CBN_DROPDOWN or CBN_CLOSEUP, unlike OpenDrop and
        // CloseDrop, so a procedure can call it while handling a notification.
        case CB_SHOWDROPDOWN:
            if (wParam && d.dropped != i) {
                d.dropped = i;
                d.dropHot = s.selected;
            } else if (!wParam && d.dropped == i) {
                d.dropped = -1;
            }
            return 1;
        case CB_GETDROPPEDSTATE: return d.dropped == i ? 1 : 0;
        default: return 0;
        }
    }
    switch (msg) {
    // count was read before the line was added, so it is the new line's index.
    case LB_ADDSTRING: s.lines.push_back({Cut(reinterpret_cast<const char*>(lParam)), 0}); return count;
    case LB_INSERTSTRING: {
        // -1 appends; otherwise the index may be at most count, which also appends.
        if (at != -1 && (at < 0 || at > count)) return err;
        const i32 where = at == -1 ? count : at;
        s.lines.insert(s.lines.begin() + where, {Cut(reinterpret_cast<const char*>(lParam)), 0});
        if (s.selected >= where) ++s.selected;
        return where;
    }
    case LB_DELETESTRING:
        if (!inside) return err;
        s.lines.erase(s.lines.begin() + at);
        // Deleting the selected line leaves no selection; deleting one above it moves the index
        // down by one, so the same text stays selected.
        if (s.selected == at)
            s.selected = -1;
        else if (s.selected > at)
            --s.selected;
        // count is still the number before the deletion, so count - 1 is now the first index past
        // the end.
        if (d.dropHot >= count - 1 && d.dropped == i) d.dropHot = -1;
        fit();
        return count - 1;
    case LB_RESETCONTENT:
        s.lines.clear();
        s.selected = -1;
        s.top = 0;
        if (d.dropped == i) d.dropHot = -1;
        return 0;
    case LB_SETCURSEL:
        // An index of -1 is the regular way to clear the selection. A list answers it with 0 and a
        // combo with CB_ERR; other bad indices are errors, yet they clear the selection too.
        if (!inside) {
            s.selected = -1;
            return at == -1 ? (combo ? CB_ERR : 0) : err;
        }
        // Selecting by message sends no notification, unlike ChooseLine, which serves the person's
        // choices.
        s.selected = at;
        if (combo)
            SetTextFromLine(s);
        else
            ShowLine(s, at, ListBox(d, i).visible);
        return at;
    case LB_GETCURSEL: return s.selected >= 0 ? s.selected : err;
    case LB_GETTEXT:
        if (!inside) return err;
        // The message carries no buffer size, so the caller's buffer must have room for
        // kDialogTextSize bytes. Lines were cut to that length when they were added.
        return CopyOut(s.lines[static_cast<size_t>(at)].text, reinterpret_cast<char*>(lParam),
                       kDialogTextSize);
    case LB_GETTEXTLEN: return inside ? static_cast<i32>(s.lines[static_cast<size_t>(at)].text.size()) : err;
    case LB_GETCOUNT: return count;
    case LB_GETTOPINDEX: return s.top;
    case LB_SETTOPINDEX:
        if (!inside) return err;
        s.top = at;
        // Near the end of the list top is pulled back so that the last page stays full; the line
        // asked for is then visible but not the first.
        fit();
        return 0;
    case LB_GETITEMDATA: return inside ? static_cast<i32>(s.lines[static_cast<size_t>(at)].data) : err;
    case LB_SETITEMDATA:
        if (!inside) return err;
        s.lines[static_cast<size_t>(at)].data = lParam;
        return 0;
    case LB_FINDSTRINGEXACT: {
        const char* want = reinterpret_cast<const char*>(lParam);
        if (!want) return err;
        for (i32 k = 0; k < count; ++k) {
            const i32 line = (at + 1 + k) % std::max(1, count);
            if (strcasecmp(s.lines[static_cast<size_t>(line)].text.c_str(), want) == 0) return line;
        }
        return err;
    }
    default: return 0;
    }
}

}  // namespace

// Blocks until the procedure calls EndDialog and returns the value given there. -1 means that the
// dialog could not open, so procedures should not use it as a result of their own.
i32 DialogBox(const DialogTemplate* dialog, DialogProc proc) {
    if (!dialog || !proc || (dialog->controlCount > 0 && !dialog->controls) ||
        static_cast<int>(gDialogs.size()) >= kMaxOpenDialogs)
        return -1;
    auto open = std::make_unique<OpenDialog>();
    OpenDialog& d = *open;
    d.dialog = dialog;
    d.proc = proc;
    d.left = static_cast<i16>((kScreenW - dialog->width) / 2);
    // The caption bar lies above the body, so the body moves down by half its height and the two
    // together sit in the middle.
    d.top = static_cast<i16>((kScreenH - dialog->height + kDialogCaptionHeight) / 2);
    d.controls.resize(dialog->controlCount);
    for (u16 i = 0; i < dialog->controlCount; ++i) {
        const DialogControl& c = dialog->controls[i];
        ControlState& s = d.controls[i];
        if (c.text) s.text = Cut(c.text);
        if (c.style & kDialogDisabled) s.enabled = false;
    }
    // The tooltip of the button that opened the dialog goes; it would float over it.
    HidePopupText();
    // Has to come before the first drawing of this dialog, or its own panel would be saved as the
    // background.
    SaveUnderDialog(d);
    // Only the pointer moves into the stack, so the reference d stays good. From here on the item
    // functions act on this dialog.
    gDialogs.push_back(std::move(open));
    // The first control that takes the focus has it; the procedure may move it.
    for (i16 i = 0; i < static_cast<i16>(dialog->controlCount); ++i)
        if (TakesFocus(d, i)) {
            SetFocusTo(d, i);
            break;
        }
    // Set before WM_INITDIALOG, so that a procedure can call EndDialog while handling it and the
    // loop below is never entered.
    d.running = true;
    d.result = 0;
    proc(WM_INITDIALOG, 0, 0);
    // It shows at once, before anything is typed.
    if (d.running) DialogIdle(d);
    while (d.running) {
        platform::Message msg;
        // Only looks for a message; GetMessage below takes it. With none waiting, the idle pass
        // draws.
        if (!platform::PeekMessage(&msg, false)) {
            DialogIdle(d);
            // Nothing to do until input comes or the caret blinks: the loop does not spin.
            platform::WaitForInput(kIdleWaitMs);
            continue;
        }
        if (!platform::GetMessage(&msg)) {
            // The quit request is posted again so that the loops outside this one, those of outer
            // dialogs included, see it as well. The dialog itself ends with result 0.
            platform::PostQuitMessage(static_cast<int32_t>(msg.wParam));
            d.result = 0;
            break;
        }
        // Messages the dialog has no use for go to the window as usual, and since that may paint
        // something, the dialog is drawn again afterwards.
        if (HandleDialogInput(d, msg)) continue;
        platform::TranslateMessage(&msg);
        platform::DispatchMessage(&msg);
        d.needsDraw = true;
    }
    // Copied first, because pop_back destroys the object that d refers to.
    const i32 result = d.result;
    CloseDialogScreen(d);
    gDialogs.pop_back();
    // The dialog below is now the innermost again and its controls may have been affected, so it
    // redraws at its next idle pass.
    if (OpenDialog* outer = Current()) outer->needsDraw = true;
    // What was under the dialog is drawn again.
    InvalidateScreen();
    return result;
}

// Only sets the result and the flag. The procedure carries on to its end, and DialogBox leaves its
// loop after that; when called twice, the later result counts.
void EndDialog(i32 result) {
    OpenDialog* d = Current();
    if (!d) return;
    d->result = result;
    d->running = false;
}

i32 GetDlgItemTextLength(u16 id) {
    i16 i;
    OpenDialog* d = Item(id, &i);
    return d ? static_cast<i32>(d->controls[i].text.size()) : 0;
}

i32 GetDlgItemText(u16 id, char* out, i32 size) {
    if (!out || size <= 0) return 0;
    // Emptied before the look-up, so the caller has a valid string even if the control does not
    // exist.
    out[0] = '\0';
    i16 i;
    OpenDialog* d = Item(id, &i);
    return d ? CopyOut(d->controls[i].text, out, static_cast<size_t>(size)) : 0;
}

bool SetDlgItemText(u16 id, const char* text) {
    i16 i;
    OpenDialog* d = Item(id, &i);
    if (!d) return false;
    ControlState& s = d->controls[i];
    // The length limit is for typing only, as it is in the well-known edit fields.
    s.text = Cut(text);
    s.caret = static_cast<i32>(s.text.size());
    s.scroll = 0;
    if (IsTextField(*d, i)) KeepCaretShown(*d, i);
    return true;
}

// Accepts spaces, an optional minus when isSigned, digits and trailing spaces; anything else, such
// as "12a" or an empty text, fails. Failure returns 0, so only ok can tell it from a real 0; ok
// may be null.
i32 GetDlgItemInt(u16 id, bool* ok, bool isSigned) {
    if (ok) *ok = false;
    char text[kDialogTextSize];
    i16 i;
    if (!Item(id, &i)) return 0;
    GetDlgItemText(id, text, sizeof text);
    const char* p = text;
    while (*p == ' ') ++p;
    bool negative = false;
    if (*p == '-') {
        if (!isSigned) return 0;
        negative = true;
        ++p;
    }
    if (*p < '0' || *p > '9') return 0;
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // Checking after each digit keeps value far below the range of long long however long the
        // text is. The signed limit is one above INT32_MAX to let -2147483648 through; the
        // positive 2147483648 is refused further down.
        if (value > (isSigned ? 2147483648LL : 4294967295LL)) return 0;
    }
    while (*p == ' ') ++p;
    if (*p) return 0;
    if (negative) value = -value;
    if (isSigned && value > INT32_MAX) return 0;
    if (ok) *ok = true;
    // Unsigned values above INT32_MAX come back as the same bits: 4294967295 returns -1, which the
    // caller casts to u32.
    return static_cast<i32>(static_cast<u32>(value));
}

bool SetDlgItemInt(u16 id, i32 value, bool isSigned) {
    // The longest result, "-2147483648", takes 12 bytes with its zero.
    char text[16];
    if (isSigned)
        std::snprintf(text, sizeof text, "%d", value);
    else
        std::snprintf(text, sizeof text, "%u", static_cast<u32>(value));
    return SetDlgItemText(id, text);
}

// Text and check messages are passed to the functions of this file that do the same job; the rest
// matter only to lists and combos. An unknown control, or a message its kind does not handle,
// gives 0.
i32 SendDlgItemMessage(u16 id, uint32_t msg, uint32_t wParam, intptr_t lParam) {
    i16 i;
    OpenDialog* d = Item(id, &i);
    if (!d) return 0;
    const DialogControlKind kind = Def(*d, i).kind;
    switch (msg) {
    case WM_GETTEXTLENGTH: return GetDlgItemTextLength(id);
    case WM_GETTEXT: return GetDlgItemText(id, reinterpret_cast<char*>(lParam), static_cast<i32>(wParam));
    case WM_SETTEXT: return SetDlgItemText(id, reinterpret_cast<const char*>(lParam)) ? 1 : 0;
    case BM_GETCHECK: return static_cast<i32>(IsDlgButtonChecked(id));
    case BM_SETCHECK: CheckDlgButton(id, wParam); return 0;
    default: break;
    }
    if (HasLines(kind)) return LinesMessage(*d, i, msg, wParam, lParam);
    return 0;
}

// Sends no BN_CLICKED and does not clear the other radios of a group; CheckRadioButton is there
// for that.
bool CheckDlgButton(u16 id, u32 state) {
    i16 i;
    OpenDialog* d = Item(id, &i);
    if (!d || !IsCheck(Def(*d, i).kind)) return false;
    // Only a Check3 can be indeterminate; for other kinds that state, and for all kinds values
    // above it, count as checked.
    if (state > BST_INDETERMINATE ||
        (state == BST_INDETERMINATE && Def(*d, i).kind != DialogControlKind::Check3))
        state = BST_CHECKED;
    d->controls[i].check = state;
    return true;
}

u32 IsDlgButtonChecked(u16 id) {
    i16 i;
    OpenDialog* d = Item(id, &i);
    return d && IsCheck(Def(*d, i).kind) ? d->controls[i].check : BST_UNCHECKED;
}

// Works by a range of ids, not by the group style: with 10, 12 and 11, the radios 10 and 12 are
// cleared and 11 is checked. If the wanted id is missing, the range is still cleared and the
// result is false.
bool CheckRadioButton(u16 first, u16 last, u16 check) {
    OpenDialog* d = Current();
    if (!d) return false;
    bool found = false;
    for (i16 i = 0; i < static_cast<i16>(d->dialog->controlCount); ++i) {
        const DialogControl& c = Def(*d, i);
        if (c.kind != DialogControlKind::Radio || c.id < first || c.id > last) continue;
        d->controls[i].check = c.id == check ? BST_CHECKED : BST_UNCHECKED;
        found = found || c.id == check;
    }
    d->needsDraw = true;
    return found;
}

bool EnableDlgItem(u16 id, bool enable) {
    i16 i;
    OpenDialog* d = Item(id, &i);
    if (!d) return false;
    d->controls[i].enabled = enable;
    if (!enable) {
        // The control is already disabled here, so the search cannot pick it again. If no other
        // control takes the focus, MoveFocus leaves it in place and the next line drops it. Moving
        // the focus may also close this combo's list, with a notification.
        if (d->focus == i) MoveFocus(*d, false);
        if (d->focus == i) d->focus = -1;
        if (d->dropped == i) d->dropped = -1;
        if (d->pressed == i) d->pressed = -1;
    }
    return true;
}

bool IsDlgItemEnabled(u16 id) {
    i16 i;
    OpenDialog* d = Item(id, &i);
    return d && d->controls[i].enabled;
}

bool ShowDlgItem(u16 id, bool show) {
    i16 i;
    OpenDialog* d = Item(id, &i);
    if (!d) return false;
    d->controls[i].visible = show;
    if (!show) {
        // As in EnableDlgItem: a hidden control must not keep the focus, a dropped list or a held
        // button.
        if (d->focus == i) MoveFocus(*d, false);
        if (d->focus == i) d->focus = -1;
        if (d->dropped == i) d->dropped = -1;
        if (d->pressed == i) d->pressed = -1;
        // What the control covered shows the panel again.
    }
    return true;
}

bool SetDlgFocus(u16 id) {
    i16 i;
    OpenDialog* d = Item(id, &i);
    if (!d || !TakesFocus(*d, i)) return false;
    SetFocusTo(*d, i);
    return true;
}

// The function is called on each redraw of a Picture control, with the control's id and its
// inclusive screen corners. Other kinds keep it without using it, and null turns painting off.
bool SetDlgItemPainter(u16 id, DialogPainter paint) {
    i16 i;
    OpenDialog* d = Item(id, &i);
    if (!d) return false;
    d->controls[i].painter = paint;
    return true;
}

// Draws and shows the dialog at once. While a procedure is running, the loop in DialogBox does not
// get to its idle pass, so a long task there can call this to show progress.
void RedrawDialog() {
    OpenDialog* d = Current();
    if (!d) return;
    DrawDialog(*d);
    DrawMouseCursor();
    UpdateScreen(false);
}

u16 DialogFocusId() {
    OpenDialog* d = Current();
    // 0 stands for no dialog or no focus, so a control with id 0 could not be told apart from
    // that.
    return d && d->focus >= 0 ? Def(*d, d->focus).id : 0;
}

i32 OpenDialogCount() { return static_cast<i32>(gDialogs.size()); }

u16 CurrentDialogResource() {
    OpenDialog* d = Current();
    return d ? d->dialog->resource : 0;
}

// Reads through Current and ControlIndex instead of Item, so asking does not cause a redraw. The
// corners are inclusive and stay untouched when the result is false.
bool DialogControlRect(u16 id, i16* x1, i16* y1, i16* x2, i16* y2) {
    OpenDialog* d = Current();
    const i16 i = d ? ControlIndex(*d, id) : -1;
    if (i < 0) return false;
    const Rect16 r = ControlRect(*d, i);
    *x1 = r.x1;
    *y1 = r.y1;
    *x2 = r.x2;
    *y2 = r.y2;
    return true;
}

bool DialogLineRect(u16 id, i32 line, i16* x1, i16* y1, i16* x2, i16* y2) {
    OpenDialog* d = Current();
    const i16 i = d ? ControlIndex(*d, id) : -1;
    if (i < 0) return false;
    const DialogControlKind k = Def(*d, i).kind;
    // A combo has lines on the screen only while its list is down.
    if (k != DialogControlKind::List && !(k == DialogControlKind::Combo && d->dropped == i)) return false;
    const ControlState& s = d->controls[i];
    const LinesBox b = k == DialogControlKind::List ? ListBox(*d, i) : DropBox(*d, i);
    // Lines scrolled out of sight have no rectangle, nor do numbers past the end of the list.
    if (line < s.top || line >= s.top + b.visible || line >= static_cast<i32>(s.lines.size())) return false;
    *x1 = b.inner.x1;
    *x2 = b.inner.x2;
    *y1 = static_cast<i16>(b.inner.y1 + (line - s.top) * kDialogLineHeight);
    *y2 = static_cast<i16>(*y1 + kDialogLineHeight - 1);
    return true;
}

bool GetDlgItemKind(u16 id, DialogControlKind* kind) {
    OpenDialog* d = Current();
    const i16 i = d ? ControlIndex(*d, id) : -1;
    if (i < 0 || !kind) return false;
    *kind = Def(*d, i).kind;
    return true;
}

bool IsDialogComboDropped(u16 id) {
    OpenDialog* d = Current();
    const i16 i = d ? ControlIndex(*d, id) : -1;
    // The index must be tested as well: an unknown id and no dropped list are both -1 and would
    // otherwise compare equal.
    return i >= 0 && d->dropped == i;
}

// The string dialog ------------------------------------------------------------------------

namespace {

// The OK and Cancel pictograms of the question box.
constexpr i16 kOkShape = 63, kCancelShape = 228;

// The edit field fills the body's width, columns 0 to 239, and takes the focus at the start as the
// first control that can. The button texts show only if their picture is not available.
const DialogControl kInputStringControls[] = {
    {IDC_INPUT_EDIT, DialogControlKind::Edit, 0, 4, 239, 19, "", -1, kDialogTextSize - 1, 0},
    {IDC_INPUT_OK, DialogControlKind::DefaultButton, 176, 28, 200, 52, "OK", kOkShape, 0, 0},
    {IDC_INPUT_CANCEL, DialogControlKind::CancelButton, 214, 28, 238, 52, "Cancel", kCancelShape, 0, 0},
};

// Enter and Escape arrive here as well, as clicks on the default and cancel buttons.
bool InputStringProc(uint32_t msg, uint32_t wParam, int32_t /*lParam*/) {
    if (msg == WM_INITDIALOG) {
        gOverlaySavedPrevMode = gPrevGameMode;
        return true;
    }
    if (msg != WM_COMMAND) return false;
    switch (DialogLow(wParam)) {
    case IDC_INPUT_OK: {
        const i32 length = SendDlgItemMessage(IDC_INPUT_EDIT, WM_GETTEXTLENGTH, 0, 0);
        // Stays null for an empty text, so the caller sees the same result as for Cancel.
        gInputString = nullptr;
        if (length > 0) {
            // One byte more than the text for its zero. The buffer passes to whoever takes
            // gInputString; the next use of the dialog resets the pointer without freeing it.
            gInputString = static_cast<char*>(CHECKED_CALLOC(static_cast<u32>(length + 1), 1));
            if (!gInputString)
                DebugLog("could not allocate memory for string \n");
            else
                SendDlgItemMessage(IDC_INPUT_EDIT, WM_GETTEXT, static_cast<u32>(length + 1),
                                   reinterpret_cast<intptr_t>(gInputString));
        }
        EndDialog(1);
        break;
    }
    case IDC_INPUT_CANCEL:
        gInputString = nullptr;
        EndDialog(0);
        break;
    default: break;
    }
    return true;
}

}  // namespace

// The last number must match the entries in kInputStringControls, since all loops over the
// controls run up to it.
const DialogTemplate kInputStringDialog = {IDD_INPUT_STRING, "Dialog", 240, 52, kInputStringControls, 3};

char* gInputString = nullptr;

// Returns the typed text, or null for Cancel, an empty text, a failed allocation or a dialog that
// could not open. The pointer is cleared first so that an earlier text is not returned when the
// program quits in the middle.
char* DoInputStringDialog() {
    gInputString = nullptr;
    if (DialogBox(&kInputStringDialog, InputStringProc) < 0) return nullptr;
    return gInputString;
}
