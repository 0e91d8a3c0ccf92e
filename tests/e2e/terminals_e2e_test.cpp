// The real program on the terminals operators use: keys as each terminal sends them, the cursor,
// a window too small, characters outside code page 437, any locale, the exit, monochrome, and
// terminals and bindings that cannot work.
#include <vterm.h>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "started_on_terminal.h"
#include "vterm_session.h"

namespace torven::e2e {
namespace {

constexpr int kWaitMs = 5000;
constexpr int kCtrlBreakExit = 255;
const TerminalKind kXterm256{"xterm-256color", "C.UTF-8", true};
const TerminalKind kXterm{"xterm", "C.UTF-8", true};
const TerminalKind kVt100{"vt100", "C.UTF-8", true};
const TerminalKind kLinux{"linux", "C.UTF-8", true};

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int Count(const std::string& text, std::string_view part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

constexpr char kJuergenCp437[] = "J\x81rgen";

struct KeyCase {
  const char* name;
  TerminalKind kind;
  const char* keys;
  const char* field;  // the call field afterwards
};

class TerminalKeysE2eTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(TerminalKeysE2eTest, EditTheFieldAndTypeNothingElse) {
  ScratchFolder folder;
  std::optional<VtermSession> session;
  ASSERT_TRUE(StartOnTerminal(session, folder.Path(), GetParam().kind)) << session->ScreenText();
  session->SendKeys(GetParam().keys);
  ASSERT_TRUE(session->WaitForQuiet(kQuietMs, kWaitMs));
  EXPECT_EQ(CallField(*session), GetParam().field) << session->ScreenText();
}

// End empties the field, Home and PgUp leave it, Del deletes under the cursor.
INSTANTIATE_TEST_SUITE_P(
    Terminals, TerminalKeysE2eTest,
    ::testing::Values(KeyCase{"TmuxEndUnderXterm256color", kXterm256, "AB\x1b[4~", ""},
                      KeyCase{"TmuxHomeUnderXterm", kXterm, "AB\x1b[1~", "AB"},
                      KeyCase{"Vt100End", kVt100, "AB\x1b[4~", ""},
                      KeyCase{"Vt100HomeAndPageUp", kVt100, "AB\x1b[1~\x1b[5~", "AB"},
                      KeyCase{"Vt100InsertThenDelete", kVt100, "AB\x1b[2~\x1bOD\x1b[3~", "A"},
                      KeyCase{"LinuxFunctionKeysOfTmux", kLinux, "AB\x1bOP", "AB"},
                      KeyCase{"KeypadDigits", kXterm256, "\x1bOq\x1bOr\x1bOp", "120"},
                      KeyCase{"UnknownSequencesDropped", kXterm256, "A\x1b[5DB\x1b[99~C", "ABC"},
                      KeyCase{"ClosestLetter", kXterm256, "Łukasz", "LUKASZ"}),
    [](const ::testing::TestParamInfo<KeyCase>& param) { return param.param.name; });

TEST(TerminalKeysE2eTest, LinuxFunctionKeysAsTmuxSendsThem) {
  ScratchFolder folder;
  std::optional<VtermSession> session;
  ASSERT_TRUE(StartOnTerminal(session, folder.Path(), kLinux)) << session->ScreenText();
  session->SendKeys("DL2XYZ\r120326\r1200\r14\rssb\r59\r");
  ASSERT_TRUE(session->WaitForText("Print this label ?", kWaitMs)) << session->ScreenText();
  session->SendKeys("Y");
  ASSERT_TRUE(session->WaitForText("  1. DL2XYZ", kWaitMs)) << session->ScreenText();
  ASSERT_TRUE(session->WaitForQuiet(kQuietMs, kWaitMs));
  session->SendKeys("\x1bOP");  // F1: the last label again
  EXPECT_TRUE(session->WaitUntil(
      [&] { return Count(ReadFile(folder.Path() / "LPT1.PRN"), "To radio :") == 2; }, kWaitMs))
      << ReadFile(folder.Path() / "LPT1.PRN");
  ASSERT_TRUE(session->WaitForQuiet(kQuietMs, kWaitMs));
  session->SendKeys("\x1bOQ");  // F2: the printed calls, in a window of their own
  EXPECT_TRUE(
      session->WaitUntil([&] { return Count(session->ScreenText(), " PRINTED ") == 2; }, kWaitMs))
      << session->ScreenText();
  session->SendKeys("\x1b");
  ASSERT_TRUE(session->WaitForQuiet(kQuietMs, kWaitMs));
  session->SendKeys("\x1bOS");  // F4: the label view
  ASSERT_TRUE(session->WaitForText("To radio", kWaitMs)) << session->ScreenText();
  session->SendKeys("\x1b");
  ASSERT_TRUE(session->WaitUntil([&] { return !session->WaitForText("To radio", 0); }, kWaitMs));
  ASSERT_TRUE(session->WaitForQuiet(kQuietMs, kWaitMs));
  EXPECT_EQ(CallField(*session), "DL2XYZ") << session->ScreenText();  // F1 brought it back
}

// The Linux console's terminfo, like screen's, does not list the keypad's Enter.
TEST(TerminalKeysE2eTest, KeypadEnterGoesToTheNextField) {
  ScratchFolder folder;
  std::optional<VtermSession> session;
  ASSERT_TRUE(StartOnTerminal(session, folder.Path(), kLinux)) << session->ScreenText();
  session->SendKeys("AB\x1bOM");
  EXPECT_TRUE(session->WaitUntil(
      [&] {
        return session->Cursor() == ScreenPos{43, 14};
      },
      kWaitMs))
      << "cursor at " << session->Cursor();
  EXPECT_EQ(CallField(*session), "AB");
}

TEST(TerminalKeysE2eTest, LettersOutsideCodePage437BecomeTheirClosestOrRing) {
  ScratchFolder folder;
  std::optional<VtermSession> session;
  ASSERT_TRUE(TypeNewOperator(session, folder.Path(), kXterm256, "Łukasz€ő"))
      << session->ScreenText();
  EXPECT_TRUE(session->WaitForText("NAME  -  Lukaszö", kWaitMs)) << session->ScreenText();
  EXPECT_EQ(session->Bells(), 1);
}

TEST(TerminalKeysE2eTest, CharacterWithNothingNearIsRefusedWithTheTone) {
  ScratchFolder folder;
  std::optional<VtermSession> session;
  ASSERT_TRUE(StartOnTerminal(session, folder.Path(), kXterm256)) << session->ScreenText();
  int bells = session->Bells();
  session->SendKeys("A€B");
  ASSERT_TRUE(session->WaitForQuiet(kQuietMs, kWaitMs));
  EXPECT_EQ(CallField(*session), "AB");
  EXPECT_EQ(session->Bells(), bells + 1);
}

TEST(TerminalCursorE2eTest, NormalAndOverwriteAreUnderlinedInsertIsABlock) {
  ScratchFolder folder;
  std::optional<VtermSession> session;
  ASSERT_TRUE(StartOnTerminal(session, folder.Path(), kXterm256)) << session->ScreenText();
  EXPECT_EQ(session->CursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
  session->SendKeys("\x1b[2~");
  EXPECT_TRUE(session->WaitUntil(
      [&] { return session->CursorShape() == VTERM_PROP_CURSORSHAPE_BLOCK; }, kWaitMs));
  session->SendKeys("\x1b[2~");
  EXPECT_TRUE(session->WaitUntil(
      [&] { return session->CursorShape() == VTERM_PROP_CURSORSHAPE_UNDERLINE; }, kWaitMs));
  // After the label view and after a menu the normal cursor is back, underlined.
  for (const char* opener : {"\x1bOS", "\x1b[1;5C"}) {
    session->SendKeys(opener);
    ASSERT_TRUE(session->WaitUntil([&] { return !session->CursorVisible(); }, kWaitMs));
    session->SendKeys("\x1b");
    ASSERT_TRUE(session->WaitUntil([&] { return session->CursorVisible(); }, kWaitMs));
    ASSERT_TRUE(session->WaitForQuiet(kQuietMs, kWaitMs));
    EXPECT_EQ(session->CursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE) << opener;
  }
}

TEST(TerminalTooSmallE2eTest, TakesNoKeysButCtrlC) {
  ScratchFolder folder;
  std::optional<VtermSession> session;
  ASSERT_TRUE(StartOnTerminal(session, folder.Path(), kXterm256)) << session->ScreenText();
  session->Resize(24, 79);
  ASSERT_TRUE(session->WaitForText("Keys are ignored until then", kWaitMs))
      << session->ScreenText();
  session->SendKeys("QRZ");
  session->SendKeys("\x1b");
  ASSERT_TRUE(session->WaitForQuiet(kQuietMs, kWaitMs));
  session->SendKeys("Y");
  ASSERT_TRUE(session->WaitForQuiet(kQuietMs, kWaitMs));
  session->Resize(VtermSession::kRows, VtermSession::kColumns);
  ASSERT_TRUE(session->WaitForText(" USER`S INFO ON LABEL ", kWaitMs)) << session->ScreenText();
  ASSERT_TRUE(session->WaitForQuiet(kQuietMs, kWaitMs));
  EXPECT_FALSE(session->Exited());
  EXPECT_EQ(CallField(*session), "") << session->ScreenText();
  EXPECT_EQ(session->ScreenText().find("quit"), std::string::npos) << session->ScreenText();
  session->Resize(20, 60);
  ASSERT_TRUE(session->WaitForText("Keys are ignored until then", kWaitMs));
  session->SendKeys("\x03");
  EXPECT_EQ(session->WaitForExit(kWaitMs), kCtrlBreakExit);
}

// The main screen under a UTF-8 locale, as the reference for the others.
std::string ReferenceScreen(const std::filesystem::path& folder) {
  std::optional<VtermSession> session;
  if (!StartOnTerminal(session, folder, kXterm256, "\r\n", kJuergenCp437)) return "";
  return session->ScreenText();
}

class TerminalLocaleE2eTest : public ::testing::TestWithParam<const char*> {};

TEST_P(TerminalLocaleE2eTest, UnderAnyLocaleAUtf8TerminalShowsTheSameScreen) {
  const TerminalKind kind{"xterm-256color", GetParam(), true};
  ScratchFolder reference;
  std::string expected = ReferenceScreen(reference.Path());
  ASSERT_NE(expected.find("NAME :  Jürgen"), std::string::npos) << expected;
  ScratchFolder folder;
  std::optional<VtermSession> session;
  ASSERT_TRUE(StartOnTerminal(session, folder.Path(), kind, "\r\n", kJuergenCp437))
      << session->ScreenText();
  EXPECT_EQ(session->ScreenText(), expected);
  // Typed letters too: the operator dialog takes them as they are.
  ScratchFolder empty;
  ASSERT_TRUE(TypeNewOperator(session, empty.Path(), kind, "Jürgen")) << session->ScreenText();
  EXPECT_TRUE(session->WaitForText("NAME  -  Jürgen", kWaitMs)) << session->ScreenText();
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
  ScratchFolder folder;
  std::optional<VtermSession> session;
  ASSERT_TRUE(StartOnTerminal(session, folder.Path(), {"xterm", "C", false}))
      << session->ScreenText();
  // libvterm shows the DEC line-drawing set as the box-drawing characters.
  EXPECT_EQ(session->TextAt(1, 1, 4), "┌───") << session->ScreenText();
  EXPECT_EQ(session->TextAt(1, 25, 4), "└───") << session->ScreenText();
  EXPECT_EQ(session->TextAt(28, 12, 1), "┌");
  EXPECT_EQ(session->TextAt(17, 1, 17), " C O M M A N D S ");
  EXPECT_EQ(session->TextAt(2, 1, 1), "─");
}

class TerminalExitE2eTest : public ::testing::TestWithParam<const char*> {};

TEST_P(TerminalExitE2eTest, WithoutAnAlternateScreenTheScreenIsClearedForTheFarewell) {
  ScratchFolder folder;
  std::optional<VtermSession> session;
  ASSERT_TRUE(StartOnTerminal(session, folder.Path(), {GetParam(), "C.UTF-8", true}))
      << session->ScreenText();
  EXPECT_FALSE(session->AltScreen());
  session->SendKeys("\x1b");
  ASSERT_TRUE(session->WaitForText("Do you really want to quit ?", kWaitMs))
      << session->ScreenText();
  session->SendKeys("Y");
  EXPECT_EQ(session->WaitForExit(kWaitMs), 0) << session->ScreenText();
  EXPECT_EQ(session->Row(1).substr(0, 15), " TORVEN ver 2.1") << session->ScreenText();
  for (int row = 2; row <= VtermSession::kRows; ++row)
    EXPECT_EQ(session->Row(row), std::string(VtermSession::kColumns, ' ')) << "row " << row << "\n"
                                                                           << session->ScreenText();
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalExitE2eTest, ::testing::Values("vt100", "linux"));

TEST(TerminalMonochromeE2eTest, TheSaverBlanksTheScreen) {
  ScratchFolder folder;
  std::optional<VtermSession> session;
  ASSERT_TRUE(StartOnTerminal(session, folder.Path(), kVt100)) << session->ScreenText();
  std::string before = session->ScreenText();
  session->SendKeys("\x1b[15~");  // F5
  ASSERT_TRUE(session->WaitForText("TORVEN ver 2.1", kWaitMs)) << session->ScreenText();
  std::string shown = session->ScreenText();
  int visible = 0;
  for (int row = 1; row <= VtermSession::kRows; ++row)
    for (int column = 1; column <= VtermSession::kColumns; ++column) {
      CellLook look = session->CellAt(column, row);
      if (look.ch != U' ' || look.reverse) ++visible;
    }
  EXPECT_EQ(visible, 12) << shown;  // "TORVEN ver 2.1" without its two blanks
  session->SendKeys("\x1b[1~");     // Home, which the form then ignores
  EXPECT_TRUE(session->WaitUntil([&] { return session->ScreenText() == before; }, kWaitMs))
      << session->ScreenText();
}

class TerminalRefusedE2eTest : public ::testing::TestWithParam<const char*> {};

TEST_P(TerminalRefusedE2eTest, WithOneLineBeforeAnythingIsDrawn) {
  ScratchFolder folder;
  VtermSession session(folder.Path(), {"--lpt1", (folder.Path() / "LPT1.PRN").string()},
                       TorvenBinary(), {GetParam(), "C.UTF-8", true});
  EXPECT_EQ(session.WaitForExit(kWaitMs), 1) << session.ScreenText();
  EXPECT_FALSE(session.AltScreen());
  EXPECT_TRUE(session.Row(1).starts_with(std::string("torven: the terminal ") + GetParam() + " "))
      << session.ScreenText();
  for (int row = 2; row <= VtermSession::kRows; ++row)
    EXPECT_EQ(session.Row(row), std::string(VtermSession::kColumns, ' ')) << session.ScreenText();
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalRefusedE2eTest, ::testing::Values("dumb", "unknown"));

struct LineEndCase {
  const char* name;
  const char* lineEnd;
};

class OperatorFileE2eTest : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(OperatorFileE2eTest, LinesEndedAnyWayFillThePanel) {
  ScratchFolder folder;
  std::optional<VtermSession> session;
  ASSERT_TRUE(StartOnTerminal(session, folder.Path(), kXterm256, GetParam().lineEnd))
      << session->ScreenText();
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
