// The read-only data archive "tolvar2.dat": a count, sorted 17-byte entries, then the data.
#pragma once
#include <string>
#include <vector>

#include "base/Types.h"

#pragma pack(push, 1)
struct ArchiveEntry {
    u32 offset;     // from the first byte of the archive
    char name[13];  // 8.3 name, NUL-terminated; empty for the end marker
};
#pragma pack(pop)
static_assert(sizeof(ArchiveEntry) == 17);

struct ArchiveHandle {
    u32 inUse;
    u32 position;  // absolute archive offset of the next byte to read
    u32 size;
    const ArchiveEntry* entry;
};

bool ArchiveOpen(const char* name, u32 maxHandles);
void ArchiveClose();
bool ArchiveIsOpen();
ArchiveHandle* ArchiveEntryOpen(const char* name);
bool ArchiveEntryRead(ArchiveHandle* h, void* buffer, i32 n);
bool ArchiveEntryClose(ArchiveHandle* h);

// One file to put into an archive.
struct ArchiveSource {
    std::string name;  // at most 12 characters, no folder part
    std::vector<u8> data;
};

// Builds an archive from files: entries sorted case-insensitively, then an end marker with
// an empty name. False (nothing written) on a bad or repeated name or a write failure.
bool ArchiveWrite(const char* path, const std::vector<ArchiveSource>& files);
