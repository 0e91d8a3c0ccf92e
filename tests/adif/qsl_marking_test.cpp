// Marking cards sent in a log's text: only the three fields of the marked records change.
#include "adif/qsl_marking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adif_text.h"

namespace torven::testing {
namespace {

using adif::MarkedLogText;
using adif::MarkSettings;

// The default for every test that passes no settings of its own. The expected texts spell out both
// the date and the route letter, so changing either here breaks them.
const MarkSettings kToday{"20241224", 'B'};

// Reads the log from the very text it then marks, so the records found fit the bytes being
// changed. The numbers in records count from 0 in file order.
std::string Marked(const std::string& text, const std::vector<std::size_t>& records,
                   const MarkSettings& settings = kToday) {
  return MarkedLogText(text, adif::ReadAdif(text), records, settings);
}

// New fields take over the letter case of the record's tags and whatever separates its fields: a
// blank, a CRLF or nothing. In the last row they go right behind the last value, so "; note" ends
// up after them, and a single line feed separates them although a blank line precedes <EOR>.
TEST(QslMarkingTest, AddsTheMarksInTheRecordsOwnStyle) {
  struct Case {
    const char* what;
    std::string log;
    std::string marked;
  };
  for (const Case& c : std::vector<Case>{
           {"WSJT-X: lower case, one line, blanks",
            "WSJT-X ADIF Export<eoh>\n<call:4>W1AW <rst_sent:3>-08 <eor>\n",
            "WSJT-X ADIF Export<eoh>\n<call:4>W1AW <rst_sent:3>-08 <qsl_sent:1>Y "
            "<qslsdate:8>20241224 <qsl_sent_via:1>B <eor>\n"},
           {"CRLF after each field", "<CALL:4>W1AW\r\n<MODE:2>CW\r\n<EOR>\r\n",
            "<CALL:4>W1AW\r\n<MODE:2>CW\r\n<QSL_SENT:1>Y\r\n<QSLSDATE:8>20241224\r\n"
            "<QSL_SENT_VIA:1>B\r\n<EOR>\r\n"},
           {"no separators", "<CALL:4>W1AW<MODE:2>CW<EOR>",
            "<CALL:4>W1AW<MODE:2>CW<QSL_SENT:1>Y<QSLSDATE:8>20241224<QSL_SENT_VIA:1>B<EOR>"},
           {"a blank line before <EOR>, junk after the last field",
            "<CALL:4>W1AW ; note\n\n<EOR>\n",
            "<CALL:4>W1AW\n<QSL_SENT:1>Y\n<QSLSDATE:8>20241224\n<QSL_SENT_VIA:1>B ; note\n\n"
            "<EOR>\n"},
       }) {
    EXPECT_EQ(Marked(c.log, {0}), c.marked) << c.what;
  }
}

// The value has 12 characters but 14 bytes in UTF-8, since each é takes two. Counting 12 bytes
// would end it after the "z" and leave " J" outside. In the second record NAME is the last field,
// so the marks would then land in the middle of the value.
TEST(QslMarkingTest, AValueWhoseLengthCountsCharactersStaysWholeWhenMarked) {
  std::string log =
      "<NAME:12>José Pérez J <CALL:4>W1AW <QSL_SENT:1>R <EOR>\n<NAME:12>José Pérez J <EOR>\n";
  std::string marked = Marked(log, {0, 1});
  EXPECT_EQ(marked,
            "<NAME:12>José Pérez J <CALL:4>W1AW <QSL_SENT:1>Y <QSLSDATE:8>20241224 "
            "<QSL_SENT_VIA:1>B <EOR>\n"
            "<NAME:12>José Pérez J <QSL_SENT:1>Y <QSLSDATE:8>20241224 <QSL_SENT_VIA:1>B <EOR>\n");
  // Reading the result again shows that the marks did not disturb how the lengths are understood.
  adif::AdifLog again = adif::ReadAdif(marked);
  ASSERT_EQ(again.records.size(), 2u);
  for (const adif::AdifRecord& record : again.records)
    EXPECT_EQ(FieldValue(marked, record, "NAME"), "José Pérez J");
}

// With all three fields present nothing is added. The tags keep their spelling and their type
// letters, as in <QslsDate:8:D>, and the route stays D although the settings say B. The APP_ field
// also holds R but is a different field, so it must not change.
TEST(QslMarkingTest, RewritesTheFieldsThereInPlace) {
  std::string log =
      "<CALL:4>W1AW <qsl_sent:1:S>R <APP_CQRLOG_QSLS:1>R <QslsDate:8:D>20200101 "
      "<QSL_SENT_VIA:1>D <EOR>\n";
  EXPECT_EQ(Marked(log, {0}),
            "<CALL:4>W1AW <qsl_sent:1:S>Y <APP_CQRLOG_QSLS:1>R <QslsDate:8:D>20241224 "
            "<QSL_SENT_VIA:1>D <EOR>\n");
}

// A value of length 0 counts as no route: the tag grows from :0 to :1 and takes the D of the
// settings. The route field is already there in both logs, so just the other two are appended
// behind it.
TEST(QslMarkingTest, ARouteIsKeptAndOnlyAnEmptyOneIsFilledIn) {
  EXPECT_EQ(Marked("<CALL:4>W1AW<QSL_SENT_VIA:1>M<EOR>", {0}, {"20241224", 'D'}),
            "<CALL:4>W1AW<QSL_SENT_VIA:1>M<QSL_SENT:1>Y<QSLSDATE:8>20241224<EOR>");
  EXPECT_EQ(Marked("<CALL:4>W1AW<QSL_SENT_VIA:0><EOR>", {0}, {"20241224", 'D'}),
            "<CALL:4>W1AW<QSL_SENT_VIA:1>D<QSL_SENT:1>Y<QSLSDATE:8>20241224<EOR>");
}

// The log mixes what a careless rewrite would damage: a byte order mark, a lone \xE9 byte that is
// not valid UTF-8, junk between records, and an <eor> inside a nine-byte COMMENT that must not end
// its record.
TEST(QslMarkingTest, OnlyTheMarkedRecordsChangeAndEveryOtherByteStays) {
  std::string log =
      "\xEF\xBB\xBFheader <ADIF_VER:5>3.1.6 <EOH>\r\n"
      "<CALL:4>K1AA <NAME:5>Jorg\xE9 <QSL_SENT:1>R <EOR>\r\n"
      "junk\r\n"
      "<CALL:4>K1AB <COMMENT:9>ok <eor>! <QSL_SENT:1>R <EOR>\r\n"
      "<CALL:4>K1AC <QSL_SENT:1>R <EOR>\r\n";
  // The numbers come unsorted and with 2 given twice, yet record 2 must get one set of fields.
  std::string marked = Marked(log, {2, 0, 2});
  EXPECT_EQ(marked,
            "\xEF\xBB\xBFheader <ADIF_VER:5>3.1.6 <EOH>\r\n"
            "<CALL:4>K1AA <NAME:5>Jorg\xE9 <QSL_SENT:1>Y <QSLSDATE:8>20241224 <QSL_SENT_VIA:1>B "
            "<EOR>\r\n"
            "junk\r\n"
            "<CALL:4>K1AB <COMMENT:9>ok <eor>! <QSL_SENT:1>R <EOR>\r\n"
            "<CALL:4>K1AC <QSL_SENT:1>Y <QSLSDATE:8>20241224 <QSL_SENT_VIA:1>B <EOR>\r\n");
  adif::AdifLog again = adif::ReadAdif(marked);
  EXPECT_TRUE(again.problems.empty());
  ASSERT_EQ(again.records.size(), 3u);
  EXPECT_EQ(FieldValue(marked, again.records[0], "QSL_SENT"), "Y");
  EXPECT_EQ(FieldValue(marked, again.records[1], "QSL_SENT"), "R");
  EXPECT_EQ(FieldValue(marked, again.records[2], "QSLSDATE"), "20241224");
  EXPECT_EQ(Marked(log, {}), log);
  // A number past the last record is ignored and leaves the text as it was.
  EXPECT_EQ(Marked(log, {7}), log);
}

// The result runs from the record's first tag to its <EOR>, without the line feed that follows in
// the log.
TEST(QslMarkingTest, OneRecordsTextForTheUnmarkedFile) {
  std::string log = "<CALL:4>K1AA <EOR>\n<CALL:4>K1AB <EOR>\n";
  adif::AdifLog read = adif::ReadAdif(log);
  EXPECT_EQ(adif::MarkedRecordText(log, read.records[1], kToday),
            "<CALL:4>K1AB <QSL_SENT:1>Y <QSLSDATE:8>20241224 <QSL_SENT_VIA:1>B <EOR>");
}

// The last two values are one second apart across midnight, so an offset from UTC in either
// direction would give a wrong day for one of them.
TEST(QslMarkingTest, DatesInUtc) {
  EXPECT_EQ(adif::AdifDateUtc(0), "19700101");
  EXPECT_EQ(adif::AdifDateUtc(1735084799), "20241224");  // 23:59:59 UTC
  EXPECT_EQ(adif::AdifDateUtc(1735084800), "20241225");
}

}  // namespace
}  // namespace torven::testing
