// Which files are refused as no ADI log, and what the refusal tells the operator to do.
#include "adif/log_format.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace torven::testing {
namespace {

// Passes the bytes of whole files to NotAdiReason and compares the result with the exact refusal,
// or with nullopt for a file accepted as an ADI log. The table covers accepted logs, among them
// empty and header-only ones, then other encodings, ADX, separated columns and text without a
// valid tag.
struct Case {
  const char* what;
  // Rows with NUL bytes give the length explicitly: built from the plain literal, the six bytes of
  // the first UTF-16 row would end at the first NUL, after three.
  std::string bytes;
  std::optional<std::string> reason;  // nullopt: an ADI log
};

// UTF-32 with the little end first starts with FF FE, just as UTF-16 does, so the two zero bytes
// after it have to be looked at before UTF-16 is reported.
const std::vector<Case> kCases = {
    {"a log", "WSJT-X ADIF Export<eoh>\n<call:4>W1AW <eor>\n", std::nullopt},
    {"a log without header, after a UTF-8 mark", "\xEF\xBB\xBF<CALL:4>W1AW<EOR>", std::nullopt},
    {"a header and no records yet", "Exported by hand\r\n<ADIF_VER:5>3.1.6<EOH>\r\n", std::nullopt},
    {"just <EOH>", "<eoh>", std::nullopt},
    {"a field with a type and no <EOR>", "<FREQ:6:N>14.074", std::nullopt},
    {"an empty file: a logger's before its first contact", "", std::nullopt},
    {"only blanks after a UTF-8 mark", "\xEF\xBB\xBF \r\n", std::nullopt},
    {"header text with commas, then tags", "Log, exported; by hand\n<EOH>", std::nullopt},
    {"UTF-16, little end first", std::string("\xFF\xFE<\0C\0", 6),
     "a UTF-16 file: export the log as ADI in UTF-8"},
    {"UTF-16, big end first", std::string("\xFE\xFF\0<\0C", 6),
     "a UTF-16 file: export the log as ADI in UTF-8"},
    {"UTF-32, little end first", std::string("\xFF\xFE\0\0<\0\0\0", 8),
     "a UTF-32 file: export the log as ADI in UTF-8"},
    {"UTF-32, big end first", std::string("\0\0\xFE\xFF\0\0\0<", 8),
     "a UTF-32 file: export the log as ADI in UTF-8"},
    {"ADX with its declaration",
     "\xEF\xBB\xBF\n<?xml version=\"1.0\"?>\n<ADX><HEADER><ADIF_VER>3.1.6</ADIF_VER></HEADER>"
     "<RECORDS><RECORD><CALL>W1AW</CALL></RECORD></RECORDS></ADX>",
     "an ADX file: export the log as ADI"},
    {"ADX without a declaration, in lower case", "<adx><records/></adx>",
     "an ADX file: export the log as ADI"},
    {"CSV with commas", "call,qso_date,time_on\nW1AW,20240315,1423\n",
     "a CSV file: export the log as ADI"},
    {"CSV with semicolons, a '<' in a cell", "call;comment\nW1AW;<73>\n",
     "a CSV file: export the log as ADI"},
    {"tab-separated columns", "call\tband\nW1AW\t20m\n", "a CSV file: export the log as ADI"},
    {"text without a tag", "my contacts\nW1AW 20m\n", "no ADI log: it holds no ADIF field"},
    {"tag-like words that are no tags", "<b>bold</b> <CALL:x> <:4>W1AW <CALL:4",
     "no ADI log: it holds no ADIF field"},
};

TEST(LogFormatTest, RefusesWhatIsNoAdiLogWithWhatToDo) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // One comparison covers both outcomes, as nullopt equals only nullopt: a refused log fails,
    // and so does an accepted file that should have a reason.
    EXPECT_EQ(adif::NotAdiReason(c.bytes), c.reason);
  }
}

}  // namespace
}  // namespace torven::testing
