// The write loop and checked close over POSIX descriptors.
#include "platform/fd_write.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <utility>

namespace torven {

int WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    ssize_t done = write(fd, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return errno;
    if (done == 0) return EIO;
    bytes = bytes.subspan(static_cast<std::size_t>(done));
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

}  // namespace torven
