// The library heap: one block of memory holding the banks and samples back to back, with a
// table of block records in the order of their blocks. Resident blocks (a bank and its
// samples) come first; transient blocks (samples loaded on demand) follow and are evicted
// newest first when room is needed.
#include <cstring>

#include "soundlib/SnqInternal.h"

#define SNQ_MODULE "Heap"

namespace {

uint32_t BlockCount() { return gSnqSettings.heapBlocks; }

bool Used(const SnqHeapBlock& b) { return b.kind != SNQ_BLOCK_FREE || b.size != 0; }

// Resident blocks come before every transient or free one.
bool InOrder() {
    bool passed = false;
    for (uint32_t i = 0; i < BlockCount(); ++i) {
        const SnqHeapBlock& b = gSnq.heap.blocks[i];
        if (b.kind == SNQ_BLOCK_RESIDENT && passed)
            return SNQ_FAIL(SNQ_ERR_HEAP_ORDER, 1, "resident block %u follows a transient one", i) != 0;
        if (b.kind != SNQ_BLOCK_RESIDENT) passed = true;
    }
    return true;
}

// Clears the sample entry that owns the block at that offset.
bool DropOwner(uint32_t address) {
    for (uint32_t e = 0; e < gSnq.entryCount; ++e) {
        SnqBankEntry& entry = gSnq.table[e];
        if (entry.id != SNQ_FREE_ENTRY && entry.address == address) {
            entry.id = SNQ_FREE_ENTRY;
            entry.address = 0;
            entry.size = 0;
            return true;
        }
    }
    return SNQ_FAIL(SNQ_ERR_NO_OWNER, 1, "no sample owns the block at %u", address) != 0;
}

}  // namespace

bool SnqHeapCreate(uint32_t size) {
    SnqHeap& h = gSnq.heap;
    const uint32_t tableBytes = BlockCount() * static_cast<uint32_t>(sizeof(SnqHeapBlock));
    h.blocks = static_cast<SnqHeapBlock*>(SnqAllocateMemory(tableBytes));
    if (!h.blocks) return SNQ_FAIL(SNQ_ERR_TABLE_ALLOC, 2, "the heap's block table cannot be allocated") != 0;
    std::memset(h.blocks, 0, tableBytes);
    h.base = size ? static_cast<uint8_t*>(SnqAllocateMemory(size)) : nullptr;
    if (!h.base) {
        SnqFreeMemory(h.blocks);
        h.blocks = nullptr;
        return SNQ_FAIL(SNQ_ERR_HEAP_ALLOC, 2, "a heap of %u bytes cannot be allocated", size) != 0;
    }
    h.size = size;
    return SnqHeapReset();
}

void SnqHeapDestroy() {
    SnqHeap& h = gSnq.heap;
    SnqFreeMemory(h.base);
    SnqFreeMemory(h.blocks);
    h = SnqHeap{};
}

bool SnqHeapReset() {
    SnqHeap& h = gSnq.heap;
    if (!h.base) return SNQ_FAIL(SNQ_ERR_NO_HEAP, 1, "no heap") != 0;
    std::memset(h.blocks, 0, BlockCount() * sizeof(SnqHeapBlock));
    std::memset(h.base, 0, h.size);
    h.used = 0;
    return true;
}

int64_t SnqHeapAllocate(uint32_t size, uint32_t kind) {
    SnqHeap& h = gSnq.heap;
    if (!h.base) return SNQ_FAIL(SNQ_ERR_NO_HEAP, 1, "no heap"), -1;
    if (h.size - h.used < size)
        return SNQ_FAIL(SNQ_ERR_HEAP_FULL, 1, "%u bytes do not fit in the %u free", size, h.size - h.used),
               -1;
    // Blocks lie back to back: a new one goes after the last block, in the next record.
    uint32_t next = 0, address = 0;
    for (uint32_t i = 0; i < BlockCount(); ++i)
        if (Used(h.blocks[i])) {
            next = i + 1;
            address = h.blocks[i].address + h.blocks[i].size;
        }
    if (next >= BlockCount())
        return SNQ_FAIL(SNQ_ERR_TABLE_FULL, 1, "all %u block records are taken", BlockCount()), -1;
    if (size > h.size - address)
        return SNQ_FAIL(SNQ_ERR_HEAP_FULL, 1, "%u bytes do not fit after %u", size, address), -1;
    h.blocks[next] = {address, size, kind};
    // Counted only once the block has its record.
    h.used += size;
    return address;
}

void SnqHeapFree(uint32_t address) {
    SnqHeap& h = gSnq.heap;
    if (!h.blocks) return;
    for (uint32_t i = 0; i < BlockCount(); ++i) {
        SnqHeapBlock& b = h.blocks[i];
        if (Used(b) && b.address == address) {
            h.used -= b.size;
            b = {};
            return;
        }
    }
}

int64_t SnqHeapQuery(uint32_t mode, uint32_t size) {
    SnqHeap& h = gSnq.heap;
    if (!h.base) return SNQ_FAIL(SNQ_ERR_NO_HEAP, 1, "no heap"), -1;
    if (mode != SNQ_HEAP_ROOM && mode != SNQ_HEAP_PURGE)
        return SNQ_FAIL(SNQ_ERR_PURGE_MODE, 1, "heap query mode %u", mode), -1;
    if (!InOrder()) return -1;
    int64_t free = h.size - h.used;
    if (mode == SNQ_HEAP_ROOM) {
        for (uint32_t i = 0; i < BlockCount(); ++i)
            if (h.blocks[i].kind == SNQ_BLOCK_TRANSIENT) free += h.blocks[i].size;
        return free;
    }
    for (uint32_t i = BlockCount(); i-- > 0;) {
        SnqHeapBlock& b = h.blocks[i];
        if (b.kind != SNQ_BLOCK_TRANSIENT) continue;
        if (!DropOwner(b.address)) return -1;
        free += b.size;
        h.used -= b.size;
        b = {};
        if (free >= size) break;
    }
    return free;
}
