// Choosing the operator file: which ".USR" files are listed, the " USER FILE " window, and what
// each choice, ESC included, leaves behind.
#include "records/user_file_choice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "console/video_bios.h"
#include "model/file_names.h"
#include "model/label_settings.h"
#include "support/close_popups.h"
#include "support/temp_folder.h"
#include "support/test_platform.h"

namespace torven::testing {
namespace {

constexpr int kLeft = 54;         // screen column of the window's frame
constexpr int kItemColumn = 60;   // screen column of interior column 6
constexpr int kFirstItemRow = 3;  // screen row of interior row 1
// The bar is XORed onto the attribute beneath it, so grey 0x07 reads as 0x47 and white 0x0F as
// 0x4F.
constexpr std::uint8_t kBar = 0x40;

// Every test starts with a screen full of '.' in 0x1E, so a cell the window never touched can be
// told from a blank it wrote. The tests work on real files in a temporary current folder and on
// one UserFiles record, which ScanUserFiles fills and ChooseUserFile then reads and changes.
class UserFileChoiceTest : public PlatformTest {
 protected:
  UserFileChoiceTest() { Video().cells.Fill(Cell{'.', 0x1E}); }
  // A test whose keys run out leaves its windows open. This body runs before the members and the
  // base part are destroyed, so the popups go while those still exist.
  ~UserFileChoiceTest() override { CloseAllPopups(); }

  // Only the call differs between files, so Profile.OwnCall shows which one was loaded.
  void WriteUserFile(const std::string& name, const std::string& call) const {
    folder.Write(name, call + "\r\nRIG\r\nANT\r\nNAME\r\n");
  }
  // Scans and runs the window until the scripted keys run out; whether they did.
  bool ChooseUntilKeysEnd(bool atStartUp, std::uint8_t outputKind = kToPrinter) {
    // The list has to be rebuilt from the folder first, because the window offers what the last
    // scan found.
    ScanUserFiles(users);
    try {
      ChooseUserFile(users, outputKind, atStartUp);
    } catch (const KeysExhausted&) {
      // The window was still waiting for a key, and it stays on the screen for the test to
      // inspect.
      return true;
    }
    return false;
  }
  // The list as one string, names joined by ",".
  std::string Listed() const {
    std::string names;
    for (int i = 0; i < users.List.Count; ++i) names += (i ? "," : "") + users.List.Names[i].str();
    return names;
  }

  TempCurrentFolder folder;
  UserFiles users;
};

// ---- The list ----

TEST_F(UserFileChoiceTest, OnlyDosNamesWithTheUsrExtensionAreListedSorted) {
  // Refused here are a second dot, a stem of eleven characters, a blank, a longer extension and a
  // leading dot. ABCDEFGH has exactly eight characters and passes; the case of the extension does
  // not matter, and home2 is listed in upper case.
  for (const char* name : {"HOME.USR", "CLUB.USR", "home2.usr", "my.home.usr", "toolongname.usr",
                           "a b.usr", "X.USRX", "NOTES.TXT", ".HIDDEN.USR", "ABCDEFGH.Usr"})
    WriteUserFile(name, "W1AW");
  // The name would qualify, but a directory is not a file that can be loaded.
  std::filesystem::create_directory("DIR.USR");
  ScanUserFiles(users);
  EXPECT_EQ(Listed(), "ABCDEFGH,CLUB,HOME,HOME2");
}

TEST_F(UserFileChoiceTest, AtMostTwentyFilesAreListedAndTheRestIsEmptied) {
  for (int i = 0; i < 22; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%02d.USR", i);
    WriteUserFile(name, "W1AW");
  }
  // The scan must overwrite what an earlier list held, not add to it.
  users.List.Names[0] = "STALE";
  ScanUserFiles(users);
  EXPECT_EQ(users.List.Count, 20);
  EXPECT_EQ(users.List.Names[0], "F00");
  EXPECT_EQ(users.List.Names[19], "F19");

  // Going from 20 entries to one shows that the slots behind Count are cleared: Names[1] held F01
  // after the first scan and must now be empty.
  for (int i = 0; i < 22; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%02d.USR", i);
    std::filesystem::remove(name);
  }
  WriteUserFile("ONE.USR", "W1AW");
  ScanUserFiles(users);
  EXPECT_EQ(users.List.Count, 1);
  EXPECT_EQ(users.List.Names[1], "");
}

// ---- The window ----

TEST_F(UserFileChoiceTest, TwoFilesGiveAFiveRowWindowWithLettersAToC) {
  // Written in the reverse of the sorted order, so row B proves that the window follows the list.
  // Three items in rows 3 to 5 put the bottom frame in row 6.
  WriteUserFile("HOME.USR", "W1AW");
  WriteUserFile("CLUB.USR", "K1ABC");
  ASSERT_TRUE(ChooseUntilKeysEnd(true));
  EXPECT_EQ(ScreenText(kLeft, 2, 1), "\xC9");
  EXPECT_EQ(ScreenText(78, 2, 1), "\xBB");
  EXPECT_EQ(ScreenText(kLeft, 6, 1), "\xC8");
  EXPECT_EQ(ScreenText(78, 6, 1), "\xBC");
  EXPECT_EQ(ScreenText(kLeft, 7, 25), std::string(25, '.'));  // nothing below row 6
  EXPECT_EQ(ScreenText(61, 2, 11), " USER FILE ");
  EXPECT_EQ(ScreenAttrs(61, 2, 1), "\x0E");
  EXPECT_EQ(ScreenAttrs(kLeft, 2, 1), "\x0C");

  EXPECT_EQ(ScreenText(55, 3, 23), "     A.  NEW FILE...   ");
  EXPECT_EQ(ScreenText(55, 4, 23), "     B.  CLUB          ");
  EXPECT_EQ(ScreenText(55, 5, 23), "     C.  HOME          ");
  // The bar (interior columns 5 to 20) stands on NEW FILE... in white; the files are grey.
  // Column 5 was cleared before the colour turned white.
  EXPECT_EQ(ScreenAttrs(59, 3, 1), std::string(1, static_cast<char>(0x07 ^ kBar)));
  // Screen columns 60 to 74 are interior columns 6 to 20, the rest of the bar.
  EXPECT_EQ(ScreenAttrs(60, 3, 15), std::string(15, static_cast<char>(0x0F ^ kBar)));
  // The first cell past the bar keeps the plain white of the NEW FILE... row.
  EXPECT_EQ(ScreenAttrs(75, 3, 1), "\x0F");
  EXPECT_EQ(ScreenAttrs(55, 4, 23), std::string(23, '\x07'));
}

TEST_F(UserFileChoiceTest, TwentyFilesGiveRowsTwoToTwentyFourAndLettersAToU) {
  // One file more than the list holds: F20 is dropped. NEW FILE... and 20 files fill rows 3 to 23,
  // which leaves row 24 for the bottom frame.
  for (int i = 0; i < 21; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%02d.USR", i);
    WriteUserFile(name, "W1AW");
  }
  ASSERT_TRUE(ChooseUntilKeysEnd(true));
  EXPECT_EQ(ScreenText(kLeft, 24, 1), "\xC8");
  EXPECT_EQ(ScreenText(kLeft, 23, 1), "\xBA");
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTU";
  for (int row = 0; row < 21; ++row)
    EXPECT_EQ(ScreenText(kItemColumn, kFirstItemRow + row, 1), letters.substr(row, 1)) << row;
  // Row 23 is the 21st item, so the letter U belongs to Names[19].
  EXPECT_EQ(ScreenText(kItemColumn, 23, 7), "U.  F19");
}

TEST_F(UserFileChoiceTest, TheBarStartsOnTheLastChoice) {
  WriteUserFile("HOME.USR", "W1AW");
  WriteUserFile("CLUB.USR", "K1ABC");
  // Choice 0 is NEW FILE... and choice n is the nth listed file, so 2 means HOME, in row 3 + 2 =
  // 5.
  users.UserFileChoice = 2;
  ASSERT_TRUE(ChooseUntilKeysEnd(false));
  // Without the bar, column 59 shows its own grey and the sixteen cells after it are white.
  EXPECT_EQ(ScreenAttrs(59, 3, 17), "\x07" + std::string(16, '\x0F'));
  EXPECT_EQ(ScreenAttrs(59, 5, 16), std::string(16, static_cast<char>(0x07 ^ kBar)));
}

// ---- Choices ----

TEST_F(UserFileChoiceTest, ChoosingAFileLoadsItAndClosesTheWindow) {
  WriteUserFile("HOME.USR", "W1AW");
  WriteUserFile("CLUB.USR", "K1ABC");
  // Taken before the window opens; an equal grid afterwards means that the window restored each
  // cell it covered.
  const CellGrid before = Video().cells;
  // Starts false so that the true expected below must come from loading the file.
  users.UserFileSaved = false;
  devices.Type("c\r");
  ScanUserFiles(users);
  ChooseUserFile(users, kToPrinter, true);
  EXPECT_EQ(users.UserFileChoice, 2);
  EXPECT_EQ(users.UserFileName, "HOME.USR");
  EXPECT_EQ(users.QslFileName, "HOME.QSL");
  EXPECT_TRUE(users.UserFileSaved);
  EXPECT_EQ(users.Profile.OwnCall, "W1AW");
  EXPECT_EQ(users.Profile.OwnName, "NAME");
  EXPECT_EQ(Video().cells, before);
  // Labels go to the printer here, so the name is set but no file is made.
  EXPECT_FALSE(folder.Exists("HOME.QSL"));
}

TEST_F(UserFileChoiceTest, ALowerCaseFileIsOpenedAgainUnderItsUpperCaseName) {
  WriteUserFile("home.usr", "W1AW");
  // No choice has been made yet, so the bar stands on NEW FILE... and one step down reaches the
  // only file.
  devices.Press(kDown);
  devices.Press(kEnter);
  ScanUserFiles(users);
  ChooseUserFile(users, kToPrinter, true);
  EXPECT_EQ(users.UserFileName, "HOME.USR");
  EXPECT_EQ(users.Profile.OwnCall, "W1AW");
}

// Names are normally listed in upper case, as club is here. When two differ only in case, that
// would make them the same, so each keeps its own spelling and can still be opened.
TEST_F(UserFileChoiceTest, NamesThatDifferOnlyInCaseAreListedApartAndOpenedAsChosen) {
  WriteUserFile("HOME.USR", "W1AW");
  WriteUserFile("home.usr", "K1ABC");
  WriteUserFile("club.usr", "N0CALL");
  ScanUserFiles(users);
  EXPECT_EQ(Listed(), "CLUB,HOME,home");
  // The rows are A NEW FILE..., B CLUB, C HOME and D home.
  devices.Type("d\r");
  ChooseUserFile(users, kToPrinter, true);
  // The stem keeps the case that tells the two files apart, while the extension is written in
  // upper case.
  EXPECT_EQ(users.UserFileName, "home.USR");
  EXPECT_EQ(users.Profile.OwnCall, "K1ABC");
  CloseAllPopups();
  devices.Type("c\r");
  ChooseUserFile(users, kToPrinter, true);
  EXPECT_EQ(users.UserFileName, "HOME.USR");
  EXPECT_EQ(users.Profile.OwnCall, "W1AW");
}

// With labels going to a file, a choice creates a missing ".QSL" file empty and leaves the
// contents of an existing one alone.
TEST_F(UserFileChoiceTest, ChoosingAFileWhileLabelsGoToAFileMakesTheQslFile) {
  WriteUserFile("HOME.USR", "W1AW");
  WriteUserFile("CLUB.USR", "K1ABC");
  folder.Write("CLUB.QSL", "old label\r\n");
  devices.Type("c\r");
  ScanUserFiles(users);
  ChooseUserFile(users, kToFile, true);
  ASSERT_TRUE(folder.Exists("HOME.QSL"));
  EXPECT_EQ(folder.Read("HOME.QSL"), "");
  // The new HOME.QSL does not shift the letters, since only ".USR" files are listed: B is still
  // CLUB.
  devices.Type("b\r");
  ScanUserFiles(users);
  ChooseUserFile(users, kToFile, false);
  EXPECT_EQ(folder.Read("CLUB.QSL"), "old label\r\n");
}

TEST_F(UserFileChoiceTest, NewFileOpensTheDataDialogOverTheWindow) {
  WriteUserFile("HOME.USR", "W1AW");
  // Starts on HOME, so the 0 expected below can only come from choosing row A.
  users.UserFileChoice = 1;
  devices.Type("a\r");
  ASSERT_TRUE(ChooseUntilKeysEnd(false));
  EXPECT_EQ(users.UserFileChoice, 0);
  EXPECT_EQ(ScreenText(kLeft, 2, 1), "\xDA");  // the window beneath turns inactive
  EXPECT_EQ(ScreenText(2, 2, 1), "\xC9");
  CloseAllPopups();

  const CellGrid before = Video().cells;
  // The keys choose NEW FILE..., give the file name, call, rig, antenna and operator name, save
  // with Y, and close the "Info saved" line with the blank.
  devices.Type("a\rclub\rk1abc\rft\rgp\rann\rY ");
  ScanUserFiles(users);
  ChooseUserFile(users, kToPrinter, false);
  EXPECT_EQ(users.UserFileName, "CLUB.USR");
  EXPECT_TRUE(users.UserFileSaved);
  EXPECT_EQ(Video().cells, before);
  ScanUserFiles(users);  // the file saved is listed next time
  EXPECT_EQ(Listed(), "CLUB,HOME");
}

TEST_F(UserFileChoiceTest, NoFileGoesStraightToTheDataDialog) {
  ASSERT_TRUE(ChooseUntilKeysEnd(true));
  // The filler is still at the window's corner: with an empty list the choice window is not drawn
  // at all.
  EXPECT_EQ(ScreenText(kLeft, 2, 1), ".");
  EXPECT_EQ(ScreenText(2, 2, 1), "\xC9");
  EXPECT_EQ(ScreenText(3, 3, 32), "  Enter name of the USER file : ");
  CloseAllPopups();

  const CellGrid before = Video().cells;
  // N declines saving, yet the name typed stays in force for the session.
  devices.Type("home\rw1aw\rft\rgp\rann\rN");
  ScanUserFiles(users);
  ChooseUserFile(users, kToPrinter, true);
  EXPECT_EQ(users.UserFileName, "HOME.USR");
  EXPECT_FALSE(users.UserFileSaved);
  EXPECT_EQ(Video().cells, before);
}

// At start-up there is no earlier operator to fall back on, so ESC does not close the window; the
// same window goes on taking keys until a row is chosen.
TEST_F(UserFileChoiceTest, EscAtStartUpKeepsTheWindowUntilARowIsChosen) {
  WriteUserFile("HOME.USR", "W1AW");
  WriteUserFile("CLUB.USR", "K1ABC");
  devices.Press(kEsc);
  ASSERT_TRUE(ChooseUntilKeysEnd(true));
  EXPECT_EQ(ScreenText(55, 4, 23), "     B.  CLUB          ");
  EXPECT_EQ(users.UserFileChoice, 0);
  CloseAllPopups();

  const CellGrid before = Video().cells;
  devices.Press(kEsc);
  devices.Type("b\r");
  ScanUserFiles(users);
  ChooseUserFile(users, kToPrinter, true);
  EXPECT_EQ(users.UserFileChoice, 1);
  EXPECT_EQ(users.UserFileName, "CLUB.USR");
  EXPECT_EQ(users.Profile.OwnCall, "K1ABC");
  EXPECT_EQ(Video().cells, before);
}

TEST_F(UserFileChoiceTest, EscAfterF3KeepsEverythingAsItWas) {
  WriteUserFile("HOME.USR", "W1AW");
  WriteUserFile("CLUB.USR", "K1ABC");
  // These values match no file in the folder, so a load or a partial change would show.
  users.UserFileName = "NEW.USR";
  users.QslFileName = "NEW.QSL";
  users.UserFileSaved = false;
  users.UserFileChoice = 2;
  users.Profile.OwnCall = "DL1XYZ";
  const CellGrid before = Video().cells;
  // The bar moves from HOME to CLUB before ESC, so UserFileChoice may change only when a row is
  // taken, not while the bar moves.
  devices.Press(kUp);
  devices.Press(kEsc);
  ScanUserFiles(users);
  // Even with labels going to a file, leaving by ESC must not create a ".QSL" file.
  ChooseUserFile(users, kToFile, false);
  EXPECT_EQ(devices.KeysLeft(), 0u);
  EXPECT_EQ(users.UserFileName, "NEW.USR");
  EXPECT_EQ(users.QslFileName, "NEW.QSL");
  EXPECT_FALSE(users.UserFileSaved);
  EXPECT_EQ(users.UserFileChoice, 2);
  EXPECT_EQ(users.Profile.OwnCall, "DL1XYZ");
  EXPECT_EQ(Video().cells, before);
  EXPECT_FALSE(folder.Exists("NEW.QSL"));
}

// ---- An operator file named on the command line ----

TEST_F(UserFileChoiceTest, ANamedFileIsTakenWithoutTheWindowAndOfferedFirstAfterF3) {
  WriteUserFile("HOME.USR", "W1AW");
  WriteUserFile("CLUB.USR", "K1ABC");
  const CellGrid before = Video().cells;
  TakeUserFileAtStartUp(users, "home", kToFile);  // no key: no window waits for one
  // The test does no scan of its own, yet the choice is HOME's place in the sorted list, after
  // CLUB. This is where the bar starts when the window is opened later.
  EXPECT_EQ(users.UserFileChoice, 2);
  EXPECT_EQ(users.UserFileName, "HOME.USR");
  EXPECT_EQ(users.QslFileName, "HOME.QSL");
  EXPECT_TRUE(users.UserFileSaved);
  EXPECT_EQ(users.Profile.OwnCall, "W1AW");
  EXPECT_EQ(Video().cells, before);
  EXPECT_TRUE(folder.Exists("HOME.QSL"));
}

TEST_F(UserFileChoiceTest, ANamedFileThatIsNotThereIsRefusedWithTheReason) {
  WriteUserFile("HOME.USR", "W1AW");
  EXPECT_EQ(NamedUserFileProblem("HOME"), "");
  EXPECT_EQ(NamedUserFileProblem("home"), "");
  // The name is expected without its extension, so HOME.USR is refused although that file exists.
  // A missing, an over-long and an empty name give the same wording.
  for (const char* name : {"CLUB", "HOME.USR", "TOOLONGNAME", ""})
    EXPECT_EQ(NamedUserFileProblem(name),
              "no operator file " + UserFileNameOf(name) + " in this folder")
        << name;
}

}  // namespace
}  // namespace torven::testing
