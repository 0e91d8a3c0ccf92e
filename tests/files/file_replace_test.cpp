// Replacing a file whole: the new text in one step with the mode asked for, or the old file as it
// was and no temporary left beside it; temporaries named after their process; the program's own
// files opened never through a link, a FIFO or anything but a regular file.
#include "files/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "files/fd_write.h"
#include "support/temp_folder.h"
#include "support/write_failure.h"

namespace torven::testing {
namespace {

TEST(FileReplaceTest, TheNewTextTakesThePlaceOfTheOldWithTheModeAskedFor) {
  TempCurrentFolder folder;
  folder.Write("labels.pdf", "old");
  ASSERT_EQ(ReplaceWhole("labels.pdf", "new text", 0640), 0);
  EXPECT_EQ(folder.Read("labels.pdf"), "new text");
  struct stat info {};
  ASSERT_EQ(stat("labels.pdf", &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"labels.pdf"}));
}

TEST(FileReplaceTest, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  TempCurrentFolder folder;
  folder.Write("labels.pdf", "old");
  {
    FileSizeLimit limit(4);
    EXPECT_EQ(ReplaceWhole("labels.pdf", "far more than four bytes", NewFileMode()), EFBIG);
  }
  EXPECT_EQ(folder.Read("labels.pdf"), "old");
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"labels.pdf"}));
  EXPECT_EQ(ReplaceWhole("no-such-folder/labels.pdf", "x", NewFileMode()), ENOENT);
}

TEST(FileReplaceTest, TemporariesAreNamedAfterTheirProcessAndNeverTakeAnExistingName) {
  TempCurrentFolder folder;
  std::filesystem::create_directory("logs");
  int fd = -1;
  std::string first;
  ASSERT_EQ(CreateTemporaryBeside("logs/LOG.adi", 0600, fd, first), 0);
  EXPECT_EQ(close(fd), 0);
  const std::string prefix = "logs/.LOG.adi." + std::to_string(getpid()) + "-";
  ASSERT_EQ(first.rfind(prefix, 0), 0u) << first;
  // The next serial is taken already, as by an earlier process of the same pid: the one after.
  const unsigned serial = std::stoul(first.substr(prefix.size()));
  folder.Write(prefix + std::to_string(serial + 1), "kept");
  std::string second;
  ASSERT_EQ(CreateTemporaryBeside("logs/LOG.adi", 0600, fd, second), 0);
  EXPECT_EQ(close(fd), 0);
  EXPECT_EQ(second, prefix + std::to_string(serial + 2));
  EXPECT_EQ(folder.Read(prefix + std::to_string(serial + 1)), "kept");

  std::string written;
  ASSERT_EQ(WriteTemporaryBeside("LOG.adi", "text", 0600, written), 0);
  EXPECT_EQ(written.rfind(".LOG.adi." + std::to_string(getpid()) + "-", 0), 0u) << written;
  EXPECT_EQ(folder.Read(written), "text");
}

// The program's own files in a folder: what opening each gives, and what stands against
// replacing it.
class OwnFileTest : public ::testing::Test {
 protected:
  OwnFileTest() {
    folder.Write("file", "text");
    folder.Write("outside", "precious");
    std::filesystem::create_symlink("outside", "link");
    std::filesystem::create_symlink("none", "dangling");
    std::filesystem::create_hard_link("outside", "hard");
    EXPECT_EQ(mkfifo("fifo", 0600), 0);
    std::filesystem::create_directory("folder");
  }

  TempCurrentFolder folder;
};

TEST_F(OwnFileTest, OpensOnlyRegularFilesAndNeverWaits) {
  struct Case {
    const char* path;
    int flags;
    int err;
  };
  const Case cases[] = {
      {"file", O_RDWR | O_APPEND, 0},
      {"missing", O_WRONLY, ENOENT},
      {"link", O_WRONLY | O_APPEND, ELOOP},
      {"dangling", O_WRONLY | O_CREAT, ELOOP},
      {"fifo", O_WRONLY, kNotRegularFile},  // no reader: would wait without O_NONBLOCK
      {"fifo", O_RDONLY, kNotRegularFile},
      {"folder", O_RDONLY, kNotRegularFile},
      {"folder", O_WRONLY, EISDIR},
      // Another name of a file: refused whichever way it is opened, created or not.
      {"hard", O_RDONLY, kOtherName},
      {"hard", O_WRONLY | O_APPEND | O_CREAT, kOtherName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.flags));
    int fd = -1;
    EXPECT_EQ(OpenOwnFile(c.path, c.flags, 0600, fd), c.err);
    if (c.err != 0) {
      EXPECT_EQ(fd, -1);
      continue;
    }
    ASSERT_GE(fd, 0);
    int status = fcntl(fd, F_GETFL);
    EXPECT_EQ(status & O_NONBLOCK, 0);
    EXPECT_NE(status & O_APPEND, 0);
    EXPECT_EQ(close(fd), 0);
  }
  int fd = -1;
  ASSERT_EQ(OpenOwnFile("new", O_WRONLY | O_CREAT, 0600, fd), 0);
  EXPECT_EQ(close(fd), 0);
  EXPECT_EQ(folder.Read("outside"), "precious");
  EXPECT_FALSE(std::filesystem::exists("none"));
  EXPECT_TRUE(std::filesystem::is_regular_file("new"));
}

TEST_F(OwnFileTest, AFileToBeReplacedMustBeMissingOrARegularFileOfOneName) {
  struct Case {
    const char* path;
    int problem;
  };
  const Case cases[] = {
      {"file", 0},
      {"missing", 0},
      {"link", ELOOP},
      {"dangling", ELOOP},
      {"fifo", kNotRegularFile},
      {"folder", kNotRegularFile},
      {"file/below", ENOTDIR},
      {"hard", kOtherName},
      {"outside", kOtherName},  // the file a hard link was made to has two names as well
  };
  for (const Case& c : cases) EXPECT_EQ(OwnFileProblem(c.path), c.problem) << c.path;
}

}  // namespace
}  // namespace torven::testing
