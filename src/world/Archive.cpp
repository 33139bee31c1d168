/*
 * Loads one archive file whole into memory, checks it once, then serves named entries from that
 * image through a fixed pool of handles; it can also build such a file. ArchiveOpen fills the
 * shared globals only after ArchiveImageValid has passed the image, so lookups and reads lean on
 * its guarantees. An entry stores no length: it ends where the next record's offset begins, which
 * is why the last record serves purely as an end marker. ArchiveClose frees image and handles
 * together, so a handle must not be used after it or after another ArchiveOpen.
 */
#include "world/Archive.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "platform/Files.h"
#include "base/Debug.h"
#include "base/Memory.h"

namespace {

// One archive at a time, read whole into memory.
u8* gArchiveBase = nullptr;
u32 gArchiveSize = 0;
// Points into gArchiveBase just past the 4-byte count, so it lives exactly as long as the image
// and is never freed by itself.
const ArchiveEntry* gArchiveRecords = nullptr;
u32 gArchiveCount = 0;
ArchiveHandle* gArchiveHandles = nullptr;
u32 gArchiveMaxHandles = 0;

// Goes through memcpy so that p needs no alignment. The bytes are taken in the machine's own
// order, just as ArchiveWrite stores them.
u32 ReadU32(const u8* p) {
    u32 v;
    std::memcpy(&v, p, 4);
    return v;
}

// The table must fit, every name must end within its field, offsets must rise and stay
// inside the file, and names must be sorted, so that lookups never read outside the image.
bool ArchiveImageValid(const u8* base, u32 size, const char* name) {
    if (size < 4) {
        DebugLog("ArchiveOpen : %s is too short \n", name);
        return false;
    }
    u32 count = ReadU32(base);
    // Dividing the space left, instead of multiplying the count, keeps a huge count from wrapping.
    // A 55-byte file has room for (55 - 4) / 17 = 3 records.
    if (count == 0 || count > (size - 4) / sizeof(ArchiveEntry)) {
        DebugLog("ArchiveOpen : %s has a bad entry count %u \n", name, count);
        return false;
    }
    auto* records = reinterpret_cast<const ArchiveEntry*>(base + 4);
    u32 tableEnd = 4 + count * static_cast<u32>(sizeof(ArchiveEntry));
    u32 previous = tableEnd;
    for (u32 i = 0; i < count; ++i) {
        const ArchiveEntry& e = records[i];
        if (!std::memchr(e.name, '\0', sizeof e.name)) {
            DebugLog("ArchiveOpen : %s entry %u has no name end \n", name, i);
            return false;
        }
        // Equal offsets pass, because an empty file starts where its successor does. The first
        // record is held against the end of the table, so no entry can overlap the table.
        if (e.offset < previous || e.offset > size) {
            DebugLog("ArchiveOpen : %s entry %u offset %u out of order or past the end \n",
                     name, i, e.offset);
            return false;
        }
        previous = e.offset;
        // The last record is left out of the order check: an end marker's empty name would sort
        // before every other.
        if (i > 0 && i + 1 < count && ::strcasecmp(records[i - 1].name, e.name) >= 0) {
            DebugLog("ArchiveOpen : %s entries are not sorted at %u \n", name, i);
            return false;
        }
    }
    return true;
}

}  // namespace

bool ArchiveIsOpen() { return gArchiveBase != nullptr; }

void ArchiveClose() {
    std::free(gArchiveBase);
    std::free(gArchiveHandles);
    gArchiveBase = nullptr;
    gArchiveSize = 0;
    gArchiveRecords = nullptr;
    gArchiveCount = 0;
    gArchiveHandles = nullptr;
    gArchiveMaxHandles = 0;
}

bool ArchiveOpen(const char* name, u32 maxHandles) {
    // The archive open before is given up even when this call then fails.
    ArchiveClose();
    if (!name) return false;
    auto* handles = static_cast<ArchiveHandle*>(
        CheckedCalloc(maxHandles, sizeof(ArchiveHandle), __LINE__, __FILE__));
    if (!handles) return false;

    platform::File* f = platform::OpenFile(name, platform::OpenMode::Read);
    if (!f) {
        DebugLog("ArchiveOpen : unable to open %s \n", name);
        std::free(handles);
        return false;
    }
    int64_t size = platform::FileSize(f);
    u8* base = nullptr;
    // Sizes up to this limit survive the casts to u32 below, and ArchiveWrite keeps to the same
    // limit.
    bool ok = size > 0 && size <= 0x7fffffff;
    if (ok) {
        base = static_cast<u8*>(CheckedMalloc(static_cast<u32>(size), __LINE__, __FILE__));
        uint32_t got = 0;
        ok = base && platform::ReadFile(f, base, static_cast<u32>(size), &got) && got == size;
    }
    platform::CloseFile(f);
    if (ok) ok = ArchiveImageValid(base, static_cast<u32>(size), name);
    if (!ok) {
        std::free(base);
        std::free(handles);
        return false;
    }
    gArchiveBase = base;
    gArchiveSize = static_cast<u32>(size);
    gArchiveCount = ReadU32(base);
    gArchiveRecords = reinterpret_cast<const ArchiveEntry*>(base + 4);
    gArchiveHandles = handles;
    gArchiveMaxHandles = maxHandles;
    return true;
}

ArchiveHandle* ArchiveEntryOpen(const char* name) {
    if (!gArchiveBase || !name || !*name || std::strlen(name) > 12) return nullptr;
    // The end marker (the last record) names no file and is never searched.
    i32 lo = 0, hi = static_cast<i32>(gArchiveCount) - 2;
    const ArchiveEntry* hit = nullptr;
    while (lo <= hi) {
        i32 mid = lo + (hi - lo) / 2;
        int c = ::strcasecmp(name, gArchiveRecords[mid].name);
        if (c == 0) {
            hit = &gArchiveRecords[mid];
            break;
        }
        if (c < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    if (!hit) return nullptr;
    // The pool never grows: with maxHandles entries open at once, the result is null just as for
    // an unknown name.
    for (u32 i = 0; i < gArchiveMaxHandles; ++i) {
        ArchiveHandle& h = gArchiveHandles[i];
        if (h.inUse) continue;
        h.inUse = 1;
        h.position = hit->offset;
        // The record after the hit always exists, since the search stops before the last one.
        // Offsets 55 and 75 give a size of 20.
        h.size = hit[1].offset - hit->offset;
        h.entry = hit;
        return &h;
    }
    return nullptr;
}

bool ArchiveEntryRead(ArchiveHandle* h, void* buffer, i32 n) {
    if (!h || !h->inUse || n < 0 || !gArchiveBase) return false;
    u32 end = h->entry[1].offset;
    // The sum is made in 64 bits so that it cannot wrap. A read that would pass the entry's end
    // fails as a whole and leaves the position where it was.
    if (static_cast<uint64_t>(h->position) + static_cast<u32>(n) > end) return false;
    if (n > 0) std::memcpy(buffer, gArchiveBase + h->position, static_cast<size_t>(n));
    h->position += static_cast<u32>(n);
    return true;
}

bool ArchiveEntryClose(ArchiveHandle* h) {
    if (!h || !h->inUse) return false;
    h->inUse = 0;
    return true;
}

bool ArchiveWrite(const char* path, const std::vector<ArchiveSource>& files) {
    std::vector<const ArchiveSource*> order;
    for (const ArchiveSource& f : files) {
        if (f.name.empty() || f.name.size() > 12 ||
            f.name.find_first_of("/\\") != std::string::npos) {
            DebugLog("ArchiveWrite : bad entry name \"%s\" \n", f.name.c_str());
            return false;
        }
        order.push_back(&f);
    }
    // The order must come from the same comparison that ArchiveEntryOpen searches with. Pointers
    // are sorted, so no file contents move.
    std::sort(order.begin(), order.end(), [](const ArchiveSource* a, const ArchiveSource* b) {
        return ::strcasecmp(a->name.c_str(), b->name.c_str()) < 0;
    });
    for (size_t i = 1; i < order.size(); ++i) {
        if (::strcasecmp(order[i - 1]->name.c_str(), order[i]->name.c_str()) == 0) {
            DebugLog("ArchiveWrite : entry \"%s\" appears twice \n", order[i]->name.c_str());
            return false;
        }
    }
    u32 count = static_cast<u32>(order.size()) + 1;
    // Two files make 3 records with the end marker, so the data begins at 4 + 3 * 17 = 55.
    uint64_t offset = 4 + uint64_t(count) * sizeof(ArchiveEntry);
    std::vector<ArchiveEntry> table(count);
    for (size_t i = 0; i < order.size(); ++i) {
        std::memset(&table[i], 0, sizeof(ArchiveEntry));
        table[i].offset = static_cast<u32>(offset);
        CopyName(table[i].name, order[i]->name.c_str());
        offset += order[i]->data.size();
        // Tested after each file, so the next offset still fits when it is cast to u32.
        if (offset > 0x7fffffff) {
            DebugLog("ArchiveWrite : archive too large \n");
            return false;
        }
    }
    std::memset(&table.back(), 0, sizeof(ArchiveEntry));
    table.back().offset = static_cast<u32>(offset);

    std::vector<u8> image;
    image.reserve(static_cast<size_t>(offset));
    image.resize(4);
    std::memcpy(image.data(), &count, 4);
    auto* t = reinterpret_cast<const u8*>(table.data());
    image.insert(image.end(), t, t + table.size() * sizeof(ArchiveEntry));
    for (const ArchiveSource* f : order) image.insert(image.end(), f->data.begin(), f->data.end());
    return platform::WriteWholeFile(path, image.data(), image.size());
}
