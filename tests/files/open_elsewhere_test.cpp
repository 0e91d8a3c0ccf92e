// Seeing another process that holds a file open to write, as the log's rewrite asks after its
// rename.
#include "files/open_elsewhere.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/temp_folder.h"

namespace torven::testing {
namespace {

// A child that opens the file with flags and holds it until its pipe closes.
class Holder {
 public:
  Holder(const char* path, int flags) {
    int ready[2], release[2];
    EXPECT_EQ(pipe(ready), 0);
    EXPECT_EQ(pipe(release), 0);
    pid_ = fork();
    if (pid_ == 0) {
      close(release[1]);  // else its own copy would keep the pipe from ending
      int fd = open(path, flags);
      char byte = fd >= 0 ? 'y' : 'n';
      if (write(ready[1], &byte, 1) != 1) _exit(1);
      _exit(read(release[0], &byte, 1) >= 0 ? 0 : 1);  // the parent closes it to release
    }
    close(ready[1]);
    close(release[0]);
    char byte = 0;
    EXPECT_EQ(read(ready[0], &byte, 1), 1);
    EXPECT_EQ(byte, 'y');
    close(ready[0]);
    release_ = release[1];
  }
  ~Holder() {
    close(release_);
    EXPECT_EQ(waitpid(pid_, nullptr, 0), pid_);
  }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;

 private:
  pid_t pid_ = -1;
  int release_ = -1;
};

TEST(OpenElsewhereTest, OnlyAnotherProcessHoldingTheFileToWriteCounts) {
  TempCurrentFolder folder;
  folder.Write("log.adi", "<eoh>");
  struct stat info {};
  ASSERT_EQ(stat("log.adi", &info), 0);
  EXPECT_FALSE(OpenElsewhereForWriting(info.st_dev, info.st_ino));
  int mine = open("log.adi", O_WRONLY | O_APPEND);  // this process's own are never counted
  ASSERT_GE(mine, 0);
  EXPECT_FALSE(OpenElsewhereForWriting(info.st_dev, info.st_ino));
  EXPECT_EQ(close(mine), 0);  // before the children, which would hold copies of it
  {
    Holder reader("log.adi", O_RDONLY);
    EXPECT_FALSE(OpenElsewhereForWriting(info.st_dev, info.st_ino));
  }
  {
    Holder writer("log.adi", O_WRONLY | O_APPEND);
    EXPECT_TRUE(OpenElsewhereForWriting(info.st_dev, info.st_ino));
  }
  EXPECT_FALSE(OpenElsewhereForWriting(info.st_dev, info.st_ino));
}

}  // namespace
}  // namespace torven::testing
