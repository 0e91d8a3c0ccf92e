// Landings over POSIX calls: fstat for the identity, /proc/self/fd for the path, pread to look.
#include "files/label_landing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "files/fd_write.h"

namespace torven {

namespace {

constexpr std::uint64_t kFnvOffset = 14695981039346656037ULL;
constexpr std::uint64_t kFnvPrime = 1099511628211ULL;
constexpr std::size_t kLinkMax = 4096;  // PATH_MAX: /proc gives no longer link

LandingWatcher& Watcher() {
  static LandingWatcher watcher;
  return watcher;
}

// The path the file open on fd was opened by, as /proc tells it; "" when it cannot, or when that
// name is gone (" (deleted)" would follow it).
std::string PathOf(int fd) {
  std::array<char, kLinkMax> path{};
  std::string link = "/proc/self/fd/" + std::to_string(fd);
  ssize_t length = readlink(link.c_str(), path.data(), path.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size() || path[0] != '/') return "";
  std::string named(path.data(), static_cast<std::size_t>(length));
  struct stat open {
  }, there{};
  if (fstat(fd, &open) != 0 || lstat(named.c_str(), &there) != 0 || open.st_dev != there.st_dev ||
      open.st_ino != there.st_ino)
    return "";
  return named;
}

}  // namespace

std::uint64_t LandingDigest(std::string_view bytes) {
  std::uint64_t digest = kFnvOffset;
  for (char ch : bytes) {
    digest ^= static_cast<unsigned char>(ch);
    digest *= kFnvPrime;
  }
  return digest;
}

void WatchLandings(LandingWatcher watcher) {
  Watcher() = std::move(watcher);
}

void NoteLanding(int fd, const std::string& path, std::uint64_t offset,
                 std::span<const std::uint8_t> bytes) {
  if (!Watcher() || bytes.empty()) return;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return;
  std::error_code error;
  std::string absolute =
      path.empty() ? PathOf(fd) : std::filesystem::absolute(path, error).string();
  if (absolute.empty() || error) return;
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  Watcher()(LabelLanding{std::move(absolute), info.st_dev, info.st_ino, offset, bytes.size(),
                         LandingDigest(text)});
}

bool LandedWhole(const LabelLanding& landing) {
  // Never a FIFO's wait, nor a link's target: the label went into a regular file of this name.
  int fd = open(landing.path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  std::string bytes;
  bool same = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_dev == landing.device &&
              info.st_ino == landing.inode &&
              static_cast<std::uint64_t>(info.st_size) >= landing.offset + landing.length;
  bool whole = same &&
               ReadAllAt(fd, bytes, landing.length, static_cast<off_t>(landing.offset)) == 0 &&
               bytes.size() == landing.length && LandingDigest(bytes) == landing.digest;
  static_cast<void>(CloseChecked(fd));  // only read: a failed close loses nothing
  return whole;
}

}  // namespace torven
