// The whole-file reader: a non-blocking open, the kind of file checked, every read checked.
#include "files/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "files/fd_write.h"

namespace torven {

namespace {

constexpr std::size_t kReadChunk = 1 << 16;

}  // namespace

int ReadWholeFile(const std::string& path, std::string& text, struct stat& info,
                  std::size_t limit) {
  text.clear();
  int fd = -1;
  // The open does not wait for a FIFO's writer; the FIFO is refused below.
  if (int err = OpenWithoutWaiting(path, O_RDONLY, fd); err != 0) return err;
  int err = fstat(fd, &info) != 0 ? errno : 0;
  if (err == 0 && !S_ISREG(info.st_mode)) err = kNotRegularFile;
  if (err == 0 && static_cast<std::uintmax_t>(info.st_size) > limit) err = EFBIG;
  // Made once at its size, the text never holds a copy of itself while it grows.
  if (err == 0) text.reserve(static_cast<std::size_t>(info.st_size));
  // One byte past the limit tells a file that grew beyond it since it was measured.
  std::size_t most = limit == std::numeric_limits<std::size_t>::max() ? limit : limit + 1;
  std::string chunk(kReadChunk, '\0');
  while (err == 0 && text.size() < most) {
    ssize_t got = read(fd, chunk.data(), std::min(chunk.size(), most - text.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) err = errno;
    if (got <= 0) break;
    text.append(chunk, 0, static_cast<std::size_t>(got));
  }
  if (err == 0 && text.size() > limit) {
    err = EFBIG;
    info.st_size = std::max(info.st_size, static_cast<off_t>(text.size()));
  }
  int closed = CloseChecked(fd);
  return err != 0 ? err : closed;
}

std::string WholeFileErrorText(int err) {
  if (err == kOtherName) return std::string(kOtherNameText);
  return err == kNotRegularFile ? std::string(kNotRegularFileText) : std::strerror(err);
}

}  // namespace torven
