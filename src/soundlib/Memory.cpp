// Memory through the memory callbacks the game installs.
#include "soundlib/SnqInternal.h"

// Passes allocation and freeing on to the installed callbacks and records an error when one is
// missing or an allocation yields null; freeing null does nothing, even without a callback.
#define SNQ_MODULE "Memory"

void* SnqAllocateMemory(uint32_t size) {
    if (!gSnq.allocate) {
        SNQ_FAIL(SNQ_ERR_NO_MEMORY_CALLBACK, 2, "no memory callback");
        return nullptr;
    }
    void* block = gSnq.allocate(size);
    if (!block) SNQ_FAIL(SNQ_ERR_ALLOC, 1, "%u bytes could not be allocated", size);
    return block;
}

void SnqFreeMemory(void* block) {
    if (!block) return;
    if (!gSnq.free) {
        SNQ_FAIL(SNQ_ERR_NO_MEMORY_CALLBACK, 2, "no memory callback");
        return;
    }
    gSnq.free(block);
}
