/*
 * Turns bare file names into full paths below the program folder, loads whole files or archive
 * entries into memory, and lists folders. InitDataPaths finds the program folder and hands it to
 * SetDataPaths, which fills the shared folder variables. The path builders and LoadWholeFile read
 * those variables, so they have to be filled first. Both loaders return null on failure and free
 * what they allocated themselves; a caller's buffer is left to the caller. Rows made by
 * ListDirectory own heap strings that FreeDirectoryList gives back.
 */
#include "world/DataFiles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/MessageBox.h"
#include "base/Debug.h"
#include "base/Memory.h"
#include "ui/Text.h"
#include "world/Archive.h"

char gGameDir[kPathSize];
char gSaveDir[kPathSize];
char gUserScenarioDir[kPathSize];
char gScenarioDir[kPathSize];
char gSfxDir[kPathSize];
char gSoundDir[kPathSize];
char gSmackDir[kPathSize];
char gMapDir[kPathSize];
char gCdDrive = 'C';

platform::File* OpenFileReadWrite(const char* name) {
    return platform::OpenFile(name, platform::OpenMode::ReadWrite);
}

platform::File* OpenFileForAppend(const char* name) {
    return platform::OpenFile(name, platform::OpenMode::Append);
}

platform::File* CreateFileOrComplain(const char* name) {
    platform::File* f = platform::OpenFile(name, platform::OpenMode::Create);
    if (!f) {
        // The fixed text takes 19 characters and the NUL one more, so 32 spare bytes leave room
        // for a name of full path length.
        char text[kPathSize + 32];
        std::snprintf(text, sizeof text, "unable to create %s \n", name ? name : "");
        platform::ShowMessageBox(text, "ERROR", platform::MB_OK);
    }
    return f;
}

// out must have room for kPathSize bytes however short the name is, because that is the limit
// given to snprintf. A null name yields the folder alone.
static void JoinPath(const char* folder, const char* name, char* out) {
    if (!out) return;
    int n = std::snprintf(out, kPathSize, "%s%s", folder, name ? name : "");
    // snprintf returns the length the uncut path would have had: 256 or more means that only the
    // first 255 characters and the NUL were stored.
    if (n >= kPathSize) DebugLog("path cut to %d characters: %s \n", kPathSize - 1, out);
}

void MakeGamePath(const char* name, char* out) { JoinPath(gGameDir, name, out); }
void MakeMapPath(const char* name, char* out) { JoinPath(gMapDir, name, out); }
void MakeScenarioPath(const char* name, char* out) { JoinPath(gScenarioDir, name, out); }
void MakeSmackPath(const char* name, char* out) { JoinPath(gSmackDir, name, out); }
void MakeSavePath(const char* name, char* out) { JoinPath(gSaveDir, name, out); }
void MakeUserScenarioPath(const char* name, char* out) { JoinPath(gUserScenarioDir, name, out); }

void* LoadWholeFile(const char* name, u8 folderKind, u32* outSize, void* buffer, u32 capacity) {
    if (!name) return nullptr;
    char path[kPathSize];
    switch (folderKind) {
        case FOLDER_MAP: MakeMapPath(name, path); break;
        case FOLDER_GAME: MakeGamePath(name, path); break;
        case FOLDER_SCENARIO: MakeScenarioPath(name, path); break;
        case FOLDER_SAVE: MakeSavePath(name, path); break;
        case FOLDER_USER_SCENARIO: MakeUserScenarioPath(name, path); break;
        default: JoinPath("", name, path); break;
    }
    platform::File* f = OpenFileReadWrite(path);
    // A file that cannot be opened for writing still loads through this second, read-only try.
    if (!f) f = platform::OpenFile(path, platform::OpenMode::Read);
    if (!f) return nullptr;
    int64_t size64 = platform::FileSize(f);
    // An empty file counts as a failure. The upper limit keeps both the cast to u32 and the later
    // size + 1 from overflowing.
    if (size64 <= 0 || size64 >= 0x7fffffff) {
        platform::CloseFile(f);
        return nullptr;
    }
    u32 size = static_cast<u32>(size64);
    // capacity defaults to 0, so a caller that brings a buffer must also pass its size or every
    // file is refused here.
    if (buffer && size > capacity) {
        DebugLog("LoadWholeFile : %s is %u bytes, room for %u \n", path, size, capacity);
        platform::CloseFile(f);
        return nullptr;
    }
    // Set before the read, so the size means something only when the function returns a block.
    if (outSize) *outSize = size;
    void* block = buffer;
    // The extra zero byte ends a text file like a C string. A caller's own buffer gets no such
    // byte.
    if (!block) block = CheckedCalloc(size + 1, 1, __LINE__, __FILE__);
    if (!block) {
        platform::CloseFile(f);
        return nullptr;
    }
    uint32_t got = 0;
    bool ok = platform::ReadFile(f, block, size, &got) && got == size;
    platform::CloseFile(f);
    if (!ok) {
        if (!buffer) std::free(block);
        return nullptr;
    }
    return block;
}

void* LoadArchiveFile(const char* name, u32* outSize, void* buffer, u32 capacity) {
    ArchiveHandle* h = ArchiveEntryOpen(name);
    if (!h) return nullptr;
    u32 size = h->size;
    if (size == 0 || (buffer && size > capacity)) {
        ArchiveEntryClose(h);
        return nullptr;
    }
    if (outSize) *outSize = size;
    // Exactly the entry's size, without the spare zero byte of LoadWholeFile: text from an archive
    // must be handled by its length.
    void* block = buffer ? buffer : CheckedMalloc(size, __LINE__, __FILE__);
    bool ok = block && ArchiveEntryRead(h, block, static_cast<i32>(size));
    ArchiveEntryClose(h);
    if (!ok) {
        if (!buffer) std::free(block);
        return nullptr;
    }
    return block;
}

// Cuts in place at the last dot of the last path part: "maps.v2/north.shp" becomes
// "maps.v2/north", and "maps.v2/north" stays as it is.
void StripExtension(char* name) {
    if (!name) return;
    // Only the file's own name has an extension: a dot in a folder name is not one.
    char* base = name;
    for (char* p = name; *p; ++p)
        if (*p == '/' || *p == '\\') base = p + 1;
    char* dot = std::strrchr(base, '.');
    if (dot) *dot = '\0';
}

void ReplaceExtensionWithLanguage(char* name) {
    if (!name) return;
    StripExtension(name);
    // The suffix may be longer than the extension just removed, so the caller's array needs room
    // for it.
    std::strcat(name, LanguageSuffix());
}

bool FileNameFromPath(const char* path, char* out) {
    if (!path || !out) return false;
    // Names written on the original system use '\', ours '/': either ends a folder part.
    const char* start = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\') start = p + 1;
    // memmove allows out to be the same buffer as path. The + 1 carries the NUL along; a path
    // ending in a slash gives an empty name.
    std::memmove(out, start, std::strlen(start) + 1);
    return true;
}

bool IsPlainFileName(const char* name) {
    if (!name || !*name) return false;
    if (std::strpbrk(name, "/\\")) return false;
    return std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

void FindCdDrive() {
    // There are no drive letters here: the data drive's folders live under the program
    // folder, so the drive keeps its default.
    gCdDrive = 'C';
}

static bool FolderHas(const char* folder, const char* pattern) {
    std::vector<platform::FoundFile> found;
    if (!platform::ListFolder(folder, pattern, found)) return false;
    for (const auto& f : found)
        if (!f.isDirectory) return true;
    return false;
}

bool SetDataPaths(const char* gameDir) {
    if (!gameDir) return false;
    // At most 238 characters pass. With the added '/' and the nine of "userscen/" that makes 248,
    // which fits a folder variable with its NUL.
    size_t n = std::strlen(gameDir);
    // Leave room for the longest folder name below it and a file name.
    if (n + 1 + 16 >= static_cast<size_t>(kPathSize)) {
        DebugLog("program folder path too long: %s \n", gameDir);
        return false;
    }
    FindCdDrive();
    std::string game = gameDir;
    // The names below are appended without a separator, so the folder must end in '/'.
    if (game.empty() || game.back() != '/') game += '/';
    CopyName(gGameDir, game.c_str());
    CopyName(gSaveDir, (game + "save/").c_str());
    CopyName(gUserScenarioDir, (game + "userscen/").c_str());
    CopyName(gScenarioDir, (game + "scenario/").c_str());
    CopyName(gSfxDir, (game + "sfx/").c_str());
    // Missing sound banks or map pictures are only logged; the paths are set all the same.
    if (!FolderHas(gSfxDir, "*.bnk")) DebugLog("no sound banks in %s \n", gSfxDir);
    CopyName(gSoundDir, (game + "sound/").c_str());
    CopyName(gSmackDir, (game + "smack/").c_str());
    CopyName(gMapDir, (game + "map/").c_str());
    if (!FolderHas(gMapDir, "*.shp")) DebugLog("no map pictures in %s \n", gMapDir);
    DebugLog("scenario = %s\nsound = %s\nsmack=%s\nload=%s\n", gScenarioDir, gSoundDir,
             gSmackDir, gSaveDir);
    DebugLog("mapPath = %s \n", gMapDir);
    return true;
}

bool InitDataPaths() {
    std::string program = platform::ProgramPath();
    if (program.empty()) return false;
    // Keeps everything up to and including the last '/': "/games/pg/program" becomes "/games/pg/".
    program.erase(program.find_last_of('/') + 1);
    return SetDataPaths(program.c_str());
}

i16 ListDirectory(DirEntry* list, const char* folder, const char* pattern, i8 dirsOnly,
                  i16 capacity) {
    if (!list || !folder || !pattern || capacity <= 0) return 0;
    std::vector<platform::FoundFile> found;
    platform::ListFolder(folder, pattern, found);
    if (found.empty()) {
        DebugLog("No %s%s files \n", folder, pattern);
        return 0;
    }
    i16 count = 0;
    for (const auto& f : found) {
        if (count >= capacity) break;
        if (dirsOnly && !f.isDirectory) continue;
        if (f.isDirectory && (f.name == "." || f.name == "..")) continue;
        DirEntry& e = list[count];
        char* copy = static_cast<char*>(CheckedMalloc(static_cast<u32>(f.name.size() + 1),
                                                      __LINE__, __FILE__));
        if (!copy) break;
        std::memcpy(copy, f.name.c_str(), f.name.size() + 1);
        // Frees the name of an earlier listing, so a fresh array must be zeroed before its first
        // use: a stray pointer here would corrupt the heap.
        std::free(e.name);
        e.name = copy;
        e.attributes = f.isDirectory ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
        // The 64-bit size is split in two halves: 5368709120 bytes give sizeHigh 1 and sizeLow
        // 1073741824.
        e.sizeHigh = static_cast<u32>(f.size >> 32);
        e.sizeLow = static_cast<u32>(f.size);
        platform::CalendarTime t;
        // If the conversion fails, the row keeps the date fields it had before.
        if (platform::ToLocalTime(f.lastWrite, &t)) {
            e.year = t.year;
            e.month = t.month;
            e.day = t.day;
            e.hour = t.hour;
            e.minute = t.minute;
        }
        ++count;
    }
    return count;
}

// Clearing the pointers lets the same array be freed again or passed to ListDirectory anew.
void FreeDirectoryList(DirEntry* list, i16 count) {
    if (!list) return;
    for (i16 i = 0; i < count; ++i) {
        std::free(list[i].name);
        std::free(list[i].description);
        list[i].name = nullptr;
        list[i].description = nullptr;
    }
}
