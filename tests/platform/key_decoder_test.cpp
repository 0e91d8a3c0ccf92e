// The key table from curses input to PC characters and scan codes.
#include "platform/key_decoder.h"

#include <curses.h>
#include <gtest/gtest.h>

#include "platform/scan_codes.h"
#include "support/fake_devices.h"

namespace torven::testing {
namespace {

// Feeds DecodeKey single curses inputs and checks that each gives one PC key event or nothing. An
// input is either a typed character or a curses key code, so the same number can mean two
// different things. The expected event carries either a character or a scan code. The Ctrl+arrow
// codes are handed in beside the input because the terminal settles them at run time, so the tests
// run both with them bound and with them unbound.
constexpr int kCtrlLeftCode = KEY_MAX + 7;  // as if the terminal bound them at run time
constexpr int kCtrlRightCode = KEY_MAX + 9;
constexpr RuntimeKeyCodes kCodes{kCtrlLeftCode, kCtrlRightCode};

constexpr std::uint8_t kScanF10 = 68;

CursesInput Char(std::uint32_t ch) {
  return CursesInput{false, ch};
}
// The flag alone tells a key code from a character, because both kinds share the one unsigned
// value field.
CursesInput Code(int code) {
  return CursesInput{true, static_cast<std::uint32_t>(code)};
}
KeyEvent Ordinary(std::uint8_t ch) {
  return KeyEvent{ch, 0};
}
// As in the PC keyboard services, a character of 0 says that the key has no character and the scan
// code must be read instead.
KeyEvent Extended(std::uint8_t scan) {
  return KeyEvent{0, scan};
}

struct Case {
  const char* name;
  CursesInput input;
  std::optional<KeyEvent> expected;
};

TEST(KeyDecoderTest, Table) {
  // Several inputs fold into one key: line feed, return and keypad enter all give 13. Accented
  // letters turn into their code page 437 bytes, so é (U+00E9) gives 0x82, while the smiley and
  // house, which that page draws at control positions, must not come back as control characters.
  // KEY_MAX + 8 lies between the two bound codes, 7 and 9 above KEY_MAX, so only exact matches may
  // count.
  const Case cases[] = {
      {"letter", Char('a'), Ordinary('a')},
      {"tilde", Char('~'), Ordinary('~')},
      {"blank", Char(' '), Ordinary(' ')},
      {"ctrl+c", Char(3), Ordinary(3)},
      {"tab", Char('\t'), Ordinary(9)},
      {"esc", Char(27), Ordinary(27)},
      {"return", Char('\r'), Ordinary(13)},
      {"line feed", Char('\n'), Ordinary(13)},
      {"keypad enter", Code(KEY_ENTER), Ordinary(13)},
      {"ctrl+h", Char(8), Ordinary(8)},
      {"delete byte", Char(127), Ordinary(8)},
      {"backspace key", Code(KEY_BACKSPACE), Ordinary(8)},
      {"e acute", Char(U'é'), Ordinary(0x82)},
      {"pound", Char(U'£'), Ordinary(0x9C)},
      {"no-break space", Char(U'\u00A0'), Ordinary(0xFF)},
      {"euro", Char(U'€'), std::nullopt},
      {"emoji", Char(U'😀'), std::nullopt},
      {"nul", Char(0), std::nullopt},
      {"smiley glyph", Char(U'☺'), std::nullopt},
      {"house glyph", Char(U'⌂'), std::nullopt},
      {"up", Code(KEY_UP), Extended(kScanUp)},
      {"down", Code(KEY_DOWN), Extended(kScanDown)},
      {"left", Code(KEY_LEFT), Extended(kScanLeft)},
      {"right", Code(KEY_RIGHT), Extended(kScanRight)},
      {"ctrl+left", Code(kCtrlLeftCode), Extended(kScanCtrlLeft)},
      {"ctrl+right", Code(kCtrlRightCode), Extended(kScanCtrlRight)},
      {"f1", Code(KEY_F(1)), Extended(kScanF1)},
      {"f2", Code(KEY_F(2)), Extended(kScanF2)},
      {"f3", Code(KEY_F(3)), Extended(kScanF3)},
      {"f4", Code(KEY_F(4)), Extended(kScanF4)},
      {"f5", Code(KEY_F(5)), Extended(kScanF5)},
      {"f10", Code(KEY_F(10)), Extended(kScanF10)},
      {"f11", Code(KEY_F(11)), std::nullopt},
      {"insert", Code(KEY_IC), Extended(kScanIns)},
      {"delete", Code(KEY_DC), Extended(kScanDel)},
      {"end", Code(KEY_END), Extended(kScanEnd)},
      {"keypad end", Code(KEY_C1), Extended(kScanEnd)},
      {"home", Code(KEY_HOME), Extended(kScanHome)},
      {"page up", Code(KEY_PPAGE), Extended(kScanPageUp)},
      {"page down", Code(KEY_NPAGE), Extended(kScanPageDown)},
      {"mouse", Code(KEY_MOUSE), std::nullopt},
      {"resize", Code(KEY_RESIZE), std::nullopt},
      {"unbound code", Code(KEY_MAX + 8), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeKey(c.input, kCodes), c.expected) << c.name;
}

TEST(KeyDecoderTest, UnboundCtrlArrowsMatchNothing) {
  const RuntimeKeyCodes none{};
  EXPECT_EQ(DecodeKey(Code(kCtrlLeftCode), none), std::nullopt);
  // Code 0 is tried because an unbound entry that happened to hold zero must not match it.
  EXPECT_EQ(DecodeKey(Code(0), none), std::nullopt);
  // The plain arrow has a fixed curses code, so it decodes without any run-time binding.
  EXPECT_EQ(DecodeKey(Code(KEY_LEFT), none), Extended(kScanLeft));
}

TEST(KeyDecoderTest, CharacterValuesAreNotKeyCodes) {
  // A typed character whose value equals a key code is still that character (or nothing).
  EXPECT_EQ(DecodeKey(Char(static_cast<std::uint32_t>(KEY_UP)), kCodes), std::nullopt);
  // With ncurses, KEY_MAX is 511, so this is character 518 (U+0206), which code page 437 lacks. An
  // event here would mean that the value was compared with key codes although the flag says
  // character.
  EXPECT_EQ(DecodeKey(Char(static_cast<std::uint32_t>(kCtrlLeftCode)), kCodes), std::nullopt);
}

}  // namespace
}  // namespace torven::testing
