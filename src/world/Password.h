// E-mail game passwords: each player's password is kept only as a one-way digest that fits
// the 21-byte field of the e-mail tail (world/Gamefile.h); all zero means no password yet.
#pragma once
#include "base/Types.h"
#include "world/Gamefile.h"  // kEmailPasswordSize, gEmailPasswords

// The most characters a password has.
constexpr int kEmailPasswordLength = 20;

// The digest of a typed password: the same on every machine and every run for the same
// text, never all zero for a text; an empty (or null) text gives all zero, no password.
// False when the digest could not be made (out then all zero).
bool DigestEmailPassword(const char* text, u8 out[kEmailPasswordSize]);
// The player (0..3) has a password; false for any other number.
bool HasEmailPassword(i16 player);
// Overwrites a typed password where it was kept, in a way the compiler does not drop.
void WipeSecret(void* where, u32 size);
