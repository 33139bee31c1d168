#include "editors/EditMenu.h"

#include <cstring>

#include "ui/Dialog.h"
#include "ui/Display.h"
#include "ui/FileDialog.h"
#include "world/DataFiles.h"
#include "world/Equip.h"

namespace {

const FileFilter kEditorFilters[] = {
    {".MAP files", "*.map"}, {".SCN files", "*.scn"}, {".EQP files", "*.eqp"},
    {".TXT files", "*.txt"}, {".CAM files", "*.cam"},
};
constexpr i32 kEditorFilterCount = 5;

struct FileType {
    const char* extension;
    const char* saveTitle;
    const char* openTitle;
    const char* folder;  // under the program folder
};
const FileType kFileTypes[kEditorFilterCount] = {
    {"MAP", "Save Map File", "Open Map File", "scenario/"},
    {"SCN", "Save Scenario File", "Open Scenario File", "scenario/"},
    {"EQP", "Save Equipment File", "Open Equipment File", ""},
    {"TXT", "Save Text File?", "Open Text File", ""},
    {"CAM", "Save Campaign File", "Open Campaign File", "scenario/"},
};

i32 ShowFileDialog(char* buffer, i32 type, bool save) {
    const FileType* t = type >= 1 && type <= kEditorFilterCount ? &kFileTypes[type - 1] : nullptr;
    FileDialogSpec spec;
    spec.title = t ? (save ? t->saveTitle : t->openTitle) : nullptr;
    spec.filters = kEditorFilters;
    spec.filterCount = kEditorFilterCount;
    spec.filterIndex = type;
    spec.defaultExtension = t ? t->extension : nullptr;
    spec.root = gGameDir;
    spec.startFolder = t ? t->folder : "";
    spec.save = save;
    const i32 result = RunFileDialog(spec, buffer, kEditorPathSize);
    return result;
}

}  // namespace

i32 ShowOpenFileDialog(char buffer[kEditorPathSize], i32 type) { return ShowFileDialog(buffer, type, false); }

i32 ShowSaveFileDialog(char buffer[kEditorPathSize], i32 type) { return ShowFileDialog(buffer, type, true); }

char* ForceTxtExtension(char* name, const char* ext) {
    if (!name) return name;
    const char* slash = std::strrchr(name, '/');
    const char* dot = std::strrchr(name, '.');
    char out[kEditorPathSize];
    if (dot && (!slash || dot > slash)) {
        // The same derivation as the equipment loader's, so both find one names file.
        if (MakeEquipmentNamesPath(name, out, sizeof out)) std::memcpy(name, out, std::strlen(out) + 1);
        return name;
    }
    const size_t length = std::strlen(name), extra = ext ? std::strlen(ext) : 0;
    if (length + extra < sizeof out) std::memcpy(name + length, ext ? ext : "", extra + 1);
    return name;
}

i32 GetComboSelection(u16 id) { return SendDlgItemMessage(id, CB_GETCURSEL, 0, 0); }

i16 GetListSelection(u16 id) { return static_cast<i16>(SendDlgItemMessage(id, LB_GETCURSEL, 0, 0)); }

void RequestFullRedraw() {
    gRedrawFrame = 2;
    gNeedRedraw = 1;
}
