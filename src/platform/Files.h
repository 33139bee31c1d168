// Files and folders for the game: opening, reading, writing, sizes, case-insensitive
// name resolution inside a folder and folder listing by pattern. Paths use '/'.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct File;

enum class OpenMode {
    Read,       // existing file, read only
    ReadWrite,  // existing file, read and write
    Append,     // existing file, read and write, positioned at the end
    Create,     // new contents; written beside the target and renamed over it on close
};

// Opens path; the last component (and any folder component) is matched without regard to
// case when the exact name does not exist. Returns null on failure.
File* OpenFile(const char* path, OpenMode mode);
// Closes the file. A Create file replaces its target only when every write succeeded;
// returns false when the file could not be committed.
bool CloseFile(File* file);
// Drops a Create file without touching its target; closes any other file.
void AbandonFile(File* file);

bool ReadFile(File* file, void* buffer, uint32_t count, uint32_t* got);
bool WriteFile(File* file, const void* buffer, uint32_t count);
int64_t FileSize(File* file);
bool SeekFile(File* file, int64_t offset);
int64_t TellFile(File* file);

// The path with each component matched case-insensitively where the exact one is missing.
// Components that match nothing are kept as given, so the result names a file to create.
std::string ResolvePath(const char* path);
bool PathExists(const char* path);
bool IsDirectory(const char* path);
bool MakeDirectory(const char* path);
bool RemoveFile(const char* path);
// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const char* path, std::vector<uint8_t>& out);
// Writes a whole file through a temporary beside it and a rename.
bool WriteWholeFile(const char* path, const void* data, size_t size);

struct CalendarTime {
    uint16_t year, month, day, hour, minute, second;
};

struct FoundFile {
    std::string name;
    bool isDirectory;
    uint64_t size;
    int64_t lastWrite;  // seconds since 1970
};

// '*' any run, '?' any one character, compared without regard to case.
bool MatchPattern(const char* pattern, const char* name);
// The entries of folder whose names match pattern, sorted by name; "." and ".." included
// as the system lists them. False when the folder cannot be read.
bool ListFolder(const char* folder, const char* pattern, std::vector<FoundFile>& out);
// Local time of a time stamp; false when it cannot be converted.
bool ToLocalTime(int64_t seconds, CalendarTime* out);

// Absolute path of the running program; empty when it cannot be found.
std::string ProgramPath();
// Makes ProgramPath answer path (a tool that runs the program from a copy of its folder);
// an empty path brings the real one back.
void SetProgramPath(const std::string& path);

}  // namespace platform
