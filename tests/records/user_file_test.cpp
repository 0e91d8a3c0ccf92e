// The ".USR" operator file: reading it as it stands, and the " USER DATA " dialog that names,
// types and saves it, drawn row by row.
#include "records/user_file.h"
#include "text/ascii_text.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "console/video_bios.h"
#include "model/label_settings.h"
#include "process/halt.h"
#include "support/close_popups.h"
#include "support/expect_halt.h"
#include "support/temp_folder.h"
#include "support/test_platform.h"
#include "support/write_failure.h"

namespace torven::testing {
namespace {

// Scripted keys drive LoadUserFile and EditUserData, and the tests then compare three results: the
// fields of UserFiles, the screen cells and the files in a temporary folder. A script ending in a
// complete answer lets the dialog return, so its final state and the restored screen can be
// checked. A script that stops short makes KeysExhausted break out of the dialog, which leaves its
// window on screen for reading row by row. Such a window has to be closed before the next dialog
// is drawn, which the fixture and its helpers see to.
constexpr int kInteriorLeft = 3;  // screen column of the dialog's interior column 1
constexpr int kInteriorTop = 3;   // screen row of its interior row 1
// Interior columns 1 to 49 are screen columns 3 to 51, so the frame stands in columns 2 and 52.
constexpr int kInteriorWidth = 49;

// The interior row of the " USER DATA " dialog (1-based), as characters.
std::string DialogRow(int row) {
  // Row 1 is screen row 3 and row 17 is screen row 19, just above the bottom frame in row 20.
  return ScreenText(kInteriorLeft, kInteriorTop + row - 1, kInteriorWidth);
}
std::string Padded(std::string text) {
  // Filling to the full width makes a comparison also prove that the rest of the row is blank; a
  // text over 49 characters would be cut here.
  text.resize(kInteriorWidth, ' ');
  return text;
}

// The bytes of a file and the four fields expected from it; an empty expectation means the field
// must have been cleared, not merely left alone.
struct LoadCase {
  const char* what;
  std::string bytes;
  std::string call, rig, antenna, name;
};

class UserFileTest : public PlatformTest {
 protected:
  // Dots in an unusual attribute make cells the dialog blanks differ from cells it never touches,
  // and give the restore checks something to compare.
  UserFileTest() { Video().cells.Fill(Cell{'.', 0x1E}); }
  ~UserFileTest() override { CloseAllPopups(); }

  // Runs the dialog until the scripted keys run out; whether they did.
  bool RunDialogUntilKeysEnd(std::uint8_t outputKind = kToPrinter) {
    // The exception leaves the dialog halfway, but users is filled by reference, so answers
    // already taken can still be checked afterwards.
    try {
      EditUserData(users, outputKind);
    } catch (const KeysExhausted&) {
      return true;
    }
    return false;
  }

  // Types name at the name prompt of a fresh dialog and expects it refused and asked again.
  void ExpectAskedAgain(const char* name) {
    // The previous round ended by running out of keys, so its window is still open; users is reset
    // too, so that the empty file name checked below cannot depend on an earlier round.
    CloseAllPopups();
    users = UserFiles{};
    devices.Type(std::string(name) + "\r");
    // A failed ASSERT returns from this helper only; the calling loop goes on with its next name.
    ASSERT_TRUE(RunDialogUntilKeysEnd());
    // The refusal takes row 1, where a fresh dialog has its prompt, and the prompt moves down to
    // row 2.
    EXPECT_EQ(DialogRow(1), Padded("  Not a valid file name - try again"));
    EXPECT_EQ(DialogRow(2), Padded("  Enter name of the USER file : "));
    EXPECT_EQ(users.UserFileName, "");
  }

  // Loads each case's bytes as HOME.USR over a profile that holds other data.
  void RunLoadCases(std::span<const LoadCase> cases) {
    for (const LoadCase& c : cases) {
      SCOPED_TRACE(c.what);
      folder.Write("HOME.USR", c.bytes);
      // Old values in all four fields expose a loader that skips missing lines: a file of two
      // lines must empty Antenna and OwnName.
      users.Profile.OwnCall = "OLDCALL";
      users.Profile.Rig = "OLDRIG";
      users.Profile.Antenna = "OLDANT";
      users.Profile.OwnName = "OLDNAME";
      users.UserFileName = "HOME.USR";
      LoadUserFile(users);
      EXPECT_EQ(users.Profile.OwnCall, c.call);
      EXPECT_EQ(users.Profile.Rig, c.rig);
      EXPECT_EQ(users.Profile.Antenna, c.antenna);
      EXPECT_EQ(users.Profile.OwnName, c.name);
    }
  }

  TempCurrentFolder folder;
  UserFiles users;
};

// ---- Reading ----

TEST_F(UserFileTest, LoadTakesEachLineAsItStands) {
  // The Ctrl+Z case shows that 1Ah ends the file, not just the line: the rig stays "FT" and the
  // later fields come out empty. Its literal is split because a hex escape would swallow the
  // digits 991 after it.
  const LoadCase cases[] = {
      {"four lines", "W1AW\r\nFT-991\r\nDIPOLE\r\nAnn\r\n", "W1AW", "FT-991", "DIPOLE", "Ann"},
      {"two lines", "W1AW\r\nFT-991\r\n", "W1AW", "FT-991", "", ""},
      {"rig of 20 cut to 14", "W1AW\r\nABCDEFGHIJKLMNOPQRST\r\nGP\r\nBob\r\n", "W1AW",
       "ABCDEFGHIJKLMN", "GP", "Bob"},
      {"LF line ends", "W1AW\nFT-991\nDIPOLE\nAnn\n", "W1AW", "FT-991", "DIPOLE", "Ann"},
      {"CR line ends", "W1AW\rFT-991\rDIPOLE\rAnn", "W1AW", "FT-991", "DIPOLE", "Ann"},
      {"Ctrl+Z in the middle",
       "W1AW\r\nFT\x1A"
       "991\r\nDIPOLE\r\n",
       "W1AW", "FT", "", ""},
      {"lower case and 82h kept", "w1aw\x82\r\nft\r\ngp\r\nann\r\n", "w1aw\x82", "ft", "gp", "ann"},
      {"lines after the fourth ignored", "A\r\nB\r\nC\r\nD\r\nE\r\n", "A", "B", "C", "D"},
      {"empty file", "", "", "", "", ""},
  };
  RunLoadCases(cases);
}

// An editor's UTF-8 is taken down to code page 437, as the labels print it; a file in code page
// 437 stays byte for byte, even where a line of it would pass for UTF-8 alone.
TEST_F(UserFileTest, LoadTakesAnEditorsUtf8ToCodePage437) {
  // Two bytes a letter make 80 bytes; the rig expected from them is 14 single bytes of 81h.
  std::string longRig;  // 40 times "ü", longer than a read of the line takes, so cut in a letter
  for (int i = 0; i < 40; ++i) longRig += "\xC3\xBC";
  // The decision holds for the whole file: in the last case C3h A9h alone would read as one
  // letter, but the lone 81h in the name line is not valid UTF-8, so both lines keep their bytes.
  // In the case cut at 8 characters the name has 9 letters in 13 bytes, and only the ninth is
  // dropped.
  const LoadCase cases[] = {
      {"UTF-8 letters", "DL1ABC\nIC-7300\nDIPOL\nJ\xC3\xBCrgen\n", "DL1ABC", "IC-7300", "DIPOL",
       "J\x81rgen"},
      {"code page 437 letters", "DL1ABC\r\nIC-7300\r\nDIPOL\r\nJ\x81rgen\r\n", "DL1ABC", "IC-7300",
       "DIPOL", "J\x81rgen"},
      {"byte-order mark",
       "\xEF\xBB\xBF"
       "DL1ABC\r\nFT-991\r\nGP\r\nAnn\r\n",
       "DL1ABC", "FT-991", "GP", "Ann"},
      {"cut at 8 characters, not bytes", "A\nB\nC\nJ\xC3\xBCrgen\xC3\xBC\xC3\x9F\xC3\xA9\n", "A",
       "B", "C", "J\x81rgen\x81\xE1"},
      {"nearest letters, ? for none, a decomposed accent dropped",
       "SP1XYZ\nFT-\xE2\x82\xAC\nLo\xCC\x88we\n\xC5\x81ukasz\n", "SP1XYZ", "FT-?", "Lowe",
       "Lukasz"},
      {"control characters as ?", "DL1ABC\n\xC3\xA9\x09X\nGP\nAnn\n", "DL1ABC", "\x82?X", "GP",
       "Ann"},
      {"the PC's glyphs of control bytes as ?, not the codes a printer obeys",
       "DL1ABC\nIC\xE2\x86\x90"
       "C\n\xC2\xA7GP\nAnn \xE2\x99\xA5\n",
       "DL1ABC", "IC?C", "?GP", "Ann ?"},
      {"a long line cut in a letter by the read", "DL1ABC\n" + longRig + "\nGP\nJ\xC3\xBCrgen\n",
       "DL1ABC", std::string(14, '\x81'), "GP", "J\x81rgen"},
      {"one line UTF-8 by chance, another not", "DL1ABC\n\xC3\xA9\nGP\nJ\x81rgen\n", "DL1ABC",
       "\xC3\xA9", "GP", "J\x81rgen"},
  };
  RunLoadCases(cases);
}

// A missing file halts the program, unlike an empty one, which loads as four empty fields.
TEST_F(UserFileTest, LoadOfAMissingFileIsARunTimeError) {
  users.UserFileName = "NONE.USR";
  ProgramHalt halt = ExpectHalt([&] { LoadUserFile(users); });
  EXPECT_EQ(halt.code, kFileNotFound);
  EXPECT_TRUE(halt.toStderr);
}

TEST_F(UserFileTest, UpperCaseRaisesOnlyAsciiLetters) {
  EXPECT_EQ(UpperCaseAscii("x1yz/p"), "X1YZ/P");
  EXPECT_EQ(UpperCaseAscii("`az{AZ@["), "`AZ{AZ@[");  // the neighbours of a-z stay
  // Bytes above 7Fh are negative where char is signed, so a range test on letters must leave them
  // unchanged.
  EXPECT_EQ(UpperCaseAscii("\x82\x81\xe9"), "\x82\x81\xe9");
  EXPECT_EQ(UpperCaseAscii(""), "");
}

// ---- The file name ----

TEST_F(UserFileTest, TypedNameIsCutAtEightThenAtTheDotAndUpperCased) {
  struct NameCase {
    const char* typed;
    const char* userFile;
    const char* qslFile;
  };
  // "ab.cdefghij" becomes "ab.cdefg" at eight characters, then "ab" at the dot, and gives AB.USR
  // and AB.QSL.
  const NameCase cases[] = {{"home.txt", "HOME.USR", "HOME.QSL"},
                            {"abcdefghij", "ABCDEFGH.USR", "ABCDEFGH.QSL"},
                            {"ab.cdefghij", "AB.USR", "AB.QSL"}};
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.typed);
    // The first Enter ends the name, the next four leave call, rig, antenna and operator name
    // empty, and N declines the save.
    devices.Type(std::string(c.typed) + "\r\r\r\r\rN");
    EditUserData(users, kToPrinter);
    EXPECT_EQ(users.UserFileName, c.userFile);
    EXPECT_EQ(users.QslFileName, c.qslFile);
    // No key left over, and no exception for a missing one, proves that the dialog asked exactly
    // these questions.
    EXPECT_EQ(devices.KeysLeft(), 0u);
  }
  EXPECT_TRUE(folder.Entries().empty());
}

TEST_F(UserFileTest, BadNamesAreRefusedAndAskedForAgain) {
  // The name ".." is refused because nothing is left of it once it is cut at the dot.
  for (const char* typed : {"", "a b", "a/b", "a\\b", "a*b", "..", "a:b", "a?", "a|b", "<a>"}) {
    SCOPED_TRACE(typed);
    ExpectAskedAgain(typed);
    // A blank row 3 shows that the dialog has not gone on to the call-sign question.
    EXPECT_EQ(DialogRow(3), Padded(""));
    EXPECT_TRUE(folder.Entries().empty());
  }
}

TEST_F(UserFileTest, NamesBeyondPlainAsciiOrTakenByNoFileAreAskedForAgain) {
  std::filesystem::create_directory("DIR.USR");
  // Only the label file's name is taken here, yet "room" must be refused, even with the labels
  // going to the printer.
  std::filesystem::create_directory("ROOM.QSL");
  // Opening a pipe to read would block until a writer comes, so it has to be refused by its type;
  // the lower-case name also checks that the lookup ignores case.
  ASSERT_EQ(mkfifo("pipe.usr", 0600), 0);
  std::filesystem::create_symlink("/dev/null", "DEV.USR");
  for (const char* typed : {"caf\x82", "na\xefve", "a!b", "a#b", "dir", "room", "pipe", "dev"}) {
    SCOPED_TRACE(typed);
    ExpectAskedAgain(typed);
  }
  // Hyphen, underscore and digits are accepted, so the refusals above are not for every character
  // that is no letter.
  devices.Type("my-op_2\r\r\r\r\rN");
  CloseAllPopups();
  EditUserData(users, kToPrinter);
  EXPECT_EQ(users.UserFileName, "MY-OP_2.USR");
}

TEST_F(UserFileTest, AGoodNameAfterABadOneIsTaken) {
  // Both bad names are answered within one dialog; the four empty answers and the N belong to the
  // third, "club".
  devices.Type("a b\r..\rclub\r\r\r\r\rN");
  EditUserData(users, kToPrinter);
  EXPECT_EQ(users.UserFileName, "CLUB.USR");
  EXPECT_EQ(users.QslFileName, "CLUB.QSL");
}

// ---- An existing file ----

TEST_F(UserFileTest, AnExistingFileIsLoadedAndTheWindowClosesAtOnce) {
  // The typed "Home" must find either spelling on disk, while UserFileName becomes HOME.USR in
  // both rounds.
  const std::string onDisk[] = {"HOME.USR", "home.usr"};
  for (const std::string& name : onDisk) {
    SCOPED_TRACE(name);
    folder.Write(name, "W1AW\r\nFT-991\r\nDIPOLE\r\nAnn\r\n");
    const CellGrid before = Video().cells;
    // Cleared first, so the check below proves that loading a file counts as having it saved.
    users.UserFileSaved = false;
    devices.Type("Home\rX");  // the X must still be waiting: nothing more is asked
    EditUserData(users, kToPrinter);
    EXPECT_EQ(devices.KeysLeft(), 1u);
    EXPECT_EQ(users.UserFileName, "HOME.USR");
    EXPECT_EQ(users.Profile.OwnCall, "W1AW");
    EXPECT_EQ(users.Profile.OwnName, "Ann");
    EXPECT_TRUE(users.UserFileSaved);
    EXPECT_EQ(Video().cells, before);
    EXPECT_EQ(folder.Read(name), "W1AW\r\nFT-991\r\nDIPOLE\r\nAnn\r\n");
    // Left in place, HOME.USR would answer for the lower-case file in the next round.
    std::filesystem::remove(name);
    // Takes the waiting X; otherwise the next round's dialog would read "XHome" as the name.
    devices.ReadKey();
  }
}

// ---- New data ----

TEST_F(UserFileTest, NewDataDialogRowByRowWithTheCursorOnTheY) {
  // The script stops before the save question is answered, which keeps the finished window on
  // screen.
  devices.Type("home\rx1yz/p\rft-991a\rdipole\rAnn\r");
  ASSERT_TRUE(RunDialogUntilKeysEnd());
  EXPECT_EQ(ScreenText(2, 2, 51).substr(0, 1), "\xC9");
  EXPECT_EQ(ScreenText(22, 2, 11), " USER DATA ");
  EXPECT_EQ(ScreenAttrs(22, 2, 1), "\x0E");
  EXPECT_EQ(ScreenAttrs(2, 2, 1), "\x0A");
  EXPECT_EQ(ScreenText(52, 20, 1), "\xBC");
  // The answers stay on their rows as typed, while the summary shows them in upper case, except
  // the operator's name, which keeps its case.
  const std::string rows[] = {
      "  Enter name of the USER file : home",
      "  Enter your call-sign : x1yz/p",
      "  Equipment description :",
      "  TX/RX (max.14 char) : ft-991a",
      "  ANT   (max.14 char) : dipole",
      "  ------------------------",
      "  your NAME (max.8 char) : Ann",
      "",
      "  Following info will be printed on labels :",
      "  Call  -  X1YZ/P",
      "  TX    -  FT-991A",
      "  ANT   -  DIPOLE",
      "  NAME  -  Ann",
      "  =========================",
      "",
      "  Do you wish to save ? (Y/N)",
      "",
  };
  for (int row = 1; row <= 17; ++row) EXPECT_EQ(DialogRow(row), Padded(rows[row - 1])) << row;
  // The dialog writes in the attribute in force.
  EXPECT_EQ(ScreenAttrs(kInteriorLeft, kInteriorTop, kInteriorWidth),
            std::string(kInteriorWidth, '\x07'));
  // The shown cursor counts from 0 and the screen helpers from 1: interior column 26 and row 16
  // give cursor 27, 17 but screen 28, 18, the cell of the Y.
  const CursorState& cursor = devices.ShownCursor();
  EXPECT_EQ(cursor.column, kInteriorLeft - 1 + 26 - 1);
  EXPECT_EQ(cursor.row, kInteriorTop - 1 + 16 - 1);
  EXPECT_EQ(ScreenText(kInteriorLeft + 25, kInteriorTop + 15, 1), "Y");
  EXPECT_EQ(users.Profile.OwnCall, "X1YZ/P");
  EXPECT_EQ(users.Profile.Rig, "FT-991A");
  EXPECT_EQ(users.Profile.Antenna, "DIPOLE");
  EXPECT_EQ(users.Profile.OwnName, "Ann");
  // Nothing may reach the disk before the save question is answered.
  EXPECT_TRUE(folder.Entries().empty());
}

TEST_F(UserFileTest, SavingWritesTheFourLinesAndSaysSo) {
  // Y saves, then the "any key" message finds no key and ends the script, so row 17 can still be
  // read.
  devices.Type("home\rx1yz\x82/p\rft\rgp\rAnn\rY");
  ASSERT_TRUE(RunDialogUntilKeysEnd());
  EXPECT_TRUE(users.UserFileSaved);
  EXPECT_EQ(folder.Read("HOME.USR"), "X1YZ\x82/P\r\nFT\r\nGP\r\nAnn\r\n");
  EXPECT_EQ(DialogRow(17), Padded("  Info saved in HOME.USR file !  any key..."));
}

TEST_F(UserFileTest, ASavedFileHoldsAtMost57BytesAndEveryWaitingKeyIsDropped) {
  // Each answer is typed longer than its field; the line input stops at the field's maximum.
  devices.Type("full\rabcdefghijklmnop\rRIGRIGRIGRIGRIGRIG\rANTANTANTANTANTANT\rNAMENAMENAME\r");
  // Enter accepts the save; of the keys after it one closes the message, and the others must be
  // discarded with it.
  devices.Press(kEnter);
  devices.Type("qw");
  devices.Press(kF1);
  const CellGrid before = Video().cells;
  EditUserData(users, kToPrinter);
  EXPECT_EQ(devices.KeysLeft(), 0u);
  EXPECT_EQ(Video().cells, before);
  const std::string saved = folder.Read("FULL.USR");
  EXPECT_EQ(saved, "ABCDEFGHIJKLM\r\nRIGRIGRIGRIGRI\r\nANTANTANTANTAN\r\nNAMENAME\r\n");
  // Fields of 13, 14, 14 and 8 characters, each with a two-byte line end, make 15 + 16 + 16 + 10 =
  // 57.
  EXPECT_EQ(saved.size(), 57u);
  EXPECT_TRUE(users.UserFileSaved);
}

// An answer to "Do you wish to save ?" after new data, and whether it saves them.
struct SaveAnswerCase {
  const char* name;
  KeyEvent key;
  bool saves;
};

// GoogleTest finds this overload through the parameter's namespace and prints the case by name in
// a failure instead of dumping its bytes.
void PrintTo(const SaveAnswerCase& c, std::ostream* out) {
  *out << c.name;
}

// UserFileTest already derives from the GoogleTest fixture base, so only the parameter interface
// is added; TestWithParam would bring in that base twice.
class SaveAnswerTest : public UserFileTest, public ::testing::WithParamInterface<SaveAnswerCase> {};

TEST_P(SaveAnswerTest, OnlyYOrEnterSavesAndTheLabelsKeepTheDataAnyway) {
  const SaveAnswerCase& c = GetParam();
  // Starting from the opposite value proves that the dialog sets the flag both ways, to false on a
  // refusal as well.
  users.UserFileSaved = !c.saves;
  devices.Type("home\rw1aw\rft\rgp\rann\r");
  devices.Press(c.key);
  if (c.saves) devices.Type(" ");  // closes "Info saved"
  EditUserData(users, kToPrinter);
  EXPECT_EQ(users.UserFileSaved, c.saves);
  EXPECT_EQ(users.Profile.OwnCall, "W1AW");  // the labels take it, saved or not
  EXPECT_EQ(users.UserFileName, "HOME.USR");
  EXPECT_EQ(devices.KeysLeft(), 0u);  // no half of an extended key is left over
  if (c.saves) {
    EXPECT_EQ(folder.Read("HOME.USR"), "W1AW\r\nFT\r\nGP\r\nann\r\n");
  } else {
    EXPECT_TRUE(folder.Entries().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, SaveAnswerTest,
                         ::testing::Values(SaveAnswerCase{"N", Char('N'), false},
                                           SaveAnswerCase{"Esc", kEsc, false},
                                           SaveAnswerCase{"x", Char('x'), false},
                                           SaveAnswerCase{"Blank", Char(' '), false},
                                           SaveAnswerCase{"F1", kF1, false},
                                           SaveAnswerCase{"LowerCaseY", Char('y'), true},
                                           SaveAnswerCase{"Enter", kEnter, true}),
                         [](const ::testing::TestParamInfo<SaveAnswerCase>& param) {
                           // GoogleTest allows only letters, digits and underscores in these names
                           // and wants them unique, hence "LowerCaseY" beside "N" and "x".
                           return std::string(param.param.name);
                         });

// ---- The ".QSL" file ----

TEST_F(UserFileTest, QslFileExistsAfterTheDialogWhenLabelsGoToAFile) {
  struct QslCase {
    const char* what;
    bool userFileThere;
    bool qslFileThere;
    // Keys after the data: "Y " saves and closes the message, and an existing user file needs
    // none, since loading it asks nothing more.
    const char* answer;
  };
  const QslCase cases[] = {{"new data, not saved", false, false, "N"},
                           {"new data, saved", false, false, "Y "},
                           {"new data, file there", false, true, "N"},
                           {"loaded, new", true, false, ""},
                           {"loaded, file there", true, true, ""}};
  for (const QslCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs an empty folder, as a HOME.USR saved by the case before would turn new data
    // into a load.
    for (const auto& name : folder.Entries()) std::filesystem::remove(name);
    if (c.userFileThere) folder.Write("HOME.USR", "W1AW\r\n");
    if (c.qslFileThere) folder.Write("HOME.QSL", "\x1B@\x0F\r\nold label\r\n");
    devices.Type(std::string("home\r") + (c.userFileThere ? "" : "w1aw\rft\rgp\rann\r") + c.answer);
    EditUserData(users, kToFile);
    ASSERT_TRUE(folder.Exists("HOME.QSL"));
    // A label file already there keeps its contents, while a new one is created empty.
    EXPECT_EQ(folder.Read("HOME.QSL"), c.qslFileThere ? "\x1B@\x0F\r\nold label\r\n" : "");
  }
}

TEST_F(UserFileTest, NoQslFileIsMadeWhenLabelsGoToThePrinter) {
  devices.Type("home\rw1aw\rft\rgp\rann\rN");
  EditUserData(users, kToPrinter);
  EXPECT_FALSE(folder.Exists("HOME.QSL"));
}

// ---- A failed save ----

// Runs a hook just before the last scripted key is read.
class HookedDevices : public FakeDevices {
 public:
  explicit HookedDevices(std::function<void()> hook) : hook_(std::move(hook)) {}
  KeyEvent ReadKey() override {
    // The exchange empties hook_ before the call, so the hook runs at most once.
    if (KeysLeft() == 1 && hook_) std::exchange(hook_, nullptr)();
    return FakeDevices::ReadKey();
  }

 private:
  std::function<void()> hook_;
};

TEST_F(UserFileTest, AFailedSaveLeavesTheFileThereAndEndsWithARunTimeError) {
  const std::string old = "OLD\r\nRIG\r\n";
  // Left empty until the hook runs, so that the limit cannot hinder anything before the last key.
  std::optional<FileSizeLimit> limit;
  // Another station writes HOME.USR while this one is still typing; then the disk fills up.
  HookedDevices racing([&] {
    // The file appears only before the final Y, after the name was looked up, so the dialog has
    // already taken the path for new data.
    folder.Write("HOME.USR", old);
    // The limit equals the 10 bytes just written, while the new data need 6 + 8 + 8 + 5 = 27, so
    // the save must fail partway.
    limit.emplace(static_cast<rlim_t>(old.size()));
  });
  racing.Type("home\rw1aw\rft-991\rdipole\rann\rY");
  ProgramHalt halt = ExpectHalt([&] { EditUserData(users, kToPrinter); });
  EXPECT_EQ(halt.code, kDiskWriteError);
  EXPECT_TRUE(halt.toStderr);
  limit.reset();
  EXPECT_FALSE(users.UserFileSaved);
  EXPECT_EQ(folder.Read("HOME.USR"), old);
  // HOME.USR as the only entry proves that the failed save leaves no partial file beside it.
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"HOME.USR"});
}

}  // namespace
}  // namespace torven::testing
