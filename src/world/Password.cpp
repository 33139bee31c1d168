#include "world/Password.h"

#include <sodium.h>

#include <cstring>

#include "base/Debug.h"

namespace {

// The digest must come out the same in every copy of the game for good, so its salt and
// costs are written out here rather than taken from the library's defaults, which may move.
constexpr unsigned char kProgramSalt[crypto_pwhash_SALTBYTES] = {'T', 'o', 'l', 'v', 'a', 'r', ' ', 'I',
                                                                 'I', ' ', 'e', '-', 'm', 'a', 'i', 'l'};
constexpr unsigned long long kOpsLimit = 2;
constexpr size_t kMemLimit = 64u << 20;

static_assert(kEmailPasswordSize >= crypto_pwhash_BYTES_MIN);

}  // namespace

bool DigestEmailPassword(const char* text, u8 out[kEmailPasswordSize]) {
    std::memset(out, 0, kEmailPasswordSize);
    if (!text || !*text) return true;
    if (sodium_init() < 0) {
        DebugLog("password digest: no crypto library \n");
        return false;
    }
    const size_t length = strnlen(text, kEmailPasswordLength);
    if (crypto_pwhash(out, kEmailPasswordSize, text, length, kProgramSalt, kOpsLimit, kMemLimit,
                      crypto_pwhash_ALG_ARGON2ID13) != 0) {
        DebugLog("password digest failed \n");
        std::memset(out, 0, kEmailPasswordSize);
        return false;
    }
    // All zero means "no password": a digest that came out so (never in practice) is moved.
    bool zero = true;
    for (int i = 0; i < kEmailPasswordSize; ++i) zero = zero && out[i] == 0;
    if (zero) out[0] = 1;
    return true;
}

bool HasEmailPassword(i16 player) {
    if (player < 0 || player >= 4) return false;
    for (char c : gEmailPasswords[player])
        if (c != 0) return true;
    return false;
}

void WipeSecret(void* where, u32 size) {
    if (where && size) sodium_memzero(where, size);
}
