// The open, write loop and checked close over POSIX descriptors, bounded by the stall ticker and
// cut short by a stop request.
#include "files/fd_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <utility>

#include "process/signals.h"
#include "process/stall_ticker.h"

namespace torven {

namespace {

constexpr std::size_t kRestChunk = 1 << 16;  // what ReadRestAt reads at a time

}  // namespace

int OpenWithoutWaiting(const std::string& path, int flags, int& fd, int mode) {
  do {
    fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0 && errno == EINTR) HaltIfStopRequested();
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  int status = fcntl(fd, F_GETFL);
  if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    int err = errno;
    static_cast<void>(close(fd));
    fd = -1;
    return err;
  }
  return 0;
}

int WriteAll(int fd, std::span<const std::uint8_t> bytes, std::chrono::milliseconds stallLimit) {
  using Clock = std::chrono::steady_clock;
  StallTicker ticker;
  Clock::time_point lastProgress = Clock::now();
  while (!bytes.empty()) {
    // A stop ends the write while bytes remain, whether the signal cut the last write short or
    // made it fail; once the last byte is out the job is done, and its caller records it.
    HaltIfStopRequested();
    ssize_t done = write(fd, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) {
      if (Clock::now() - lastProgress >= stallLimit) return ETIMEDOUT;
      continue;
    }
    if (done < 0) return errno;
    if (done == 0) return EIO;
    bytes = bytes.subspan(static_cast<std::size_t>(done));
    lastProgress = Clock::now();
  }
  return 0;
}

int CloseChecked(int fd) {
  return close(fd) != 0 ? errno : 0;
}

int CloseAndClear(int& fd) {
  if (fd < 0) return EBADF;
  // Linux releases the descriptor even when close reports an error, so it is never retried.
  return CloseChecked(std::exchange(fd, -1));
}

std::string PortErrorText(int err) {
  if (err == ELOOP) return "a symbolic link, which is not followed";
  if (err == kNotRegularFile) return std::string(kNotRegularFileText);
  if (err == kOtherName) return std::string(kOtherNameText);
  return std::strerror(err);
}

int ReadAllAt(int fd, std::string& into, std::size_t count, off_t offset) {
  into.assign(count, '\0');
  std::size_t got = 0;
  while (got < count) {
    ssize_t done = pread(fd, into.data() + got, count - got, offset + static_cast<off_t>(got));
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return errno;
    if (done == 0) break;
    got += static_cast<std::size_t>(done);
  }
  into.resize(got);
  return 0;
}

int ReadRestAt(int fd, off_t offset, std::string& into) {
  into.clear();
  std::string chunk;
  for (;;) {
    if (int err = ReadAllAt(fd, chunk, kRestChunk, offset + static_cast<off_t>(into.size()));
        err != 0)
      return err;
    if (chunk.empty()) return 0;
    into += chunk;
  }
}

}  // namespace torven
