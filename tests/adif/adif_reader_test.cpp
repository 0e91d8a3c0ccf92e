// The reader over the .adi files real programs write, and over the damage real files carry.
#include "adif/adif_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torven::testing {
namespace {

using adif::AdifLog;
using adif::ReadAdif;

// A record of text as NAME=value|NAME=value, in file order.
std::string Shown(std::string_view text, const adif::AdifRecord& record) {
  std::string shown;
  // The separator goes in only once something is there, so the first field gets none. A field with
  // an empty value still shows as its name and "=", as in COMMENT=|FREQ=14.074. A "|" or "="
  // inside a value is not escaped, so a case holding one could match fields split differently.
  for (const adif::AdifField& field : adif::ReadFields(text, record).fields)
    shown += (shown.empty() ? "" : "|") + field.name + "=" + field.value;
  return shown;
}

struct Problem {
  std::size_t line;
  std::string fragment;  // a part of the problem's text
};

// The table fills this by position, so the order of the members matters. Both lists are complete:
// an empty problems list demands that the reader reports nothing, and a record that is dropped has
// to be missing from records as well as named in problems.
struct Case {
  const char* what;
  // Built from a string literal, so it would end at the first zero byte; a case that needs one has
  // to give the length too.
  std::string text;
  // In the form Shown gives: names in upper case however the file spells them, values as UTF-8
  // even where text holds Latin-1 or Windows-1252 bytes.
  std::vector<std::string> records;
  std::vector<Problem> problems;
};

// The text of the cases is UTF-8 unless a byte is written out as \x.. .
const std::vector<Case> kCases = {
    {"byte-order mark, no header", "\xEF\xBB\xBF<CALL:4>W1AW<EOR>", {"CALL=W1AW"}, {}},
    {"no <EOH> at all",
     "<CALL:4>W1AW<QSO_DATE:8>20240101<EOR>\n<CALL:4>K1JT<EOR>\n",
     {"CALL=W1AW|QSO_DATE=20240101", "CALL=K1JT"},
     {}},
    {"header fields before the header text",
     "<ADIF_VER:5>3.1.0 CQRLOG LoTW export\n<PROGRAMID:6>CQRLOG\n<EOH>\n<CALL:4>W1AW\n\n<EOR>\n",
     {"CALL=W1AW"},
     {}},
    {"header text holding a tag-like word",
     "Log of <my station>, all < 2024\n<EOH>\n<CALL:4>W1AW<EOR>",
     {"CALL=W1AW"},
     {}},
    {"WSJT-X: lower-case names, one record per line",
     "WSJT-X ADIF Export<eoh>\n<call:4>W1AW <mode:4>MFSK <submode:3>FT4 <rst_sent:3>-08 <eor>\n",
     {"CALL=W1AW|MODE=MFSK|SUBMODE=FT4|RST_SENT=-08"},
     {}},
    {"a second header after records is a boundary, not fields",
     "<CALL:4>W1AW<EOR>\nappended export\n<ADIF_VER:5>3.1.6<PROGRAMID:4>TEST<EOH>\n"
     "<CALL:4>K1JT<EOR>\n",
     {"CALL=W1AW", "CALL=K1JT"},
     {}},
    {"mixed case, junk, CR and LF between fields and records",
     "junk\r\n<Call:4>W1AW some junk\r\n<qSo_DaTe:8>20240101\t; comment\r\n<eOr>\r\n\r\n"
     "<CALL:4>K1JT<EoR>",
     {"CALL=W1AW|QSO_DATE=20240101", "CALL=K1JT"},
     {}},
    {"length in bytes over UTF-8", "<NAME:6>Jorgé<CALL:4>W1AW<EOR>", {"NAME=Jorgé|CALL=W1AW"}, {}},
    {"length in characters over UTF-8",
     "<NAME:5>Jorgé<CALL:4>W1AW<EOR>",
     {"NAME=Jorgé|CALL=W1AW"},
     {}},
    {"length in characters over UTF-8, then a blank",
     "<NAME:7>Zoë Åse <CALL:4>W1AW <EOR>",
     {"NAME=Zoë Åse|CALL=W1AW"},
     {}},
    {"length in characters, the value holding more words",
     "<NAME:12>José Pérez J <EOR>",
     {"NAME=José Pérez J"},
     {}},
    {"both readings followed by a tag: the byte reading",
     "<NAME:2>é <CALL:4>W1AW<EOR>",
     {"NAME=é|CALL=W1AW"},
     {}},
    {"Latin-1 data", "<NAME:5>Jorg\xE9<CALL:4>W1AW<EOR>", {"NAME=Jorgé|CALL=W1AW"}, {}},
    {"Windows-1252 data",
     "<COMMENT:6>\x93"
     "73\x94 \x80<EOR>",
     {"COMMENT=“73” €"},
     {}},
    {"a length that is wrong either way: the length wins", "<CALL:3>W1AW<EOR>", {"CALL=W1A"}, {}},
    {"leading zeros in a length", "<CALL:004>W1AW<EOR>", {"CALL=W1AW"}, {}},
    {"zero length, a type letter, an application tag without length",
     "<COMMENT:0><FREQ:6:N>14.074<APP_LoTW_EOF><CALL:4>W1AW<EOR>",
     {"COMMENT=|FREQ=14.074|CALL=W1AW"},
     {}},
    {"'<' inside a value stays in its record",
     "<COMMENT:9>ok <eor>!<CALL:4>W1AW<EOR><CALL:4>K1JT<EOR>",
     {"COMMENT=ok <eor>!|CALL=W1AW", "CALL=K1JT"},
     {}},
    {"an empty length leaves its record out",
     "<CALL:4>W1AW<EOR>\n<CALL:4>K1JT <X:>abc <EOR>\n<CALL:4>DL1A<EOR>",
     {"CALL=W1AW", "CALL=DL1A"},
     {{2, "<X:> has no valid length; its record is left out"}}},
    {"a length that is no number",
     "<CALL:4>W1AW<NAME:4a>Bill<EOR>\n<CALL:4>K1JT<EOR>",
     {"CALL=K1JT"},
     {{1, "<NAME:4a> has no valid length"}}},
    {"the same field twice keeps the first",
     "<CALL:4>W1AW\n<call:4>K1JT<EOR>",
     {"CALL=W1AW"},
     {{2, "CALL is given twice in a record; the first is kept"}}},
    {"a truncated last record",
     "<CALL:4>W1AW<EOR>\n<CALL:4>K1JT<QSO_DATE:8>2024",
     {"CALL=W1AW"},
     {{2, "the data of QSO_DATE runs past the end of the file"}}},
    {"a last record without <EOR>",
     "<CALL:4>W1AW<EOR>\r\n<CALL:4>K1JT\r\n<MODE:2>CW\r\n",
     {"CALL=W1AW"},
     {{2, "the file ends inside the record begun here"}}},
    {"a length past the end of the file", "<CALL:400>W1AW<EOR>", {}, {{1, "runs past the end"}}},
    {"a huge length", "<CALL:99999999999999999999999>W1AW<EOR>", {}, {{1, "runs past the end"}}},
    {"a tag without length that is no application's",
     "<CALL:4>W1AW<FOO><EOR>",
     {"CALL=W1AW"},
     {{1, "the tag <FOO> has no length; it is ignored"}}},
    {"a tag not closed inside a record",
     "<CALL:4>W1AW\n<QSO_DATE:8 20240101<EOR>\n<CALL:4>K1JT<EOR>",
     {"CALL=K1JT"},
     {{2, "a tag is not closed by '>'; its record is left out"}}},
    {"a stray '<' between records",
     "<CALL:4>W1AW<EOR>\n-- a < b --\n<CALL:4>K1JT<EOR>",
     {"CALL=W1AW", "CALL=K1JT"},
     {{2, "a '<' that opens no tag is ignored"}}},
    {"a tag with no name",
     "<:4>W1AW<EOR><CALL:4>K1JT<EOR>",
     {"CALL=K1JT"},
     {{1, "names no field"}}},
    {"an empty file", "", {}, {}},
    {"a '<' at the very end", "<CALL:4>W1AW<EOR><", {"CALL=W1AW"}, {{1, "opens no tag"}}},
    {"problems each once, with their lines, in file order",
     "<CALL:4>W1AW<CALL:4>W1AW<EOR>\n\n<CALL:4>K1JT<BAD><EOR>\n<CALL:9>X",
     {"CALL=W1AW", "CALL=K1JT"},
     {{1, "given twice"}, {3, "<BAD>"}, {4, "runs past the end"}}},
};

TEST(AdifReaderTest, ReadsWhatRealFilesHold) {
  for (const Case& c : kCases) {
    // Puts the case's description into each failure below, since all cases share the same lines of
    // code.
    SCOPED_TRACE(c.what);
    AdifLog log = ReadAdif(c.text);
    std::vector<std::string> records;
    // The record goes together with the very text it was read from, because it marks places in
    // that text by byte offset.
    for (const adif::AdifRecord& record : log.records) records.push_back(Shown(c.text, record));
    EXPECT_EQ(records, c.records);
    // ASSERT rather than EXPECT: the loop below indexes both lists by one counter, so a shorter
    // list from the reader would be read past its end. A mismatch here ends the whole test, and
    // the cases after it do not run.
    ASSERT_EQ(log.problems.size(), c.problems.size());
    for (std::size_t i = 0; i < c.problems.size(); ++i) {
      EXPECT_EQ(log.problems[i].line, c.problems[i].line) << log.problems[i].text;
      EXPECT_NE(log.problems[i].text.find(c.problems[i].fragment), std::string::npos)
          << log.problems[i].text;
    }
  }
}

// Checks the raw byte offsets, which the table above cannot see because it compares only names and
// decoded values.
TEST(AdifReaderTest, KeepsWhereEachFieldAndRecordStands) {
  std::string text = "hdr<EOH>\n<CALL:4>W1AW <NAME:5>Jorgé <FREQ:6:N>14.074 <EOR>\n";
  AdifLog log = ReadAdif(text);
  ASSERT_EQ(log.records.size(), 1u);
  const adif::AdifRecord& record = log.records[0];
  EXPECT_EQ(record.line, 2u);
  EXPECT_EQ(text.substr(record.begin, 4), "<CAL");
  // eor is the offset of the closing tag and end the one just past it, so the line feed after the
  // record belongs to neither.
  EXPECT_EQ(text.substr(record.eor, record.end - record.eor), "<EOR>");
  std::vector<std::string> tags, data;
  for (const adif::AdifField& field : adif::ReadFields(text, record).fields) {
    // A field is two adjoining ranges: tag up to data is the whole tag with its type letter, data
    // up to end the value's bytes. For CALL these are 9 to 17 and 17 to 21; the blank at 21 is in
    // neither range.
    tags.push_back(text.substr(field.tag, field.data - field.tag));
    data.push_back(text.substr(field.data, field.end - field.data));
  }
  EXPECT_EQ(tags, (std::vector<std::string>{"<CALL:4>", "<NAME:5>", "<FREQ:6:N>"}));
  EXPECT_EQ(data, (std::vector<std::string>{"W1AW", "Jorgé", "14.074"}));
}

TEST(AdifReaderTest, ProblemTextsShowNoControlBytes) {
  // The name holds the bytes 0x01 and 0x1B, and the length "x" is no number, so the reader has to
  // report a tag whose name could upset a terminal if it were copied as it stands.
  AdifLog log = ReadAdif("<CALL:4>W1AW<\x01\x1B[2J:x><EOR>");
  ASSERT_EQ(log.problems.size(), 1u);
  // The cast matters where char is signed: a byte from 0x80 up would be negative there and fail
  // the comparison.
  for (char ch : log.problems[0].text) EXPECT_GE(static_cast<unsigned char>(ch), 0x20);
}

TEST(AdifReaderTest, FindsFieldsByUpperCaseName) {
  std::string_view text = "<call:4>W1AW<Rst_Sent:3>-08<EOR>";
  // at(0) throws when no record was found, which fails the test instead of reading past an empty
  // list. The log is a temporary that lives until the end of this statement, long enough for
  // ReadFields.
  adif::AdifFields record = adif::ReadFields(text, ReadAdif(text).records.at(0));
  EXPECT_EQ(record.Value("CALL"), "W1AW");
  EXPECT_EQ(record.Value("RST_SENT"), "-08");
  EXPECT_EQ(record.Value("QSL_SENT"), "");
  // Value gives "" for a missing field too, so only Find tells a missing field from an empty one.
  EXPECT_EQ(record.Find("QSL_SENT"), nullptr);
}

TEST(AdifReaderTest, OneFieldIsReadAsAllFieldsGiveIt) {
  std::string_view text = "<call:4>W1AW <NAME:5>Jorg\xE9 <Name:3>Bob <qsl_sent:0> <EOR>";
  // Copied out, since the log it comes from is gone after this statement.
  adif::AdifRecord record = ReadAdif(text).records.at(0);
  EXPECT_EQ(adif::ReadField(text, record, "NAME"), "Jorgé");  // the first of two, decoded
  // A field present with length 0 gives an empty value, while an absent one gives nullopt; the two
  // must stay distinct.
  EXPECT_EQ(adif::ReadField(text, record, "QSL_SENT"), "");
  EXPECT_EQ(adif::ReadField(text, record, "MODE"), std::nullopt);
}

}  // namespace
}  // namespace torven::testing
