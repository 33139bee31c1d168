// Fixed-width names used by the game's records, and the host assumptions of its files.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little,
              "the game's files and messages are little-endian images of its records");

using u8 = uint8_t;
using i8 = int8_t;
using u16 = uint16_t;
using i16 = int16_t;
using u32 = uint32_t;
using i32 = int32_t;

// Copies src into a fixed-size field, always NUL-terminated.
template <size_t N>
inline void CopyName(char (&dst)[N], const char* src) {
    size_t i = 0;
    if (src)
        for (; i + 1 < N && src[i]; ++i) dst[i] = src[i];
    dst[i] = '\0';
}
