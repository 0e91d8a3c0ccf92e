// DOS-style text files: reading rules, CR LF writing, appending after a Ctrl+Z, name lookup,
// error numbers, output that lands whole or not at all, and the printer names that are no file.
#include "files/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "process/halt.h"
#include "support/expect_halt.h"
#include "support/temp_folder.h"
#include "support/write_failure.h"

namespace torven::testing {
namespace {

namespace fs = std::filesystem;

// A fresh empty current folder.
class TextFileTest : public ::testing::Test {
 protected:
  TempCurrentFolder folder;
};

// ReadLine gets these maxima in this order, so field two may hold one character more than field
// one, and the last only eight.
constexpr std::size_t kFieldMax[] = {13, 14, 14, 8};  // the four lines of an operator file

TEST_F(TextFileTest, ReadsLinesCutToTheirMaximum) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> fields;
  };
  // The 20 letters of the long line are cut to 14 and the other six are dropped, not handed to the
  // next read, which gives ANT. The Ctrl+Z literal is split because a hex escape swallows all hex
  // digits after it, and 8, 1 and 7 are such digits. In the last case the CR is at offset 4095 and
  // the LF at 4096, so the pair straddles a 4096-byte boundary and must still count as one line
  // end.
  const Case cases[] = {
      {"four lines",
       "DL1ABC\r\nFT-817\r\nDIPOLE\r\nAnn\r\n",
       {"DL1ABC", "FT-817", "DIPOLE", "Ann"}},
      {"two lines", "DL1ABC\r\nFT-817\r\n", {"DL1ABC", "FT-817", "", ""}},
      {"long line cut",
       "X\r\nABCDEFGHIJKLMNOPQRST\r\nANT\r\nN\r\n",
       {"X", "ABCDEFGHIJKLMN", "ANT", "N"}},
      {"LF line ends", "DL1ABC\nFT817\nDIPOLE\nAnn\n", {"DL1ABC", "FT817", "DIPOLE", "Ann"}},
      {"CR line ends", "DL1ABC\rFT817\rDIPOLE\rAnn", {"DL1ABC", "FT817", "DIPOLE", "Ann"}},
      {"LF after CR LF ends an empty line", "A\r\n\nB\r\nC", {"A", "", "B", "C"}},
      {"LF CR is two line ends", "A\n\rB", {"A", "", "B", ""}},
      {"Ctrl+Z ends the file",
       "DL1ABC\r\nFT\x1A"
       "817\r\nDIPOLE\r\n",
       {"DL1ABC", "FT", "", ""}},
      {"code page 437 bytes kept", "\x82t\xE9\r\n\x90\r\n", {"\x82t\xE9", "\x90", "", ""}},
      {"empty file", "", {"", "", "", ""}},
      {"CR LF across the read chunk",
       std::string(4095, 'a') + "\r\nB\r\n",
       {std::string(13, 'a'), "B", "", ""}},
  };
  for (const Case& c : cases) {
    folder.Write("HOME.USR", c.bytes);
    TextFile file("LoadUserFile");
    file.Bind("HOME.USR");
    file.Reset();
    std::vector<std::string> fields;
    // Reading on past the end of the file or a Ctrl+Z gives empty strings rather than a halt, so a
    // short file still fills four fields.
    for (std::size_t max : kFieldMax) fields.push_back(file.ReadLine(max));
    EXPECT_EQ(fields, c.fields) << c.what;
    // Nothing is left behind the four lines.
    EXPECT_EQ(file.ReadLine(c.bytes.size() + 1), "") << c.what;
    file.Close();
  }
}

TEST_F(TextFileTest, RewriteEndsLinesWithCrLfAndReplacesTheOldFileAtClose) {
  folder.Write("HOME.USR", "OLD CONTENT THAT IS LONGER\r\n");
  TextFile file("EditUserData");
  file.Bind("HOME.USR");
  file.Rewrite();
  file.WriteLine("DL1ABC");
  file.WriteLine("");
  // Write adds no line end, unlike WriteLine, so the finished file stops right after this byte.
  file.Write("X\x82");
  // Until Close the old content stays readable under the name; the lines written so far must not
  // show there.
  EXPECT_EQ(folder.Read("HOME.USR"), "OLD CONTENT THAT IS LONGER\r\n");
  file.Close();
  EXPECT_EQ(folder.Read("HOME.USR"), "DL1ABC\r\n\r\nX\x82");
  // A single entry also proves that no helper file of the rewrite is left behind.
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"HOME.USR"});
}

TEST_F(TextFileTest, RewriteWithoutWritingCreatesAnEmptyFileUnderTheGivenName) {
  TextFile file("EnsureQslFile");
  file.Bind("New.QSL");
  file.Rewrite();
  file.Close();
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"New.QSL"});
  EXPECT_EQ(folder.Read("New.QSL"), "");
}

TEST_F(TextFileTest, AppendCutsAtTheFirstCtrlZAmongTheLast128Bytes) {
  struct Case {
    const char* what;
    std::string before;
    std::string after;
  };
  std::string body(300, 'x');
  std::string markAtWindowStart = body, markBeforeWindow = body;
  // The last 128 of 300 bytes are offsets 172 to 299. A mark at 172 is the first one inside, so
  // the file is cut to 172 bytes before NEW is added. One at 171 lies just outside, so it counts
  // as data and NEW goes behind all 300 bytes.
  markAtWindowStart[300 - 128] = '\x1A';
  markBeforeWindow[300 - 129] = '\x1A';
  // With two marks the earlier one wins: "ab" stays, while "cd" and the second mark are dropped.
  const Case cases[] = {
      {"no mark", "REC\r\n", "REC\r\nNEW\r\n"},
      {"mark at the end", "REC\r\n\x1A", "REC\r\nNEW\r\n"},
      {"first of two marks",
       "ab\x1A"
       "cd\x1A",
       "abNEW\r\n"},
      {"mark at the window's start", markAtWindowStart, body.substr(0, 172) + "NEW\r\n"},
      {"mark before the window", markBeforeWindow, markBeforeWindow + "NEW\r\n"},
  };
  for (const Case& c : cases) {
    folder.Write("HOME.QSL", c.before);
    TextFile file("PrintLabel");
    file.Bind("HOME.QSL");
    file.Append();
    file.WriteLine("NEW");
    file.Close();
    EXPECT_EQ(folder.Read("HOME.QSL"), c.after) << c.what;
  }
}

TEST_F(TextFileTest, AppendAndCloseWithoutWritingLeaveTheFileAsItWas) {
  folder.Write("HOME.QSL", "\x1B@\x0F\r\nLABEL\r\n");
  TextFile file("EnsureQslFile");
  file.Bind("HOME.QSL");
  // Opening for append and closing again must add neither a line end nor a Ctrl+Z, and the control
  // bytes must survive.
  file.Append();
  file.Close();
  EXPECT_EQ(folder.Read("HOME.QSL"), "\x1B@\x0F\r\nLABEL\r\n");
}

TEST_F(TextFileTest, NamesAreFoundWithoutRegardToCaseAndKeptAsOnDisk) {
  folder.Write("home.usr", "DL1ABC\r\n");
  TextFile file("LoadUserFile");
  file.Bind("HOME.USR");
  file.Reset();
  EXPECT_EQ(file.ReadLine(13), "DL1ABC");
  file.Close();

  // The same object is opened again without a new Bind, so the bound name has to outlast Close.
  file.Append();
  file.WriteLine("RIG");
  file.Close();
  // The replacement must land under the spelling on disk; a second entry HOME.USR would show in
  // the list below.
  file.Rewrite();
  file.WriteLine("DL2XYZ");
  file.Close();
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"home.usr"});
  EXPECT_EQ(folder.Read("home.usr"), "DL2XYZ\r\n");
}

TEST_F(TextFileTest, FailuresEndWithTheirRunTimeErrorNumber) {
  folder.Write("HOME.USR", "DL1ABC\r\n");
  fs::create_directory("DIR.USR");
  struct Case {
    const char* what;
    std::string name;
    // Each action gets a file that is bound but closed; a case about an open file opens it itself.
    std::function<void(TextFile&)> action;
    int code;
  };
  auto reset = [](TextFile& f) { f.Reset(); };
  auto rewrite = [](TextFile& f) { f.Rewrite(); };
  auto append = [](TextFile& f) { f.Append(); };
  // The name with a NUL is built with its length of 10, since without it the string would end at
  // the NUL and name the existing HOME.USR.
  const Case cases[] = {
      {"missing file read", "GONE.USR", reset, kFileNotFound},
      {"missing file appended", "GONE.QSL", append, kFileNotFound},
      {"path read", "../HOME.USR", reset, kPathNotFound},
      {"path written", "sub/HOME.USR", rewrite, kPathNotFound},
      {"path appended", "/tmp/x.QSL", append, kPathNotFound},
      {"parent folder", "..", rewrite, kPathNotFound},
      {"name with NUL", std::string("HOME.USR\0x", 10), reset, kPathNotFound},
      {"folder read", "DIR.USR", reset, kAccessDenied},
      {"folder replaced", "DIR.USR", rewrite, kAccessDenied},
      {"printer read", "LPT1", reset, kAccessDenied},
      {"printer rewritten", "lpt2", rewrite, kAccessDenied},
      {"printer appended", "Lpt1", append, kAccessDenied},
      {"read a closed file", "HOME.USR", [](TextFile& f) { f.ReadLine(13); }, kFileNotOpen},
      {"write a closed file", "HOME.USR", [](TextFile& f) { f.Write("x"); }, kFileNotOpen},
      {"close a closed file", "HOME.USR", [](TextFile& f) { f.Close(); }, kFileNotOpen},
      {"read an output file", "HOME.USR",
       [](TextFile& f) {
         f.Append();
         f.ReadLine(13);
       },
       kFileNotOpenForInput},
      {"write an input file", "HOME.USR",
       [](TextFile& f) {
         f.Reset();
         f.WriteLine("x");
       },
       kFileNotOpenForOutput},
  };
  for (const Case& c : cases) {
    TextFile file("LoadUserFile");
    file.Bind(c.name);
    ProgramHalt halt = ExpectHalt([&] { c.action(file); });
    EXPECT_EQ(halt.code, c.code) << c.what;
    EXPECT_TRUE(halt.toStderr) << c.what;
    // This covers the last two cases as well, where the file was open when the wrong operation
    // halted.
    EXPECT_FALSE(file.IsOpen()) << c.what;
  }
  // No refused action may change the operator file or create an entry, such as GONE.QSL by the
  // failed append.
  EXPECT_EQ(folder.Read("HOME.USR"), "DL1ABC\r\n");
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"DIR.USR", "HOME.USR"}));
}

TEST_F(TextFileTest, ErrorReportNamesTheOperationAndTheFile) {
  TextFile file("LoadUserFile");
  file.Bind("HOME.USR");
  ProgramHalt halt = ExpectHalt([&] { file.Reset(); });
  EXPECT_EQ(halt.code, 2);
  // The message joins the error number, the operation given to the constructor, the bound name and
  // the reason.
  EXPECT_EQ(halt.message, "Runtime error 2 at LoadUserFile: HOME.USR: No such file or directory");

  TextFile unbound("PrintLabel");
  // Without a Bind there is no name to open, which has an error number of its own.
  EXPECT_EQ(ExpectHalt([&] { unbound.Rewrite(); }).code, kFileNotAssigned);

  TextFile printer("PrintLabel");
  printer.Bind("LPT2");
  EXPECT_EQ(ExpectHalt([&] { printer.Append(); }).message,
            "Runtime error 5 at PrintLabel: LPT2: a printer device is no file");
}

TEST_F(TextFileTest, FailedRewriteLeavesTheOldFileByteForByte) {
  const std::string old = "DL1ABC\r\nFT-817\r\n";
  folder.Write("HOME.USR", old);
  TextFile file("EditUserData");
  file.Bind("HOME.USR");
  file.Rewrite();
  file.WriteLine("DL2XYZ WITH A LINE LONGER THAN THE LIMIT");
  ProgramHalt halt;
  {
    // The line takes 42 bytes with its CR LF, far over the limit of 4. The limit covers Close
    // alone, as that is where the failure must surface, and the block ends it before the checks.
    FileSizeLimit limit(4);
    halt = ExpectHalt([&] { file.Close(); });
  }
  EXPECT_EQ(halt.code, kDiskWriteError);
  EXPECT_EQ(halt.message, "Runtime error 101 at EditUserData: HOME.USR: File too large");
  EXPECT_EQ(folder.Read("HOME.USR"), old);
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"HOME.USR"});
}

TEST_F(TextFileTest, RewriteGivenUpBeforeCloseLeavesNoTrace) {
  folder.Write("HOME.USR", "OLD\r\n");
  {
    // The block destroys the file while it is still open, and the destructor must drop the output
    // instead of finishing it as Close would.
    TextFile file("EditUserData");
    file.Bind("HOME.USR");
    file.Rewrite();
    file.WriteLine("NEW");
  }
  EXPECT_EQ(folder.Read("HOME.USR"), "OLD\r\n");
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"HOME.USR"});
}

TEST_F(TextFileTest, FailedAppendLeavesTheFileAsBeforeTheAppend) {
  // The second content makes the append start at offset 6, over the two marks, so undoing it means
  // putting both marks back and not merely shortening the file.
  for (const std::string& before : {std::string("REC1\r\n"), std::string("REC1\r\n\x1A\x1A")}) {
    folder.Write("HOME.QSL", before);
    TextFile file("PrintLabel");
    file.Bind("HOME.QSL");
    file.Append();
    file.WriteLine("\x1B@\x0F");
    file.WriteLine("A RECORD TOO LONG TO FIT");
    ProgramHalt halt;
    {
      // The limit is the old size, 6 or 8 bytes, while the two lines need 31 more. In the case
      // with marks two new bytes would still fit over them before the write fails.
      FileSizeLimit limit(before.size());
      halt = ExpectHalt([&] { file.Close(); });
    }
    EXPECT_EQ(halt.code, kDiskWriteError);
    EXPECT_EQ(folder.Read("HOME.QSL"), before);
  }
}

}  // namespace
}  // namespace torven::testing
