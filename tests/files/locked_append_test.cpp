// Labels appended to a file that another run appends to as well: each lands at the end found when
// it is written, waits for the other run's lock, and a failed one is cut back without taking the
// other run's records with it.
#include "files/locked_append.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include "files/fd_write.h"
#include "files/file_lock.h"
#include "files/text_file.h"
#include "printers/capture_port.h"
#include "process/halt.h"
#include "support/temp_folder.h"
#include "support/write_failure.h"

namespace torven::testing {
namespace {

constexpr char kFile[] = "SHARED.QSL";
constexpr char kBefore[] = "REC\r\n";
constexpr char kOther[] = "OTHER RUN'S LABEL\r\n";
constexpr char kMine[] = "MINE\r\n";
constexpr std::chrono::seconds kLockWaitLimit{10};
constexpr std::chrono::milliseconds kLockPoll{5};

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// What another run does to the file between this run's open and its write.
void AppendAsAnotherRun(std::string_view bytes) {
  int fd = open(kFile, O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ASSERT_EQ(close(fd), 0);
}

// The two writers of labels into a file: the ".QSL" text file and the capture printer port, each
// opened now and given bytes, written only by the returned commit (which gives 0 or the errno).
using Commit = std::function<int()>;
struct Writer {
  const char* what;
  std::function<Commit(std::string_view bytes)> open;
};

const Writer kWriters[] = {
    {"qsl file",
     [](std::string_view bytes) -> Commit {
       auto file = std::make_shared<TextFile>("PrintLabel");
       file->Bind(kFile);
       file->Append();
       file->Write(bytes);
       return [file] {
         try {
           file->Close();
           return 0;
         } catch (const ProgramHalt& halt) {
           return halt.code;
         }
       };
     }},
    {"capture file",
     [](std::string_view bytes) -> Commit {
       auto port = std::make_shared<CapturePort>(kFile, CaptureOrigin::kOwnFolder);
       EXPECT_EQ(port->Open(), 0);
       EXPECT_EQ(port->Write(Bytes(bytes)), 0);
       return [port] { return port->Close(); };
     }},
};

TEST(LockedAppendTest, ALabelLandsAfterWhatAnotherRunAppendedSinceTheOpen) {
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.what);
    TempCurrentFolder folder;
    folder.Write(kFile, kBefore);
    Commit commit = writer.open(kMine);
    AppendAsAnotherRun(kOther);
    EXPECT_EQ(commit(), 0);
    EXPECT_EQ(folder.Read(kFile), std::string(kBefore) + kOther + kMine);
  }
}

TEST(LockedAppendTest, AFailedLabelIsCutBackWithoutTheOtherRunsLabel) {
  const std::string tooLong = "A LABEL FAR TOO LONG FOR THE LIMIT\r\n";
  const std::string kept = std::string(kBefore) + kOther;
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.what);
    TempCurrentFolder folder;
    folder.Write(kFile, kBefore);
    Commit commit = writer.open(tooLong);
    AppendAsAnotherRun(kOther);
    {
      FileSizeLimit limit(kept.size() + 1);
      EXPECT_NE(commit(), 0);
    }
    EXPECT_EQ(folder.Read(kFile), kept);
  }
}

TEST(LockedAppendTest, TheQslFileIsCutAtACtrlZFoundWhenTheLabelIsWritten) {
  TempCurrentFolder folder;
  folder.Write(kFile, kBefore);
  Commit commit = kWriters[0].open(kMine);
  AppendAsAnotherRun("X\x1A\x1A");
  EXPECT_EQ(commit(), 0);
  EXPECT_EQ(folder.Read(kFile), std::string(kBefore) + "X" + kMine);
}

// Whether process pid waits for a POSIX lock, as /proc/locks lists its waiters ("-> POSIX").
bool WaitsForLock(pid_t pid) {
  struct stat file {};
  if (stat(kFile, &file) != 0) return false;
  std::ifstream locks("/proc/locks");
  std::string line;
  // "N: -> POSIX ADVISORY WRITE PID MAJOR:MINOR:INODE START END": a wait of pid on this file.
  while (std::getline(locks, line)) {
    std::istringstream words(line);
    std::string number, arrow, kind, advisory, mode, who, device;
    if (!(words >> number >> arrow >> kind >> advisory >> mode >> who >> device)) continue;
    if (arrow != "->" || who != std::to_string(pid)) continue;
    if (device.substr(device.rfind(':') + 1) == std::to_string(file.st_ino)) return true;
  }
  return false;
}

// The bytes of the file through fd. A lock this process holds stays only so long as no other
// descriptor of the file opens and closes here: closing any of them releases it.
std::string ReadThrough(int fd) {
  std::string bytes;
  EXPECT_EQ(ReadRestAt(fd, 0, bytes), 0);
  return bytes;
}

// While this process holds the lock, a writer in a child process waits; what this process writes
// meanwhile comes before the child's label.
TEST(LockedAppendTest, ALabelWaitsForTheLockOfAnotherRun) {
  if (!std::ifstream("/proc/locks")) GTEST_SKIP() << "no /proc/locks to see the wait";
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.what);
    TempCurrentFolder folder;
    folder.Write(kFile, kBefore);
    int held = open(kFile, O_RDWR | O_APPEND | O_CLOEXEC);
    ASSERT_GE(held, 0);
    pid_t holder = 0;
    ASSERT_EQ(TryLockWhole(held, holder), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int code = 1;
      try {
        code = writer.open(kMine)();
      } catch (const ProgramHalt&) {
      }
      _exit(code == 0 ? 0 : 1);
    }
    // A child that does not wait ends on its own: then there is nothing to wait for.
    auto deadline = std::chrono::steady_clock::now() + kLockWaitLimit;
    int status = 0;
    pid_t ended = 0;
    bool waits = false;
    while (!(waits = WaitsForLock(child)) && (ended = waitpid(child, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(kLockPoll);
    EXPECT_TRUE(waits) << "the child never waited for the lock";
    EXPECT_EQ(ReadThrough(held), kBefore);
    ASSERT_EQ(write(held, kOther, sizeof kOther - 1), static_cast<ssize_t>(sizeof kOther - 1));
    EXPECT_EQ(UnlockWhole(held), 0);
    if (ended != child) {
      ASSERT_EQ(waitpid(child, &status, 0), child);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(close(held), 0);
    EXPECT_EQ(folder.Read(kFile), std::string(kBefore) + kOther + kMine);
  }
}

TEST(LockedAppendTest, TakingBackLeavesALabelThatAnotherRunAppendedAfter) {
  struct Case {
    const char* what;
    std::string before;
    std::string after;  // appended by another run after this one's label
    std::string left;
  };
  const Case cases[] = {
      {"alone", "REC\r\n", "", "REC\r\n"},
      {"alone, with the cut put back", "REC\r\n\x1A", "", "REC\r\n\x1A"},
      {"another run after it", "REC\r\n", kOther, std::string("REC\r\n") + kMine + kOther},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempCurrentFolder folder;
    folder.Write(kFile, c.before);
    int fd = open(kFile, O_RDWR | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    AppendPlace place;
    ASSERT_EQ(AppendWhole(fd, Bytes(kMine), EndOfFileMark::kCut, place), 0);
    if (!c.after.empty()) AppendAsAnotherRun(c.after);
    TakeBackAppend(fd, place);
    EXPECT_EQ(close(fd), 0);
    EXPECT_EQ(folder.Read(kFile), c.left);
  }
}

}  // namespace
}  // namespace torven::testing
