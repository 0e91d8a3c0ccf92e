// The capture-file printer port over an append-only POSIX file.
#include "platform/capture_port.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fd_write.h"

namespace torven {

namespace {

// Appends printer bytes to a file through one descriptor, fd_, which Open sets and Close gives up.
// Write needs it open, while PrintByte can also open the file for a single byte.
constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask

int OpenForAppend(const std::string& path, int& fd) {
  do fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, kNewFileMode);
  while (fd < 0 && errno == EINTR);
  return fd < 0 ? errno : 0;
}

}  // namespace

CapturePort::CapturePort(std::string_view path) : path_(path) {}

CapturePort::~CapturePort() {
  if (fd_ >= 0) close(fd_);
}

int CapturePort::PrintByte(std::uint8_t byte) {
  std::span<const std::uint8_t> one(&byte, 1);
  if (fd_ >= 0) return WriteAll(fd_, one);
  // Kept local, so fd_ stays -1 and a later Write without Open still gets EBADF.
  int fd = -1;
  if (int err = OpenForAppend(path_, fd); err != 0) return err;
  int err = WriteAll(fd, one);
  int closed = CloseChecked(fd);
  // The write's error outranks the close's, and the file is closed either way.
  return err != 0 ? err : closed;
}

int CapturePort::Open() {
  if (fd_ >= 0) return 0;
  return OpenForAppend(path_, fd_);
}

int CapturePort::Write(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0) return EBADF;
  return WriteAll(fd_, bytes);
}

int CapturePort::Close() {
  return CloseAndClear(fd_);
}

}  // namespace torven
