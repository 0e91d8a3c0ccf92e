// The key table from curses' characters and key codes to PC characters and scan codes.
#include "platform/key_decoder.h"

#include <curses.h>

#include "platform/cp437.h"
#include "platform/scan_codes.h"

namespace torven {

namespace {

// What the terminal sends for the keys that have a PC character of their own.
constexpr std::uint32_t kCtrlH = 0x08;
constexpr std::uint32_t kDelete = 0x7F;  // what most terminals send for Backspace
constexpr std::uint32_t kCarriageReturn = 0x0D;
constexpr std::uint32_t kLineFeed = 0x0A;
constexpr std::uint32_t kFirstNonAscii = 0x80;

// The PC characters for them.
constexpr std::uint8_t kPcBackspace = 8;
constexpr std::uint8_t kPcEnter = 13;

constexpr int kFunctionKeys = 10;  // F1-F10 have consecutive scan codes

KeyEvent Ordinary(std::uint8_t ch) {
  return KeyEvent{ch, 0};
}

KeyEvent Extended(std::uint8_t scan) {
  return KeyEvent{0, scan};
}

std::optional<KeyEvent> DecodeCharacter(std::uint32_t character) {
  switch (character) {
    case kCtrlH:
    case kDelete:
      return Ordinary(kPcBackspace);
    case kCarriageReturn:
    case kLineFeed:
      return Ordinary(kPcEnter);
  }
  // Control characters (Ctrl+C among them) and ASCII are the PC's own.
  if (character == 0) return std::nullopt;
  if (character < kFirstNonAscii) return Ordinary(static_cast<std::uint8_t>(character));
  // Above ASCII only what code page 437 has; its glyphs for control bytes are not typed keys.
  std::optional<std::uint8_t> byte = Cp437FromUnicode(static_cast<char32_t>(character));
  if (!byte || *byte < kFirstNonAscii) return std::nullopt;
  return Ordinary(*byte);
}

std::optional<KeyEvent> DecodeKeyCode(int code, const RuntimeKeyCodes& codes) {
  if (code >= KEY_F(1) && code < KEY_F(1) + kFunctionKeys)
    return Extended(static_cast<std::uint8_t>(kScanF1 + (code - KEY_F(1))));
  if (codes.ctrlLeft != 0 && code == codes.ctrlLeft) return Extended(kScanCtrlLeft);
  if (codes.ctrlRight != 0 && code == codes.ctrlRight) return Extended(kScanCtrlRight);
  switch (code) {
    case KEY_UP:
      return Extended(kScanUp);
    case KEY_DOWN:
      return Extended(kScanDown);
    case KEY_LEFT:
      return Extended(kScanLeft);
    case KEY_RIGHT:
      return Extended(kScanRight);
    case KEY_HOME:
    case KEY_A1:  // the keypad's corner keys
      return Extended(kScanHome);
    case KEY_END:
    case KEY_C1:
      return Extended(kScanEnd);
    case KEY_PPAGE:
    case KEY_A3:
      return Extended(kScanPageUp);
    case KEY_NPAGE:
    case KEY_C3:
      return Extended(kScanPageDown);
    case KEY_IC:
      return Extended(kScanIns);
    case KEY_DC:
      return Extended(kScanDel);
    case KEY_ENTER:
      return Ordinary(kPcEnter);
    case KEY_BACKSPACE:
      return Ordinary(kPcBackspace);
  }
  return std::nullopt;
}

}  // namespace

std::optional<KeyEvent> DecodeKey(const CursesInput& input, const RuntimeKeyCodes& codes) {
  if (input.isKeyCode) return DecodeKeyCode(static_cast<int>(input.value), codes);
  return DecodeCharacter(input.value);
}

}  // namespace torven
