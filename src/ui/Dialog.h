// Modal dialogs drawn in the game's own style over the game screen, as the editors use them:
// a template of controls (static texts, edit and number fields, buttons, check boxes, radio
// groups, drop-down combos, list boxes, group frames, pictures painted by the procedure), a
// dialog procedure that receives the init and command notifications, the well-known item
// calls and messages, keyboard focus, Enter and Escape, and the mouse. Dialogs nest: every
// call works on the innermost open one.
//
// Notifications come only from what the person does (a click, a key, typing), never from
// the procedure's own set calls; check boxes and radios toggle themselves before their
// BN_CLICKED.
#pragma once
#include <cstdint>

#include "base/Types.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"

// Message numbers and notification codes keep their well-known values.
using platform::WM_COMMAND;
using platform::WM_GETTEXT;
using platform::WM_GETTEXTLENGTH;
using platform::WM_INITDIALOG;
constexpr uint32_t WM_SETTEXT = 0x000C;

constexpr u16 DialogLow(uint32_t v) { return static_cast<u16>(v & 0xFFFF); }
constexpr u16 DialogHigh(uint32_t v) { return static_cast<u16>((v >> 16) & 0xFFFF); }

// The command ids Enter and Escape give when the dialog has no default or cancel button.
using platform::IDCANCEL;
using platform::IDOK;

// Notification codes (the high word of WM_COMMAND's wParam).
constexpr u16 BN_CLICKED = 0;
constexpr u16 LBN_SELCHANGE = 1;
constexpr u16 LBN_DBLCLK = 2;
constexpr u16 CBN_SELCHANGE = 1;
constexpr u16 CBN_DROPDOWN = 7;
constexpr u16 CBN_CLOSEUP = 8;
constexpr u16 CBN_EDITUPDATE = 6;
constexpr u16 CBN_SELENDOK = 9;
constexpr u16 EN_CHANGE = 0x300;

// Buttons.
constexpr uint32_t BM_GETCHECK = 0x00F0;
constexpr uint32_t BM_SETCHECK = 0x00F1;
constexpr u32 BST_UNCHECKED = 0;
constexpr u32 BST_CHECKED = 1;
constexpr u32 BST_INDETERMINATE = 2;

// List boxes. LB_GETTEXT copies at most kDialogTextSize bytes (lines are cut to fit).
constexpr uint32_t LB_ADDSTRING = 0x0180;
constexpr uint32_t LB_INSERTSTRING = 0x0181;
constexpr uint32_t LB_DELETESTRING = 0x0182;
constexpr uint32_t LB_RESETCONTENT = 0x0184;
constexpr uint32_t LB_SETCURSEL = 0x0186;
constexpr uint32_t LB_GETCURSEL = 0x0188;
constexpr uint32_t LB_GETTEXT = 0x0189;
constexpr uint32_t LB_GETTEXTLEN = 0x018A;
constexpr uint32_t LB_GETCOUNT = 0x018B;
constexpr uint32_t LB_GETTOPINDEX = 0x018E;
constexpr uint32_t LB_FINDSTRINGEXACT = 0x01A2;
constexpr uint32_t LB_SETTOPINDEX = 0x0197;
constexpr uint32_t LB_GETITEMDATA = 0x0199;
constexpr uint32_t LB_SETITEMDATA = 0x019A;
constexpr i32 LB_ERR = -1;

// Combo boxes (the same lines as a list box, dropped down under the field).
constexpr uint32_t CB_ADDSTRING = 0x0143;
constexpr uint32_t CB_DELETESTRING = 0x0144;
constexpr uint32_t CB_GETCOUNT = 0x0146;
constexpr uint32_t CB_GETCURSEL = 0x0147;
constexpr uint32_t CB_GETLBTEXT = 0x0148;
constexpr uint32_t CB_GETLBTEXTLEN = 0x0149;
constexpr uint32_t CB_INSERTSTRING = 0x014A;
constexpr uint32_t CB_RESETCONTENT = 0x014B;
constexpr uint32_t CB_SETCURSEL = 0x014E;
constexpr uint32_t CB_SHOWDROPDOWN = 0x014F;
constexpr uint32_t CB_GETITEMDATA = 0x0150;
constexpr uint32_t CB_SETITEMDATA = 0x0151;
constexpr uint32_t CB_FINDSTRINGEXACT = 0x0158;
constexpr uint32_t CB_GETDROPPEDSTATE = 0x0157;
constexpr i32 CB_ERR = -1;

enum class DialogControlKind : u8 {
    Static,
    Edit,           // one line of text
    Number,         // an edit field for a signed number: digits and a leading '-'
    DefaultButton,  // Enter presses it
    CancelButton,   // Escape presses it
    Button,
    Check,
    Check3,  // three states: unchecked, checked, indeterminate
    Radio,
    Combo,    // a drop-down list; with kDialogComboEdit a field to type into as well
    List,     // a list box, with a scroll bar when its lines do not fit
    Picture,  // painted by the procedure's painter (SetDlgItemPainter)
    Group,    // a frame with its caption at the top left
};

// DialogControl::style bits.
constexpr u16 kDialogGroupStart = 0x0001;  // the first radio of a group
constexpr u16 kDialogComboEdit = 0x0002;   // a combo with an edit field
constexpr u16 kDialogDisabled = 0x0004;    // starts disabled

constexpr int kDialogTextSize = 256;      // a control's text and a list line: at most 255 characters
constexpr i16 kDialogLineHeight = 11;     // one line of a list box or a dropped combo
constexpr i16 kDialogCaptionHeight = 16;  // the caption bar above the body
constexpr i16 kDialogComboLines = 8;      // the most lines a dropped combo shows at once

// One control of a template: its place inside the dialog's body (inclusive; for a combo
// the closed field, the list drops below it), and the text it starts with (a button's or
// check box's label, a group's caption). shape: a button's picture from the button shapes,
// -1 none. maxLength: an edit field's most characters, 0 for the most there is.
struct DialogControl {
    u16 id;
    DialogControlKind kind;
    i16 x1, y1, x2, y2;
    const char* text;
    i16 shape;
    i16 maxLength;
    u16 style;
};

struct DialogTemplate {
    u16 resource;
    const char* caption;
    i16 width, height;  // the body, centred on the screen under the caption bar
    const DialogControl* controls;
    u16 controlCount;
};

// The dialog procedure: WM_INITDIALOG once, then WM_COMMAND with wParam = the control id |
// notification << 16. True when it handled the message.
using DialogProc = bool (*)(uint32_t msg, uint32_t wParam, int32_t lParam);

// Runs the dialog until its procedure calls EndDialog; the result it gave. A quit request
// ends it with 0 (and stays for the main loop); -1 when it cannot be shown. The screen
// under it is as it was when it closes; a full redraw is requested as well.
i32 DialogBox(const DialogTemplate* dialog, DialogProc proc);
// Ends the innermost dialog with the result (once the procedure returns).
void EndDialog(i32 result);

// Item calls on the innermost open dialog; an unknown id gives false, 0 or the error value.
// The text of a control (an edit field's, a label's; a combo's field or chosen line), copied
// into out (size bytes, always terminated); the number of characters copied.
i32 GetDlgItemText(u16 id, char* out, i32 size);
i32 GetDlgItemTextLength(u16 id);
bool SetDlgItemText(u16 id, const char* text);
// The field's text as a decimal number; *ok false (and 0) when it is none, out of range or
// negative for an unsigned read.
i32 GetDlgItemInt(u16 id, bool* ok, bool isSigned);
bool SetDlgItemInt(u16 id, i32 value, bool isSigned);
i32 SendDlgItemMessage(u16 id, uint32_t msg, uint32_t wParam, intptr_t lParam);
bool CheckDlgButton(u16 id, u32 state);
u32 IsDlgButtonChecked(u16 id);
// Checks check and clears the other radios with ids first .. last.
bool CheckRadioButton(u16 first, u16 last, u16 check);
bool EnableDlgItem(u16 id, bool enable);
bool IsDlgItemEnabled(u16 id);
bool ShowDlgItem(u16 id, bool show);
bool SetDlgFocus(u16 id);
// A Picture control's painter, called with its screen rectangle each time the dialog draws.
using DialogPainter = void (*)(u16 id, i16 x1, i16 y1, i16 x2, i16 y2);
bool SetDlgItemPainter(u16 id, DialogPainter paint);
// Draws the innermost dialog again now (its pictures too).
void RedrawDialog();

// For tests and walks: the id of the control that has the focus (0 none), the open dialogs,
// the innermost dialog's resource (0 none), a control's screen rectangle, the rectangle of
// line `line` of a list or of a dropped combo (false when it does not show), and whether a
// combo is dropped.
u16 DialogFocusId();
i32 OpenDialogCount();
u16 CurrentDialogResource();
bool DialogControlRect(u16 id, i16* x1, i16* y1, i16* x2, i16* y2);
bool DialogLineRect(u16 id, i32 line, i16* x1, i16* y1, i16* x2, i16* y2);
bool IsDialogComboDropped(u16 id);
// The kind of a control of the innermost dialog; false for an unknown control.
bool GetDlgItemKind(u16 id, DialogControlKind* kind);

// Dialog resource 122: a caption, an edit field and OK and Cancel.
enum : u16 { IDD_INPUT_STRING = 122, IDC_INPUT_EDIT = 1138, IDC_INPUT_OK = 1139, IDC_INPUT_CANCEL = 1136 };
extern const DialogTemplate kInputStringDialog;
// Asks for a text: a heap block the caller frees, or null when cancelled or left empty.
char* DoInputStringDialog();
// What DoInputStringDialog returned last (read by the caller; the block belongs to it).
extern char* gInputString;
