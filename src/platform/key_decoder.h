// Turns what curses reads from the keyboard into the PC key the program expects.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/terminal.h"

namespace torven {

// One result of curses' wget_wch: a typed character, or a curses key code (KEY_CODE_YES).
struct CursesInput {
  bool isKeyCode = false;
  std::uint32_t value = 0;  // the wide character, or the key code when isKeyCode
};

// Key codes bound at run time for keys curses has no constant for; 0 where none is bound.
struct RuntimeKeyCodes {
  int ctrlLeft = 0;
  int ctrlRight = 0;
};

// The PC key for input: an ordinary key as its code page 437 character, an extended key as ch 0
// and its scan code; nullopt for keys the PC keyboard has no code for.
std::optional<KeyEvent> DecodeKey(const CursesInput& input, const RuntimeKeyCodes& codes);

}  // namespace torven
