// Every label size on every built-in sheet, fitted to its place or at the printer's size, its
// words read back from the PDF inside the place's margin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "labels/label_layout.h"
#include "sheets/sheet_pdf.h"
#include "support/pdf_words.h"

namespace torven {
namespace {

using testing::PdfWord;

constexpr double kFactorTolerance = 0.001;
constexpr double kEdgeToleranceMm = 0.2;  // poppler's boxes are good to a few hundredths

// A contact and operator of ordinary lengths; each size's longest line is its greeting or its
// time line.
const LabelContent kContent = {"DL1ABC", "12-03-26", "1200",   "14",   "SSB",
                               "59",     "FT-817",   "DIPOLE", "JOHN", "G4XYZ"};

struct SizeCase {
  std::string_view name;
  LabelShape shape;
};
const SizeCase kSizes[] = {
    {"A", {0, 0, 0}},
    {"B", {1, 0, 0}},
    {"C", {2, 0, 0}},
    {"D", {3, 0, 0}},
    {"E", {4, 0, 0}},
    {"F 8 standard", {5, 8, 0}},
    {"F 20 condensed", {5, 20, 1}},
};
const std::string_view kSheets[] = {"L7160", "L7163", "5160", "3475"};

// The factor of each size (rows as kSizes) on each sheet (columns as kSheets), laid to fit and at
// the printer's size. Fitted, the characters' descenders count. The lines of a standard-pitch
// label stand as far apart as its glyphs reach, more than a line of eight to the inch: sizes D
// and E take more room down than the printer feeds them.
constexpr double kFitFactors[][4] = {
    {1.217, 1.820, 1.142, 1.350},  // A
    {1.217, 1.556, 0.976, 1.350},  // B
    {0.710, 1.134, 0.748, 0.787},  // C
    {0.710, 1.103, 0.692, 0.787},  // D
    {0.675, 0.675, 0.423, 0.633},  // E
    {0.651, 1.040, 0.685, 0.722},  // F 8 standard
    {0.985, 0.985, 0.618, 0.924},  // F 20 condensed
};
constexpr double kPrinterFactors[][4] = {
    {1, 1, 1, 1},                  // A
    {1, 1, 0.963, 1},              // B
    {0.710, 1, 0.748, 0.787},      // C
    {0.710, 1, 0.692, 0.787},      // D
    {0.675, 0.675, 0.423, 0.633},  // E
    {0.651, 1, 0.685, 0.722},      // F 8 standard
    {0.976, 0.976, 0.613, 0.916},  // F 20 condensed
};

// The bytes the print job sends for shape at eight lines per inch: the initialisation, then the
// label.
std::string JobBytes(const LabelShape& shape) {
  return PrinterInitFor(
             {shape.LabelSize, shape.UserRows, shape.UserFont, LineSpacing::kEighthInch}) +
         WriteLabel(kContent, shape);
}

PrintedLabel Printed(const std::string& bytes) {
  return InterpretEscp(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

class SheetScaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string reason = testing::PopplerSkipReason(); !reason.empty()) GTEST_SKIP() << reason;
    ASSERT_TRUE(font_.Ok()) << font_.Error();
  }

  SheetFont font_;
};

TEST_F(SheetScaleTest, EverySizeOnEveryBuiltInSheetTakesItsFactorAndStaysInsideTheMargin) {
  for (SheetScale scale : {SheetScale::kFit, SheetScale::kPrinter}) {
    bool fit = scale == SheetScale::kFit;
    for (std::size_t s = 0; s < std::size(kSheets); ++s) {
      SheetLayout layout;
      layout.sheet = *FindBuiltinSheet(kSheets[s]);
      layout.scale = scale;
      // Each size alone on a sheet, in a place of the first row and on: sizes C and F of eight
      // rows print the same lines at the same pitch, and would share one type size.
      for (std::size_t z = 0; z < std::size(kSizes); ++z) {
        SCOPED_TRACE(std::string(kSheets[s]) + " size " + std::string(kSizes[z].name) +
                     (fit ? " fit" : " printer"));
        std::string bytes = JobBytes(kSizes[z].shape);
        std::vector<PlacedLabel> labels{{{0, static_cast<int>(z)}, Printed(bytes), {}}};
        double expected = fit ? kFitFactors[z][s] : kPrinterFactors[z][s];
        EXPECT_NEAR(PlaceLabel(layout, font_, labels.back().label, static_cast<int>(z)).scale,
                    expected, kFactorTolerance);
        std::string pdf;
        ASSERT_EQ(RenderSheetPdf(layout, font_, labels, 0, 0, pdf), "");
        std::vector<PdfWord> words = testing::WordsOf(pdf);
        ASSERT_FALSE(words.empty());
        // Each word inside the margin of its place; the text reaching its margin across or down
        // whenever it is not at the largest factor.
        const SheetGeometry& sheet = layout.sheet;
        SheetPoint corner = PlaceCorner(sheet, static_cast<int>(z));
        double left = corner.x + kLabelMarginMm;
        double top = corner.y + kLabelMarginMm;
        double right = corner.x + sheet.labelWidth - kLabelMarginMm;
        double bottom = corner.y + sheet.labelHeight - kLabelMarginMm;
        double xMin = right, yMin = bottom, xMax = left, yMax = top;
        for (const PdfWord& word : words) {
          xMin = std::min(xMin, word.xMin);
          yMin = std::min(yMin, word.yMin);
          xMax = std::max(xMax, word.xMax);
          yMax = std::max(yMax, word.yMax);
        }
        EXPECT_NEAR(yMin, top, kEdgeToleranceMm);  // every label starts at its top left
        EXPECT_GE(xMin, left - kEdgeToleranceMm);
        EXPECT_LE(xMax, right + kEdgeToleranceMm);
        if (fit) {
          EXPECT_LE(yMax, bottom + kEdgeToleranceMm);
          double factor = kFitFactors[z][s];
          if (factor < kMaxLabelEnlargement - kFactorTolerance) {
            EXPECT_TRUE(right - xMax < kEdgeToleranceMm || bottom - yMax < kEdgeToleranceMm)
                << "room left across " << right - xMax << ", down " << bottom - yMax;
          }
        }
      }
    }
  }
}

// The blank lines after a label's last text take no room: size F of 10 rows lies as its five
// text lines alone do.
TEST_F(SheetScaleTest, BlankLinesAfterTheTextTakeNoRoom) {
  SheetLayout layout;
  layout.sheet = *FindBuiltinSheet("L7163");
  std::string tenRows = JobBytes({5, 10, 0});
  std::string fiveRows = JobBytes({5, 5, 0});
  ASSERT_EQ(tenRows.substr(0, fiveRows.size()), fiveRows);
  EXPECT_DOUBLE_EQ(PlaceLabel(layout, font_, Printed(tenRows), 0).scale,
                   PlaceLabel(layout, font_, Printed(fiveRows), 0).scale);
}

// A small label on a large place stops at twice the printer's size; nothing printed at all
// takes that factor too and draws nothing.
TEST_F(SheetScaleTest, EnlargementStopsAtTwiceThePrintersSize) {
  SheetLayout layout;
  layout.sheet = *FindBuiltinSheet("L7163");
  EXPECT_DOUBLE_EQ(PlaceLabel(layout, font_, Printed("\x1B@\x0FQ1AA\r\n"), 0).scale,
                   kMaxLabelEnlargement);
  EXPECT_DOUBLE_EQ(PlaceLabel(layout, font_, Printed("\x1B@\r\n\r\n"), 0).scale,
                   kMaxLabelEnlargement);
  layout.scale = SheetScale::kPrinter;
  EXPECT_DOUBLE_EQ(PlaceLabel(layout, font_, Printed("\x1B@\x0FQ1AA\r\n"), 0).scale, 1);
}

}  // namespace
}  // namespace torven
