// The terminal output of a screen update: after the first full screen only the changed cells
// go out, with the attribute changes they need and nothing reset in between, on a colour
// terminal, an 8-colour one (bright as bold) and a monochrome one.
#include "terminal/screen_painter.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "terminal/glyph_table.h"
#include "terminal/terminal_caps.h"

namespace torven::testing {
namespace {

constexpr std::uint8_t kWhiteOnBlue = 0x1F;
constexpr std::uint8_t kYellowOnBlue = 0x1E;
constexpr std::uint8_t kGreyOnBlack = 0x07;
constexpr std::uint8_t kBrightGreyOnBlack = 0x0F;  // bold on an 8-colour terminal

class ScreenPainterTest : public ::testing::Test {
 protected:
  explicit ScreenPainterTest(const char* term = "xterm-256color")
      : caps_(TerminalCapsFor(term)), glyphs_(Glyphs(caps_)) {
    grid_.Fill(Cell{' ', kWhiteOnBlue});
    std::string first;
    painter_.Paint(grid_, 0, 0, first);
  }

  static GlyphTable Glyphs(const TerminalCaps& caps) {
    static_cast<void>(std::setlocale(LC_CTYPE, "C.UTF-8"));
    return ChooseGlyphs(caps);
  }

  // What the update to grid_ with the cursor at (column, row) sends.
  std::string Update(int column, int row) {
    std::string out;
    painter_.Paint(grid_, column, row, out);
    return out;
  }

  std::string Cup(int row, int column) const {
    std::string out;
    AppendParameterised(out, caps_.cup, row, column);
    return out;
  }

  TerminalCaps caps_;
  GlyphTable glyphs_;
  ScreenPainter painter_{caps_, glyphs_, CellGrid::kRows, CellGrid::kColumns};
  CellGrid grid_;
};

TEST_F(ScreenPainterTest, TypedCharactersCostTheirCellOnly) {
  ASSERT_EQ(caps_.colours, 256);
  grid_.At(79, 12).ch = '|';  // the form's frame: the field's row does not end blank
  EXPECT_EQ(Update(42, 12), Cup(12, 79) + "|" + Cup(12, 42));
  grid_.At(42, 12).ch = 'Q';
  EXPECT_EQ(Update(43, 12), "Q");  // the cursor moves on by itself, the colours are still set
  grid_.At(43, 12).ch = '1';
  EXPECT_EQ(Update(44, 12), "1");
  grid_.At(43, 12).ch = ' ';  // Backspace
  EXPECT_EQ(Update(43, 12), caps_.cub1 + " " + caps_.cub1);
  EXPECT_EQ(Update(43, 12), "");  // nothing changed, nothing sent
}

TEST_F(ScreenPainterTest, OnlyTheAttributeThatChangesIsSentAndSgr0OnlyToTurnOneOff) {
  grid_.At(10, 3) = Cell{'A', kYellowOnBlue};
  std::string yellow;
  AppendParameterised(yellow, caps_.setaf, 11);
  EXPECT_EQ(Update(11, 3), Cup(3, 10) + yellow + "A");
  grid_.At(11, 3) = Cell{'B', kYellowOnBlue};
  EXPECT_EQ(Update(12, 3), "B");
  grid_.At(12, 3) = Cell{'C', static_cast<std::uint8_t>(0x80 | kYellowOnBlue)};  // blinking
  EXPECT_EQ(Update(13, 3), caps_.blink + "C");
  grid_.At(13, 3) = Cell{'D', kYellowOnBlue};
  std::string blue;
  AppendParameterised(blue, caps_.setab, 4);
  EXPECT_EQ(Update(14, 3), caps_.sgr0 + yellow + blue + "D");
}

TEST_F(ScreenPainterTest, ShortGapsAreWrittenAgainLongOnesJumpedBlankRunsCleared) {
  grid_.At(5, 4).ch = 'a';
  grid_.At(8, 4).ch = 'b';   // two unchanged blanks between: cheaper than cup
  grid_.At(30, 4).ch = 'c';  // far: cup
  EXPECT_EQ(Update(31, 4), Cup(4, 5) + "a  b" + Cup(4, 30) + "c");
  for (int column = 0; column < CellGrid::kColumns; ++column)
    grid_.At(column, 6) = Cell{'x', kWhiteOnBlue};
  Update(0, 0);
  for (int column = 20; column < CellGrid::kColumns; ++column) grid_.At(column, 6).ch = ' ';
  EXPECT_EQ(Update(20, 6), Cup(6, 20) + caps_.el);  // the blue background of bce clears
  grid_.At(79, 6).ch = '|';
  Update(0, 0);
  for (int column = 2; column < 20; ++column) grid_.At(column, 6).ch = ' ';
  std::string erase;
  AppendParameterised(erase, caps_.ech, 18);
  EXPECT_EQ(Update(30, 6), Cup(6, 2) + erase + Cup(6, 30));  // a long run inside the row
}

TEST_F(ScreenPainterTest, ForgottenScreenIsClearedInNormalColoursAndDrawnWhole) {
  painter_.Forget(CellGrid::kRows, CellGrid::kColumns);
  std::string out = Update(0, 0);
  EXPECT_EQ(out.rfind(caps_.sgr0 + caps_.clear, 0), 0U) << out;
  std::string normal;
  painter_.Normal(normal);
  EXPECT_EQ(normal, caps_.sgr0);  // xterm's sgr0 also leaves the line-drawing set
}

class EightColourPainterTest : public ScreenPainterTest {
 protected:
  EightColourPainterTest() : ScreenPainterTest("xterm") {}
};

TEST_F(EightColourPainterTest, BrightIsBoldAndEndingItResetsTheColours) {
  ASSERT_EQ(caps_.colours, 8);
  // The screen so far is bright white on blue: bold is on already.
  grid_.At(0, 1) = Cell{'B', kBrightGreyOnBlack};
  grid_.At(1, 1) = Cell{'n', kGreyOnBlack};
  std::string grey;
  AppendParameterised(grey, caps_.setaf, 7);
  std::string black;
  AppendParameterised(black, caps_.setab, 0);
  EXPECT_EQ(Update(2, 1), Cup(1, 0) + black + "B" + caps_.sgr0 + grey + black + "n");
}

class MonochromePainterTest : public ScreenPainterTest {
 protected:
  MonochromePainterTest() : ScreenPainterTest("vt100") {}
};

TEST_F(MonochromePainterTest, LightBackgroundIsReverseAndHiddenTextStaysHidden) {
  ASSERT_EQ(caps_.colours, 0);
  grid_.At(0, 2) = Cell{'s', 0x11};  // blue on blue: shown as its background alone
  grid_.At(1, 2) = Cell{'v', 0x70};  // black on light grey
  EXPECT_EQ(Update(2, 2), Cup(2, 0) + caps_.sgr0 + caps_.rev + " v");
}

}  // namespace
}  // namespace torven::testing
