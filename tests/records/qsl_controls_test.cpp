// The printer controls of a ".QSL" file: those TORVEN writes pass, any other is named with its
// label and byte.
#include "records/qsl_controls.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "records/qsl_records.h"

namespace torven::testing {
namespace {

using namespace std::string_literals;

std::optional<ForeignControl> FirstIn(const std::string& text) {
  QslRecords split = SplitQslRecords(text);
  // EXPECT and not ASSERT, since gtest's fatal checks need a function that returns void.
  EXPECT_EQ(split.error, "") << text;
  return FirstForeignControl(split, text);
}

// Every initialisation TORVEN has written, the older three-byte ones included, and labels of
// every byte from the blank up, overstruck with bare CRs.
TEST(QslControlsTest, WhatTorvenWritesPasses) {
  std::string everyCharacter;
  // The counter is an int because a one-byte counter would wrap from 0xFF to 0 and the loop would
  // never end.
  for (int byte = 0x20; byte <= 0xFF; ++byte) everyCharacter += static_cast<char>(byte);
  // Literals are split after \x1B where a hex digit follows: "\x1B0" would be read as one escape
  // that is too large for a char.
  for (const std::string init : {"\x1B@\x0F", "\x1B@\x12",
                                 "\x1B@\x1B"
                                 "0\x0F",
                                 "\x1B@\x1B"
                                 "0\x12",
                                 "\x1B@\x1B"
                                 "2\x12"}) {
    std::string text = init + "\r\nTo radio :      Q1AA\r      Q1AA\r\n" + everyCharacter +
                       "\r\n\r\n" + init + "\r\nB\r\n";
    EXPECT_EQ(FirstIn(text), std::nullopt) << init;
  }
}

TEST(QslControlsTest, AnyOtherCodeIsNamedWithItsLabelAndByte) {
  const std::string good = "\x1B@\x0F\r\nA\r\n";  // 8 bytes
  struct Case {
    const char* what;
    std::string text;
    std::size_t record, byte;
    const char* code;
  };
  // Records and bytes count from 1, and bytes run from the start of the whole text, not of the
  // label. In the bit image case the 8 bytes of good are followed by ESC @, 12h, CR, LF and B, so
  // the offending ESC is byte 8 + 7 = 15 of record 2. That text also needs its s suffix, or it
  // would end at the 00h.
  const Case cases[] = {
      {"page length in the initialisation",
       good + "\x1B@\x1B"
              "C\x0B\x0F\r\nB\r\n",
       2, 11, "ESC C (1Bh 43h)"},
      {"a bit image in a label", good + "\x1B@\x12\r\nB\x1B*\x00\xFF\x00\r\n"s, 2, 15,
       "ESC * (1Bh 2Ah)"},
      {"PJL's job start", "\x1B@\x12\r\n\x1B%-12345X@PJL SET COPIES=99\r\n", 1, 6,
       "ESC % (1Bh 25h)"},
      {"a form feed", "\x1B@\x0F\r\nA\x0C\r\n", 1, 7, "FF (0Ch)"},
      {"a control alone in the initialisation", "\x1B@\x0E\x0F\r\nA\r\n", 1, 3, "SO (0Eh)"},
      {"ESC at the initialisation's end", "\x1B@\x0F\x1B\r\nA\r\n", 1, 4, "ESC (1Bh)"},
      {"ESC before a byte beyond ASCII", "\x1B@\x0F\r\nA\x1B\x81\r\n", 1, 7, "ESC (1Bh 81h)"},
      {"a label's last byte", good + good + "\x1B@\x0F\r\nA\x18", 3, 23, "CAN (18h)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<ForeignControl> found = FirstIn(c.text);
    // Fatal, since the lines below dereference the result; a case without a finding also ends the
    // test before the later cases run.
    ASSERT_TRUE(found);
    EXPECT_EQ(found->record, c.record);
    EXPECT_EQ(found->byte, c.byte);
    // After ESC the next byte is named too, as a character only when it is ASCII; an ESC that ends
    // the initialisation stands alone.
    EXPECT_EQ(found->code, c.code);
  }
}

}  // namespace
}  // namespace torven::testing
