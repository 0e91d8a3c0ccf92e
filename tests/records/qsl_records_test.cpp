// Reading a ".QSL" file back: its records, a last one cut short, and the texts that are refused.
#include "records/qsl_records.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace torven::testing {
namespace {

using Record = std::pair<std::string, std::string>;  // initialisation, label

// One text with the records expected from it in file order; cutShort speaks of the last record
// only.
struct SplitCase {
  const char* name;
  std::string text;
  std::vector<Record> records;
  bool cutShort;
};

TEST(QslRecordsTest, SplitsEveryRecordAtItsInitialisation) {
  const std::string condensed = "\x1B@\x0F";
  const std::string standard = "\x1B@\x12";
  // The literal is in two pieces because a hex escape takes every hex digit that follows: "\x1B0"
  // would be read as one number.
  const std::string spaced =
      "\x1B@\x1B"
      "0\x12";  // with 1/8-inch line spacing
  // A CR without LF returns to the line start to print over it, so these three passes are one line
  // and must stay inside one label.
  const std::string overstruck = "  Q1AA\r  Q1AA\r  Q1AA\r\n  SSB  59\r\n\r\n";
  // ESC @ starts a record only at the start of a line, and the CR LF after the initialisation
  // belongs to neither part. A missing label is accepted between records, but at the end of the
  // text it counts as cut short, as does a label that stops in mid-line.
  const SplitCase cases[] = {
      {"one record", condensed + "\r\n" + overstruck, {{condensed, overstruck}}, false},
      {"both fonts and a spacing",
       condensed + "\r\nA\r\n" + standard + "\r\nB\r\n\r\n" + spaced + "\r\nC\r\n",
       {{condensed, "A\r\n"}, {standard, "B\r\n\r\n"}, {spaced, "C\r\n"}},
       false},
      {"ESC @ inside a line is text",
       condensed + "\r\nA \x1B@B\r\n",
       {{condensed, "A \x1B@B\r\n"}},
       false},
      {"a record without a label",
       condensed + "\r\n" + standard + "\r\nB\r\n",
       {{condensed, ""}, {standard, "B\r\n"}},
       false},
      {"a Ctrl+Z tail is no label",
       standard + "\r\nB\r\n\x1A\x1A junk",
       {{standard, "B\r\n"}},
       false},
      {"the label cut short",
       condensed + "\r\nA\r\n" + standard + "\r\n  Q1AA\r  Q1",
       {{condensed, "A\r\n"}, {standard, "  Q1AA\r  Q1"}},
       true},
      {"cut before the label",
       condensed + "\r\nA\r\n" + standard + "\r\n",
       {{condensed, "A\r\n"}, {standard, ""}},
       true},
      {"cut in the line end", condensed + "\r", {{condensed, ""}}, true},
      {"cut in the initialisation",
       condensed + "\r\nA\r\n\x1B@\x1B",
       {{condensed, "A\r\n"}, {"\x1B@\x1B", ""}},
       true},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.name);
    QslRecords split = SplitQslRecords(c.text);
    // A cut at the end is no error: the text stays accepted and only lastCutShort reports it.
    EXPECT_EQ(split.error, "");
    std::vector<Record> records;
    for (const QslRecord& record : split.records)
      records.emplace_back(std::string(record.init), std::string(record.label));
    EXPECT_EQ(records, c.records);
    EXPECT_EQ(split.lastCutShort, c.cutShort);
  }
}

TEST(QslRecordsTest, RefusesTextsThatHoldNoLabels) {
  // Byte numbers in the messages count from 1. In the last case the first record takes 3 + 2 + 3 =
  // 8 bytes, so the second initialisation starts at byte 9.
  const std::pair<std::string, std::string> cases[] = {
      {"", "is empty: it holds no labels"},
      {"\x1A", "is empty: it holds no labels"},
      {"Q1AA\r\n", "is no .QSL file of labels: it does not start with ESC @"},
      {"\x1B"
       "A\r\n",
       "is no .QSL file of labels: it does not start with ESC @"},
      {"\x1B@\x0F"
       "Q1AA\r\n",
       "is damaged: the printer initialisation at byte 1 is not followed by CR LF"},
      {"\x1B@\x0F\nQ1AA\n",
       "is damaged: the printer initialisation at byte 1 is not followed by CR LF"},
      {"\x1B@\x0F\r\nA\r\n\x1B@\x12Z\r\nB\r\n",
       "is damaged: the printer initialisation at byte 9 is not followed by CR LF"},
  };
  for (const auto& [text, error] : cases) {
    QslRecords split = SplitQslRecords(text);
    EXPECT_EQ(split.error, error) << ::testing::PrintToString(text);
    // Refusal is all or nothing: the last case has a whole first record, and even that one is not
    // handed out.
    EXPECT_TRUE(split.records.empty());
  }
}

}  // namespace
}  // namespace torven::testing
