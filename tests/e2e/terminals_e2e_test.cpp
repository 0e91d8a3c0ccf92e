// The real program on the terminals operators use: keys as each terminal sends them, the cursor,
// a window too small, characters outside code page 437, any locale, the exit, monochrome, and
// terminals that cannot work.
#include <locale.h>
#include <vterm.h>

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>

#include "process/exit_codes.h"
#include "started_on_terminal.h"
#include "vterm_session.h"

namespace torven::e2e {
namespace {

const TerminalKind kXterm256{"xterm-256color", "C.UTF-8", true};
const TerminalKind kXterm{"xterm", "C.UTF-8", true};
const TerminalKind kVt100{"vt100", "C.UTF-8", true};
const TerminalKind kLinux{"linux", "C.UTF-8", true};
constexpr char kJuergenCp437[] = "J\x81rgen";
constexpr ScreenPos kDateField{43, 14};
constexpr char kTooSmallNotice[] = "Keys are ignored (each rings) until then";

int Count(const std::string& text, std::string_view part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

std::string Blank() {
  return std::string(VtermSession::kColumns, ' ');
}

struct KeyCase {
  const char* name;
  TerminalKind kind;
  const char* keys;   // typed into the empty call field, then an X
  const char* field;  // the call field after them
};

class TerminalKeysE2eTest : public ::testing::TestWithParam<KeyCase> {};

// The X typed last shows that every key before it was read; a stray character would stand in
// front of it.
TEST_P(TerminalKeysE2eTest, EditTheFieldAndTypeNothingElse) {
  TempFolder folder;
  std::optional<VtermSession> session;
  ASSERT_TRUE(StartOnTerminal(session, folder, GetParam().kind));
  session->SendKeys(std::string(GetParam().keys) + "X");
  EXPECT_TRUE(WaitForCallField(*session, GetParam().field));
}

// End empties the field, Home and PgUp leave it, Del deletes under the cursor.
INSTANTIATE_TEST_SUITE_P(
    Terminals, TerminalKeysE2eTest,
    ::testing::Values(KeyCase{"TmuxEndUnderXterm256color", kXterm256, "AB\x1b[4~", "X"},
                      KeyCase{"TmuxHomeUnderXterm", kXterm, "AB\x1b[1~", "ABX"},
                      KeyCase{"Vt100End", kVt100, "AB\x1b[4~", "X"},
                      KeyCase{"Vt100HomeAndPageUp", kVt100, "AB\x1b[1~\x1b[5~", "ABX"},
                      KeyCase{"Vt100InsertLeftDelete", kVt100, "AB\x1b[2~\x1bOD\x1b[3~", "AX"},
                      KeyCase{"KeypadDigits", kXterm256, "\x1bOq\x1bOr\x1bOp", "120X"},
                      KeyCase{"UnknownSequencesDropped", kXterm256, "A\x1b[5DB\x1b[99~C", "ABCX"},
                      KeyCase{"ClosestLetter", kXterm256, "Łukasz", "LUKASZX"}),
    [](const ::testing::TestParamInfo<KeyCase>& param) { return param.param.name; });

TEST(TerminalKeysE2eTest, LinuxFunctionKeysAsTmuxSendsThem) {
  TempFolder folder;
  std::optional<VtermSession> session;
  ASSERT_TRUE(StartOnTerminal(session, folder, kLinux));
  session->SendKeys("DL2XYZ\r120326\r1200\r14\rssb\r59\r");
  ASSERT_TRUE(session->WaitForText("Print this label ?"));
  session->SendKeys("Y");
  ASSERT_TRUE(session->WaitForText({61, 17}, "  1. DL2XYZ"));
  ASSERT_TRUE(session->WaitForCursor(kCallField));
  session->SendKeys("\x1bOP");  // F1: the last label again, its call back in the field
  ASSERT_TRUE(WaitForCallField(*session, "DL2XYZ"));
  const ScreenPos afterCall{kCallField.column + 6, kCallField.row};
  ASSERT_TRUE(session->WaitForCursor(afterCall));
  const ScreenShot form = session->Shot();
  session->SendKeys("\x1bOQ");  // F2: the printed calls, in a window of their own
  ASSERT_TRUE(session->WaitUntil("the printed calls' window",
                                 [&] { return Count(session->ScreenText(), " PRINTED ") == 2; }));
  EXPECT_EQ(Count(folder.Read("LPT1.PRN"), "To radio :"), 2);
  session->SendKeys("\x1b");
  ASSERT_TRUE(session->WaitForScreen(form));
  session->SendKeys("\x1bOS");  // F4: the label view
  ASSERT_TRUE(session->WaitForText("To radio"));
  session->SendKeys("\x1b");
  ASSERT_TRUE(session->WaitForScreen(form));
  EXPECT_TRUE(session->WaitForCursor(afterCall));
}

// The Linux console's terminfo, like screen's, does not list the keypad's Enter.
TEST(TerminalKeysE2eTest, KeypadEnterGoesToTheNextField) {
  TempFolder folder;
  std::optional<VtermSession> session;
  ASSERT_TRUE(StartOnTerminal(session, folder, kLinux));
  session->SendKeys("AB\x1bOM");
  EXPECT_TRUE(session->WaitForCursor(kDateField));
  EXPECT_EQ(CallField(*session), "AB");
}

TEST(TerminalKeysE2eTest, LettersOutsideCodePage437BecomeTheirClosestOrRing) {
  TempFolder folder;
  std::optional<VtermSession> session;
  ASSERT_TRUE(TypeNewOperator(session, folder, kXterm256, "Łukasz€ő"));
  EXPECT_TRUE(session->WaitForText("NAME  -  Lukaszö"));
  EXPECT_EQ(session->Bells(), 1);
}

TEST(TerminalCursorE2eTest, NormalAndOverwriteAreUnderlinedInsertIsABlock) {
  TempFolder folder;
  std::optional<VtermSession> session;
  ASSERT_TRUE(StartOnTerminal(session, folder, kXterm256));
  auto shapeIs = [&](int shape) {
    return session->WaitUntil("the cursor's shape " + std::to_string(shape),
                              [&] { return session->CursorShape() == shape; });
  };
  EXPECT_TRUE(shapeIs(VTERM_PROP_CURSORSHAPE_UNDERLINE));
  session->SendKeys("\x1b[2~");
  EXPECT_TRUE(shapeIs(VTERM_PROP_CURSORSHAPE_BLOCK));
  session->SendKeys("\x1b[2~");
  EXPECT_TRUE(shapeIs(VTERM_PROP_CURSORSHAPE_UNDERLINE));
  // After the label view and after a menu the normal cursor is back, underlined.
  for (const char* opener : {"\x1bOS", "\x1b[1;5C"}) {
    ASSERT_TRUE(OpenMenu(*session, opener));
    ASSERT_TRUE(ChooseAndClose(*session, "\x1b"));
    EXPECT_EQ(session->CursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE) << opener;
  }
}

TEST(TerminalTooSmallE2eTest, TakesNoKeysButCtrlC) {
  TempFolder folder;
  std::optional<VtermSession> session;
  ASSERT_TRUE(StartOnTerminal(session, folder, kXterm256));
  const ScreenShot form = session->Shot();
  session->Resize(24, 79);
  ASSERT_TRUE(session->WaitForText(kTooSmallNotice));
  const int bells = session->Bells();
  session->SendKeys("QRZ");
  session->SendKeys("\x1b");
  session->SendKeys("\x1b[1~");  // a key after the ESC, so that the ESC reads as ESC at once
  session->SendKeys("Y");
  // Each key dropped rings; only then is the terminal made large again.
  ASSERT_TRUE(
      session->WaitUntil("six keys dropped", [&] { return session->Bells() == bells + 6; }));
  session->Resize(VtermSession::kRows, VtermSession::kColumns);
  // Back at its size the screen is the form as it was: no letters in it, no quit question.
  ASSERT_TRUE(session->WaitForScreen(form));
  EXPECT_TRUE(session->WaitForCursor(kCallField));
  EXPECT_FALSE(session->Exited());
  session->Resize(20, 60);
  ASSERT_TRUE(session->WaitForText(kTooSmallNotice));
  session->SendKeys("\x03");
  EXPECT_EQ(session->WaitForExit(kWaitMs), kExitCtrlBreak);
}

class TerminalLocaleE2eTest : public ::testing::TestWithParam<const char*> {};

TEST_P(TerminalLocaleE2eTest, UnderAnyLocaleAUtf8TerminalShowsTheSameScreen) {
  // A locale the machine lacks would leave the program in C and test nothing new.
  if (locale_t made = newlocale(LC_CTYPE_MASK, GetParam(), nullptr); made != nullptr)
    freelocale(made);
  else
    GTEST_SKIP() << "the locale " << GetParam() << " is missing (bash tools/deps.sh test makes it)";
  TempFolder reference;
  std::optional<VtermSession> session;
  ASSERT_TRUE(StartOnTerminal(session, reference, kXterm256, "\r\n", kJuergenCp437));
  const ScreenShot expected = session->Shot();
  ASSERT_TRUE(session->WaitForText("NAME :  Jürgen"));

  const TerminalKind kind{"xterm-256color", GetParam(), true};
  TempFolder folder;
  ASSERT_TRUE(StartOnTerminal(session, folder, kind, "\r\n", kJuergenCp437));
  EXPECT_TRUE(session->WaitForScreen(expected));
  // Typed letters too: the operator dialog takes them as they are.
  TempFolder empty;
  ASSERT_TRUE(TypeNewOperator(session, empty, kind, "Jürgen"));
  EXPECT_TRUE(session->WaitForText("NAME  -  Jürgen"));
}

INSTANTIATE_TEST_SUITE_P(Locales, TerminalLocaleE2eTest,
                         ::testing::Values("C", "POSIX", "de_DE.ISO-8859-1", "C.UTF-8"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                           std::string name;
                           for (const char* c = param.param; *c != 0; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

TEST(TerminalLocaleE2eTest, EightBitTerminalDrawsFramesWithItsLineDrawingSet) {
  TempFolder folder;
  std::optional<VtermSession> session;
  ASSERT_TRUE(StartOnTerminal(session, folder, {"xterm", "C", false}));
  // libvterm shows the DEC line-drawing set as the box-drawing characters.
  EXPECT_EQ(session->TextAt(1, 1, 4), "┌───") << session->ScreenText();
  EXPECT_EQ(session->TextAt(1, 25, 4), "└───") << session->ScreenText();
  EXPECT_EQ(session->TextAt(28, 12, 1), "┌");
  EXPECT_EQ(session->TextAt(17, 1, 17), " C O M M A N D S ");
}

class TerminalExitE2eTest : public ::testing::TestWithParam<const char*> {};

TEST_P(TerminalExitE2eTest, WithoutAnAlternateScreenTheScreenIsClearedForTheFarewell) {
  TempFolder folder;
  std::optional<VtermSession> session;
  ASSERT_TRUE(StartOnTerminal(session, folder, {GetParam(), "C.UTF-8", true}));
  EXPECT_FALSE(session->AltScreen());
  session->SendKeys("\x1b");
  ASSERT_TRUE(session->WaitForText("Do you really want to quit ?"));
  session->SendKeys("Y");
  EXPECT_EQ(session->WaitForExit(kWaitMs), 0) << session->ScreenText();
  EXPECT_EQ(session->Row(1).substr(0, 15), " TORVEN ver 2.1") << session->ScreenText();
  for (int row = 2; row <= VtermSession::kRows; ++row)
    EXPECT_EQ(session->Row(row), Blank()) << "row " << row << "\n" << session->ScreenText();
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalExitE2eTest, ::testing::Values("vt100", "linux"));

TEST(TerminalMonochromeE2eTest, TheSaverBlanksTheScreen) {
  TempFolder folder;
  std::optional<VtermSession> session;
  ASSERT_TRUE(StartOnTerminal(session, folder, kVt100));
  const ScreenShot form = session->Shot();
  session->SendKeys("\x1b[15~");  // F5
  ASSERT_TRUE(session->WaitForText("TORVEN ver 2.1"));
  int visible = 0;
  for (int row = 1; row <= VtermSession::kRows; ++row)
    for (int column = 1; column <= VtermSession::kColumns; ++column) {
      CellLook look = session->CellAt(column, row);
      if (look.ch != U' ' || look.reverse) ++visible;
    }
  EXPECT_EQ(visible, 12) << session->ScreenText();  // "TORVEN ver 2.1" without its two blanks
  session->SendKeys("\x1b[1~");                     // Home, which the form then ignores
  EXPECT_TRUE(session->WaitForScreen(form));
}

class TerminalRefusedE2eTest : public ::testing::TestWithParam<const char*> {};

TEST_P(TerminalRefusedE2eTest, WithOneLineBeforeAnythingIsDrawn) {
  TempFolder folder;
  VtermSession session(folder.Path(), {"--lpt1", (folder.Path() / "LPT1.PRN").string()},
                       TorvenBinary(), {GetParam(), "C.UTF-8", true});
  EXPECT_EQ(session.WaitForExit(kWaitMs), kExitFailure) << session.ScreenText();
  EXPECT_FALSE(session.AltScreen());
  EXPECT_TRUE(session.Row(1).starts_with(std::string("torven: the terminal ") + GetParam() + " "))
      << session.ScreenText();
  for (int row = 2; row <= VtermSession::kRows; ++row)
    EXPECT_EQ(session.Row(row), Blank()) << session.ScreenText();
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalRefusedE2eTest, ::testing::Values("dumb", "unknown"));

struct LineEndCase {
  const char* name;
  const char* lineEnd;
};

class OperatorFileE2eTest : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(OperatorFileE2eTest, LinesEndedAnyWayFillThePanel) {
  TempFolder folder;
  std::optional<VtermSession> session;
  ASSERT_TRUE(StartOnTerminal(session, folder, kXterm256, GetParam().lineEnd));
  EXPECT_EQ(session->TextAt(31, 21, 20), "CALL :  DL1ABC      ") << session->ScreenText();
  EXPECT_EQ(session->TextAt(31, 22, 20), "TX   :  IC-7300     ");
  EXPECT_EQ(session->TextAt(31, 23, 20), "ANT  :  DIPOLE      ");
  EXPECT_EQ(session->TextAt(31, 24, 20), "NAME :  Ann         ");
}

INSTANTIATE_TEST_SUITE_P(LineEnds, OperatorFileE2eTest,
                         ::testing::Values(LineEndCase{"CrLf", "\r\n"}, LineEndCase{"Lf", "\n"},
                                           LineEndCase{"Cr", "\r"}),
                         [](const ::testing::TestParamInfo<LineEndCase>& param) {
                           return param.param.name;
                         });

}  // namespace
}  // namespace torven::e2e
