// The Open and Save file dialog in the game's style, on the dialog toolkit: the folder's
// files of the chosen filter (matched without regard to case), the folders under the
// program folder to move between, a name field, and the filter combo. Save takes a new
// name and asks before it replaces a file. A typed name is a plain name inside the folder
// shown: no folder part and no "..".
#pragma once
#include "base/Types.h"

// The controls, under the well-known ids of the system's file dialogs.
enum : u16 {
    IDC_FILE_FOLDER = 1088,  // the folder shown, from the program folder
    IDC_FILE_TYPE = 1136,    // the filter combo
    IDC_FILE_LIST = 1120,    // folders ("[name]", "[..]" for the one above) and files
    IDC_FILE_NAME = 1152,    // the name field
    IDD_FILE_OPEN = 1536,
    IDD_FILE_SAVE = 1537,
};

constexpr int kFileDialogPathSize = 260;

struct FileFilter {
    const char* name;     // ".MAP files"
    const char* pattern;  // "*.map"
};

struct FileDialogSetup {
    const char* title;  // the caption; null for none
    const FileFilter* filters;
    i32 filterCount;
    i32 filterIndex;               // 1-based: the filter shown first
    const char* defaultExtension;  // added to a typed name without one ("map"), null none
    const char* root;              // the program folder, ending in '/'; never left
    const char* startFolder;       // under root ("scenario/"), empty for root itself
    bool save;
};

// Runs the dialog. Non-zero with the chosen file's full path in buffer (size bytes); 0 when
// cancelled (or when the dialog cannot be shown), the buffer empty.
i32 RunFileDialog(const FileDialogSetup& setup, char* buffer, i32 size);

// Whether a typed name may become a file of the folder: a plain name (no folder part), no
// ".." anywhere, no leading dot or space, no characters the file systems refuse, not too long.
bool IsTypedFileName(const char* name);
