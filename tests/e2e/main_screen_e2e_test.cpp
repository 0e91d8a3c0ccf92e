// The real program on a terminal: the main screen as the operator sees it, Ctrl+Break and the
// command line.
#include <termios.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "process/exit_codes.h"
#include "started_session.h"
#include "vterm_session.h"

namespace torven::e2e {
namespace {

// Upper bound in milliseconds handed to WaitForExit, both after Ctrl+C and in the command line
// cases.
constexpr int kExitMs = 5000;
// Byte 3 is what a terminal sends for Ctrl+C; the Ctrl+Break test types it and expects
// kExitCtrlBreak in return.
constexpr char kCtrlC[] = "\x03";

// The terminal's indexed colours for the PC colours the main screen uses: the ANSI colours 0-7 in
// their own order, bright forms 8 higher.
constexpr int kBlack = 0;
// PC attributes number blue 1 and red 4, while ANSI has them the other way round, so these values
// can't be swapped for PC attribute numbers.
constexpr int kRed = 1;
constexpr int kGreen = 2;
constexpr int kBlue = 4;
constexpr int kLightGrey = 7;
constexpr int kLightRed = 9;
constexpr int kLightGreen = 10;
constexpr int kYellow = 11;
constexpr int kLightMagenta = 13;
constexpr int kLightCyan = 14;
constexpr int kWhite = 15;
// Negative, so it can't equal one of the indexes 0 to 15 above.
constexpr int kUnchecked = -100;  // a colour the case does not check

// Text expected from a 1-based screen position on.
struct TextCase {
  int column;
  int row;
  // UTF-8; its count of code points decides how many cells are read back, so trailing blanks in it
  // are compared too.
  std::string text;
};

// The colours expected in one cell.
struct ColourCase {
  // Names the case in a failure, through SCOPED_TRACE.
  const char* what;
  int column;
  int row;
  // Here and in bg, an index from the constants above or kUnchecked.
  int fg;
  int bg;
};

// Takes a string rather than a char because a frame character such as "─" is three bytes in UTF-8.
// Gives an empty string when times is zero or less.
std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Size in characters instead of bytes: "││" is six bytes but gives 2. It equals the width on
// screen only while each character fills one cell, as the texts in these tests do.
int CodePoints(const std::string& utf8) {
  return static_cast<int>(Utf8ToU32(utf8).size());
}

// Checks each text at its place and names the failing ones with the whole screen.
void ExpectTexts(const VtermSession& session, const std::vector<TextCase>& cases) {
  // EXPECT_EQ doesn't stop the loop, so one run reports each wrong place.
  for (const TextCase& c : cases) {
    EXPECT_EQ(session.TextAt(c.column, c.row, CodePoints(c.text)), c.text)
        << "at (" << c.column << ", " << c.row << ")\n"
        << session.ScreenText();
  }
}

// Each test gets its own folder and its own running program. A failed ASSERT in SetUp keeps the
// test body from running, which is why the bodies use session_ without checking it.
class MainScreenE2eTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(StartWithHomeUser(session_, folder_)); }

  std::string Screen() const { return session_->ScreenText(); }

  // Declared before session_, so it is destroyed after it and the folder outlives the session that
  // was started in it.
  TempFolder folder_;
  // Empty until StartWithHomeUser fills it in SetUp.
  std::optional<VtermSession> session_;
};

TEST_F(MainScreenE2eTest, PanelsHaveTheirFramesAndTitles) {
  ExpectTexts(*session_, {
                             {1, 1, "┌───────────────"},
                             {17, 1, " C O M M A N D S "},
                             {34, 1, "───────────────────┐┌"},
                             {79, 1, "┐"},
                             {1, 2, "│"},
                             {53, 2, "││"},
                             {79, 2, "│"},
                             {1, 12, "┌──────"},
                             {8, 12, " LABEL SIZE "},
                             {20, 12, "──────┐ ┌─────────"},
                             {38, 12, " VARIABLE "},
                             {48, 12, "──────────┐ ┌──────"},
                             {67, 12, " DEVICE "},
                             {75, 12, "────┐"},
                             {1, 19, "└────────────────────────┘ └"},
                             {58, 19, "┘ │"},
                             {60, 15, "└──────────────────┘"},
                             {60, 16, "┌──"},
                             {63, 16, " LAST PRINTED "},
                             {77, 16, "──┐"},
                             {1, 20, "┌───────"},
                             {9, 20, " SELECTED "},
                             {19, 20, "───────┐ ┌────"},
                             {33, 20, " USER`S INFO ON LABEL "},
                             {55, 20, "───┐ │"},
                             {1, 25, "└────────────────────────┘ └"},
                             {58, 25, "┘ └──────────────────┘"},
                         });
  // The two bottom edges take 1+51+1 = 53 and 1+24+1 = 26 cells, 79 together; the final blank is
  // column 80, so the whole row is compared and no frame may spill into the last column.
  std::string bottomOfTopPanels = "└" + Repeat("─", 51) + "┘└" + Repeat("─", 24) + "┘ ";
  EXPECT_EQ(session_->Row(11), bottomOfTopPanels) << Screen();
}

TEST_F(MainScreenE2eTest, CommandsPanelListsTheKeys) {
  ExpectTexts(*session_, {
                             {2, 2, "    Ctr/←   -  LABEL SIZE;       ESC  -  QUIT;"},
                             {6, 3, "Ctr/→   -  PRINTING DEVICE;"},
                             {6, 4, "F1      -  REPEAT LAST PRINT;"},
                             {6, 5, "F2      -  SHOW CALLs PRINTED;"},
                             {6, 6, "F3      -  CHANGE USERs INFO;"},
                             {6, 7, "F4      -  LABEL VIEW;"},
                             {6, 8, "F5      -  SCREEN SAVE;"},
                             {10, 9, "Name of the USER file:   "},
                             {10, 10, "Name of the .QSL file:   "},
                         });
}

TEST_F(MainScreenE2eTest, ListsFormSelectionAndTitleShowTheirTexts) {
  // One shade stands for one empty cell of a form field, so the repeat counts below are the field
  // widths: 13 for the call, 4 for band and mode, 3 for the report.
  std::string shade = "░";
  ExpectTexts(*session_, {
                             {4, 13, "A.    1 \"   x 3.5 \""},
                             {4, 14, "B.    1.5 \" x 3.5 \""},
                             {4, 15, "C.    1 \"   x 4 \""},
                             {4, 16, "D.    1.5 \" x 4 \""},
                             {4, 17, "E.    2 \"   x 4 \""},
                             {4, 18, "F.       ???"},
                             {30, 13, "HIS CALL  :  " + Repeat(shade, 13)},
                             {30, 14, "DATE      :  DDMMYY"},
                             {30, 15, "TIME(UTC) :  HHMM"},
                             {30, 16, "BAND(Mc)  :  " + Repeat(shade, 4)},
                             {30, 17, "MODE      :  " + Repeat(shade, 4)},
                             {30, 18, "RS(T)     :  " + Repeat(shade, 3)},
                             {65, 13, "A.  PRINTER"},
                             {65, 14, "B.  FILE   "},
                             {3, 22, "TARGET: PRINTER (LPT1)"},
                             {3, 23, "LABEL : 1 \" x 3.5 \""},
                             {31, 21, "CALL :  "},
                             {31, 22, "TX   :  "},
                             {31, 23, "ANT  :  "},
                             {31, 24, "NAME :  "},
                             {59, 8, " T  O  R  V  E  N"},
                             {55, 10, std::string(4, ' ') + "    ver   2.1" + std::string(7, ' ')},
                         });
}

TEST_F(MainScreenE2eTest, PanelsShowTheirColours) {
  // Interiors are sampled near opposite ends, such as (2, 2) and (52, 10), to show that the fill
  // spans the panel. Their foreground is left out, since a blank cell shows only its background.
  const ColourCase cases[] = {
      {"commands frame", 1, 1, kLightCyan, kBlack},
      {"commands title", 18, 1, kLightCyan, kBlack},
      {"commands text", 6, 2, kWhite, kGreen},
      {"commands interior, left", 2, 2, kUnchecked, kGreen},
      {"commands interior, bottom right", 52, 10, kUnchecked, kGreen},
      {"commands file names", 10, 9, kLightCyan, kGreen},
      {"title frame", 54, 1, kWhite, kUnchecked},
      {"title interior", 55, 2, kUnchecked, kRed},
      {"title interior, bottom right", 78, 10, kUnchecked, kRed},
      {"version", 63, 10, kWhite, kRed},
      {"label size frame", 1, 12, kLightGreen, kBlack},
      {"variable frame", 28, 12, kLightRed, kBlack},
      {"device frame", 60, 12, kLightMagenta, kBlack},
      {"selected frame", 1, 20, kYellow, kBlack},
      {"user info frame", 28, 20, kWhite, kBlack},
      {"last printed frame", 60, 16, kLightGreen, kBlack},
      {"label size hot letter", 4, 13, kLightCyan, kBlack},
      {"label size text", 5, 13, kWhite, kBlack},
      {"device hot letter", 65, 14, kLightCyan, kBlack},
      {"device text", 66, 14, kWhite, kBlack},
      {"form label", 30, 13, kWhite, kBlue},
      {"form placeholder", 43, 13, kLightGrey, kBlue},
      {"form interior, bottom right", 57, 18, kUnchecked, kBlue},
      {"selected text", 3, 22, kLightRed, kBlack},
      {"user info text", 31, 21, kLightGreen, kBlack},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.what);
    CellLook look = session_->CellAt(c.column, c.row);
    if (c.fg != kUnchecked) {
      EXPECT_EQ(look.fg, c.fg);
    }
    if (c.bg != kUnchecked) {
      EXPECT_EQ(look.bg, c.bg);
    }
    // Reverse would swap the two colours on screen, so the indexes checked above match what is
    // seen only while it is off.
    EXPECT_FALSE(look.blink);
    EXPECT_FALSE(look.reverse);
  }
}

TEST_F(MainScreenE2eTest, CursorWaitsInTheCallField) {
  // "HIS CALL  :  " starts at column 30 and is 13 characters long, so the field's first cell is 30
  // + 13 = 43.
  EXPECT_EQ(session_->Cursor(), (ScreenPos{43, 13}));
  EXPECT_TRUE(session_->CursorVisible());
}

TEST_F(MainScreenE2eTest, CtrlBreakEchoesCaretCAndGivesTheTerminalBack) {
  // Taken before the key is sent, while the program still holds the terminal, to set against the
  // modes after its end.
  std::optional<termios> running = session_->TerminalModes();
  ASSERT_TRUE(running.has_value());
  EXPECT_EQ(running->c_lflag & (ICANON | ECHO), 0u) << "keys are read raw while it runs";
  EXPECT_TRUE(session_->AltScreen());

  session_->SendKeys(kCtrlC);
  // The wait has to come before the modes are read again; earlier, they could still be those of
  // the running program.
  EXPECT_EQ(session_->WaitForExit(kExitMs), kExitCtrlBreak) << Screen();
  // The program must end by its own exit, not be killed by a signal.
  EXPECT_EQ(session_->Signal(), 0);

  std::optional<termios> after = session_->TerminalModes();
  ASSERT_TRUE(after.has_value());
  // ICANON and ECHO are tested one by one, because a nonzero result for both masked together would
  // pass with only one of them restored.
  EXPECT_NE(after->c_lflag & ICANON, 0u);
  EXPECT_NE(after->c_lflag & ECHO, 0u);
  EXPECT_FALSE(session_->AltScreen());
  EXPECT_TRUE(session_->CursorVisible());
  // The shell's screen is back, with nothing on it but the echo.
  std::string blankRow(VtermSession::kColumns, ' ');
  // The echo fills two cells, so two blanks are dropped and the row keeps its full width of
  // kColumns.
  std::string expected = "^C" + blankRow.substr(2) + "\n";
  for (int row = 2; row <= VtermSession::kRows; ++row) expected += blankRow + "\n";
  EXPECT_EQ(session_->ScreenText(), expected);
}

struct CommandLineCase {
  // Becomes the last part of the test's name, so it must be unique and hold only letters and
  // digits.
  const char* name;
  std::vector<std::string> args;
  int exitCode;
  const char* shows;
};

// Has no SetUp that starts the program, since the arguments differ by case and the test body
// starts it with them.
class CommandLineE2eTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineE2eTest, AnswersWithoutTakingTheScreen) {
  TempFolder folder;
  VtermSession session(folder.Path(), GetParam().args);
  EXPECT_EQ(session.WaitForExit(kExitMs), GetParam().exitCode) << session.ScreenText();
  // The program has already ended, so a timeout of 0 is enough: its output is complete and must
  // hold the text.
  EXPECT_TRUE(session.WaitForText(GetParam().shows, 0));
  EXPECT_FALSE(session.AltScreen());
}

// The lambda names the cases by their name field instead of an index, for example
// Options/CommandLineE2eTest.AnswersWithoutTakingTheScreen/Version. The two cases with bad
// arguments must end with kExitRefused, the two informational ones with 0.
INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineE2eTest,
    ::testing::Values(
        CommandLineCase{"Version", {"--version"}, 0, "2.1"},
        CommandLineCase{"Help", {"--help"}, 0, "any other path a capture file"},
        CommandLineCase{"MissingTarget", {"--lpt1"}, kExitRefused, "--lpt1 needs a target"},
        CommandLineCase{"UnknownOption", {"--bogus"}, kExitRefused, "unknown option --bogus"}),
    [](const ::testing::TestParamInfo<CommandLineCase>& param) { return param.param.name; });

}  // namespace
}  // namespace torven::e2e
