// Keys read as one 16-bit code: the character of an ordinary key, or the scan code x 256 of an
// extended key; and emptying the keyboard buffer.
#pragma once

#include <cstdint>

namespace torven {

using KeyCode = std::uint16_t;

// Codes from here up are extended keys; below it, characters.
inline constexpr KeyCode kFirstExtendedCode = 0x100;

inline constexpr KeyCode kKeyCodeEnter = 0x000D;
inline constexpr KeyCode kKeyCodeEsc = 0x001B;
inline constexpr KeyCode kKeyCodeF1 = 0x3B00;
inline constexpr KeyCode kKeyCodeF2 = 0x3C00;
inline constexpr KeyCode kKeyCodeF3 = 0x3D00;
inline constexpr KeyCode kKeyCodeF4 = 0x3E00;
inline constexpr KeyCode kKeyCodeF5 = 0x3F00;
inline constexpr KeyCode kKeyCodeHome = 0x4700;
inline constexpr KeyCode kKeyCodeUp = 0x4800;
inline constexpr KeyCode kKeyCodeLeft = 0x4B00;
inline constexpr KeyCode kKeyCodeRight = 0x4D00;
inline constexpr KeyCode kKeyCodeEnd = 0x4F00;
inline constexpr KeyCode kKeyCodeDown = 0x5000;
inline constexpr KeyCode kKeyCodeIns = 0x5200;
inline constexpr KeyCode kKeyCodeDel = 0x5300;
inline constexpr KeyCode kKeyCodeCtrlLeft = 0x7300;
inline constexpr KeyCode kKeyCodeCtrlRight = 0x7400;

// Waits for one key: a character other than 0 is the code; a 0 is followed by a second read
// whose value x 256 is the code.
KeyCode GetKeyCode();

// Reads and drops every key that is waiting, both halves of an extended key included.
void FlushKeys();

}  // namespace torven
