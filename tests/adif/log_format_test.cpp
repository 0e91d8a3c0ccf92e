// Files that are no ADI log, each refused with what to do instead, beside the logs that are one.
#include "adif/log_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torven::testing {
namespace {

using namespace std::string_literals;

TEST(LogFormatTest, RefusesWhatIsNoAdiLogAndTakesEveryLog) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string reason;  // "" for a log
  };
  const std::string utf16 = "a UTF-16 file: export the log as ADI in UTF-8";
  const std::string utf32 = "a UTF-32 file: export the log as ADI in UTF-8";
  const std::string adx = "an ADX file: export the log as ADI";
  const std::string csv = "a CSV file: export the log as ADI";
  const std::string none = "no ADI log: it holds no ADIF field";
  const std::vector<Case> cases = {
      {"UTF-16, little-endian", "\xFF\xFE<\0C\0A\0L\0L\0:\0004\0>\0"s, utf16},
      {"UTF-16, big-endian", "\xFE\xFF\0<\0C"s, utf16},
      {"UTF-32, little-endian", "\xFF\xFE\0\0<\0\0\0"s, utf32},
      {"UTF-32, big-endian", "\0\0\xFE\xFF\0\0\0<"s, utf32},
      {"ADX with its declaration",
       "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ADX><HEADER>"
       "<ADIF_VER>3.1.4</ADIF_VER></HEADER><RECORDS><RECORD><CALL>W1AW</CALL></RECORD>",
       adx},
      {"ADX without a declaration", "\r\n  <adx>\n<HEADER></HEADER>", adx},
      {"CSV", "Call,Date,Time,Band,Mode\nW1AW,2024-03-15,14:23,20m,CW\n", csv},
      {"CSV with semicolons", "CALL;QSO_DATE\nW1AW;20240315\n", csv},
      {"text without a tag", "my contacts\nW1AW 20m CW\n", none},
      {"tags that are no ADIF fields", "<html><body><p>W1AW</p></body></html>", none},
      {"an empty file", "", ""},
      {"blanks only, after a byte-order mark", "\xEF\xBB\xBF \r\n\r\n", ""},
      {"a header and no records", "WSJT-X ADIF Export<eoh>\n", ""},
      {"header fields, no records", "<ADIF_VER:5>3.1.6<PROGRAMID:6>TORVEN<EOH>", ""},
      {"a record without a header", "<CALL:4>W1AW<EOR>", ""},
      {"header text with commas", "Log of W1AW, exported 2024-03-15, by hand\n<CALL:4>W1AW<EOR>",
       ""},
      {"a field with a type", "junk <FREQ:6:N>14.074", ""},
  };
  for (const Case& c : cases) {
    std::optional<std::string> reason = adif::NotAdiReason(c.bytes);
    EXPECT_EQ(reason.value_or(""), c.reason) << c.what;
  }
}

}  // namespace
}  // namespace torven::testing
