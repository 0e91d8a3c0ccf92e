// Turns the bytes a terminal sends for its keys into the PC keys the program expects, whatever
// terminal sent them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devices/terminal.h"

namespace torven {

// One key sequence the terminal's own description names, and the PC key it stands for.
struct KeySequence {
  std::string bytes;
  KeyEvent key;
};

// One decoded key: a PC key, or a typed character the PC keyboard cannot give (refused).
struct DecodedKey {
  std::optional<KeyEvent> key;  // nullopt: refused, the operator should hear so
  friend bool operator==(const DecodedKey&, const DecodedKey&) = default;
};

// How a terminal sends Shift with F1-F10 where it says no modifiers: as the codes of F13 on (the
// Linux console, vt220: twelve F keys, F13-F20 the shifted F1-F8), or of F11 on (rxvt: ten F
// keys, F11-F20 the shifted F1-F10).
enum class ShiftedFunctionKeys { kFromF13, kFromF11 };

// The way of the terminal that TERM names: from F11 for every rxvt, else from F13.
ShiftedFunctionKeys ShiftedFunctionKeysOf(std::string_view term);

// The characters of the bytes 80h-FFh on a terminal that does not send UTF-8; 0 for none.
using HighByteCharacters = std::array<char32_t, 128>;

// Decodes a stream of terminal input. Sequences of the terminal's own description are matched
// first, then those of xterm, tmux, screen, rxvt, the Linux console, VTE, konsole, kitty and
// vt100/vt220; any other escape sequence is dropped whole. F1-F10 held with Shift, Ctrl or Alt
// are the PC's keys of their own; other keys keep no modifier but Ctrl on Left and Right.
// Characters are read as UTF-8 unless high-byte characters are given.
class KeyDecoder {
 public:
  // A decoder that knows the sequences of known (they go before the built-in ones, except where
  // they name the keypad's keys otherwise), reads characters as UTF-8, or through highBytes
  // where given, and the F keys beyond F10 as shifted says.
  explicit KeyDecoder(std::vector<KeySequence> known = {},
                      std::optional<HighByteCharacters> highBytes = std::nullopt,
                      ShiftedFunctionKeys shifted = ShiftedFunctionKeys::kFromF13);

  // Takes bytes as the terminal sent them and appends the keys they finish to out; an unfinished
  // sequence is kept for the next call or for Flush.
  void Feed(std::string_view bytes, std::vector<DecodedKey>& out);
  // Whether bytes of an unfinished sequence are kept.
  bool Pending() const { return !pending_.empty(); }
  // No more bytes came in time: a lone ESC is the ESC key; the rest of an unfinished sequence is
  // dropped, an unfinished character refused.
  void Flush(std::vector<DecodedKey>& out);

 private:
  // How much of the kept bytes one step took, and what it gave.
  struct Step {
    std::size_t used = 0;  // 0: the bytes so far may still become a sequence
    std::optional<DecodedKey> key;
  };

  // The first key or sequence of bytes; final: no more bytes will come to finish it.
  Step DecodeOne(std::string_view bytes, bool final) const;
  Step DecodeCharacter(std::string_view bytes, bool final) const;
  Step DecodeAltPrefix(std::string_view bytes, bool final) const;
  static Step ParseSequence(std::string_view bytes, bool final, ShiftedFunctionKeys way);

  std::vector<KeySequence> known_;
  std::optional<HighByteCharacters> highBytes_;
  ShiftedFunctionKeys shifted_;
  std::string pending_;
};

}  // namespace torven
