// UTF-8 sequences: the valid forms at each length's edges, and every way a sequence is not one.
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace torven::testing {
namespace {

// The values pair the last character of one length with the first of the next: 0x7F takes one
// byte, 0x80 two, 0x7FF two, 0x800 three.
TEST(Utf8Test, EachLengthRoundTripsAtItsEdges) {
  for (char32_t character : {U'\0', U'\x7F', U'\x80', U'\x7FF', U'\x800', U'\xFFFF', U'\x10000',
                             U'\x10FFFF', U'\x00E9', U'\x2500'}) {
    std::string bytes;
    AppendUtf8(bytes, character);
    std::size_t length = Utf8SequenceAt(bytes, 0);
    // An assertion that stops the test, since the checks below rely on this length.
    ASSERT_EQ(length, bytes.size()) << std::hex << static_cast<unsigned>(character);
    EXPECT_EQ(Utf8LengthOfLead(static_cast<unsigned char>(bytes[0])), length);
    EXPECT_EQ(Utf8CharacterAt(bytes, 0, length), character);
  }
  std::string name = "J";
  AppendUtf8(name, U'\u00FC');
  EXPECT_EQ(name, "J\xC3\xBC");
}

// A result of 0 means no sequence. C1 BF would spell 0x7F in two bytes where one suffices, ED A0
// 80 would be U+D800, and F4 90 80 80 would be 0x110000.
TEST(Utf8Test, WhatIsNoSequence) {
  struct Case {
    std::string bytes;
    const char* why;
  };
  for (const Case& c :
       {Case{"\x80", "a continuation byte alone"}, Case{"\xF8\x88\x80\x80\x80", "a five-byte lead"},
        Case{"\xC3", "cut short"}, Case{"\xC3(", "no continuation"}, Case{"\xC1\xBF", "overlong"},
        Case{"\xE0\x80\xAF", "overlong"}, Case{"\xED\xA0\x80", "a surrogate"},
        Case{"\xF4\x90\x80\x80", "past U+10FFFF"}}) {
    EXPECT_EQ(Utf8SequenceAt(c.bytes, 0), 0u) << c.why;
  }
  EXPECT_EQ(Utf8SequenceAt("a", 1), 0u);  // past the end
}

}  // namespace
}  // namespace torven::testing
