// Virtual-key codes of key messages, with their well-known numeric values. Letters and
// digits are their upper-case ASCII codes ('A', '7').
#pragma once
#include <cstdint>

namespace platform {

// Compile-time constants that give key handling one set of numbers to compare against, matching
// the Windows virtual-key codes. They name keys, not characters, so shift state and layout must be
// applied separately to get text.
constexpr uint32_t VK_BACK = 0x08;
constexpr uint32_t VK_TAB = 0x09;
constexpr uint32_t VK_RETURN = 0x0D;
constexpr uint32_t VK_SHIFT = 0x10;
constexpr uint32_t VK_CONTROL = 0x11;
constexpr uint32_t VK_MENU = 0x12;  // Alt
constexpr uint32_t VK_PAUSE = 0x13;
constexpr uint32_t VK_CAPITAL = 0x14;
constexpr uint32_t VK_ESCAPE = 0x1B;
constexpr uint32_t VK_SPACE = 0x20;
// From here to VK_DELETE the values overlap ASCII punctuation: 0x21 is also '!' and 0x2E is also
// '.', so a code must not be used as a character.
constexpr uint32_t VK_PRIOR = 0x21;  // Page Up
constexpr uint32_t VK_NEXT = 0x22;   // Page Down
constexpr uint32_t VK_END = 0x23;
constexpr uint32_t VK_HOME = 0x24;
constexpr uint32_t VK_LEFT = 0x25;
constexpr uint32_t VK_UP = 0x26;
constexpr uint32_t VK_RIGHT = 0x27;
constexpr uint32_t VK_DOWN = 0x28;
constexpr uint32_t VK_SNAPSHOT = 0x2C;
constexpr uint32_t VK_INSERT = 0x2D;
constexpr uint32_t VK_DELETE = 0x2E;
// The ten digits are contiguous, so code - VK_NUMPAD0 gives the digit: 0x67 - 0x60 = 7, while the
// main-row 7 is 0x37.
constexpr uint32_t VK_NUMPAD0 = 0x60;  // .. VK_NUMPAD0 + 9
constexpr uint32_t VK_MULTIPLY = 0x6A;
constexpr uint32_t VK_ADD = 0x6B;
constexpr uint32_t VK_SEPARATOR = 0x6C;
constexpr uint32_t VK_SUBTRACT = 0x6D;
constexpr uint32_t VK_DECIMAL = 0x6E;
constexpr uint32_t VK_DIVIDE = 0x6F;
// Fn is VK_F1 + n - 1, so F10 is 0x70 + 9 = 0x79. The range overlaps lower-case ASCII: 0x70 is
// also 'p'.
constexpr uint32_t VK_F1 = 0x70;  // .. VK_F1 + 11 for F12
constexpr uint32_t VK_F4 = 0x73;
constexpr uint32_t VK_F10 = 0x79;
constexpr uint32_t VK_F11 = 0x7A;
constexpr uint32_t VK_F12 = 0x7B;
constexpr uint32_t VK_NUMLOCK = 0x90;
constexpr uint32_t VK_SCROLL = 0x91;
// The characters noted on the OEM codes are those of the US layout; other layouts may put
// different ones on these keys.
constexpr uint32_t VK_OEM_1 = 0xBA;  // ;
constexpr uint32_t VK_OEM_PLUS = 0xBB;
constexpr uint32_t VK_OEM_COMMA = 0xBC;
constexpr uint32_t VK_OEM_MINUS = 0xBD;
constexpr uint32_t VK_OEM_PERIOD = 0xBE;
constexpr uint32_t VK_OEM_2 = 0xBF;  // /
constexpr uint32_t VK_OEM_3 = 0xC0;  // `
constexpr uint32_t VK_OEM_4 = 0xDB;  // [
constexpr uint32_t VK_OEM_5 = 0xDC;  // backslash
constexpr uint32_t VK_OEM_6 = 0xDD;  // ]
constexpr uint32_t VK_OEM_7 = 0xDE;  // '

}  // namespace platform
