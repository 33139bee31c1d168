#include "ui/Dialog.h"

#include <cctype>
#include <cstring>

#include "base/Debug.h"
#include "base/Memory.h"
#include "platform/Keys.h"
#include "platform/Window.h"
#include "ui/Cursor.h"
#include "ui/Display.h"
#include "ui/Effects.h"
#include "ui/Hotspot.h"
#include "ui/Modal.h"
#include "ui/Text.h"
#include "world/ShapeNames.h"

namespace {

constexpr int kMaxControls = 16;
constexpr int kMaxOpenDialogs = 4;
constexpr i16 kCaptionHeight = 16;  // the caption line above the controls
constexpr u8 kFieldColour = 0;
constexpr u8 kCaptionColour = 232;
constexpr u8 kTextColour = 227;

struct OpenDialog {
    const DialogTemplate* dialog;
    DialogProc proc;
    i16 left, top;  // the body's top left on the screen
    char text[kMaxControls][kDialogTextSize];
    i16 focus;    // index of the edit field typed into, -1 none
    i16 pressed;  // index of the button the left button holds, -1 none
    bool running;
    i32 result;
};

OpenDialog gDialogs[kMaxOpenDialogs];
i32 gOpenDialogs = 0;

OpenDialog* Current() { return gOpenDialogs > 0 ? &gDialogs[gOpenDialogs - 1] : nullptr; }

i16 ControlIndex(const OpenDialog& d, u16 id) {
    for (i16 i = 0; i < d.dialog->controlCount; ++i)
        if (d.dialog->controls[i].id == id) return i;
    return -1;
}

bool IsButton(DialogControlKind k) {
    return k == DialogControlKind::DefaultButton || k == DialogControlKind::CancelButton ||
           k == DialogControlKind::Button;
}

// The body and the caption line as one box on the screen.
void BoxRect(const OpenDialog& d, i16* x1, i16* y1, i16* x2, i16* y2) {
    *x1 = static_cast<i16>(d.left - 10);
    *y1 = static_cast<i16>(d.top - kCaptionHeight - 10);
    *x2 = static_cast<i16>(d.left + d.dialog->width + 10);
    *y2 = static_cast<i16>(d.top + d.dialog->height + 10);
}

void Command(OpenDialog& d, u16 id) { d.proc(platform::WM_COMMAND, id, 0); }

// The control under a screen point, -1 none.
i16 ControlAt(const OpenDialog& d, i32 x, i32 y) {
    for (i16 i = 0; i < d.dialog->controlCount; ++i) {
        const DialogControl& c = d.dialog->controls[i];
        if (x >= d.left + c.x1 && x <= d.left + c.x2 && y >= d.top + c.y1 && y <= d.top + c.y2) return i;
    }
    return -1;
}

i16 ControlOfKind(const OpenDialog& d, DialogControlKind kind) {
    for (i16 i = 0; i < d.dialog->controlCount; ++i)
        if (d.dialog->controls[i].kind == kind) return i;
    return -1;
}

void MoveFocus(OpenDialog& d) {
    const i16 n = d.dialog->controlCount;
    for (i16 step = 1; step <= n; ++step) {
        const i16 i = static_cast<i16>((d.focus + step + n) % n);
        if (d.dialog->controls[i].kind == DialogControlKind::Edit) {
            d.focus = i;
            return;
        }
    }
}

void TypeInto(OpenDialog& d, char c) {
    if (d.focus < 0) return;
    char* text = d.text[d.focus];
    const size_t length = std::strlen(text);
    i16 most = d.dialog->controls[d.focus].maxLength;
    if (most <= 0 || most > kDialogTextSize - 1) most = kDialogTextSize - 1;
    if (c == '\b') {
        if (length > 0) text[length - 1] = '\0';
        return;
    }
    if (!std::isprint(static_cast<unsigned char>(c)) || length >= static_cast<size_t>(most)) return;
    text[length] = c;
    text[length + 1] = '\0';
}

// The keys, characters and clicks the dialog takes itself; false for anything else.
bool HandleDialogInput(OpenDialog& d, const platform::Message& msg) {
    switch (msg.message) {
    case platform::WM_KEYDOWN:
        if (msg.wParam == platform::VK_RETURN || msg.wParam == platform::VK_ESCAPE) {
            const i16 button =
                ControlOfKind(d, msg.wParam == platform::VK_RETURN ? DialogControlKind::DefaultButton
                                                                   : DialogControlKind::CancelButton);
            if (button >= 0) Command(d, d.dialog->controls[button].id);
        } else if (msg.wParam == platform::VK_TAB) {
            MoveFocus(d);
        } else if (msg.wParam == platform::VK_BACK) {
            TypeInto(d, '\b');
        } else {
            platform::TranslateMessage(&msg);
        }
        return true;
    case platform::WM_CHAR: TypeInto(d, static_cast<char>(msg.wParam)); return true;
    case platform::WM_KEYUP:
    case platform::WM_SYSKEYDOWN:
    case platform::WM_SYSKEYUP:
    case platform::WM_SYSCHAR:
    case platform::WM_RBUTTONDOWN:
    case platform::WM_RBUTTONUP: return true;
    case platform::WM_MOUSEMOVE:
        gMouseX = platform::MouseX(msg.lParam);
        gMouseY = platform::MouseY(msg.lParam);
        return true;
    case platform::WM_LBUTTONDOWN: {
        const i16 hit = ControlAt(d, gMouseX, gMouseY);
        d.pressed = -1;
        if (hit >= 0 && IsButton(d.dialog->controls[hit].kind)) d.pressed = hit;
        if (hit >= 0 && d.dialog->controls[hit].kind == DialogControlKind::Edit) d.focus = hit;
        return true;
    }
    case platform::WM_LBUTTONUP: {
        // A button acts when the press and the release are both on it.
        const i16 held = d.pressed;
        d.pressed = -1;
        gLeftButtonDown = 0;
        if (held >= 0 && ControlAt(d, gMouseX, gMouseY) == held) Command(d, d.dialog->controls[held].id);
        return true;
    }
    default: return false;
    }
}

void DrawControl(const OpenDialog& d, i16 index) {
    const DialogControl& c = d.dialog->controls[index];
    const i16 x1 = static_cast<i16>(d.left + c.x1), y1 = static_cast<i16>(d.top + c.y1);
    const i16 x2 = static_cast<i16>(d.left + c.x2), y2 = static_cast<i16>(d.top + c.y2);
    DrawBuffer area;
    SetScreenRect(&area, x1, y1, x2, y2);
    SetTextColor(kTextColour);
    switch (c.kind) {
    case DialogControlKind::Static: DrawTextAt(0, 0, &area, "%s", d.text[index]); break;
    case DialogControlKind::Edit:
        DrawBevelFrame(&gScreenBuffer, x1, y1, x2, y2, kFieldColour);
        SetScreenRect(&area, static_cast<i16>(x1 + 3), static_cast<i16>(y1 + 2), static_cast<i16>(x2 - 3),
                      y2);
        // The caret shows in the field the keys go to.
        DrawTextAt(0, 0, &area, d.focus == index ? "%s|" : "%s", d.text[index]);
        break;
    default: {
        i16 frame = c.shape;
        const ShapeTable* sheet = frame >= 0 ? GetButtonShape(&frame) : nullptr;
        if (sheet) {
            DrawShape(&gScreenBuffer, sheet, frame + (d.pressed == index ? gButtonFrameDown : gButtonFrameUp),
                      x1, y1);
        } else {
            DrawBevelFrame(&gScreenBuffer, x1, y1, x2, y2, 255);
            const i32 w = GetTextWidth(d.text[index]);
            SetTextColor(d.pressed == index ? 1 : 6);
            DrawTextAt(static_cast<i16>((c.x2 - c.x1) / 2 - w / 2), static_cast<i16>((c.y2 - c.y1) / 2 - 3),
                       &area, "%s", d.text[index]);
        }
        break;
    }
    }
    SetTextColor(kTextColour);
}

void DrawDialog(const OpenDialog& d) {
    i16 x1, y1, x2, y2;
    BoxRect(d, &x1, &y1, &x2, &y2);
    DrawBoxFrames(x1, y1, x2, y2);
    DrawBuffer caption;
    SetScreenRect(&caption, d.left, static_cast<i16>(d.top - kCaptionHeight),
                  static_cast<i16>(d.left + d.dialog->width), d.top);
    SetTextColor(kCaptionColour);
    DrawTextAt(0, 0, &caption, "%s", d.dialog->caption ? d.dialog->caption : "");
    for (i16 i = 0; i < d.dialog->controlCount; ++i) DrawControl(d, i);
    AddDirtyRect(x1, y1, x2, y2);
}

// The screen stays as it is under the dialog: only the dialog, the cursor and what changed
// reach it.
void DialogIdle(const OpenDialog& d) {
    DrawDialog(d);
    DrawMouseCursor();
    UpdateScreen(false);
}

}  // namespace

i32 DialogBox(const DialogTemplate* dialog, DialogProc proc) {
    if (!dialog || !proc || dialog->controlCount > kMaxControls || gOpenDialogs >= kMaxOpenDialogs) return -1;
    OpenDialog& d = gDialogs[gOpenDialogs++];
    d = OpenDialog{};
    d.dialog = dialog;
    d.proc = proc;
    d.left = static_cast<i16>((kScreenW - dialog->width) / 2);
    d.top = static_cast<i16>((kScreenH - dialog->height + kCaptionHeight) / 2);
    d.focus = -1;
    d.pressed = -1;
    for (i16 i = 0; i < dialog->controlCount; ++i) {
        const DialogControl& c = dialog->controls[i];
        if (c.text) std::strncpy(d.text[i], c.text, kDialogTextSize - 1);
        if (c.kind == DialogControlKind::Edit && d.focus < 0) d.focus = i;
    }
    d.running = true;
    d.result = 0;
    proc(platform::WM_INITDIALOG, 0, 0);
    while (d.running) {
        platform::Message msg;
        if (!platform::PeekMessage(&msg, false)) {
            DialogIdle(d);
            continue;
        }
        if (!platform::GetMessage(&msg)) {
            platform::PostQuitMessage(static_cast<int32_t>(msg.wParam));
            d.result = 0;
            break;
        }
        if (HandleDialogInput(d, msg)) continue;
        platform::TranslateMessage(&msg);
        platform::DispatchMessage(&msg);
    }
    const i32 result = d.result;
    --gOpenDialogs;
    // What was under the dialog is drawn again.
    InvalidateScreen();
    return result;
}

void EndDialog(i32 result) {
    OpenDialog* d = Current();
    if (!d) return;
    d->result = result;
    d->running = false;
}

i32 GetDlgItemTextLength(u16 id) {
    OpenDialog* d = Current();
    const i16 i = d ? ControlIndex(*d, id) : -1;
    return i < 0 ? 0 : static_cast<i32>(std::strlen(d->text[i]));
}

i32 GetDlgItemText(u16 id, char* out, i32 size) {
    if (!out || size <= 0) return 0;
    out[0] = '\0';
    OpenDialog* d = Current();
    const i16 i = d ? ControlIndex(*d, id) : -1;
    if (i < 0) return 0;
    std::strncpy(out, d->text[i], static_cast<size_t>(size - 1));
    out[size - 1] = '\0';
    return static_cast<i32>(std::strlen(out));
}

bool SetDlgItemText(u16 id, const char* text) {
    OpenDialog* d = Current();
    const i16 i = d ? ControlIndex(*d, id) : -1;
    if (i < 0) return false;
    std::memset(d->text[i], 0, kDialogTextSize);
    if (text) std::strncpy(d->text[i], text, kDialogTextSize - 1);
    return true;
}

i32 SendDlgItemMessage(u16 id, uint32_t msg, uint32_t wParam, intptr_t lParam) {
    if (msg == platform::WM_GETTEXTLENGTH) return GetDlgItemTextLength(id);
    if (msg == platform::WM_GETTEXT)
        return GetDlgItemText(id, reinterpret_cast<char*>(lParam), static_cast<i32>(wParam));
    return 0;
}

i16 DialogFocus() {
    OpenDialog* d = Current();
    return d ? d->focus : -1;
}

i32 OpenDialogCount() { return gOpenDialogs; }

bool DialogControlRect(u16 id, i16* x1, i16* y1, i16* x2, i16* y2) {
    OpenDialog* d = Current();
    const i16 i = d ? ControlIndex(*d, id) : -1;
    if (i < 0) return false;
    const DialogControl& c = d->dialog->controls[i];
    *x1 = static_cast<i16>(d->left + c.x1);
    *y1 = static_cast<i16>(d->top + c.y1);
    *x2 = static_cast<i16>(d->left + c.x2);
    *y2 = static_cast<i16>(d->top + c.y2);
    return true;
}

// The string dialog ------------------------------------------------------------------------

namespace {

// The OK and Cancel pictograms of the question box.
constexpr i16 kOkShape = 63, kCancelShape = 228;

const DialogControl kInputStringControls[] = {
    {IDC_INPUT_EDIT, DialogControlKind::Edit, 0, 4, 239, 19, "", -1, kDialogTextSize - 1},
    {IDC_INPUT_OK, DialogControlKind::DefaultButton, 176, 28, 200, 52, "OK", kOkShape, 0},
    {IDC_INPUT_CANCEL, DialogControlKind::CancelButton, 214, 28, 238, 52, "Cancel", kCancelShape, 0},
};

bool InputStringProc(uint32_t msg, uint32_t wParam, int32_t /*lParam*/) {
    if (msg == platform::WM_INITDIALOG) {
        gOverlaySavedPrevMode = gPrevGameMode;
        return true;
    }
    if (msg != platform::WM_COMMAND) return false;
    switch (wParam & 0xFFFF) {
    case IDC_INPUT_OK: {
        const i32 length =
            static_cast<i32>(SendDlgItemMessage(IDC_INPUT_EDIT, platform::WM_GETTEXTLENGTH, 0, 0));
        gInputString = nullptr;
        if (length > 0) {
            gInputString = static_cast<char*>(CHECKED_CALLOC(static_cast<u32>(length + 1), 1));
            if (!gInputString)
                DebugLog("could not allocate memory for string \n");
            else
                SendDlgItemMessage(IDC_INPUT_EDIT, platform::WM_GETTEXT, static_cast<u32>(length + 1),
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

const DialogTemplate kInputStringDialog = {IDD_INPUT_STRING, "Dialog", 240, 52, kInputStringControls, 3};

char* gInputString = nullptr;

char* DoInputStringDialog() {
    gInputString = nullptr;
    if (DialogBox(&kInputStringDialog, InputStringProc) < 0) return nullptr;
    return gInputString;
}
