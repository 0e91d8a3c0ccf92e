// Keys read as one 16-bit code: the character of an ordinary key, or the scan code x 256 of an
// extended key; and emptying the keyboard buffer.
#pragma once

#include <cstdint>

#include "devices/keyboard_codes.h"

namespace torven {

using KeyCode = std::uint16_t;

// Codes from here up are extended keys; below it, characters.
inline constexpr KeyCode kFirstExtendedCode = 0x100;

inline constexpr KeyCode kKeyCodeEnter = 0x000D;
inline constexpr KeyCode kKeyCodeEsc = 0x001B;
inline constexpr KeyCode kKeyCodeUp = kScanUp << 8;
inline constexpr KeyCode kKeyCodeDown = kScanDown << 8;

// Waits for one key: a character other than 0 is the code; a 0 is followed by a second read
// whose value x 256 is the code.
KeyCode GetKeyCode();

// Reads and drops every key that is waiting, both halves of an extended key included.
void FlushKeys();

}  // namespace torven
