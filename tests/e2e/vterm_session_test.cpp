// The end-to-end harness itself, proven on small shell scripts with known output.
#include <signal.h>
#include <termios.h>

#include <gtest/gtest.h>

#include <string>

#include "support/temp_folder.h"
#include "vterm_session.h"

namespace torven::e2e {
namespace {

using torven::testing::TempFolder;

// Runs short shell scripts on the pseudo-terminal and compares what the session reports with
// values worked out by hand from the escape sequences each script prints. A script whose screen is
// inspected while it lives ends in read x, which holds it still; SendKeys("\r") releases that read
// and moves it to its next state. Scripts that finish by themselves are met with WaitForExit. A
// wait comes before the checks, since output arrives only while the session reads it.
constexpr char kShell[] = "/bin/sh";

class VtermSessionTest : public ::testing::Test {
 protected:
  // Runs script with sh -c in the scratch folder.
  VtermSession& Run(const std::string& script) {
    // emplace destroys the previous session first, which kills and reaps its program. A test may
    // therefore call Run repeatedly, but a reference from an earlier call must no longer be used.
    session_.emplace(folder_.Path(), std::vector<std::string>{"-c", script}, kShell);
    return *session_;
  }

  TempFolder folder_;
  // Declared after folder_, so it is destroyed first and the program is gone before its working
  // folder.
  std::optional<VtermSession> session_;
};

TEST_F(VtermSessionTest, PlacesTextAtCursorPositionsAndDecodesUtf8) {
  VtermSession& s =
      Run(R"(printf '\033[2;5Hhello\033[3;1H\342\226\221\342\224\214x\033[7;9H'; read x)");
  ASSERT_TRUE(s.WaitForText("hello"));
  // The escape sequence gives row before column, so 7;9H is ScreenPos{9, 7}. This move is the
  // script's last output; once it shows, row 3 is complete too, which "hello" alone would not
  // prove.
  ASSERT_TRUE(s.WaitUntil("the cursor at (9, 7)", [&] { return s.Cursor() == ScreenPos{9, 7}; }));
  EXPECT_EQ(s.TextAt(5, 2, 5), "hello");
  EXPECT_EQ(s.Row(2), "    hello" + std::string(71, ' '));
  EXPECT_EQ(s.RowChars(3).substr(0, 3), U"░┌x");
  EXPECT_EQ(s.TextAt(1, 3, 3), "░┌x");
  EXPECT_EQ(s.Row(1), std::string(80, ' '));
  EXPECT_FALSE(s.WaitForText("absent", 50));
}

TEST_F(VtermSessionTest, ReportsIndexedColoursAndAttributes) {
  VtermSession& s = Run(
      R"(printf '\033[31;42mR\033[0m\033[1;5;7mB\033[0m\033[91;104mX\033[0mN\033[38;5;200mQ'; read x)");
  ASSERT_TRUE(s.WaitForText("RBXNQ"));
  // Codes 31 and 42 give indexes 1 and 2. The bright ranges start at index 8: 91 is 8 + 1 = 9, and
  // 104 is 8 + 4 = 12. Reverse is reported as a flag, without swapping the colours.
  struct Case {
    int column;
    int fg, bg;
    bool bold, blink, reverse;
  } cases[] = {
      {1, 1, 2, false, false, false},
      {2, CellLook::kDefaultColour, CellLook::kDefaultColour, true, true, true},
      {3, 9, 12, false, false, false},
      {4, CellLook::kDefaultColour, CellLook::kDefaultColour, false, false, false},
      {5, 200, CellLook::kDefaultColour, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    CellLook look = s.CellAt(c.column, 1);
    EXPECT_EQ(look.fg, c.fg);
    EXPECT_EQ(look.bg, c.bg);
    EXPECT_EQ(look.bold, c.bold);
    EXPECT_EQ(look.blink, c.blink);
    EXPECT_EQ(look.reverse, c.reverse);
  }
}

TEST_F(VtermSessionTest, ChildSeesItsTerminalSizeFolderAndLocale) {
  VtermSession& s = Run(R"sh(printf '%s|%s|%s|%s|' "$(stty size)" "$TERM" "$LC_ALL" "$(pwd)")sh");
  EXPECT_EQ(s.WaitForExit(kWaitMs), 0);
  std::string expected = "25 80|xterm-256color|C.UTF-8|" + folder_.Path().string() + "|";
  EXPECT_NE(s.ScreenText().find(expected), std::string::npos) << s.ScreenText();
}

TEST_F(VtermSessionTest, AnswersCursorPositionQueries) {
  // The script reads the terminal's six-byte answer to "where is the cursor" and prints it.
  VtermSession& s = Run(
      R"(stty -icanon -echo min 1; printf '\033[5;7H\033[6n'; r=$(dd bs=1 count=6 2>/dev/null | tr '\033' E); printf '\033[10;1H%s' "$r")");
  // The script blocks in dd until the cursor answer arrives, and the session passes it on while
  // this wait reads the output.
  EXPECT_EQ(s.WaitForExit(kWaitMs), 0);
  // tr turns the answer's escape byte into a printable E. The answer has no newline, so the script
  // needs -icanon to receive it.
  EXPECT_EQ(s.TextAt(1, 10, 6), "E[5;7R") << s.ScreenText();
}

TEST_F(VtermSessionTest, GivesExitCodeSignalAndTimeout) {
  {
    VtermSession& s = Run("printf bye; exit 3");
    EXPECT_EQ(s.WaitForExit(kWaitMs), 3);
    EXPECT_FALSE(s.TimedOut());
    EXPECT_EQ(s.Signal(), 0);
    EXPECT_EQ(s.TextAt(1, 1, 3), "bye");  // output written just before the end is not lost
  }
  {
    VtermSession& s = Run("kill -TERM $$");
    EXPECT_EQ(s.WaitForExit(kWaitMs), -1);
    EXPECT_FALSE(s.TimedOut());
    EXPECT_EQ(s.Signal(), SIGTERM);
  }
  {
    // Exit code -1 alone is ambiguous: here TimedOut and SIGKILL distinguish a killed program from
    // the one above that ended by its own SIGTERM.
    VtermSession& s = Run("sleep 30");
    EXPECT_EQ(s.WaitForExit(100), -1);
    EXPECT_TRUE(s.TimedOut());
    EXPECT_TRUE(s.Exited());
    EXPECT_EQ(s.Signal(), SIGKILL);
  }
  // Run can only start the shell, so the session is built directly here.
  session_.emplace(folder_.Path(), std::vector<std::string>{}, "/nonexistent/program");
  EXPECT_EQ(session_->WaitForExit(kWaitMs), 127);
}

TEST_F(VtermSessionTest, TypedKeysReachTheProgram) {
  VtermSession& s = Run(
      R"(stty -icanon -isig -echo min 1; printf go; k=$(dd bs=1 count=4 2>/dev/null | od -An -tx1); printf '\n'; printf '%s' $k)");
  // "go" is printed after stty, so the keys meet the new modes. Without -isig, \x03 would
  // interrupt the script instead of arriving as a byte.
  ASSERT_TRUE(s.WaitForText("go"));
  s.SendKeys("\x1b[A\x03");
  EXPECT_EQ(s.WaitForExit(kWaitMs), 0);
  // The unquoted $k splits od's output into words, and printf joins them without spaces: 1b, 5b,
  // 41, 03.
  EXPECT_NE(s.ScreenText().find("1b5b4103"), std::string::npos) << s.ScreenText();
}

TEST_F(VtermSessionTest, TerminalModesSeenWhileRunningAndAfterTheEnd) {
  // Raw modes while the script runs; afterwards whatever it left, restored or not.
  for (bool restores : {true, false}) {
    SCOPED_TRACE(restores);
    std::string script = "stty -icanon -echo; printf raw; read x";
    if (restores) script += "; stty icanon echo";
    VtermSession& s = Run(script);
    ASSERT_TRUE(s.WaitForText("raw"));
    std::optional<termios> during = s.TerminalModes();
    ASSERT_TRUE(during.has_value());
    EXPECT_EQ(during->c_lflag & (ICANON | ECHO), 0u);
    // Only ICANON and ECHO were cleared, so carriage return still becomes the newline that read
    // needs.
    s.SendKeys("\r");
    EXPECT_EQ(s.WaitForExit(kWaitMs), 0);
    std::optional<termios> after = s.TerminalModes();
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ((after->c_lflag & ICANON) != 0, restores);
    EXPECT_EQ((after->c_lflag & ECHO) != 0, restores);
  }
}

TEST_F(VtermSessionTest, TracksAlternateScreenAndCursorVisibility) {
  VtermSession& s =
      Run(R"(printf 'MAIN\033[?1049h\033[?25lALT'; read x; printf '\033[?1049l\033[?25h'; read x)");
  EXPECT_TRUE(s.CursorVisible());
  // ALT is printed after both mode switches, so seeing it means they have been processed.
  ASSERT_TRUE(s.WaitForText("ALT"));
  EXPECT_TRUE(s.AltScreen());
  EXPECT_FALSE(s.CursorVisible());
  EXPECT_FALSE(s.WaitForText("MAIN", 0));
  s.SendKeys("\r");
  ASSERT_TRUE(s.WaitForText("MAIN"));
  EXPECT_FALSE(s.AltScreen());
  EXPECT_TRUE(s.CursorVisible());
  EXPECT_FALSE(s.WaitForText("ALT", 0));
}

TEST_F(VtermSessionTest, WaitsForTextAtItsPlaceAndForTheCursorShownThere) {
  VtermSession& s =
      Run(R"(printf '\033[?25l\033[3;4Hab'; read x; printf '\033[?25h\033[5;2Hcd'; read x)");
  ASSERT_TRUE(s.WaitForText({4, 3}, "ab"));
  EXPECT_FALSE(s.WaitForText({3, 3}, "ab", 0));
  // Two characters written from column 4 leave the cursor at 4 + 2 = 6.
  EXPECT_EQ(s.Cursor(), (ScreenPos{6, 3}));
  EXPECT_FALSE(s.WaitForCursor({6, 3}, 0)) << "the cursor is there, but hidden";
  s.SendKeys("\r");
  EXPECT_TRUE(s.WaitForCursor({4, 5}));
  EXPECT_EQ(s.TextAt(2, 5, 2), "cd");
  EXPECT_FALSE(s.Exited());
}

TEST_F(VtermSessionTest, WaitForScreenComparesEveryCellWithTheShot) {
  VtermSession& s = Run(
      R"(printf AB; read x; printf '\033[1;1H\033[7mA\033[0m'; read x; printf '\033[1;1HA'; read x)");
  ASSERT_TRUE(s.WaitForText({1, 1}, "AB"));
  const ScreenShot before = s.Shot();
  s.SendKeys("\r");
  // The letter stays A and only its attribute changes, so waiting for text could not detect this
  // step.
  ASSERT_TRUE(s.WaitUntil("A reversed", [&] { return s.CellAt(1, 1).reverse; }));
  ::testing::AssertionResult changed = s.WaitForScreen(before, 0);
  EXPECT_FALSE(changed);
  EXPECT_NE(std::string(changed.message()).find("row 1 was AB"), std::string::npos)
      << changed.message();
  EXPECT_NE(std::string(changed.message()).find("attributes differ"), std::string::npos);
  s.SendKeys("\r");
  // A shot holds cells, not the cursor: it stood at column 3 then and stands at column 2 now, yet
  // the screens match.
  EXPECT_TRUE(s.WaitForScreen(before));
}

TEST_F(VtermSessionTest, AFailedWaitSaysWhatItWaitedForAndShowsTheScreen) {
  {
    VtermSession& s = Run("printf shown; read x");
    ASSERT_TRUE(s.WaitForText("shown"));
    ::testing::AssertionResult missed = s.WaitForText("absent", 50);
    EXPECT_FALSE(missed);
    std::string message = missed.message();
    EXPECT_NE(message.find("waited 50 ms in vain for \"absent\""), std::string::npos) << message;
    EXPECT_NE(message.find("the screen:\nshown"), std::string::npos) << message;
  }
  {
    VtermSession& s = Run("printf bye; exit 4");
    ::testing::AssertionResult missed = s.WaitForCursor({9, 9});
    EXPECT_FALSE(missed);
    std::string message = missed.message();
    EXPECT_NE(message.find("the program ended (exit code 4"), std::string::npos) << message;
    EXPECT_NE(message.find("the cursor shown at (9, 9)"), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace torven::e2e
