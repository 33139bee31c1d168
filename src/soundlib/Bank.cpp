// Sound banks and their samples: the sample table read from a bank file, every sample it
// lists loaded resident, and samples outside the bank loaded on demand as transient ones.
#include <algorithm>
#include <cstring>

#include "soundlib/SnqInternal.h"

// Keeps the sample table and its samples inside the library heap. Loading a bank empties the heap,
// puts the table at its start with spare free entries behind the listed ones, then loads the
// listed samples as resident blocks. A lookup that misses the table loads the sample as a
// transient block into a free entry, evicting other transient samples if the heap is short of
// room. Entries hold heap offsets, so heap and table must change together.
#define SNQ_MODULE "Bank"

namespace {

constexpr int32_t kMaxBank = 99999999;
constexpr uint32_t kEntrySize = sizeof(SnqBankEntry);

void ClearEntry(SnqBankEntry& e) {
    std::memset(&e, 0, sizeof e);
    e.id = SNQ_FREE_ENTRY;
}

// The bank layer reports its own number for what failed beneath it.
void Renumber(uint32_t number) {
    // A missing callback keeps its own number, so it is not mistaken for a bad file. Line and text
    // stay those of the layer below: a full block table (22) is reported as 20, but its text still
    // speaks of block records.
    if (gSnq.error.number != SNQ_ERR_NO_FILE_CALLBACK) gSnq.error.number = number;
    gSnq.error.module = SNQ_MODULE;
}

void FillEntry(SnqBankEntry& e, uint32_t id, uint32_t size, uint32_t address) {
    e.id = id;
    e.size = size;
    e.address = address;
    std::memset(e.header, 0, sizeof e.header);
    // A file shorter than the 24-byte header leaves the rest zero: 10 bytes copied, 14 zero.
    std::memcpy(e.header, SnqHeapAt(address), std::min<uint32_t>(size, sizeof e.header));
}

// Reads a sample file into a new block of that kind; the block's offset or -1.
int64_t LoadSampleFile(uint32_t id, uint32_t size, uint32_t kind) {
    const int64_t address = SnqHeapAllocate(size, kind);
    if (address < 0) {
        Renumber(SNQ_ERR_HEAP_FULL);
        return -1;
    }
    if (!SnqReadWholeFile(SNQ_KIND_SAMPLE, id, SnqHeapAt(static_cast<uint32_t>(address)), size)) {
        Renumber(SNQ_ERR_FILE_READ);
        // The block goes back at once: a purge expects every transient block to have a sample.
        SnqHeapFree(static_cast<uint32_t>(address));
        return -1;
    }
    return address;
}

SnqBankEntry* Lookup(uint32_t id) {
    // Without this test the free marker would match the first free entry and pass for a sample.
    if (id == SNQ_FREE_ENTRY) return nullptr;
    for (uint32_t e = 0; e < gSnq.entryCount; ++e)
        if (gSnq.table[e].id == id) return &gSnq.table[e];
    return nullptr;
}

SnqBankEntry* FirstFreeEntry() {
    for (uint32_t e = 0; e < gSnq.entryCount; ++e)
        if (gSnq.table[e].id == SNQ_FREE_ENTRY) return &gSnq.table[e];
    return nullptr;
}

// Drops the table before the heap under it is wiped. The error already recorded stays for the
// caller to read.
uint32_t FailBank() {
    gSnq.table = nullptr;
    gSnq.entryCount = 0;
    SnqHeapReset();
    return 0;
}

}  // namespace

uint32_t SnqLoadBank(int32_t bank) {
    // Returns before any state changes, so a bank already loaded stays usable; past this point the
    // old bank is gone even if the new one fails.
    if (bank < 1 || bank > kMaxBank) return 0;
    gSnq.bankLoaded = false;
    gSnq.currentBank = -1;
    gSnq.table = nullptr;
    gSnq.entryCount = 0;
    SnqClearError();
    if (!SnqHeapReset()) return 0;

    const uint32_t n = static_cast<uint32_t>(bank);
    const uint32_t size = SnqFileSizeOf(SNQ_KIND_BANK, n);
    if (size == 0) {
        Renumber(SNQ_ERR_FILE_SIZE);
        return 0;
    }
    const uint32_t spare = gSnqSettings.spareEntries;
    const uint32_t fileEntries = size / kEntrySize;
    // Testing size first keeps the subtraction from wrapping, and dividing avoids an overflowing
    // product. With a 64000-byte heap and a 360-byte bank, 63640 / 36 gives 1767 entries of room,
    // enough for 30 spares; the block is then 360 + 1080 = 1440 bytes.
    if (size > gSnq.heap.size || spare > (gSnq.heap.size - size) / kEntrySize)
        return SNQ_FAIL(SNQ_ERR_HEAP_FULL, 1, "bank %u of %u bytes does not fit in the heap", n, size);
    const int64_t address = SnqHeapAllocate(size + spare * kEntrySize, SNQ_BLOCK_RESIDENT);
    if (address < 0) {
        Renumber(SNQ_ERR_HEAP_FULL);
        return 0;
    }
    auto* table = reinterpret_cast<SnqBankEntry*>(SnqHeapAt(static_cast<uint32_t>(address)));
    if (!SnqReadWholeFile(SNQ_KIND_BANK, n, table, size)) {
        Renumber(SNQ_ERR_FILE_READ);
        return FailBank();
    }
    gSnq.table = table;
    gSnq.entryCount = fileEntries + spare;
    for (uint32_t e = fileEntries; e < gSnq.entryCount; ++e) ClearEntry(table[e]);

    for (uint32_t e = 0; e < fileEntries; ++e) {
        const uint32_t id = table[e].id;
        if (id == SNQ_FREE_ENTRY) {
            // The list ends here: what follows are free entries, whatever the file held.
            for (uint32_t f = e; f < fileEntries; ++f) ClearEntry(table[f]);
            break;
        }
        const uint32_t sampleSize = SnqFileSizeOf(SNQ_KIND_SAMPLE, id);
        if (sampleSize == 0) {
            Renumber(SNQ_ERR_FILE_SIZE);
            return FailBank();
        }
        const int64_t at = LoadSampleFile(id, sampleSize, SNQ_BLOCK_RESIDENT);
        if (at < 0) return FailBank();
        FillEntry(table[e], id, sampleSize, static_cast<uint32_t>(at));
    }
    gSnq.bankLoaded = true;
    gSnq.currentBank = bank;
    return 1;
}

// The entry belongs to the table. A later miss may evict a transient sample and free its entry, so
// look the id up again rather than keep the pointer.
SnqBankEntry* SnqFindSample(uint32_t id) {
    if (SnqBankEntry* e = Lookup(id)) return e;
    SnqClearError();
    if (id == SNQ_FREE_ENTRY) {
        SNQ_FAIL(SNQ_ERR_SAMPLE_MISSING, 1, "sample id %u", id);
        return nullptr;
    }
    const uint32_t size = SnqFileSizeOf(SNQ_KIND_SAMPLE, id);
    if (size == 0) {
        Renumber(SNQ_ERR_FILE_SIZE);
        return nullptr;
    }
    SnqHeap& h = gSnq.heap;
    if (h.size - h.used < size) {
        // Room is measured before anything is evicted, so a sample that cannot fit costs no other
        // its place. With 4000 bytes free and 5000 transient, one of 8000 goes on to the purge,
        // while one of 9500 fails here.
        const int64_t room = SnqHeapQuery(SNQ_HEAP_ROOM, size);
        if (room < 0) return nullptr;
        if (room < size) {
            SNQ_FAIL(SNQ_ERR_NO_ROOM, 1, "sample %u of %u bytes does not fit even after purging", id, size);
            return nullptr;
        }
        if (SnqHeapQuery(SNQ_HEAP_PURGE, size) < 0) return nullptr;
    }
    // Searched only after the purge, since evicting a sample also frees its entry.
    SnqBankEntry* entry = FirstFreeEntry();
    if (!entry) {
        SNQ_FAIL(SNQ_ERR_NO_FREE_ENTRY, 1, "no free sample entry for sample %u", id);
        return nullptr;
    }
    const int64_t at = LoadSampleFile(id, size, SNQ_BLOCK_TRANSIENT);
    if (at < 0) return nullptr;
    FillEntry(*entry, id, size, static_cast<uint32_t>(at));
    if (SnqBankEntry* e = Lookup(id)) return e;
    SNQ_FAIL(SNQ_ERR_SAMPLE_MISSING, 1, "sample %u is missing after loading it", id);
    return nullptr;
}
