// Label bytes of every size compared literally, the dashed date and the printer initialisation.
#include "labels/label_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/label_sizes.h"
#include "support/sample_label.h"

namespace torven::testing {
namespace {

// Holds label text to exact bytes, with the pieces below joined in the order in which a label
// prints them. The fixed sizes A to E strike the call three times on one line and fill up with
// blank lines to 8, 12 or 16; the user's size F has a margin, no overstrike and its own number of
// rows. Further tests cover the choice of arrangement by shape, the call read back from a written
// label, the form of band and date, and the bytes that set up the printer.
constexpr const char* kOverstruck =
    "To radio :      DL1ABC\r                DL1ABC\r                DL1ABC\r\n";
constexpr const char* kMode = "Confirming 2-way SSB contact\r\n";
constexpr const char* kTime = "12-03-94 at 1405Z on 14Mc  RST 59\r\n";
// Takes two line ends where the joined form takes one, and spaces its colons differently, so the
// two are not interchangeable.
constexpr const char* kRigSplit = "RIG :  IC-735\r\nANT :  DIPOLE\r\n";
constexpr const char* kRigJoined = "RIG: IC-735 ANT: DIPOLE\r\n";
constexpr const char* kGreeting = "Vy 73 & GL de PETER - PA3XYZ\r\n";
// Six line ends in place of the two of kMode and kTime; the mode has a line of its own here and is
// missing from the heading.
constexpr const char* kBlock =
    "Confirming 2-way contact\r\nDATE  : 12-03-94\r\nTIME  : 1405Z\r\nBAND  : 14Mc\r\n"
    "RS(T) : 59\r\nMODE  : SSB\r\n";

std::string Blanks(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "\r\n";
  return text;
}

std::size_t CountOf(const std::string& text, std::string_view what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

struct FixedCase {
  std::uint8_t size;
  std::string expected;
  // Blank lines included. Size A has 1 for the call, 1 each for mode and time, 2 for rig and
  // antenna, 1 for the greeting and 2 blanks: 8.
  std::size_t lineEnds;
};

TEST(LabelTextTest, FixedSizesWriteTheirLinesByteForByte) {
  const FixedCase cases[] = {
      {kSizeA, std::string(kOverstruck) + kMode + kTime + kRigSplit + kGreeting + Blanks(2), 8},
      {kSizeB,
       std::string(kOverstruck) + "\r\n" + kMode + kTime + kRigSplit + kGreeting + Blanks(5), 12},
      {kSizeC, std::string(kOverstruck) + kMode + kTime + kRigJoined + kGreeting + Blanks(3), 8},
      {kSizeD,
       std::string(kOverstruck) + "\r\n" + kMode + kTime + kRigSplit + kGreeting + Blanks(5), 12},
      {kSizeE, std::string(kOverstruck) + "\r\n" + kBlock + kRigSplit + kGreeting + Blanks(5), 16},
  };
  for (const FixedCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "size " << int(c.size));
    // UserRows must not matter for the fixed sizes.
    for (std::uint8_t rows : {5, 20}) {
      // 5 and 20 are the ends of the range that counts for size F.
      std::string text = WriteLabel(kSampleLabel, {c.size, rows});
      EXPECT_EQ(text, c.expected);
      EXPECT_EQ(CountOf(text, "\r\n"), c.lineEnds);
      EXPECT_EQ(CountOf(text, "\r"), c.lineEnds + 2);  // the two bare CRs of the call line
      // The paper is moved on by line ends alone; a form feed would skip past the next labels.
      EXPECT_EQ(text.find('\f'), std::string::npos);
    }
  }
}

TEST(LabelTextTest, SizeCDiffersFromAOnlyInTheJoinedRigLineAndOneMoreBlank) {
  std::string a = WriteLabel(kSampleLabel, {kSizeA, 8});
  std::string c = WriteLabel(kSampleLabel, {kSizeC, 8});
  std::string split = "RIG :  IC-735\r\nANT :  DIPOLE\r\n";
  // Should the split lines be missing, find gives npos and replace throws, so the test cannot pass
  // by leaving the text as it was.
  a.replace(a.find(split), split.size(), "RIG: IC-735 ANT: DIPOLE\r\n");
  // Joining the lines saves one line end, and the extra blank brings size C back to the 8 of size
  // A.
  EXPECT_EQ(a + "\r\n", c);
}

// Five lines, the least a size F label can have.
constexpr const char* kFShort =
    "   To radio :      DL1ABC\r\n"
    "   Confirming 2-way SSB contact\r\n"
    "   12-03-94 at 1405Z on 14Mc  RST 59\r\n"
    "   RIG: IC-735 ANT: DIPOLE\r\n"
    "   Vy 73 & GL de PETER - PA3XYZ\r\n";
// Seven lines: a blank after the call, and rig and antenna apart. The blank line carries no
// margin.
constexpr const char* kFSplit =
    "   To radio :      DL1ABC\r\n"
    "\r\n"
    "   Confirming 2-way SSB contact\r\n"
    "   12-03-94 at 1405Z on 14Mc  RST 59\r\n"
    "   RIG :  IC-735\r\n"
    "   ANT :  DIPOLE\r\n"
    "   Vy 73 & GL de PETER - PA3XYZ\r\n";
// Eleven lines, one detail of the contact to a line.
constexpr const char* kFBlock =
    "   To radio :      DL1ABC\r\n"
    "\r\n"
    "   Confirming 2-way contact\r\n"
    "   DATE  : 12-03-94\r\n"
    "   TIME  : 1405Z\r\n"
    "   BAND  : 14Mc\r\n"
    "   RS(T) : 59\r\n"
    "   MODE  : SSB\r\n"
    "   RIG :  IC-735\r\n"
    "   ANT :  DIPOLE\r\n"
    "   Vy 73 & GL de PETER - PA3XYZ\r\n";

struct UserCase {
  std::uint8_t rows;
  const char* text;
  // The rows less the lines of the text: 11 - 7 = 4 for the split form, 16 - 11 = 5 for the block.
  int blanksAfter;
};

TEST(LabelTextTest, UserSizeWritesMarginedTextThenBlankLinesUpToItsRows) {
  // The rows stand on both sides of each change of arrangement, 10 and 11, then 15 and 16.
  const UserCase cases[] = {{5, kFShort, 0},  {8, kFShort, 3},  {10, kFShort, 5}, {11, kFSplit, 4},
                            {15, kFSplit, 8}, {16, kFBlock, 5}, {20, kFBlock, 9}};
  for (const UserCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "rows " << int(c.rows));
    std::string text = WriteLabel(kSampleLabel, {kSizeF, c.rows});
    EXPECT_EQ(text, std::string(c.text) + Blanks(c.blanksAfter));
    EXPECT_EQ(CountOf(text, "\r\n"), c.rows);
    EXPECT_EQ(CountOf(text, "\r"), c.rows);  // never overstruck
  }
}

TEST(LabelTextTest, EmptyFieldsWriteNothingAndKeepTheLiteralsAround) {
  const LabelContent empty{};
  // The two blanks before contact are those on either side of the missing mode. Empty fields take
  // no line away, so the label keeps its 8 line ends.
  EXPECT_EQ(WriteLabel(empty, {kSizeA, 8}),
            "To radio :      \r                \r                \r\n"
            "Confirming 2-way  contact\r\n"
            " at Z on Mc  RST \r\n"
            "RIG :  \r\nANT :  \r\n"
            "Vy 73 & GL de  - \r\n" +
                Blanks(2));
  EXPECT_EQ(WriteLabel(empty, {kSizeE, 8}),
            "To radio :      \r                \r                \r\n\r\n"
            "Confirming 2-way contact\r\nDATE  : \r\nTIME  : Z\r\nBAND  : Mc\r\n"
            "RS(T) : \r\nMODE  : \r\n"
            "RIG :  \r\nANT :  \r\nVy 73 & GL de  - \r\n" +
                Blanks(5));
  // The time line starts with four blanks: three of margin and the one that stood behind the date.
  EXPECT_EQ(WriteLabel(empty, {kSizeF, 5}),
            "   To radio :      \r\n   Confirming 2-way  contact\r\n    at Z on Mc  RST \r\n"
            "   RIG:  ANT: \r\n   Vy 73 & GL de  - \r\n");
}

TEST(LabelTextTest, RowsOutsideTheRangeAreTakenAsTheNearestEnd) {
  // Rows are limited rather than refused: 0 prints as 5, and 255, the most the type holds, as 20.
  EXPECT_EQ(WriteLabel(kSampleLabel, {kSizeF, 0}), WriteLabel(kSampleLabel, {kSizeF, 5}));
  EXPECT_EQ(WriteLabel(kSampleLabel, {kSizeF, 255}), WriteLabel(kSampleLabel, {kSizeF, 20}));
}

TEST(MarginedLinesTest, GiveTheUserSizeTextLinesWithoutLineEnds) {
  // Compact is the arrangement of size A: like the short one it has no blank after the call, but
  // rig and antenna are on two lines.
  EXPECT_EQ(
      MarginedLines(kSampleLabel, LabelBlock::Compact),
      (std::vector<std::string>{"   To radio :      DL1ABC", "   Confirming 2-way SSB contact",
                                "   12-03-94 at 1405Z on 14Mc  RST 59", "   RIG :  IC-735",
                                "   ANT :  DIPOLE", "   Vy 73 & GL de PETER - PA3XYZ"}));
  struct {
    LabelBlock block;
    const char* text;
  } const cases[] = {
      {LabelBlock::Short, kFShort}, {LabelBlock::Split, kFSplit}, {LabelBlock::Block, kFBlock}};
  for (const auto& c : cases) {
    std::string joined;
    // A blank line comes back as an empty string, so adding line ends must give the very text of
    // WriteLabel before its trailing blanks.
    for (const std::string& line : MarginedLines(kSampleLabel, c.block)) joined += line + "\r\n";
    EXPECT_EQ(joined, c.text);
  }
}

TEST(BlockForTest, EachShapeNamesItsArrangement) {
  // Size F changes between 10 and 11 rows and between 15 and 16, and both sides of each change are
  // listed.
  struct {
    LabelShape shape;
    LabelBlock block;
  } const cases[] = {
      {{kSizeA, 8}, LabelBlock::Compact}, {{kSizeB, 8}, LabelBlock::Split},
      {{kSizeC, 8}, LabelBlock::Short},   {{kSizeD, 8}, LabelBlock::Split},
      {{kSizeE, 8}, LabelBlock::Block},   {{kSizeF, 5}, LabelBlock::Short},
      {{kSizeF, 10}, LabelBlock::Short},  {{kSizeF, 11}, LabelBlock::Split},
      {{kSizeF, 15}, LabelBlock::Split},  {{kSizeF, 16}, LabelBlock::Block},
      {{kSizeF, 20}, LabelBlock::Block},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BlockFor(c.shape), c.block)
        << "size " << int(c.shape.LabelSize) << " rows " << int(c.shape.UserRows);
  }
}

TEST(CallOfLabelTest, ReadsTheCallBackFromEveryLayout) {
  LabelContent noCall = kSampleLabel;
  noCall.HisCall = "";
  for (std::uint8_t size : {kSizeA, kSizeB, kSizeC, kSizeD, kSizeE, kSizeF}) {
    SCOPED_TRACE(static_cast<int>(size));
    // Overstruck in sizes A to E and behind a margin in F, the call must still come back once and
    // without blanks.
    EXPECT_EQ(CallOfLabel(WriteLabel(kSampleLabel, {size, 8})), kSampleLabel.HisCall);
    // A call line without a call gives an empty text, not something from the next line.
    EXPECT_EQ(CallOfLabel(WriteLabel(noCall, {size, 8})), "");
  }
  // Text without a call line gives an empty result as well.
  EXPECT_EQ(CallOfLabel("  SSB  59\r\n"), "");
}

TEST(BandOnLabelTest, TheFigureWithItsUnit) {
  struct {
    const char* band;
    const char* shown;
  } const cases[] = {
      {"14", "14Mc"},     {"3.7", "3.7Mc"},   {"1296", "1296Mc"}, {"10G", "10GHz"},
      {"241G", "241GHz"}, {"7.5T", "7.5THz"}, {"10g", "10GHz"},   {"", "Mc"},
      {"G", "GMc"},       {".G", ".GMc"},     {"40M", "40MMc"},   {"1G2", "1G2Mc"},
      {"ABCG", "ABCGMc"}, {"24 G", "24 GMc"},
  };
  // A closing G or T, in either case, turns into GHz or THz only when a figure stands directly
  // before it. Anything else is kept as it is with Mc behind it: in 1G2 the G is not last, .G has
  // no digit, and 24 G has a blank between.
  for (const auto& c : cases) EXPECT_EQ(BandOnLabel(c.band), c.shown) << c.band;
}

TEST(BandOnLabelTest, EveryLayoutWritesGigahertz) {
  LabelContent content = kSampleLabel;
  content.Band = "10G";
  for (std::uint8_t size : {kSizeA, kSizeB, kSizeC, kSizeD}) {
    std::string text = WriteLabel(content, {size, 8});
    EXPECT_NE(text.find("12-03-94 at 1405Z on 10GHz  RST 59\r\n"), std::string::npos) << int(size);
  }
  // Size E and size F of 20 rows give the band a line of its own, which is made apart from the
  // time line checked above.
  EXPECT_NE(WriteLabel(content, {kSizeE, 8}).find("\r\nBAND  : 10GHz\r\n"), std::string::npos);
  EXPECT_NE(WriteLabel(content, {kSizeF, 20}).find("\r\n   BAND  : 10GHz\r\n"), std::string::npos);
  content.Band = "7.5T";
  EXPECT_NE(WriteLabel(content, {kSizeF, 5}).find(" on 7.5THz  RST "), std::string::npos);
}

TEST(DashedDateTest, HyphensGoBetweenThePairsThatAreThere) {
  // Both hyphens are written however short the date is: 12039 splits into 12, 03 and 9, and an
  // empty date leaves just the two hyphens.
  EXPECT_EQ(DashedDate("120394"), "12-03-94");
  EXPECT_EQ(DashedDate("12039"), "12-03-9");
  EXPECT_EQ(DashedDate("1203"), "12-03-");
  EXPECT_EQ(DashedDate("12"), "12--");
  EXPECT_EQ(DashedDate("1"), "1--");
  EXPECT_EQ(DashedDate(""), "--");
}

TEST(PrinterInitForTest, EighthInchLinesThenCondensedForAAndBOrTheCondensedFont) {
  // ESC @, ESC 0, then SI or DC2; at six lines an inch the printer is left as ESC @ sets it.
  const std::string condensed = "\x1B\x40\x1B\x30\x0F";
  const std::string standard = "\x1B\x40\x1B\x30\x12";
  // Sizes A and B are condensed whichever font is asked for; from C on the font decides.
  struct {
    std::uint8_t size;
    std::uint8_t font;
    // A reference to one of the two strings above, which live to the end of the test.
    const std::string& init;
  } const cases[] = {
      {kSizeA, 0, condensed}, {kSizeA, 1, condensed}, {kSizeB, 0, condensed},
      {kSizeB, 1, condensed}, {kSizeC, 0, standard},  {kSizeC, 1, condensed},
      {kSizeD, 0, standard},  {kSizeD, 1, condensed}, {kSizeE, 0, standard},
      {kSizeE, 1, condensed}, {kSizeF, 0, standard},  {kSizeF, 1, condensed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("size " + std::to_string(c.size) + " font " + std::to_string(c.font));
    // The rows of size F change nothing of it.
    for (std::uint8_t rows : {kUserRowsMin, kUserRowsMax})
      EXPECT_EQ(PrinterInitFor({c.size, rows, c.font, LineSpacing::kEighthInch}), c.init);
    // Keeps the first two bytes, ESC @, and the last, SI or DC2, so that only ESC 0 in the middle
    // drops out: five bytes become three.
    std::string sixth = c.init.substr(0, 2) + c.init.back();
    EXPECT_EQ(PrinterInitFor({c.size, kDefaultUserRows, c.font, LineSpacing::kSixthInch}), sixth);
  }
}

}  // namespace
}  // namespace torven::testing
