// File names of banks and samples and the file callbacks by kind and number.
#include <cstdio>
#include <cstring>

#include "soundlib/SnqInternal.h"

// Turns a file kind and number into a path in the bank folder and passes it to the installed file
// callbacks, recording an error where a callback fails without leaving one.
#define SNQ_MODULE "File"

bool SnqFileName(uint32_t kind, uint32_t number, char* out, uint32_t capacity) {
    const char* extension;
    switch (kind) {
    case SNQ_KIND_BANK: extension = ".bnk"; break;
    case SNQ_KIND_SAMPLE: extension = ".snq"; break;
    default: return SNQ_FAIL(SNQ_ERR_FILE_KIND, 1, "file kind %u", kind) != 0;
    }
    // The whole number is written: cut to 16 bits, bank 65537 would read bank 1's file.
    const int n = std::snprintf(out, capacity, "%s%u%s", gSnqSettings.bankPath, number, extension);
    // snprintf returns the length the full name needs, so a value at or above capacity means it
    // was cut.
    if (n < 0 || static_cast<uint32_t>(n) >= capacity) {
        if (capacity) out[0] = '\0';
        return SNQ_FAIL(SNQ_ERR_OPEN, 1, "the name of file %u%s is too long", number, extension) != 0;
    }
    return true;
}

uint32_t SnqFileSizeOf(uint32_t kind, uint32_t number) {
    if (!gSnq.fileSize) return SNQ_FAIL(SNQ_ERR_NO_FILE_CALLBACK, 2, "no file callback");
    // Folder of at most 259, ten digits, a four-character extension and the terminator make 274,
    // within these 276 bytes.
    char name[kSnqPathSize + 16];
    if (!SnqFileName(kind, number, name, sizeof name)) return 0;
    const uint32_t size = gSnq.fileSize(name);
    // An error the callback recorded itself is kept as the more exact one; this relies on the
    // caller having cleared the record beforehand.
    if (size == 0 && gSnq.error.number == SNQ_ERR_NONE)
        SNQ_FAIL(SNQ_ERR_FILE_SIZE, 1, "%s is missing or empty", name);
    return size;
}

bool SnqReadWholeFile(uint32_t kind, uint32_t number, void* buffer, uint32_t size) {
    if (!gSnq.readFile) return SNQ_FAIL(SNQ_ERR_NO_FILE_CALLBACK, 2, "no file callback") != 0;
    char name[kSnqPathSize + 16];
    if (!SnqFileName(kind, number, name, sizeof name)) return false;
    if (gSnq.readFile(name, buffer, size) == 1) return true;
    if (gSnq.error.number == SNQ_ERR_NONE) SNQ_FAIL(SNQ_ERR_FILE_READ, 1, "%s cannot be read", name);
    return false;
}
