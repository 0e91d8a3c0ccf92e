// Locks on a file itself: held against every other name of it (hard link, symbolic link, another
// path), naming the holder; kept on the file that takes the name and given up with the last name;
// their folder never one others may write to.
#include "files/identity_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/scoped_variable.h"
#include "support/temp_folder.h"

namespace torven::testing {
namespace {

namespace fs = std::filesystem;

// An open descriptor of path, closed at the end of the scope.
class Opened {
 public:
  explicit Opened(const fs::path& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    EXPECT_GE(fd_, 0) << path;
  }
  ~Opened() {
    if (fd_ >= 0) {
      EXPECT_EQ(close(fd_), 0);
    }
  }
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;
  int Fd() const { return fd_; }

 private:
  int fd_;
};

// The locks' folder inside a test folder, so that no other test's locks are seen.
class IdentityLockTest : public ::testing::Test {
 protected:
  IdentityLockTest() {
    folder.Write("log.adi", "log");
    fs::create_directory(folder.Path() / "b");
    fs::create_hard_link(folder.Path() / "log.adi", folder.Path() / "b" / "hard.adi");
    fs::create_symlink(folder.Path() / "log.adi", folder.Path() / "b" / "linked.adi");
    fs::create_directory(folder.Path() / "run");
  }

  fs::path LockFolder() const { return folder.Path() / "run" / "torven"; }
  std::size_t LockFiles() const {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(LockFolder())) ++count;
    return count;
  }

  TempFolder folder;
  ScopedVariable runFolder{"XDG_RUNTIME_DIR", (folder.Path() / "run").string()};
  ScopedVariable noTmp{"TMPDIR"};
};

TEST_F(IdentityLockTest, EveryOtherNameOfTheFileFindsItHeldAndItsHolder) {
  IdentityHolder holder;
  {
    IdentityLocks first("/home/op/log.adi");
    {
      Opened log(folder.Path() / "log.adi");
      ASSERT_EQ(first.Take(log.Fd(), holder), 0);
      ASSERT_EQ(first.Take(log.Fd(), holder), 0) << "taken twice, held once";
    }
    for (const char* name : {"b/hard.adi", "b/linked.adi", "b/../log.adi"}) {
      SCOPED_TRACE(name);
      Opened other(folder.Path() / name);
      IdentityLocks second(std::string("/elsewhere/") + name);
      EXPECT_EQ(second.Take(other.Fd(), holder), EAGAIN);
      EXPECT_TRUE(holder.held);
      EXPECT_EQ(holder.pid, getpid());
      EXPECT_EQ(holder.name, "/home/op/log.adi");
      IdentityHolder looked = IdentityLockHolder(other.Fd());
      EXPECT_EQ(looked.pid, getpid());
      EXPECT_EQ(looked.name, "/home/op/log.adi");
    }
    // Another file is not held.
    folder.Write("other.adi", "other");
    Opened other(folder.Path() / "other.adi");
    EXPECT_FALSE(IdentityLockHolder(other.Fd()).held);
    EXPECT_EQ(LockFiles(), 1u);
  }
  // The lock goes with its holder, and its lock file with it.
  EXPECT_EQ(LockFiles(), 0u);
  Opened hard(folder.Path() / "b/hard.adi");
  EXPECT_FALSE(IdentityLockHolder(hard.Fd()).held);
  IdentityLocks next("/elsewhere/b/hard.adi");
  EXPECT_EQ(next.Take(hard.Fd(), holder), 0);
}

TEST_F(IdentityLockTest, TheLockFilesOfKilledRunsGoAndThoseOfLiveRunsStay) {
  IdentityHolder holder;
  Opened log(folder.Path() / "log.adi");
  pid_t child = fork();
  if (child == 0) {
    IdentityLocks killed("/home/op/killed.adi");
    _exit(killed.Take(log.Fd(), holder) == 0 ? 0 : 1);  // no destructor: as a kill leaves it
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(LockFiles(), 1u);
  EXPECT_FALSE(IdentityLockHolder(log.Fd()).held);

  folder.Write("live.adi", "live");
  Opened live(folder.Path() / "live.adi");
  IdentityLocks running("/home/op/live.adi");
  ASSERT_EQ(running.Take(live.Fd(), holder), 0);
  EXPECT_EQ(LockFiles(), 1u) << "the killed run's lock file is gone";
  folder.Write("next.adi", "next");
  Opened next(folder.Path() / "next.adi");
  IdentityLocks later("/home/op/next.adi");
  ASSERT_EQ(later.Take(next.Fd(), holder), 0);
  EXPECT_EQ(LockFiles(), 2u) << "the live run's lock file stays";
  Opened again(folder.Path() / "live.adi");
  EXPECT_EQ(IdentityLockHolder(again.Fd()).name, "/home/op/live.adi");
}

TEST_F(IdentityLockTest, TheFileThatTakesTheNameIsHeldAndTheOldOneUntilItsLastNameGoes) {
  IdentityLocks run("/home/op/log.adi");
  IdentityHolder holder;
  {
    Opened log(folder.Path() / "log.adi");
    ASSERT_EQ(run.Take(log.Fd(), holder), 0);
  }
  // The log replaced in one rename: the new file locked before it has the name.
  for (int write = 0; write < 2; ++write) {
    folder.Write("new", "marked");
    Opened next(folder.Path() / "new");
    ASSERT_EQ(run.Take(next.Fd(), holder), 0);
    ASSERT_EQ(std::rename((folder.Path() / "new").c_str(), (folder.Path() / "log.adi").c_str()), 0);
  }
  for (const char* name : {"log.adi", "b/hard.adi"}) {
    SCOPED_TRACE(name);
    Opened other(folder.Path() / name);
    EXPECT_TRUE(IdentityLockHolder(other.Fd()).held);
  }
  // The first replacement has no name left: only the hard link's file and the log are held.
  folder.Write("new", "again");
  Opened last(folder.Path() / "new");
  ASSERT_EQ(run.Take(last.Fd(), holder), 0);
  EXPECT_EQ(LockFiles(), 3u);
}

TEST_F(IdentityLockTest, AFolderOthersMayWriteToIsNeverUsed) {
  std::string made;
  ASSERT_EQ(IdentityLockFolder(made), 0);
  EXPECT_EQ(made, LockFolder().string());
  struct stat info {};
  ASSERT_EQ(stat(made.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // One others may write to could hold lock files planted to refuse every run: the next choice.
  ASSERT_EQ(chmod(made.c_str(), 0777), 0);
  ScopedVariable tmp("TMPDIR", folder.Path().string());
  std::string fallback;
  ASSERT_EQ(IdentityLockFolder(fallback), 0);
  EXPECT_EQ(fallback, (folder.Path() / ("torven-" + std::to_string(geteuid()))).string());
  ASSERT_EQ(chmod(fallback.c_str(), 0733), 0);
  EXPECT_EQ(IdentityLockFolder(fallback), EPERM);
}

}  // namespace
}  // namespace torven::testing
