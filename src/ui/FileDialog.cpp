/*
 * Runs a modal dialog that picks one file to open or save below a root folder. RunFileDialog
 * resets the shared state gFile, fills it from the caller's setup and hands FileDialogProc to the
 * toolkit. Folder moves and filter changes go through FillList, which rebuilds both the entry list
 * and the list box, so item data stays an index into the entries. A typed or double-clicked name
 * goes through Accept, which checks it, stores the full path in gFile and ends the dialog. The
 * path is copied to the caller's buffer before the state is cleared again.
 */
#include "ui/FileDialog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <strings.h>

#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "ui/Dialog.h"
#include "world/DataFiles.h"

namespace {

constexpr i32 kMostNameLength = 100;
// Real entries have item data from 0 up and ChosenLine gives -2 for no line, so the three cases
// never overlap.
constexpr i32 kParentLine = -1;  // item data of the "[..]" line

enum : u16 { IDC_FILE_LOOK_IN = 1089, IDC_FILE_NAME_LABEL = 1090, IDC_FILE_TYPE_LABEL = 1091 };

// One set of controls serves both dialogs; the "Open" label of IDOK is replaced by "Save" in
// WM_INITDIALOG when the setup asks for it.
const DialogControl kOpenControls[] = {
    {IDC_FILE_LOOK_IN, DialogControlKind::Static, 0, 3, 60, 14, "Look in:", -1, 0, 0},
    {IDC_FILE_FOLDER, DialogControlKind::Static, 64, 3, 359, 14, "", -1, 0, 0},
    {IDC_FILE_LIST, DialogControlKind::List, 0, 20, 359, 175, "", -1, 0, 0},
    {IDC_FILE_NAME_LABEL, DialogControlKind::Static, 0, 186, 70, 197, "File name:", -1, 0, 0},
    {IDC_FILE_NAME, DialogControlKind::Edit, 74, 183, 279, 198, "", -1, kMostNameLength, 0},
    {IDC_FILE_TYPE_LABEL, DialogControlKind::Static, 0, 206, 70, 217, "Files of type:", -1, 0, 0},
    {IDC_FILE_TYPE, DialogControlKind::Combo, 74, 203, 279, 218, "", -1, 0, 0},
    {IDOK, DialogControlKind::DefaultButton, 290, 181, 359, 198, "Open", -1, 0, 0},
    {IDCANCEL, DialogControlKind::CancelButton, 290, 203, 359, 220, "Cancel", -1, 0, 0},
};
constexpr u16 kControlCount = sizeof kOpenControls / sizeof kOpenControls[0];

struct Entry {
    std::string name;
    bool folder;
};

// The dialog open now (file dialogs do not nest in one another).
struct FileDialogState {
    // Belongs to the caller and is non-null exactly while a dialog runs, which is how
    // RunFileDialog detects a second call. FolderPath and Caption read through it, so it has to be
    // set before either is called.
    const FileDialogSetup* setup = nullptr;
    std::string folder;  // under the root, ending in '/' unless empty
    i32 filter = 0;      // 0-based
    // Folders first, then files, each group sorted; the list box's item data are indexes into this
    // vector.
    std::vector<Entry> entries;
    std::string chosen;
    // The caller's buffer size, terminator included; Accept refuses a path that would not fit.
    i32 size = 0;
};
FileDialogState gFile;

bool LessNoCase(const Entry& a, const Entry& b) { return strcasecmp(a.name.c_str(), b.name.c_str()) < 0; }

// Plain joining without a separator: root must bring its own trailing '/', and a null root counts
// as empty.
std::string FolderPath() { return std::string(gFile.setup->root ? gFile.setup->root : "") + gFile.folder; }

const char* Caption() { return gFile.setup->title ? gFile.setup->title : ""; }

void Tell(const char* text) { platform::ShowMessageBox(text, Caption(), platform::MB_OK); }

// Reads the folder from disk again and rebuilds entries and list box together. Any index or item
// data taken before the call is stale afterwards.
void FillList() {
    gFile.entries.clear();
    std::vector<platform::FoundFile> found;
    platform::ListFolder(FolderPath().c_str(), "*", found);
    // A setup without filters, or a filter number out of range, shows every file.
    const char* pattern = gFile.filter >= 0 && gFile.filter < gFile.setup->filterCount
                              ? gFile.setup->filters[gFile.filter].pattern
                              : "*";
    std::vector<Entry> folders, files;
    for (const platform::FoundFile& f : found) {
        if (f.name == "." || f.name == "..") continue;
        // Folders skip the pattern, since otherwise a filter such as "*.map" would hide the way
        // into them.
        if (f.isDirectory)
            folders.push_back({f.name, true});
        else if (platform::MatchPattern(pattern, f.name.c_str()))
            files.push_back({f.name, false});
    }
    std::sort(folders.begin(), folders.end(), LessNoCase);
    std::sort(files.begin(), files.end(), LessNoCase);
    gFile.entries = folders;
    gFile.entries.insert(gFile.entries.end(), files.begin(), files.end());

    SendDlgItemMessage(IDC_FILE_LIST, LB_RESETCONTENT, 0, 0);
    // LB_ADDSTRING answers with the line's position, and the data is attached there. Lines are
    // therefore identified by their data, not by their position, which the "[..]" line shifts by
    // one.
    auto add = [](const std::string& line, i32 data) {
        const i32 at =
            SendDlgItemMessage(IDC_FILE_LIST, LB_ADDSTRING, 0, reinterpret_cast<intptr_t>(line.c_str()));
        SendDlgItemMessage(IDC_FILE_LIST, LB_SETITEMDATA, static_cast<u32>(at), data);
    };
    // At the root there is no "[..]" line, so the list offers no way above it.
    if (!gFile.folder.empty()) add("[..]", kParentLine);
    for (size_t k = 0; k < gFile.entries.size(); ++k) {
        const Entry& e = gFile.entries[k];
        add(e.folder ? "[" + e.name + "]" : e.name, static_cast<i32>(k));
    }
    SetDlgItemText(IDC_FILE_FOLDER, gFile.folder.empty() ? "(game folder)" : gFile.folder.c_str());
}

// Takes the item data of a folder line: kParentLine or a valid index into the entries, which
// callers check with IsFolderLine or FindEntry.
void EnterFolder(i32 data) {
    if (data == kParentLine) {
        // Up one: the folder path ends in '/', its parent at the '/' before.
        std::string f = gFile.folder;
        // "scenario/old/" loses its last '/', the '/' before is found at 8, and the first 9
        // characters, "scenario/", remain. "scenario/" itself has no earlier '/', so the folder
        // becomes empty, the root.
        if (!f.empty()) f.pop_back();
        const size_t slash = f.rfind('/');
        gFile.folder = slash == std::string::npos ? "" : f.substr(0, slash + 1);
    } else {
        // The name is read before FillList below clears the entries.
        gFile.folder += gFile.entries[static_cast<size_t>(data)].name + "/";
    }
    FillList();
}

// The line chosen in the list: its item data, or -2 none.
i32 ChosenLine() {
    const i32 line = SendDlgItemMessage(IDC_FILE_LIST, LB_GETCURSEL, 0, 0);
    // A negative answer means no line is selected; it becomes -2 because -1 is already the "[..]"
    // line.
    if (line < 0) return -2;
    return SendDlgItemMessage(IDC_FILE_LIST, LB_GETITEMDATA, static_cast<u32>(line), 0);
}

bool IsFolderLine(i32 data) {
    // The range test comes before the lookup, so -2 and stale data simply count as no folder.
    return data == kParentLine || (data >= 0 && data < static_cast<i32>(gFile.entries.size()) &&
                                   gFile.entries[static_cast<size_t>(data)].folder);
}

// Any entry of the folder with this name, without regard to case; -1 none.
i32 FindEntry(const std::string& name, bool folder) {
    // Folders are listed whatever the filter, so a typed folder name is found under every filter;
    // files are found only when the filter shows them.
    for (size_t k = 0; k < gFile.entries.size(); ++k)
        if (gFile.entries[k].folder == folder && strcasecmp(gFile.entries[k].name.c_str(), name.c_str()) == 0)
            return static_cast<i32>(k);
    return -1;
}

// The existing file of the folder with this name, as it is spelt there; empty none.
std::string ExistingFile(const std::string& name) {
    // Lists the disk afresh instead of searching the entries: those lack the files hidden by the
    // filter, and a save must still notice that it would replace one of them.
    std::vector<platform::FoundFile> found;
    platform::ListFolder(FolderPath().c_str(), "*", found);
    for (const platform::FoundFile& f : found)
        if (!f.isDirectory && strcasecmp(f.name.c_str(), name.c_str()) == 0) return f.name;
    return "";
}

// Strips spaces at both ends only: "  my map " gives "my map", and a text of nothing but spaces
// gives an empty string.
std::string Trimmed(const char* text) {
    std::string s = text;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    size_t start = 0;
    while (start < s.size() && s[start] == ' ') ++start;
    return s.substr(start);
}

// The typed or chosen name: a folder of the list is entered, a file is checked and taken.
void Accept(const std::string& typed) {
    char message[512];
    // Files double-clicked in the list arrive here too, so a listed name has to meet the same rule
    // as a typed one.
    if (!IsTypedFileName(typed.c_str())) {
        std::snprintf(
            message, sizeof message,
            "\"%s\" is not a file name here.\nType the plain name of a file in this folder, without "
            "a folder part or \"..\".",
            typed.c_str());
        Tell(message);
        return;
    }
    // Folders are tried before files and before the extension is added, in Save as well, so typing
    // the name of a subfolder moves into it.
    if (const i32 folder = FindEntry(typed, true); folder >= 0) {
        EnterFolder(folder);
        SetDlgItemText(IDC_FILE_NAME, "");
        return;
    }
    std::string name = typed;
    const char* ext = gFile.setup->defaultExtension;
    // Any '.' in the name counts as an extension of its own. With the default "MAP", "river"
    // becomes "river.map", while "river.old" stays as typed.
    if (name.find('.') == std::string::npos && ext && *ext) {
        name += '.';
        for (const char* p = ext; *p; ++p)
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    }
    const std::string existing = ExistingFile(name);
    if (!gFile.setup->save && existing.empty()) {
        std::snprintf(message, sizeof message, "\"%s\" was not found in this folder.", name.c_str());
        Tell(message);
        return;
    }
    // Any answer but Yes returns without ending the dialog, so another name can be typed.
    if (gFile.setup->save && !existing.empty()) {
        std::snprintf(message, sizeof message, "\"%s\" already exists.\nDo you want to replace it?",
                      existing.c_str());
        if (platform::ShowMessageBox(message, Caption(), platform::MB_YESNO) != platform::IDYES) return;
    }
    // The spelling on disk wins over the typed one. Where file names are case-sensitive, typing
    // "River.map" for an existing "river.map" then names that file and not a second one beside it.
    const std::string path = FolderPath() + (existing.empty() ? name : existing);
    // The terminator needs one byte, so a buffer of 260 takes a path of at most 259 characters.
    if (static_cast<i32>(path.size()) >= gFile.size) {
        Tell("The name is too long for this folder.");
        return;
    }
    gFile.chosen = path;
    EndDialog(1);
}

// Returns true for the initial message and for commands, and false for everything else, which it
// leaves unhandled.
bool FileDialogProc(uint32_t msg, uint32_t wParam, int32_t) {
    if (msg == WM_INITDIALOG) {
        for (i32 k = 0; k < gFile.setup->filterCount; ++k) {
            char line[kDialogTextSize];
            std::snprintf(line, sizeof line, "%s (%s)", gFile.setup->filters[k].name,
                          gFile.setup->filters[k].pattern);
            SendDlgItemMessage(IDC_FILE_TYPE, CB_ADDSTRING, 0, reinterpret_cast<intptr_t>(line));
        }
        // FillList works from gFile.filter and not from the combo, so both are given the same
        // starting value here.
        SendDlgItemMessage(IDC_FILE_TYPE, CB_SETCURSEL, static_cast<u32>(gFile.filter), 0);
        SetDlgItemText(IDOK, gFile.setup->save ? "Save" : "Open");
        FillList();
        SetDlgFocus(IDC_FILE_NAME);
        return true;
    }
    if (msg != WM_COMMAND) return false;
    const u16 id = DialogLow(wParam), code = DialogHigh(wParam);
    switch (id) {
    case IDC_FILE_LIST: {
        const i32 data = ChosenLine();
        // Only -2, no line selected, lies below kParentLine; the entry lookups below rely on this
        // exit.
        if (data < kParentLine) break;
        // Selecting a folder leaves the name field alone, so a name typed for saving survives the
        // search for its folder.
        if (code == LBN_SELCHANGE && !IsFolderLine(data))
            SetDlgItemText(IDC_FILE_NAME, gFile.entries[static_cast<size_t>(data)].name.c_str());
        if (code == LBN_DBLCLK) {
            if (IsFolderLine(data))
                EnterFolder(data);
            else
                Accept(gFile.entries[static_cast<size_t>(data)].name);
        }
        break;
    }
    case IDC_FILE_TYPE:
        if (code == CBN_SELCHANGE) {
            // A negative answer, no selection, falls back to the first filter. Folder and name
            // field stay as they are.
            gFile.filter = std::max(0, SendDlgItemMessage(IDC_FILE_TYPE, CB_GETCURSEL, 0, 0));
            FillList();
        }
        break;
    case IDOK: {
        // Enter on a folder of the list opens it; otherwise the typed name counts.
        const i32 data = ChosenLine();
        // The focus decides because the list keeps its selection while the user types: without
        // this test a folder selected earlier would be opened in place of taking the typed name.
        if (DialogFocusId() == IDC_FILE_LIST && IsFolderLine(data)) {
            EnterFolder(data);
            break;
        }
        char typed[kDialogTextSize];
        GetDlgItemText(IDC_FILE_NAME, typed, sizeof typed);
        const std::string name = Trimmed(typed);
        // With an empty name field OK does nothing and the dialog stays open.
        if (!name.empty()) Accept(name);
        break;
    }
    case IDCANCEL: EndDialog(0); break;
    default: break;
    }
    return true;
}

}  // namespace

bool IsTypedFileName(const char* name) {
    if (!IsPlainFileName(name)) return false;
    const size_t length = std::strlen(name);
    if (length > static_cast<size_t>(kMostNameLength)) return false;
    // The ".." test covers the whole name, so "a..b" is refused along with "..".
    if (std::strstr(name, "..") || name[0] == '.' || name[0] == ' ') return false;
    for (const char* p = name; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        // The unsigned copy keeps bytes from 128 up above the limit instead of turning them
        // negative. Printable ASCII, 32 to 126, remains, less the listed characters.
        if (c < 32 || c >= 127 || std::strchr("/\\:*?\"<>|", c)) return false;
    }
    return true;
}

i32 RunFileDialog(const FileDialogSetup& setup, char* buffer, i32 size) {
    if (!buffer || size <= 0) return 0;
    // Emptied before the checks that follow, so a refused or cancelled call leaves an empty
    // string.
    buffer[0] = '\0';
    if (gFile.setup) return 0;  // one at a time
    gFile = FileDialogState{};
    gFile.setup = &setup;
    gFile.size = size;
    gFile.folder = setup.startFolder ? setup.startFolder : "";
    if (!gFile.folder.empty() && gFile.folder.back() != '/') gFile.folder += '/';
    // A start folder that does not exist falls back to the root instead of showing an empty list.
    if (!platform::IsDirectory(FolderPath().c_str())) gFile.folder.clear();
    // Turns the 1-based number into an index: with 3 filters, 2 gives 1, while 0 or 5 gives 0, the
    // first filter.
    gFile.filter =
        setup.filterIndex >= 1 && setup.filterIndex <= setup.filterCount ? setup.filterIndex - 1 : 0;
    const DialogTemplate dialog = {static_cast<u16>(setup.save ? IDD_FILE_SAVE : IDD_FILE_OPEN),
                                   Caption(),
                                   360,
                                   222,
                                   kOpenControls,
                                   kControlCount};
    const i32 result = DialogBox(&dialog, FileDialogProc);
    if (result > 0) std::snprintf(buffer, static_cast<size_t>(size), "%s", gFile.chosen.c_str());
    // Clears the setup pointer, without which every later call would be turned away as a second
    // dialog.
    gFile = FileDialogState{};
    return result > 0 ? 1 : 0;
}
