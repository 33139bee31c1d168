// Checked heap allocation: a failure is reported, never hidden.
#pragma once
#include "base/Types.h"

// Blocks are released with the standard free.
void* CheckedMalloc(u32 size, i32 line, const char* file);
void* CheckedCalloc(u32 count, u32 size, i32 line, const char* file);

#define CHECKED_MALLOC(size) CheckedMalloc((size), __LINE__, __FILE__)
#define CHECKED_CALLOC(count, size) CheckedCalloc((count), (size), __LINE__, __FILE__)
