// -C DIR: the program started from another folder finds its operator file and prints its default
// capture file in DIR; a DIR that is not a folder ends it at once with the reason.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "started_session.h"

namespace torven::e2e {
namespace {

TEST(WorkFolderE2eTest, TheOperatorAndLabelFilesAreThoseOfTheFolderGiven) {
  TempFolder elsewhere;  // where the operator's shell stands
  TempFolder station;
  station.Write("HOME.USR", kHomeUserText);
  VtermSession session(elsewhere.Path(), {"-C", station.Path().string()});
  ASSERT_TRUE(session.WaitForText("HOME", kStartMs)) << session.ScreenText();
  session.SendKeys("B\r");
  ASSERT_TRUE(session.WaitForCursor(kCallField, kStartMs));
  EXPECT_NE(session.ScreenText().find("DL1ABC"), std::string::npos) << session.ScreenText();

  // One label on the default LPT1, which is a file of the folder given, not of the shell's.
  session.SendKeys("DL2XYZ\r241226\r1200\r14\rSSB\r59\r");
  ASSERT_TRUE(session.WaitForText("Print this label ?"));
  session.SendKeys("Y");
  ASSERT_TRUE(session.WaitUntil("LPT1.PRN written in the folder given",
                                [&] { return !station.Read("LPT1.PRN").empty(); }));
  EXPECT_NE(station.Read("LPT1.PRN").find("DL2XYZ"), std::string::npos);
  EXPECT_FALSE(elsewhere.Exists("LPT1.PRN"));
}

TEST(WorkFolderE2eTest, AFolderThatIsNotOneIsABadCommandLine) {
  TempFolder folder;
  folder.Write("notes.txt", "");
  const std::string file = (folder.Path() / "notes.txt").string();
  VtermSession session(folder.Path(), {"-C", file});
  EXPECT_EQ(session.WaitForExit(kWaitMs), 2);
  EXPECT_NE(session.ScreenText().find("torven: -C " + file + ": not a folder"), std::string::npos)
      << session.ScreenText();
}

}  // namespace
}  // namespace torven::e2e
