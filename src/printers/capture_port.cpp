// The capture-file printer port over an append-only POSIX file, whole jobs or none, each appended
// under the whole-file lock that other runs capturing into the same file take too.
#include "printers/capture_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

#include "files/file_replace.h"
#include "files/locked_append.h"
#include "process/halt.h"

namespace torven {

namespace {

constexpr int kNoWait = 0;
constexpr std::string_view kNoReader = ": nobody reads it";
constexpr std::string_view kReaderStalled = ": its reader takes nothing";

// Whether a FIFO, socket or terminal would take a byte now.
bool TakesBytes(int fd) {
  std::array<pollfd, 1> fds{{{fd, POLLOUT, 0}}};
  int ready = poll(fds.data(), fds.size(), kNoWait);
  return ready > 0 && (fds[0].revents & POLLOUT) != 0 && (fds[0].revents & POLLERR) == 0;
}

}  // namespace

CapturePort::CapturePort(std::string_view path, CaptureOrigin origin,
                         std::chrono::milliseconds stallLimit)
    : path_(path), origin_(origin), stallLimit_(stallLimit) {}

CapturePort::~CapturePort() {
  // Bytes handed to PrintByte since the last job still belong on the file: the program ends.
  // Nobody is left to hear of a failure, nor of a stop request that cuts the write short.
  try {
    if (fd_ < 0 && !held_.empty() && Open() != 0) return;
    if (fd_ >= 0) static_cast<void>(Close());
  } catch (const ProgramHalt&) {
    if (fd_ >= 0) static_cast<void>(CloseAndClear(fd_));
  }
}

int CapturePort::OpenFile(int& fd, bool& regular) const {
  constexpr int kFlags = O_WRONLY | O_APPEND | O_CREAT;
  if (origin_ == CaptureOrigin::kOwnFolder) {
    regular = true;
    return OpenOwnFile(path_, kFlags, NewFileMode(), fd);
  }
  if (int err = OpenWithoutWaiting(path_, kFlags, fd, static_cast<int>(NewFileMode())); err != 0)
    return err;
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    int err = errno;
    static_cast<void>(CloseAndClear(fd));
    return err;
  }
  regular = S_ISREG(info.st_mode);
  return 0;
}

std::uint8_t CapturePort::Status() {
  failure_.clear();
  auto notReady = [this](std::string_view why) {
    failure_ = path_ + std::string(why);
    return kStatusNoDevice;
  };
  if (fd_ >= 0) return regular_ || TakesBytes(fd_) ? kStatusReady : notReady(kReaderStalled);
  int fd = -1;
  bool regular = false;
  int err = OpenFile(fd, regular);
  if (err == ENXIO) return notReady(kNoReader);
  if (err == kNotRegularFile || err == kOtherName) return notReady(": " + PortErrorText(err));
  if (err != 0) return kStatusReady;  // the failure is reported by the write
  bool takes = regular || TakesBytes(fd);
  if (int closed = CloseChecked(fd); closed != 0) return notReady(": " + PortErrorText(closed));
  return takes ? kStatusReady : notReady(kReaderStalled);
}

int CapturePort::PrintByte(std::uint8_t byte) {
  std::span<const std::uint8_t> one(&byte, 1);
  if (fd_ >= 0 || waitingForReader_) return Write(one);
  // Opened to prove the file can be written; a regular file gets the byte with the next job.
  int fd = -1;
  bool regular = false;
  if (int err = OpenFile(fd, regular); err != 0) return err;
  int err = 0;
  if (regular)
    held_.push_back(byte);
  else
    err = WriteAll(fd, one, stallLimit_);
  int closed = CloseChecked(fd);
  return err != 0 ? err : closed;
}

int CapturePort::Open() {
  if (fd_ >= 0 || waitingForReader_) return 0;
  int err = OpenFile(fd_, regular_);
  // A FIFO the operator named may get its reader later, as a printer may be switched on: the
  // opening is tried again at the first write.
  if (err == ENXIO && origin_ == CaptureOrigin::kOperator) {
    waitingForReader_ = true;
    return 0;
  }
  return err;
}

int CapturePort::Write(std::span<const std::uint8_t> bytes) {
  if (waitingForReader_) {
    if (int err = OpenFile(fd_, regular_); err != 0) return err;
    waitingForReader_ = false;
  }
  if (fd_ < 0) return EBADF;
  if (!regular_) return WriteAll(fd_, bytes, stallLimit_);
  held_.insert(held_.end(), bytes.begin(), bytes.end());
  return 0;
}

// The held bytes at the end of the file as found under the lock and on the disk, or the file cut
// back to that end. A stop during the write cuts it back too: the job is not done, and a later
// close must not write it a second time.
int CapturePort::Commit() {
  if (!regular_ || held_.empty()) return 0;
  const std::vector<std::uint8_t> job = std::exchange(held_, {});
  AppendPlace place;
  return AppendWhole(fd_, job, EndOfFileMark::kKept, place, stallLimit_);
}

int CapturePort::Close() {
  if (std::exchange(waitingForReader_, false)) return 0;
  if (fd_ < 0) return EBADF;
  int err = Commit();
  int closed = CloseAndClear(fd_);
  return err != 0 ? err : closed;
}

void CapturePort::Abandon() {
  held_.clear();
  waitingForReader_ = false;
  if (fd_ >= 0) static_cast<void>(CloseAndClear(fd_));
}

}  // namespace torven
