/*
 * Wraps malloc and calloc so that a failed request is logged and still returns null.
 */
#include "base/Memory.h"

#include <cstdlib>

#include "base/Debug.h"

void* CheckedMalloc(u32 size, i32 /*line*/, const char* /*file*/) {
    // A zero size gives null without a log line, so null alone does not mean failure.
    if (size == 0) return nullptr;
    void* block = std::malloc(size);
    if (!block) DebugLog("we could not malloc %d \n", static_cast<int>(size));
    return block;
}

void* CheckedCalloc(u32 count, u32 size, i32 /*line*/, const char* /*file*/) {
    if (count == 0 || size == 0) return nullptr;
    // calloc itself refuses a product that overflows.
    void* block = std::calloc(count, size);
    if (!block) DebugLog("we could not Calloc %d \n", static_cast<int>(count * size));
    return block;
}
