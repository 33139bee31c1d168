// Data folders, whole-file loading, path builders, file openers, name helpers and the
// directory listing of the load/save screen.
#pragma once
#include "platform/Files.h"
#include "base/Types.h"

constexpr int kPathSize = 256;

// Folder paths, each with a trailing '/'.
extern char gGameDir[kPathSize];
extern char gSaveDir[kPathSize];
extern char gUserScenarioDir[kPathSize];
extern char gScenarioDir[kPathSize];
extern char gSfxDir[kPathSize];
extern char gSoundDir[kPathSize];
extern char gSmackDir[kPathSize];
extern char gMapDir[kPathSize];
extern char gCdDrive;

// Folder kinds of LoadWholeFile; any other value takes the name as a complete path.
enum : u8 {
    FOLDER_MAP = 1,
    FOLDER_GAME = 2,
    FOLDER_SCENARIO = 3,
    FOLDER_SAVE = 4,
    FOLDER_USER_SCENARIO = 5,
};

// One row of a folder listing; memory only.
struct DirEntry {
    char* name;         // heap copy, owned by the entry
    char* description;  // heap text set by the load/save screen, owned by the entry
    u8 isNewSlot;
    u32 attributes;  // 0x10 = directory
    u32 sizeHigh;
    u32 sizeLow;
    u16 year, month, day, hour, minute;  // local time of the last write
};
constexpr u32 FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr u32 FILE_ATTRIBUTE_NORMAL = 0x80;

platform::File* OpenFileReadWrite(const char* name);
platform::File* OpenFileForAppend(const char* name);
// Creates (replaces on close) the file; shows "unable to create %s \n" when it cannot.
platform::File* CreateFileOrComplain(const char* name);

// Reads a whole file of the folder kind. Without a buffer it allocates size + 1 zeroed
// bytes (the caller frees them); with a buffer the file must fit in capacity bytes.
void* LoadWholeFile(const char* name, u8 folderKind, u32* outSize, void* buffer,
                    u32 capacity = 0);
// Reads a whole archive entry. Without a buffer it allocates exactly the entry's size;
// with a buffer the entry must fit in capacity bytes.
void* LoadArchiveFile(const char* name, u32* outSize, void* buffer, u32 capacity = 0);

// out = folder + name, cut to kPathSize - 1 characters.
void MakeGamePath(const char* name, char* out);
void MakeMapPath(const char* name, char* out);
void MakeScenarioPath(const char* name, char* out);
void MakeSmackPath(const char* name, char* out);
void MakeSavePath(const char* name, char* out);
void MakeUserScenarioPath(const char* name, char* out);

void StripExtension(char* name);
void ReplaceExtensionWithLanguage(char* name);
bool FileNameFromPath(const char* path, char* out);
// A name that may become part of a path: not empty, no folder part, not "." or "..".
bool IsPlainFileName(const char* name);

bool InitDataPaths();
// Fills the folder table under gameDir (a folder path, '/' added when missing).
bool SetDataPaths(const char* gameDir);
void FindCdDrive();

// Fills at most capacity entries; returns the count.
i16 ListDirectory(DirEntry* list, const char* folder, const char* pattern, i8 dirsOnly,
                  i16 capacity);
void FreeDirectoryList(DirEntry* list, i16 count);
