// Faults at the edge of the platform: printers that never open or never take bytes, links out of
// the folder, files that are not regular, full disks, temporaries left by a killed save.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/dir_search.h"
#include "files/file_replace.h"
#include "files/text_file.h"
#include "printers/capture_port.h"
#include "process/halt.h"
#include "support/expect_halt.h"
#include "support/fake_devices.h"
#include "support/temp_folder.h"
#include "support/write_failure.h"

namespace torven::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::chrono::milliseconds kShortStall{300};
// In bytes, the capacity asked for the test pipe, small enough that a short label overfills it.
constexpr int kSmallestPipe = 4096;
constexpr char kOutside[] = "outside.txt";
// The Ctrl+Z has text behind it so that an append which followed a link and cut the file there
// would show as a lost " tail".
constexpr char kOutsideText[] = "precious\x1A tail";

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A pid that no process has: a child that has ended and been reaped.
pid_t GonePid() {
  // The child leaves through _exit so that it runs none of the test program's exit handlers and
  // does not flush its copied output buffers a second time.
  pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  // Until it is reaped, an ended child is a zombie whose pid still counts as in use, and its
  // temporaries would look like those of a living process.
  EXPECT_EQ(waitpid(child, &status, 0), child);
  return child;
}

class FaultTest : public ::testing::Test {
 protected:
  TempCurrentFolder folder;
  // A file elsewhere: in a subfolder, standing for any file the operator can write.
  std::string OutsideFile() {
    fs::create_directory("elsewhere");
    std::string path = (folder.Path() / "elsewhere" / kOutside).string();
    folder.Write(path, kOutsideText);
    return path;
  }
};

// ---- Printer targets that never open or never take bytes ----

TEST_F(FaultTest, AFifoWithoutAReaderIsNotReadyAndNeverBlocks) {
  ASSERT_EQ(mkfifo("p.fifo", 0600), 0);
  CapturePort named("p.fifo", CaptureOrigin::kOperator);
  EXPECT_EQ(named.Status(), kStatusNoDevice);
  EXPECT_EQ(named.Failure(), "p.fifo: nobody reads it");
  EXPECT_EQ(named.PrintByte('x'), ENXIO);
  EXPECT_EQ(named.Open(), 0);  // like a printer switched off: the write finds out
  EXPECT_EQ(named.Write(Bytes("label")), ENXIO);
  EXPECT_EQ(named.Close(), 0);
  // The same FIFO under the other origin is refused for its kind, whether or not anybody reads it,
  // and already at Open.
  CapturePort own("p.fifo", CaptureOrigin::kOwnFolder);
  EXPECT_EQ(own.Status(), kStatusNoDevice);
  EXPECT_EQ(own.Failure(), "p.fifo: not a regular file");
  EXPECT_EQ(own.Open(), kNotRegularFile);
  EXPECT_EQ(own.PrintByte('x'), kNotRegularFile);
}

TEST_F(FaultTest, AReaderThatTakesNothingMakesTheWriteStallAndThePrinterNotReady) {
  ASSERT_EQ(mkfifo("p.fifo", 0600), 0);
  // Without O_NONBLOCK this open would wait for a writer, and the only writer is this same thread
  // further down.
  int reader = open("p.fifo", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_GE(fcntl(reader, F_SETPIPE_SZ, kSmallestPipe), 0);
  CapturePort port("p.fifo", CaptureOrigin::kOperator, kShortStall);
  EXPECT_EQ(port.Status(), kStatusReady);
  ASSERT_EQ(port.Open(), 0);
  // The pipe holds 4096 of the 8192 bytes and nobody reads, so the rest can never go out. The
  // write has to give up by itself after the 300 ms stall limit.
  EXPECT_EQ(port.Write(Bytes(std::string(2 * kSmallestPipe, 'x'))), ETIMEDOUT);
  EXPECT_EQ(port.Status(), kStatusNoDevice);
  EXPECT_EQ(port.Close(), 0);
  EXPECT_EQ(port.Status(), kStatusNoDevice);  // still full
  // The reader's end stayed open, so the 4096 bytes outlived the port's Close. Reading exactly
  // that many empties the pipe and makes room again.
  std::string drained(kSmallestPipe, '\0');
  EXPECT_EQ(read(reader, drained.data(), drained.size()), kSmallestPipe);
  EXPECT_EQ(port.Status(), kStatusReady);
  EXPECT_EQ(close(reader), 0);
}

// ---- Links and files that are not regular ----

TEST_F(FaultTest, TheFoldersOwnCaptureFileIsNeverALinkOfEitherKindOrSomethingElse) {
  std::string outside = OutsideFile();
  fs::create_symlink(outside, "LPT1.PRN");
  fs::create_symlink("elsewhere/none.txt", "DANGLING.PRN");
  // A hard link is a regular file to every open call; only its link count tells that the file has
  // a second name. That is why it has an error of its own instead of ELOOP.
  fs::create_hard_link(outside, "HARD.PRN");
  fs::create_directory("DIR.PRN");
  struct Case {
    const char* name;
    int err;
  };
  for (Case c : {Case{"LPT1.PRN", ELOOP}, Case{"DANGLING.PRN", ELOOP}, Case{"HARD.PRN", kOtherName},
                 Case{"DIR.PRN", EISDIR}}) {
    CapturePort port(c.name, CaptureOrigin::kOwnFolder);
    EXPECT_EQ(port.Open(), c.err) << c.name;
    EXPECT_EQ(port.PrintByte('x'), c.err) << c.name;
  }
  EXPECT_EQ(folder.Read(outside), kOutsideText);
  EXPECT_FALSE(fs::exists("elsewhere/none.txt"));
  EXPECT_EQ(PortErrorText(ELOOP), "a symbolic link, which is not followed");

  {
    // The origin alone decides here: the name refused above is now followed to its target. The
    // byte lands after " tail", so a capture file is not cut at a Ctrl+Z as a ".QSL" file is.
    CapturePort chosen("LPT1.PRN", CaptureOrigin::kOperator);  // the operator's own choice
    EXPECT_EQ(chosen.PrintByte('!'), 0);
  }
  EXPECT_EQ(folder.Read(outside), std::string(kOutsideText) + "!");
}

TEST_F(FaultTest, AppendAndRewriteRefuseLinksAndLeaveTheirTargetsAlone) {
  std::string outside = OutsideFile();
  fs::create_symlink(outside, "HOME.QSL");
  fs::create_symlink(outside, "HOME.USR");
  TextFile qsl("PrintLabel");
  qsl.Bind("HOME.QSL");
  ProgramHalt append = ExpectHalt([&] { qsl.Append(); });
  EXPECT_EQ(append.code, kAccessDenied);
  EXPECT_NE(append.message.find("a symbolic link"), std::string::npos) << append.message;
  TextFile usr("EditUserData");
  usr.Bind("HOME.USR");
  EXPECT_EQ(ExpectHalt([&] { usr.Rewrite(); }).code, kAccessDenied);
  EXPECT_EQ(folder.Read(outside), kOutsideText);
  // Renaming a new file over the link would leave the outside text intact too, but would replace
  // the link, so the text alone does not prove the refusal.
  EXPECT_TRUE(fs::is_symlink("HOME.USR"));
  // The list shows names with a leading dot as well, so a temporary left by the refused Rewrite
  // would appear in it.
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"HOME.QSL", "HOME.USR", "elsewhere"}));

  // Another name of the file: refused as well, before a byte is appended.
  fs::create_hard_link(outside, "HARD.QSL");
  TextFile hard("PrintLabel");
  hard.Bind("HARD.QSL");
  ProgramHalt hardAppend = ExpectHalt([&] { hard.Append(); });
  EXPECT_EQ(hardAppend.code, kAccessDenied);
  EXPECT_NE(hardAppend.message.find("has another name (a hard link)"), std::string::npos)
      << hardAppend.message;
  EXPECT_EQ(folder.Read(outside), kOutsideText);
}

// ---- Whole or not at all ----

TEST_F(FaultTest, ACaptureFileGetsALabelWholeOrNotAtAll) {
  folder.Write("LPT1.PRN", "FIRST LABEL\r\n");
  // The first label takes 13 bytes and the second 24, so together they need 37 of the 20 allowed.
  // A plain append would leave 7 bytes of the second label behind.
  FileSizeLimit limit(20);
  CapturePort port("LPT1.PRN", CaptureOrigin::kOwnFolder);
  ASSERT_EQ(port.Open(), 0);
  // For a regular file Write succeeds even though the label cannot fit; the failure comes out at
  // Close, so a caller must check both.
  EXPECT_EQ(port.Write(Bytes("SECOND LABEL, TOO LONG\r\n")), 0);
  EXPECT_EQ(port.Close(), EFBIG);
  EXPECT_EQ(folder.Read("LPT1.PRN"), "FIRST LABEL\r\n");

  ASSERT_EQ(port.Open(), 0);
  // These 4 bytes would fit, 13 + 4 = 17 of 20, so it is Abandon and not the size limit that keeps
  // them out.
  EXPECT_EQ(port.Write(Bytes("HALF")), 0);
  port.Abandon();  // a stop or failure half-way: nothing of it lands
  EXPECT_EQ(folder.Read("LPT1.PRN"), "FIRST LABEL\r\n");
}

TEST_F(FaultTest, AFileThatTookAFifosPlaceIsCutBackToItsOwnLength) {
  ASSERT_EQ(mkfifo("p.fifo", 0600), 0);
  CapturePort port("p.fifo", CaptureOrigin::kOperator);
  ASSERT_EQ(port.Open(), 0);  // no reader yet: opened again at the write
  // The swap has to fall between Open and Write: the port opened a FIFO, but its write finds a
  // regular file under the same name.
  ASSERT_EQ(unlink("p.fifo"), 0);
  folder.Write("p.fifo", "FIRST LABEL\r\n");
  FileSizeLimit limit(20);
  EXPECT_EQ(port.Write(Bytes("SECOND LABEL, TOO LONG\r\n")), 0);
  EXPECT_EQ(port.Close(), EFBIG);
  // The length to return to is the 13 bytes of the file found at the write, not anything noted at
  // Open, when the name was still a FIFO.
  EXPECT_EQ(folder.Read("p.fifo"), "FIRST LABEL\r\n");
}

TEST_F(FaultTest, StartUpRemovesOnlyTheTemporariesOfSavesThatDied) {
  const std::string dead = std::to_string(GonePid());
  const std::string alive = std::to_string(getpid());
  // A temporary is named dot, file name, dot, pid, dash, number. The first two fit and their
  // process is gone, so they go. The others each miss one condition: a living process, an x before
  // the pid, no pid at all, no leading dot.
  const std::vector<std::string> names = {".NEWOP.USR." + dead + "-1",
                                          ".HOME.USR." + dead + "-12",
                                          ".HOME.USR." + alive + "-1",
                                          ".NEWOP.USR.x" + dead + "-1",
                                          ".profile",
                                          "NEWOP.USR." + dead + "-1"};
  for (const std::string& name : names) folder.Write(name, "x");
  RemoveStaleTemporaries();
  EXPECT_EQ(folder.Entries(),
            (std::vector<std::string>{".HOME.USR." + alive + "-1", ".NEWOP.USR.x" + dead + "-1",
                                      ".profile", "NEWOP.USR." + dead + "-1"}));
}

TEST_F(FaultTest, OnlyTheDeadTemporariesOfTheOneFileBesideItAreRemoved) {
  const std::string dead = std::to_string(GonePid());
  const std::string alive = std::to_string(getpid());
  fs::create_directory("logs");
  // Only the first two go. The others stay for a living owner, for belonging to LOG.adi.bak or
  // OTHER.adi, for a suffix that is not pid and number, for a missing number after the dash, or
  // for being the file itself.
  const std::vector<std::string> names = {
      ".LOG.adi." + dead + "-1",   ".LOG.adi." + dead + "-37",
      ".LOG.adi." + alive + "-2",  ".LOG.adi.bak." + dead + "-1",
      ".OTHER.adi." + dead + "-1", ".LOG.adi.Xa9bQ2",
      ".LOG.adi." + dead + "-",    "LOG.adi"};
  for (const std::string& name : names) folder.Write("logs/" + name, "x");
  folder.Write(".LOG.adi." + dead + "-1", "x");  // the same name in another folder
  RemoveStaleTemporariesBeside("logs/LOG.adi");
  // A directory iterator promises no order, so the names are gathered in a set before they are
  // compared.
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator("logs")) left.insert(entry.path().filename());
  EXPECT_EQ(left, (std::set<std::string>{".LOG.adi." + dead + "-", ".LOG.adi." + alive + "-2",
                                         ".LOG.adi.Xa9bQ2", ".LOG.adi.bak." + dead + "-1",
                                         ".OTHER.adi." + dead + "-1", "LOG.adi"}));
  EXPECT_TRUE(folder.Exists(".LOG.adi." + dead + "-1"));

  RemoveStaleTemporariesBeside("LOG.adi");  // a bare name: the current folder
  EXPECT_FALSE(folder.Exists(".LOG.adi." + dead + "-1"));
  // A folder that does not exist is no error: the call just has to return without ending the
  // program.
  RemoveStaleTemporariesBeside("no-such-folder/LOG.adi");
}

// ---- Names ----

TEST_F(FaultTest, NamesTakenByAnythingButARegularFileAreFound) {
  folder.Write("HOME.USR", "x");
  fs::create_directory("DIR.USR");
  ASSERT_EQ(mkfifo("pipe.usr", 0600), 0);
  fs::create_symlink("HOME.USR", "LINK.USR");
  EXPECT_FALSE(NameTakenByNonFile("HOME.USR"));
  // A free name gives false as well, so false does not mean that the file exists.
  EXPECT_FALSE(NameTakenByNonFile("NEW.USR"));
  EXPECT_TRUE(NameTakenByNonFile("DIR.USR"));
  // The name is matched without regard to case: PIPE.USR finds pipe.usr, and link.usr below finds
  // LINK.USR. The link counts as taken although it leads to a regular file.
  EXPECT_TRUE(NameTakenByNonFile("PIPE.USR"));
  EXPECT_TRUE(NameTakenByNonFile("link.usr"));
}

TEST_F(FaultTest, OfNamesThatDifferOnlyInCaseTheLookupTakesTheClosest) {
  for (const char* name : {"HOME.USR", "home.usr", "Home.Usr"}) folder.Write(name, name);
  EXPECT_EQ(FileLookup("HOME.USR"), "HOME.USR");
  // Three letters differ from home.usr and three from Home.Usr, against four from HOME.USR, so
  // this line also fixes which of two equally near names wins.
  EXPECT_EQ(FileLookup("home.USR"), "home.usr");
  EXPECT_EQ(FileLookup("Home.USR"), "Home.Usr");
  // One letter differs from HOME.USR and six from each of the others, so a matching first letter
  // does not outweigh the rest of the name.
  EXPECT_EQ(FileLookup("hOME.USR"), "HOME.USR");
}

}  // namespace
}  // namespace torven::testing
