// The key decoder: the sequences each terminal family sends, characters, and what is dropped.
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/keyboard_codes.h"
#include "support/fake_devices.h"

namespace torven::testing {
namespace {

// An ordinary key carries its character and scan code 0, so two decoded keys compare equal only
// when both parts match.
DecodedKey Ordinary(std::uint8_t ch) {
  return DecodedKey{KeyEvent{ch, 0}};
}
// A key without a character has the marker kKeyExtended in the character's place and is told apart
// by its scan code alone.
DecodedKey Extended(std::uint8_t scan) {
  return DecodedKey{KeyEvent{kKeyExtended, scan}};
}
// A refused character still takes a place in the list, as an entry without a key event. That
// differs from input that is dropped, which leaves no entry: "€😀" gives two refusals, while
// "\x1b[99~b" gives just the b.
const DecodedKey kRefused{std::nullopt};

// All keys of bytes, fed in one piece and flushed.
std::vector<DecodedKey> Decode(KeyDecoder& decoder, std::string_view bytes) {
  std::vector<DecodedKey> keys;
  // Feed appends the keys that are complete and holds back a tail that more bytes could still
  // continue. Flush then ends the wait: a lone ESC comes out as the Esc key, while an unfinished
  // "\x1b[1;5" yields nothing.
  decoder.Feed(bytes, keys);
  decoder.Flush(keys);
  return keys;
}

// A new decoder for each call keeps a held-back tail or a terminal's settings from reaching the
// next case. It has no terminfo sequences and no table for high bytes.
std::vector<DecodedKey> Decode(std::string_view bytes) {
  KeyDecoder decoder;
  return Decode(decoder, bytes);
}

struct Case {
  const char* family;
  // A std::string rather than a C string, because the nul case holds a zero byte that would
  // otherwise end it.
  std::string bytes;
  std::vector<DecodedKey> expected;
};

// In "\x1b[1;5D" the second parameter is the modifier: 5 is Ctrl and turns Left into Ctrl+Left.
// Shift (2) and Alt (3) leave an arrow as it is, and so does Ctrl on Delete.
TEST(KeyDecoderTest, SequencesOfEveryTerminalFamily) {
  // When adding a case, mind that a hex escape in a literal swallows the hex digits after it: ESC
  // followed by the letter b must be written as two adjoining literals. Several sequences in one
  // string also prove that each ends where the next begins. In "\x1b[12\rw" the carriage return
  // breaks the sequence off, yet still counts as Enter.
  const Case cases[] = {
      // xterm, VTE, konsole, kitty in normal and application cursor mode
      {"xterm",
       "\x1b[A\x1b[B\x1b[C\x1b[D",
       {Extended(kScanUp), Extended(kScanDown), Extended(kScanRight), Extended(kScanLeft)}},
      {"xterm",
       "\x1bOA\x1bOB\x1bOC\x1bOD",
       {Extended(kScanUp), Extended(kScanDown), Extended(kScanRight), Extended(kScanLeft)}},
      {"xterm",
       "\x1b[H\x1b[F\x1bOH\x1bOF",
       {Extended(kScanHome), Extended(kScanEnd), Extended(kScanHome), Extended(kScanEnd)}},
      {"xterm",
       "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
       {Extended(kScanIns), Extended(kScanDel), Extended(kScanPageUp), Extended(kScanPageDown)}},
      {"xterm",
       "\x1bOP\x1bOQ\x1bOR\x1bOS\x1b[15~",
       {Extended(kScanF1), Extended(kScanF2), Extended(kScanF3), Extended(kScanF4),
        Extended(kScanF5)}},
      {"xterm", "\x1b[1;5D\x1b[1;5C", {Extended(kScanCtrlLeft), Extended(kScanCtrlRight)}},
      {"xterm modified",
       "\x1b[1;2D\x1b[1;3C\x1b[3;5~\x1b[1;2H",
       {Extended(kScanLeft), Extended(kScanRight), Extended(kScanDel), Extended(kScanHome)}},
      {"xterm old modifiers",
       "\x1bO5D\x1bO5C",
       {Extended(kScanCtrlLeft), Extended(kScanCtrlRight)}},
      {"kitty sub-parameters", "\x1b[1;5:1D", {Extended(kScanCtrlLeft)}},
      // tmux and screen, and xterm's vt220 keyboard
      {"tmux", "\x1b[1~\x1b[4~", {Extended(kScanHome), Extended(kScanEnd)}},
      {"vt220",
       "\x1b[11~\x1b[12~\x1b[13~\x1b[14~",
       {Extended(kScanF1), Extended(kScanF2), Extended(kScanF3), Extended(kScanF4)}},
      // rxvt
      {"rxvt", "\x1b[7~\x1b[8~", {Extended(kScanHome), Extended(kScanEnd)}},
      {"rxvt", "\x1bOd\x1bOc", {Extended(kScanCtrlLeft), Extended(kScanCtrlRight)}},
      {"rxvt",
       "\x1b[d\x1b[c\x1b[a\x1b[b",
       {Extended(kScanLeft), Extended(kScanRight), Extended(kScanUp), Extended(kScanDown)}},
      {"rxvt",
       "\x1b[3^\x1b[5$\x1b[2@",
       {Extended(kScanDel), Extended(kScanPageUp), Extended(kScanIns)}},
      // the Linux console
      {"linux",
       "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
       {Extended(kScanF1), Extended(kScanF2), Extended(kScanF3), Extended(kScanF4),
        Extended(kScanF5)}},
      {"linux",
       "\x1b[1~\x1b[4~\x1b[2~\x1b[3~\x1b[5~",
       {Extended(kScanHome), Extended(kScanEnd), Extended(kScanIns), Extended(kScanDel),
        Extended(kScanPageUp)}},
      // the keypad in application mode
      {"keypad",
       "\x1bOp\x1bOq\x1bOy\x1bOM",
       {Ordinary('0'), Ordinary('1'), Ordinary('9'), Ordinary(kKeyEnter)}},
      {"keypad", "\x1bOk\x1bOm\x1bOn", {Ordinary('+'), Ordinary('-'), Ordinary('.')}},
      // sequences of no key of ours are dropped whole
      {"unknown", "\x1b[5Da", {Ordinary('a')}},
      {"unknown", "\x1b[99~b", {Ordinary('b')}},
      {"unknown", "\x1b[?1;2cx\x1b[<0;3;4My", {Ordinary('x'), Ordinary('y')}},
      {"unknown", "\x1b[200~q\x1b[201~", {Ordinary('q')}},
      {"unknown", "\x1b[ qz\x1bOEz\x1b[Gz", {Ordinary('z'), Ordinary('z'), Ordinary('z')}},
      {"unknown", "\x1b[[Zw", {Ordinary('w')}},
      {"broken off", "\x1b[12\rw", {Ordinary(kKeyEnter), Ordinary('w')}},
      // ESC
      {"lone esc", "\x1b", {Ordinary(kKeyEsc)}},
      {"esc before a key", "\x1bY", {Ordinary(kKeyEsc), Ordinary('Y')}},
      {"two esc", "\x1b\x1b", {Ordinary(kKeyEsc), Ordinary(kKeyEsc)}},
      {"unfinished sequence", "\x1b[1;5", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Decode(c.bytes), c.expected) << c.family << ": " << ::testing::PrintToString(c.bytes);
}

// n counts from 1, so ShiftF(1) is kScanShiftF1 itself and ShiftF(10) lies nine above it. This
// relies on the ten scan codes being consecutive, as do the two helpers below.
DecodedKey ShiftF(int n) {
  return Extended(static_cast<std::uint8_t>(kScanShiftF1 + n - 1));
}
DecodedKey CtrlF(int n) {
  return Extended(static_cast<std::uint8_t>(kScanCtrlF1 + n - 1));
}
DecodedKey AltF(int n) {
  return Extended(static_cast<std::uint8_t>(kScanAltF1 + n - 1));
}

// The decoder is made for the terminal that TERM names, as the program makes it.
struct TermCase {
  const char* term;
  std::string bytes;
  std::vector<DecodedKey> expected;
};

// The modifier parameter is 1 plus a bit mask of Shift 1, Alt 2 and Ctrl 4. So 6 is Shift+Ctrl and
// gives Ctrl+F3, while 7 (Ctrl+Alt), 4 (Shift+Alt) and 8 (all three) give Alt+F3. The 9 is 1 + 8,
// a modifier outside these three, and leaves plain F3.
TEST(KeyDecoderTest, ModifiedFunctionKeysAreKeysOfTheirOwn) {
  const TermCase cases[] = {
      // xterm, VTE, konsole, kitty, tmux: CSI 1;m P-S, CSI n;m ~, the old SS3 m P-S
      {"xterm-256color",
       "\x1b[1;2P\x1b[1;5R\x1b[1;3S\x1b[1;5Q",
       {ShiftF(1), CtrlF(3), AltF(4), CtrlF(2)}},
      {"xterm-256color",
       "\x1b[15;2~\x1b[13;5~\x1b[21;3~\x1b[17;5~\x1b[11;2~",
       {ShiftF(5), CtrlF(3), AltF(10), CtrlF(6), ShiftF(1)}},
      {"xterm", "\x1bO5R\x1bO2P\x1bO3Q", {CtrlF(3), ShiftF(1), AltF(2)}},
      {"xterm-kitty", "\x1b[1;5:1R", {CtrlF(3)}},
      // several held: Alt before Ctrl before Shift, as the PC reads them
      {"xterm", "\x1b[1;6R\x1b[1;7R\x1b[1;4R\x1b[13;8~", {CtrlF(3), AltF(3), AltF(3), AltF(3)}},
      // no modifier, or only those the PC has not (Meta, Super): the plain key
      {"xterm",
       "\x1b[1;1R\x1b[13;9~\x1bOR\x1b[13~",
       {Extended(kScanF3), Extended(kScanF3), Extended(kScanF3), Extended(kScanF3)}},
      // rxvt: ^ Ctrl, $ Shift, @ both; Shift alone sends F11-F20; Alt an ESC before the key
      {"rxvt-unicode-256color",
       "\x1b[13^\x1b[15$\x1b[11@\x1b[21^",
       {CtrlF(3), ShiftF(5), CtrlF(1), CtrlF(10)}},
      {"rxvt-unicode",
       "\x1b[23~\x1b[24~\x1b[25~\x1b[28~\x1b[34~",
       {ShiftF(1), ShiftF(2), ShiftF(3), ShiftF(5), ShiftF(10)}},
      {"rxvt", "\x1b[25^\x1b[24$\x1b[23@", {CtrlF(3), ShiftF(2), CtrlF(1)}},
      {"rxvt", "\x1b\x1b[13~\x1b\x1b[13^\x1b\x1b[25~", {AltF(3), AltF(3), AltF(3)}},
      {"rxvt",
       "\x1b\x1b[A\x1b\x1bx",
       {Ordinary(kKeyEsc), Extended(kScanUp), Ordinary(kKeyEsc), Ordinary(kKeyEsc), Ordinary('x')}},
      {"rxvt", "\x1b[13~\x1b[11~", {Extended(kScanF3), Extended(kScanF1)}},
      // the Linux console: F11 and F12 of their own, Shift+F1-F8 as F13-F20
      {"linux", "\x1b[25~\x1b[26~\x1b[28~\x1b[34~", {ShiftF(1), ShiftF(2), ShiftF(3), ShiftF(8)}},
      {"linux", "\x1b[23~\x1b[24~\x1b[23;2~", {}},
      {"linux", "\x1b[[C\x1b[13~", {Extended(kScanF3), Extended(kScanF3)}},
  };
  for (const TermCase& c : cases) {
    // The third argument settles sequences on which terminals disagree: "\x1b[25~" is Shift+F3 on
    // rxvt but Shift+F1 on the Linux console. The decoder must therefore be built anew for each
    // case, from that case's own terminal name.
    KeyDecoder decoder({}, std::nullopt, ShiftedFunctionKeysOf(c.term));
    EXPECT_EQ(Decode(decoder, c.bytes), c.expected)
        << c.term << ": " << ::testing::PrintToString(c.bytes);
  }
}

// Input is read as UTF-8 and turned into code page 437: é arrives as C3 A9 and becomes 0x82. A
// letter the page lacks takes its nearest one, so ő becomes 0x94, the ö. After a broken lead byte
// the next character survives, as the '(' after C3 does. "\xE2\x82" is refused only once Flush
// shows that no third byte will come.
TEST(KeyDecoderTest, Characters) {
  const Case cases[] = {
      {"ascii", "a~ ", {Ordinary('a'), Ordinary('~'), Ordinary(' ')}},
      {"controls", "\x03\t", {Ordinary(3), Ordinary(9)}},
      {"enter", "\r\n", {Ordinary(kKeyEnter), Ordinary(kKeyEnter)}},
      {"backspace", "\x7f\x08", {Ordinary(8), Ordinary(8)}},
      {"nul", std::string("\0", 1), {}},
      {"code page 437 letters", "éü£", {Ordinary(0x82), Ordinary(0x81), Ordinary(0x9C)}},
      {"no-break space", "\u00A0", {Ordinary(0xFF)}},
      {"closest letter", "Łő", {Ordinary('L'), Ordinary(0x94)}},
      {"ñ stays", "ñ", {Ordinary(0xA4)}},
      {"nothing near", "€😀", {kRefused, kRefused}},
      {"glyphs of control bytes", "☺⌂", {kRefused, kRefused}},
      {"malformed", "\xC3(\xFF\xC0\x80", {kRefused, Ordinary('('), kRefused, kRefused}},
      {"cut short", "\xE2\x82", {kRefused}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.expected) << c.family;
}

TEST(KeyDecoderTest, TerminfoGoesFirstExceptForTheKeypad) {
  // SCO's console sends DEL for Delete; vt100's terminfo and xterm's name keypad keys F5 and End.
  KeyDecoder decoder({{"\x7f", KeyEvent{kKeyExtended, kScanDel}},
                      {"\x1bOt", KeyEvent{kKeyExtended, kScanF5}},
                      {"\x1bOq", KeyEvent{kKeyExtended, kScanEnd}},
                      {"\x1b[M", KeyEvent{kKeyExtended, kScanF1}}});
  // Without its entry 0x7F would be Backspace; with it, Delete. The entries for "\x1bOt" and
  // "\x1bOq" lose to the keypad digits 4 and 1.
  EXPECT_EQ(Decode(decoder, "\x7f\x1bOt\x1bOq\x1b[M"),
            (std::vector{Extended(kScanDel), Ordinary('4'), Ordinary('1'), Extended(kScanF1)}));
}

TEST(KeyDecoderTest, SequencesSplitAcrossReadsWaitForTheirEnd) {
  KeyDecoder decoder;
  std::vector<DecodedKey> keys;
  // One byte per Feed is the hardest split: the two bytes of é arrive apart, and so does the ESC
  // that makes the last F3 an Alt+F3.
  for (char byte : std::string_view("\x1b[1;5Cé\x1bOM\x1b\x1bOR"))
    decoder.Feed(std::string(1, byte), keys);
  // There has been no Flush so far, so the keys below were each completed by their own last byte.
  EXPECT_FALSE(decoder.Pending());
  EXPECT_EQ(keys, (std::vector{Extended(kScanCtrlRight), Ordinary(0x82), Ordinary(kKeyEnter),
                               Extended(kScanAltF1 + 2)}));
  // Feed adds to the list, so it must be emptied before the check that a lone ESC yields nothing
  // yet.
  keys.clear();
  decoder.Feed("\x1b", keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(decoder.Pending());
  decoder.Flush(keys);
  EXPECT_EQ(keys, std::vector{Ordinary(kKeyEsc)});
}

TEST(KeyDecoderTest, EightBitTerminal) {
  HighByteCharacters latin1{};
  // Entry i stands for byte 0x80 + i, and Latin-1 bytes equal their Unicode values. Byte 0xFC thus
  // finds U+00FC, the ü, which is 0x81 in code page 437.
  for (std::size_t i = 0; i < latin1.size(); ++i) latin1[i] = static_cast<char32_t>(0x80 + i);
  // A zero entry means that the byte has no character, so 0x80 is refused below.
  latin1[0] = 0;
  KeyDecoder decoder({}, latin1);
  EXPECT_EQ(Decode(decoder, "\xFC\xE9\x80"),
            (std::vector{Ordinary(0x81), Ordinary(0x82), kRefused}));
}

}  // namespace
}  // namespace torven::testing
