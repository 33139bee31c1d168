// Modal dialogs drawn in the game's own style over the game screen: a template of controls
// (static texts, single-line edit fields, buttons), a dialog procedure that receives the
// init and command notifications, text get and set, and the end of the dialog. Dialogs nest.
#pragma once
#include <cstdint>

#include "base/Types.h"

enum class DialogControlKind : u8 {
    Static,
    Edit,
    DefaultButton,  // Enter presses it
    CancelButton,   // Escape presses it
    Button,
};

constexpr int kDialogTextSize = 256;

// One control of a template: its place inside the dialog's body (inclusive), and the text it
// starts with (a button's label; for a button with a picture, the button-shape index).
struct DialogControl {
    u16 id;
    DialogControlKind kind;
    i16 x1, y1, x2, y2;
    const char* text;
    i16 shape;      // button-shape index of a button's picture, -1 none
    i16 maxLength;  // an edit field's most characters (at most kDialogTextSize - 1)
};

struct DialogTemplate {
    u16 resource;
    const char* caption;
    i16 width, height;  // the body, centred on the screen
    const DialogControl* controls;
    u8 controlCount;
};

// The dialog procedure: WM_INITDIALOG once, then WM_COMMAND with the control id in the low
// word of wParam. True when it handled the message.
using DialogProc = bool (*)(uint32_t msg, uint32_t wParam, int32_t lParam);

// Runs the dialog until its procedure calls EndDialog; the result it gave. A quit request
// ends it with 0 (and stays for the main loop); -1 when it cannot be shown.
i32 DialogBox(const DialogTemplate* dialog, DialogProc proc);
// Ends the innermost dialog with the result.
void EndDialog(i32 result);
// The text of a control of the innermost dialog: copied into out (size bytes, always
// terminated); the number of characters copied, 0 for an unknown control.
i32 GetDlgItemText(u16 id, char* out, i32 size);
i32 GetDlgItemTextLength(u16 id);
bool SetDlgItemText(u16 id, const char* text);
// WM_GETTEXTLENGTH, or WM_GETTEXT into (char*) lParam of wParam bytes, for a control.
i32 SendDlgItemMessage(u16 id, uint32_t msg, uint32_t wParam, intptr_t lParam);
// The controls of the innermost dialog that has the focus, -1 none; the open dialogs.
i16 DialogFocus();
i32 OpenDialogCount();
// The screen rectangle of a control of the innermost dialog; false for an unknown control.
bool DialogControlRect(u16 id, i16* x1, i16* y1, i16* x2, i16* y2);

// Dialog resource 122: a caption, an edit field and OK and Cancel.
enum : u16 { IDD_INPUT_STRING = 122, IDC_INPUT_EDIT = 1138, IDC_INPUT_OK = 1139, IDC_INPUT_CANCEL = 1136 };
extern const DialogTemplate kInputStringDialog;
// Asks for a text: a heap block the caller frees, or null when cancelled or left empty.
char* DoInputStringDialog();
// What DoInputStringDialog returned last (read by the caller; the block belongs to it).
extern char* gInputString;
