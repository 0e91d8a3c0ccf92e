// The real program on a terminal: an operator file created through the dialog in an empty folder,
// then picked from the list at the next start.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "batch_child.h"
#include "started_session.h"
#include "support/pdf_words.h"
#include "vterm_session.h"

namespace torven::e2e {
namespace {

// Quits from the contact form once it waits for keys.
void Quit(VtermSession& session) {
  ASSERT_TRUE(session.WaitForCursor(kCallField));
  session.SendKeys("\x1b");
  ASSERT_TRUE(session.WaitForText("Do you really want to quit ?"));
  session.SendKeys("Y");
  EXPECT_EQ(session.WaitForExit(kWaitMs), 0) << session.ScreenText();
}

TEST(UserFileE2eTest, CreatedInAnEmptyFolderAndPickedAtTheNextStart) {
  TempFolder folder;
  std::vector<std::string> args{"--lpt1", (folder.Path() / "LPT1.PRN").string()};
  {
    VtermSession session(folder.Path(), args);
    ASSERT_TRUE(session.WaitForText("Enter name of the USER file :", kStartMs));
    session.SendKeys("home\r");
    ASSERT_TRUE(session.WaitForText("Enter your call-sign :"));
    session.SendKeys("dl1abc\ric-7300\rdipole\rAnn\r");
    ASSERT_TRUE(session.WaitForText("Do you wish to save ? (Y/N)"));
    EXPECT_NE(session.ScreenText().find("Call  -  DL1ABC"), std::string::npos);
    session.SendKeys("Y");
    ASSERT_TRUE(session.WaitForText("Info saved in HOME.USR file !  any key..."));
    session.SendKeys(" ");
    ASSERT_TRUE(session.WaitForText("CALL :  DL1ABC"));
    EXPECT_NE(session.ScreenText().find("Name of the USER file:   HOME.USR"), std::string::npos);
    Quit(session);
  }
  EXPECT_EQ(folder.Read("HOME.USR"), "DL1ABC\r\nIC-7300\r\nDIPOLE\r\nAnn\r\n");

  VtermSession again(folder.Path(), args);
  ASSERT_TRUE(again.WaitForText("B.  HOME", kStartMs));
  again.SendKeys("B\r");
  ASSERT_TRUE(again.WaitForText("NAME :  Ann"));
  Quit(again);
}

// --user NAME takes NAME.USR at start, without the menu, whatever the case of the name.
TEST(UserFileE2eTest, NamedOnTheCommandLineItIsTakenWithoutTheMenu) {
  TempFolder folder;
  folder.Write("HOME.USR", kHomeUserText);
  folder.Write("CLUB.USR", "K1ABC\r\nFT-817\r\nWIRE\r\nBob\r\n");
  VtermSession session(folder.Path(),
                       {"--lpt1", (folder.Path() / "LPT1.PRN").string(), "--user", "club"});
  ASSERT_TRUE(session.WaitForText("CALL :  K1ABC", kStartMs));
  EXPECT_EQ(session.ScreenText().find("NEW FILE..."), std::string::npos);
  EXPECT_NE(session.ScreenText().find("Name of the .QSL file:   CLUB.QSL"), std::string::npos);
  Quit(session);
}

// A name without its file is refused in one line before the screen starts.
TEST(UserFileE2eTest, ANamedFileThatIsNotThereIsRefusedAtStart) {
  TempFolder folder;
  folder.Write("HOME.USR", kHomeUserText);
  BatchChild program(folder.Path(), {"--user", "club"});
  EXPECT_EQ(program.Wait(), 2);
  EXPECT_EQ(program.Err(), "torven: --user club: no operator file club.USR in this folder\n");
  EXPECT_FALSE(folder.Exists("LPT1.PRN"));
}

// An operator file from an editor of today, in UTF-8 with a byte-order mark, and one in code page
// 437: the printer gets the same code page 437 bytes from both, and the sheet shows the name.
TEST(UserFileE2eTest, AUtf8FilePrintsAsItsCodePage437Twin) {
  const std::string log =
      "<ADIF_VER:5>3.1.6<EOH>\r\n"
      "<CALL:4>Q1AA<QSO_DATE:8>20261220<TIME_ON:4>1405<BAND:3>20M<MODE:3>SSB<RST_SENT:2>59"
      "<QSL_SENT:1>R<EOR>\r\n";
  struct Case {
    const char* what;
    std::string user;
  };
  const Case cases[] = {
      {"UTF-8",
       "\xEF\xBB\xBF"
       "DL1ABC\nIC-7300\nDIPOL\nJ\xC3\xBCrgen\n"},
      {"code page 437", "DL1ABC\r\nIC-7300\r\nDIPOL\r\nJ\x81rgen\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    folder.Write("log.adi", log);
    folder.Write("HOME.USR", c.user);
    std::string err;
    ASSERT_EQ(
        RunToEnd(folder.Path(),
                 {"--adif", "log.adi", "--print-queue", "--no-mark", "--lpt1", "out.prn"}, err),
        0)
        << err;
    EXPECT_NE(folder.Read("out.prn").find("Vy 73 & GL de J\x81rgen - DL1ABC"), std::string::npos)
        << folder.Read("out.prn");
    EXPECT_EQ(folder.Read("HOME.USR"), c.user);
    if (std::string why = torven::testing::PopplerSkipReason(); !why.empty()) continue;
    ASSERT_EQ(RunToEnd(folder.Path(),
                       {"--adif", "log.adi", "--print-queue", "--no-mark", "--sheet", "L7160",
                        "--lpt1", "out.pdf"},
                       err),
              0)
        << err;
    std::vector<std::string> words;
    for (const torven::testing::PdfWord& word : torven::testing::WordsOf(folder.Read("out.pdf")))
      words.push_back(word.text);
    EXPECT_NE(std::find(words.begin(), words.end(), "J\xC3\xBCrgen"), words.end());
  }
}

}  // namespace
}  // namespace torven::e2e
