// Labels drawn on sheets, read back by poppler: every word where the sheet's geometry, the
// printer's pitch and its line spacing put it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "sheets/sheet_pdf.h"
#include "support/pdf_words.h"

namespace torven {
namespace {

using testing::PdfWord;

constexpr double kToleranceMm = 0.2;
constexpr double kMargin = 2;
constexpr double kTenCpi = 2.54;
constexpr double kCondensed = 25.4 / 17.14;
constexpr double kLine = 25.4 / 6;
constexpr double kEighthInchLine = 25.4 / 8;
// Lines of standard type stand as far apart as its glyphs reach, from DejaVu Sans Mono's
// descender (483 of 2048 units to the em) to its ascender (1901): more than either feed.
constexpr double kStandardLine = kTenCpi / 0.60205 * (1901 + 483) / 2048.0;

// Two lines at standard pitch, the second one indented by four blanks.
constexpr std::string_view kTwoLines = "\x1B@\x12W1AW TNX\r\n    QSO 599\r\n";

PrintedLabel Printed(std::string_view bytes) {
  return InterpretEscp(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

class SheetRender : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string reason = testing::PopplerSkipReason(); !reason.empty()) GTEST_SKIP() << reason;
    ASSERT_TRUE(font_.Ok()) << font_.Error();
  }

  // The sheet called name; at the printer's size, where every position is the printer's.
  SheetLayout Layout(std::string_view name, SheetScale scale = SheetScale::kPrinter) {
    SheetLayout layout;
    layout.sheet = *FindBuiltinSheet(name);
    layout.scale = scale;
    return layout;
  }

  // The words of the document holding one label of bytes for each of slots.
  std::vector<PdfWord> Render(const SheetLayout& layout, std::string_view bytes,
                              const std::vector<SheetSlot>& slots) {
    std::vector<PlacedLabel> labels;
    int lastPage = 0;
    for (SheetSlot slot : slots) {
      labels.push_back({slot, Printed(bytes), {}});
      lastPage = std::max(lastPage, slot.page);
    }
    std::string pdf;
    EXPECT_EQ(RenderSheetPdf(layout, font_, labels, 0, lastPage, pdf), "");
    pdf_ = pdf;
    return testing::WordsOf(pdf);
  }

  SheetFont font_;
  std::string pdf_;
};

// The word text on page whose left edge is nearest x at line top y; fails when none is close.
void ExpectWordAt(const std::vector<PdfWord>& words, int page, std::string_view text, double x,
                  double y) {
  for (const PdfWord& word : words) {
    if (word.page == page && word.text == text && std::abs(word.xMin - x) <= kToleranceMm &&
        std::abs(word.yMin - y) <= kToleranceMm)
      return;
  }
  std::string seen;
  for (const PdfWord& word : words)
    if (word.text == text)
      seen += " (" + std::to_string(word.page) + ": " + std::to_string(word.xMin) + ", " +
              std::to_string(word.yMin) + ")";
  ADD_FAILURE() << "no \"" << text << "\" on page " << page << " at " << x << ", " << y
                << "; seen at" << seen;
}

// The corners of places 1, 2 and the last, from the sheet makers' figures.
struct PlaceCase {
  std::string_view sheet;
  double pageWidth, pageHeight;
  int lastPlace;  // 0-based
  double corners[3][2];
};

TEST_F(SheetRender, FirstSecondAndLastPlacesOfEveryBuiltInSheet) {
  const PlaceCase cases[] = {
      {"L7160", 210, 297, 20, {{7.2, 15.15}, {73.24, 15.15}, {139.28, 243.75}}},
      {"L7163", 210, 297, 13, {{4.67, 15.15}, {106.27, 15.15}, {106.27, 243.75}}},
      {"5160", 215.9, 279.4, 29, {{4.78, 12.7}, {74.63, 12.7}, {144.48, 241.3}}},
      {"3475", 210, 297, 23, {{0, 4.5}, {70, 4.5}, {140, 256.5}}},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(std::string(c.sheet));
    std::vector<PdfWord> words =
        Render(Layout(c.sheet), kTwoLines, {{0, 0}, {0, 1}, {0, c.lastPlace}});
    testing::PdfInfo info = testing::InfoOf(pdf_);
    EXPECT_EQ(info.pages, 1);
    EXPECT_NEAR(info.widthMm, c.pageWidth, 0.1);
    EXPECT_NEAR(info.heightMm, c.pageHeight, 0.1);
    EXPECT_EQ(words.size(), 3u * 4);
    for (const auto& corner : c.corners) {
      double x = corner[0] + kMargin;
      double y = corner[1] + kMargin;
      ExpectWordAt(words, 0, "W1AW", x, y);
      ExpectWordAt(words, 0, "TNX", x + 5 * kTenCpi, y);
      ExpectWordAt(words, 0, "QSO", x + 4 * kTenCpi, y + kStandardLine);
      ExpectWordAt(words, 0, "599", x + 8 * kTenCpi, y + kStandardLine);
    }
  }
}

TEST_F(SheetRender, TheFaceIsEmbeddedAsASubsetWithItsCharacters) {
  Render(Layout("L7160"), kTwoLines, {{0, 0}});
  testing::PdfInfo info = testing::InfoOf(pdf_);
  ASSERT_EQ(info.fonts.size(), 1u);
  // pdffonts: a subset tag before the name, then embedded, subset and ToUnicode all "yes".
  EXPECT_NE(info.fonts[0].find("+DejaVuSansMono "), std::string::npos) << info.fonts[0];
  EXPECT_NE(info.fonts[0].find("yes yes yes"), std::string::npos) << info.fonts[0];
}

TEST_F(SheetRender, CondensedAndStandardPitchSwitchWithinALabel) {
  // SI from the reset on, DC2 in the middle of the second line; 63 condensed characters fit
  // the place unscaled, and their sum shows a pitch that is off by a little.
  std::string bytes =
      "\x1B@\x0F"
      "ABC" +
      std::string(57, ' ') + "DEF\r\nGH \x12IJ KL\r\n";
  std::vector<PdfWord> words = Render(Layout("L7163"), bytes, {{0, 0}});
  double x = 4.67 + kMargin;
  double y = 15.15 + kMargin;
  ExpectWordAt(words, 0, "ABC", x, y);
  ExpectWordAt(words, 0, "DEF", x + 60 * kCondensed, y);
  // The second line holds standard type, whose glyphs reach further than the feed.
  ExpectWordAt(words, 0, "GH", x, y + kStandardLine);
  ExpectWordAt(words, 0, "IJ", x + 3 * kCondensed, y + kStandardLine);
  ExpectWordAt(words, 0, "KL", x + 3 * kCondensed + 3 * kTenCpi, y + kStandardLine);
  // A glyph is as wide as its pitch.
  for (const PdfWord& word : words) {
    if (word.text == "ABC") {
      EXPECT_NEAR(word.xMax - word.xMin, 3 * kCondensed, kToleranceMm);
    } else if (word.text == "KL") {
      EXPECT_NEAR(word.xMax - word.xMin, 2 * kTenCpi, kToleranceMm);
    }
  }
}

TEST_F(SheetRender, CarriageReturnAndResetReturnTheHead) {
  // CR without LF overprints; ESC @ in a line starts again at the left at 10 characters per inch.
  std::vector<PdfWord> words =
      Render(Layout("L7160"), "\x1B@\x0FXX\r      YY\r\n\x1B@ZZ\r\n", {{0, 0}});
  double x = 7.2 + kMargin;
  double y = 15.15 + kMargin;
  ExpectWordAt(words, 0, "XX", x, y);
  ExpectWordAt(words, 0, "YY", x + 6 * kCondensed, y);
  ExpectWordAt(words, 0, "ZZ", x, y + kStandardLine);
}

TEST_F(SheetRender, LineSpacingFollowsEscZeroAndEscTwo) {
  // ESC 2 in the sixth line makes the feed after it 1/6 inch, and ESC @ keeps 1/6 inch; the
  // label's 32.8 mm fit the L7163's place unscaled. Condensed type is lower than either feed.
  std::string bytes =
      "\x1B@\x1B"
      "0\x0F";
  for (int line = 0; line < 5; ++line) bytes += "L" + std::to_string(line) + "\r\n";
  bytes +=
      "\x1B"
      "2L5\r\nL6\r\n\x1B@\x0FL7\r\nL8\r\n";
  std::vector<PdfWord> words = Render(Layout("L7163"), bytes, {{0, 0}});
  double x = 4.67 + kMargin;
  double y = 15.15 + kMargin;
  for (int line = 0; line <= 5; ++line)
    ExpectWordAt(words, 0, "L" + std::to_string(line), x, y + line * kEighthInchLine);
  ExpectWordAt(words, 0, "L6", x, y + 5 * kEighthInchLine + kLine);
  ExpectWordAt(words, 0, "L7", x, y + 5 * kEighthInchLine + 2 * kLine);
  ExpectWordAt(words, 0, "L8", x, y + 5 * kEighthInchLine + 3 * kLine);
  PrintedLabel label = Printed(bytes);
  EXPECT_NEAR(label.height, 5 * kEighthInchLine + 4 * kLine, 1e-9);
}

TEST_F(SheetRender, LinesOfTextStandAsFarApartAsTheirGlyphsReach) {
  // Lines of standard type are parted by the reach of its glyphs, more than a line of six or eight
  // to the inch; condensed ones, a blank line or a longer feed by what the paper moves.
  struct Case {
    std::string_view name;
    std::string bytes;
    double gap;  // from the top of FIRST to that of SECOND
  };
  const Case cases[] = {
      {"condensed, 8 lpi",
       "\x1B@\x1B"
       "0\x0F"
       "FIRST\r\nSECOND\r\n",
       kEighthInchLine},
      {"standard, 8 lpi",
       "\x1B@\x1B"
       "0\x12"
       "FIRST\r\nSECOND\r\n",
       kStandardLine},
      {"standard, 6 lpi",
       "\x1B@\x12"
       "FIRST\r\nSECOND\r\n",
       kStandardLine},
      {"condensed, 6 lpi",
       "\x1B@\x0F"
       "FIRST\r\nSECOND\r\n",
       kLine},
      {"standard under condensed, 8 lpi",
       "\x1B@\x1B"
       "0\x0F"
       "FIRST\r\n\x12SECOND\r\n",
       kStandardLine},
      {"a blank line between, 8 lpi",
       "\x1B@\x1B"
       "0\x12"
       "FIRST\r\n\r\nSECOND\r\n",
       2 * kEighthInchLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PdfWord> words = Render(Layout("L7163"), c.bytes, {{0, 0}});
    double x = 4.67 + kMargin;
    double y = 15.15 + kMargin;
    ExpectWordAt(words, 0, "FIRST", x, y);
    ExpectWordAt(words, 0, "SECOND", x, y + c.gap);
  }
}

TEST_F(SheetRender, ALabelAtEightLinesPerInchFillsItsInchUnscaled) {
  // A 1-inch label's six text lines at 8 lines per inch stand 1/8 inch apart at full size on a
  // 1-inch place; at 6 lines per inch the same lines are shrunk to fit.
  std::string lines;
  for (int line = 0; line < 6; ++line) lines += "LINE" + std::to_string(line) + "\r\n";
  std::vector<PdfWord> words = Render(Layout("5160"),
                                      "\x1B@\x1B"
                                      "0\x0F" +
                                          lines,
                                      {{0, 0}});
  double x = 4.78 + kMargin;
  double y = 12.7 + kMargin;
  for (int line = 0; line < 6; ++line)
    ExpectWordAt(words, 0, "LINE" + std::to_string(line), x, y + line * kEighthInchLine);
  words = Render(Layout("5160"), "\x1B@\x0F" + lines, {{0, 0}});
  double scale = (25.4 - 2 * kMargin) / (6 * kLine);
  ExpectWordAt(words, 0, "LINE5", x, y + 5 * kLine * scale);
}

TEST_F(SheetRender, StartPlaceAndOffsetMoveEveryLabel) {
  SheetLayout layout = Layout("L7160");
  layout.start = 20;
  layout.offset = {1.5, -0.75};
  // Labels 1 and 2 take places 20 and 21; label 3 starts the next page.
  std::vector<SheetSlot> slots;
  slots.reserve(3);
  int perPage = PlacesPerPage(layout.sheet);
  for (int next = layout.start - 1; next < layout.start + 2; ++next)
    slots.push_back({next / perPage, next % perPage});
  ASSERT_EQ(slots[2].page, 1);
  std::vector<PdfWord> words = Render(layout, kTwoLines, slots);
  EXPECT_EQ(testing::InfoOf(pdf_).pages, 2);
  ExpectWordAt(words, 0, "W1AW", 73.24 + kMargin + 1.5, 243.75 + kMargin - 0.75);
  ExpectWordAt(words, 0, "W1AW", 139.28 + kMargin + 1.5, 243.75 + kMargin - 0.75);
  ExpectWordAt(words, 1, "W1AW", 7.2 + kMargin + 1.5, 15.15 + kMargin - 0.75);
  EXPECT_EQ(words.size(), 3u * 4);
}

TEST_F(SheetRender, ATooLargeLabelIsShrunkAsAWholeAndNeverCut) {
  // 11 lines of 40 characters: 101.6 x 46.6 mm, on a 63.5 x 38.1 mm place.
  std::string bytes = "\x1B@\x12";
  for (int line = 0; line < 11; ++line)
    bytes += "L" + std::to_string(line + 10) + std::string(34, '-') + "END" + "\r\n";
  std::vector<PdfWord> words = Render(Layout("L7160"), bytes, {{0, 4}});
  double scale = (63.5 - 2 * kMargin) / (40 * kTenCpi);
  double x = 7.2 + 66.04 + kMargin;
  double y = 15.15 + 38.1 + kMargin;
  ASSERT_EQ(words.size(), 11u);
  for (int line = 0; line < 11; ++line) {
    const PdfWord& word = words[line];
    EXPECT_EQ(word.text, "L" + std::to_string(line + 10) + std::string(34, '-') + "END");
    EXPECT_NEAR(word.xMin, x, kToleranceMm);
    EXPECT_NEAR(word.yMin, y + line * kStandardLine * scale, kToleranceMm);
    EXPECT_NEAR(word.xMax, x + 40 * kTenCpi * scale, kToleranceMm);
  }
  EXPECT_LE(words.back().yMax, 15.15 + 2 * 38.1);
}

TEST_F(SheetRender, CodePage437BytesAreDrawnWithTheirOwnGlyphs) {
  // EDh is the slashed zero operators type in calls; 01h, 9Dh and B0h are the smiley, the yen
  // and the light shade.
  std::vector<PdfWord> words = Render(Layout("L7160"),
                                      "\x1B@\x12OZ1\xED"
                                      "AB \x01\x9D\xB0\r\n",
                                      {{0, 0}});
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0].text, "OZ1\u03C6AB");
  EXPECT_EQ(words[1].text, "\u263A\u00A5\u2591");
  EXPECT_NEAR(words[1].xMin, 7.2 + kMargin + 7 * kTenCpi, kToleranceMm);
}

// Whether a line darkens the page along the segment from (x0, y0) to (x1, y1), sampled every
// millimetre a pixel either side.
bool DarkAlong(const testing::PdfRaster& raster, double x0, double y0, double x1, double y1) {
  constexpr int kSamples = 20;
  constexpr int kInk = 200;  // darker than this is drawn on; the line is a fraction of a pixel
  double pixel = 1 / raster.pixelsPerMm;
  for (int i = 1; i < kSamples; ++i) {
    double x = x0 + (x1 - x0) * i / kSamples;
    double y = y0 + (y1 - y0) * i / kSamples;
    int darkest = 255;
    for (double d : {-pixel, 0.0, pixel})
      darkest = std::min({darkest, raster.At(x + d, y), raster.At(x, y + d)});
    if (darkest >= kInk) return false;
  }
  return true;
}

TEST_F(SheetRender, OutlinesAreDrawnOnlyWhenAskedForAndMoveWithTheOffset) {
  constexpr int kDpi = 200;
  SheetLayout layout = Layout("3475");
  Render(layout, kTwoLines, {{0, 0}});
  testing::PdfRaster plain = testing::RasterOf(pdf_, kDpi);
  ASSERT_GT(plain.width, 0);
  layout.outline = true;
  layout.offset = {3, 2};
  Render(layout, kTwoLines, {{0, 0}});
  testing::PdfRaster outlined = testing::RasterOf(pdf_, kDpi);
  ASSERT_GT(outlined.width, 0);
  // Place 1 (empty on the page without outlines) and the last place, 70 x 36 mm each, moved by
  // the offset.
  for (auto [left, top] : {std::pair{3.0, 6.5}, std::pair{143.0, 258.5}}) {
    double right = left + 70;
    double bottom = top + 36;
    EXPECT_TRUE(DarkAlong(outlined, left, top, left, bottom)) << left;
    EXPECT_TRUE(DarkAlong(outlined, left, bottom, right, bottom)) << left;
    EXPECT_FALSE(DarkAlong(plain, left, top, left, bottom)) << left;
    EXPECT_FALSE(DarkAlong(plain, left, bottom, right, bottom)) << left;
  }
  // Nothing where the places would lie without the offset.
  EXPECT_FALSE(DarkAlong(outlined, 140, 256.5, 140, 292.5));
}

}  // namespace
}  // namespace torven
