// The type of labels on a sheet, read back from the PDF as poppler sees it: lines of text as far
// apart as their glyphs reach, one type size for every label of one size in a run and in the runs
// that continue its sheet, and the fullest label a run can hold filling its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "batch_child.h"
#include "started_session.h"
#include "support/home_user.h"
#include "support/pdf_words.h"

namespace torven::e2e {
namespace {

using torven::testing::PdfWord;

constexpr double kAdvanceEm = 0.60205;  // DejaVu Sans Mono's advance, the face sheets are drawn in
// How far its glyphs reach, from its descender to its ascender (483 and 1901 of 2048 units): lines
// this far apart never touch, whatever their letters.
constexpr double kReachEm = 2384.0 / 2048;
constexpr double kToleranceMm = 0.03;  // poppler's boxes are good to a few hundredths
constexpr double kEdgeToleranceMm = 0.2;

std::string Record(std::string_view call, std::string_view date, std::string_view band,
                   std::string_view mode, std::string_view more = "") {
  auto field = [](std::string_view name, std::string_view value) {
    return "<" + std::string(name) + ":" + std::to_string(value.size()) + ">" + std::string(value);
  };
  return field("CALL", call) + field("QSO_DATE", date) + field("TIME_ON", "1405") +
         field("BAND", band) + field("MODE", mode) + field("RST_SENT", "599") + "<QSL_SENT:1>R" +
         std::string(more) + "<EOR>\r\n";
}

// Labels of one, two and three contacts, short and long calls, one through a manager.
std::string MixedLog() {
  return "<ADIF_VER:5>3.1.6<EOH>\r\n" + Record("Q1AA", "20261220", "20m", "CW") +
         Record("Q1AA", "20261221", "40m", "CW") + Record("Q1AA", "20261222", "20m", "SSB") +
         Record("DL2ABC", "20261220", "40m", "SSB") + Record("VK2ABCD", "20261101", "20m", "FT8") +
         Record("DL2ABC", "20261221", "15m", "CW") +
         Record("Q4D", "20261101", "15m", "RTTY", "<QSL_VIA:12>VIA DL9ZZZ/P");
}

// A word's type size, from its width: each character takes the printer's pitch, scaled as the
// type is, and the face's advance of it.
double TypeSizeOf(const PdfWord& word) {
  return (word.xMax - word.xMin) / static_cast<double>(word.text.size()) / kAdvanceEm;
}

// The place of L7160 (3 x 7 places of 63.5 x 38.1 mm at 7.2, 15.15, pitch 66.04 / 38.1) that a
// word's top left lies in, with its page.
std::pair<int, int> PlaceOf(const PdfWord& word) {
  int column = static_cast<int>(std::floor((word.xMin - 7.2) / 66.04));
  int row = static_cast<int>(std::floor((word.yMin - 15.15) / 38.1));
  return {word.page, row * 3 + column};
}

struct TypeOfSheet {
  double least = 1e9, most = 0;   // the smallest and largest type of its words, in millimetres
  double leastGapOverType = 1e9;  // the least of a label's gaps between lines, in type sizes
  int labels = 0;
  bool OneSize() const { return most - least <= kToleranceMm; }
};

TypeOfSheet TypeOf(const std::string& pdf) {
  TypeOfSheet sheet;
  std::map<std::pair<int, int>, std::set<double>> tops;  // each label's lines
  for (const PdfWord& word : torven::testing::WordsOf(pdf)) {
    sheet.least = std::min(sheet.least, TypeSizeOf(word));
    sheet.most = std::max(sheet.most, TypeSizeOf(word));
    tops[PlaceOf(word)].insert(std::round(word.yMin * 100) / 100);
  }
  for (const auto& [place, lines] : tops) {
    ++sheet.labels;
    for (auto line = std::next(lines.begin()); line != lines.end(); ++line)
      sheet.leastGapOverType =
          std::min(sheet.leastGapOverType, (*line - *std::prev(line)) / sheet.most);
  }
  return sheet;
}

class SheetTypeE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string why = torven::testing::PopplerSkipReason(); !why.empty()) GTEST_SKIP() << why;
    folder_.Write("HOME.USR", torven::testing::kHomeUserText);
  }

  // The PDF that printing log's queue onto an L7160 with args makes, or continues.
  std::string Printed(const std::string& pdf, std::vector<std::string> args) {
    std::vector<std::string> all = {"--adif",  "log.adi", "--print-queue", "--no-mark",
                                    "--sheet", "L7160",   "--lpt1",        pdf};
    all.insert(all.end(), args.begin(), args.end());
    BatchChild batch(folder_.Path(), all);
    EXPECT_EQ(batch.Wait(), 0) << batch.Err();
    return folder_.Read(pdf);
  }

  TempFolder folder_;
};

// At eight lines an inch the printer feeds a standard-pitch line less than its type is high; on
// a sheet the lines of every size stand as far apart as their glyphs reach, and every label of the
// run, of one contact or of three, short or through a manager, is drawn at one type size.
TEST_F(SheetTypeE2eTest, EverySizeKeepsItsLinesApartAtOneTypeSize) {
  folder_.Write("log.adi", MixedLog());
  struct Case {
    std::vector<std::string> args;
    int labels;  // size A holds two contacts a label, the others three
  };
  const Case cases[] = {
      {{"--size", "A"}, 5},
      {{"--size", "C"}, 4},
      {{"--size", "D"}, 4},
      {{"--size", "E"}, 4},
      {{"--size", "F", "--rows", "8"}, 4},
      {{"--size", "F", "--rows", "16"}, 4},
      {{"--size", "E", "--line-spacing", "6"}, 4},
      {{"--size", "C", "--sheet-scale", "printer"}, 4},
  };
  int run = 0;
  for (const Case& c : cases) {
    std::string name;
    for (const std::string& word : c.args) name += word + " ";
    SCOPED_TRACE(name);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--qsos-per-label", "3"});
    TypeOfSheet sheet = TypeOf(Printed(std::to_string(++run) + ".pdf", args));
    EXPECT_EQ(sheet.labels, c.labels);
    EXPECT_TRUE(sheet.OneSize()) << "type from " << sheet.least << " to " << sheet.most << " mm";
    EXPECT_GE(sheet.leastGapOverType, kReachEm - kToleranceMm);
  }
}

// A later run continuing the sheet draws the earlier run's labels of its size again at its own
// type size: the document never holds two sizes of one label size.
TEST_F(SheetTypeE2eTest, ARunThatContinuesTheSheetKeepsOneTypeSize) {
  folder_.Write("log.adi", "<ADIF_VER:5>3.1.6<EOH>\r\n" + Record("Q1AA", "20261220", "20m", "CW"));
  TypeOfSheet first = TypeOf(Printed("labels.pdf", {"--size", "C"}));
  ASSERT_TRUE(first.OneSize());
  folder_.Write("log.adi", MixedLog());
  TypeOfSheet both = TypeOf(Printed("labels.pdf", {"--size", "C", "--qsos-per-label", "3"}));
  EXPECT_EQ(both.labels, 5);
  EXPECT_TRUE(both.OneSize()) << "type from " << both.least << " to " << both.most << " mm";
  EXPECT_GE(both.leastGapOverType, kReachEm - kToleranceMm);
}

// The type size is the one at which the fullest label of the batch fits: a label whose every
// field is full reaches the place's margin and stays inside it, a short one takes the same type
// size in that run, and a run of short labels alone, whose fullest label is short, larger type.
TEST_F(SheetTypeE2eTest, TheFullestLabelFillsItsPlace) {
  constexpr double kLeft = 7.2 + 2, kTop = 15.15 + 2;
  constexpr double kRight = 7.2 + 63.5 - 2, kBottom = 15.15 + 38.1 - 2;
  folder_.Write("HOME.USR", "DL1ABC/QRPMMM\r\nIC-7300MKIIABC\r\nDIPOLE-40M-ABC\r\nANNELIES\r\n");
  const std::string fullLog =
      "<ADIF_VER:5>3.1.6<EOH>\r\n" +
      Record("DL/VK2ABC/QRP", "20261220", "13cm", "CONTESTI", "<QSL_VIA:17>VIA DL/VK3ABC/QRP") +
      Record("Q1AA", "20261221", "20m", "CW");
  const std::string shortLog =
      "<ADIF_VER:5>3.1.6<EOH>\r\n" + Record("Q1AA", "20261221", "20m", "CW");
  for (const char* size : {"A", "C", "E"}) {
    SCOPED_TRACE(size);
    std::string pdf = std::string(size) + ".pdf";
    folder_.Write("log.adi", shortLog);
    TypeOfSheet alone = TypeOf(Printed("short-" + pdf, {"--size", size}));
    folder_.Write("log.adi", fullLog);
    std::vector<PdfWord> words = torven::testing::WordsOf(Printed(pdf, {"--size", size}));
    ASSERT_FALSE(words.empty());
    double right = 0, bottom = 0;
    double least = 1e9, most = 0;
    for (const PdfWord& word : words) {
      least = std::min(least, TypeSizeOf(word));
      most = std::max(most, TypeSizeOf(word));
      if (PlaceOf(word).second != 0) continue;
      EXPECT_GE(word.xMin, kLeft - kEdgeToleranceMm);
      EXPECT_GE(word.yMin, kTop - kEdgeToleranceMm);
      right = std::max(right, word.xMax);
      bottom = std::max(bottom, word.yMax);
    }
    EXPECT_LE(right, kRight + kEdgeToleranceMm);
    EXPECT_LE(bottom, kBottom + kEdgeToleranceMm);
    EXPECT_TRUE(kRight - right < kEdgeToleranceMm || kBottom - bottom < kEdgeToleranceMm)
        << "room left across " << kRight - right << ", down " << kBottom - bottom;
    EXPECT_LE(most - least, kToleranceMm) << "type from " << least << " to " << most << " mm";
    EXPECT_GT(alone.least, most + kToleranceMm);
  }
}

}  // namespace
}  // namespace torven::e2e
