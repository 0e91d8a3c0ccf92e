// Telling UTF-8 from Windows-1252, and the step from the log's Unicode to code page 437.
#include "adif/text_decoding.h"

#include <gtest/gtest.h>

#include <string>

namespace torven::testing {
namespace {

TEST(TextDecodingTest, OnlyWellFormedUtf8IsUtf8) {
  struct Case {
    const char* bytes;
    bool utf8;
  };
  // U+10FFFF, written F4 8F BF BF, is the last code point accepted, and the next one, F4 90 80 80,
  // is refused. A sequence cut short, such as C3 alone, is refused too.
  for (Case c :
       {Case{"W1AW", true}, Case{"Jorg\xC3\xA9", true}, Case{"\xE2\x82\xAC", true},
        Case{"\xF0\x9F\x98\x80", true}, Case{"\xF4\x8F\xBF\xBF", true}, Case{"Jorg\xE9", false},
        Case{"\xC3", false}, Case{"\xE2\x82", false}, Case{"\xC0\xAF", false},
        Case{"\xE0\x80\xAF", false},      // overlong forms
        Case{"\xED\xA0\x80", false},      // a surrogate
        Case{"\xF4\x90\x80\x80", false},  // past U+10FFFF
        Case{"\x80", false}, Case{"\xC3\x28", false}, Case{"\xF8\x88\x80\x80\x80", false}}) {
    EXPECT_EQ(adif::IsUtf8(c.bytes), c.utf8) << c.bytes;
  }
}

TEST(TextDecodingTest, OtherBytesAreWindows1252) {
  EXPECT_EQ(adif::DecodeValue("Jorg\xC3\xA9"), "Jorg\xC3\xA9");
  EXPECT_EQ(adif::DecodeValue("Jorg\xE9"), "Jorgé");
  EXPECT_EQ(adif::DecodeValue("\x80\x8A\x9F\xA0\xFF"), "€ŠŸ\u00A0ÿ");
  // Windows-1252 assigns no character to these five bytes, so each becomes the control character
  // of the same number.
  EXPECT_EQ(adif::DecodeValue("\x81\x8D\x8F\x90\x9D"), "\u0081\u008D\u008F\u0090\u009D");
}

TEST(TextDecodingTest, CharactersAreCountedOverValidAndInvalidBytes) {
  std::string text = "Jorg\xC3\xA9<\xE9x";
  // The accented letter takes bytes 4 and 5, so five characters end at 6.
  EXPECT_EQ(adif::Utf8CharactersEnd(text, 0, 5), 6u);
  EXPECT_EQ(adif::Utf8CharactersEnd(text, 6, 3), 9u);  // a lone \xE9 counts as one
  // From 6 on there are three characters: <, the lone byte and x. A fourth gives no end.
  EXPECT_EQ(adif::Utf8CharactersEnd(text, 6, 4), std::nullopt);
}

TEST(TextDecodingTest, ToCodePage437) {
  EXPECT_EQ(adif::Utf8ToCp437("Jorgé ü ░", std::nullopt), "Jorg\x82 \x81 \xB0");
  EXPECT_EQ(adif::Utf8ToCp437("SP3Ł", std::nullopt), std::nullopt);
  // One substitute stands for a whole character: Ł and € are five bytes but give two.
  EXPECT_EQ(adif::Utf8ToCp437("SP3Ł€", '?'), "SP3??");
  EXPECT_EQ(adif::ShownInReport("a\tb\x1B[2Jé", 20), "a?b?[2J\x82");
  // The limit counts the text kept, and the dots come on top of it.
  EXPECT_EQ(adif::ShownInReport("ABCDEFGH", 5), "ABCDE...");
}

}  // namespace
}  // namespace torven::testing
