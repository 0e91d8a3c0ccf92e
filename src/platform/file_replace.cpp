// The whole-file replacement over POSIX calls: mkstemp beside the target, write, fsync, rename.
#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>

#include "platform/fd_write.h"
#include "platform/halt.h"

namespace torven {

namespace {

constexpr mode_t kNewFileBits = 0666;
constexpr mode_t kPermissionBits = 07777;
constexpr std::string_view kTemporarySuffix = ".XXXXXX";  // mkstemp's pattern

}  // namespace

mode_t NewFileMode() {
  // umask can only be read by setting it, so the mask is put back at once; a mask of 022 gives
  // 0644.
  mode_t mask = umask(0);
  umask(mask);
  return kNewFileBits & ~mask;
}

int WriteTemporaryBeside(const std::string& path, std::string_view bytes, mode_t mode,
                         std::string& temporary) {
  std::filesystem::path target(path);
  std::filesystem::path folder = target.parent_path();
  // Sharing the target's folder keeps the later rename within one file system; "out/a.txt" gives
  // "out/.a.txt.XXXXXX", and a bare name uses ".".
  std::string pattern = (folder.empty() ? std::filesystem::path(".") : folder) /
                        ("." + target.filename().string() + std::string(kTemporarySuffix));
  // The call fills in the X's in place, so pattern names the real file for every unlink below.
  int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  // mkostemp creates the file as 0600, and fchmod ignores the umask, so mode is applied exactly as
  // passed.
  int err = fchmod(fd, mode & kPermissionBits) != 0 ? errno : 0;
  try {
    if (err == 0)
      err = WriteAll(fd,
                     std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  } catch (const ProgramHalt&) {
    static_cast<void>(CloseChecked(fd));
    static_cast<void>(unlink(pattern.c_str()));
    throw;
  }
  // Synced before ReplaceWhole renames it, so the target's name is not given to data still
  // unwritten.
  if (err == 0 && fsync(fd) != 0) err = errno;
  // Closed even after a failure, whose earlier error takes precedence.
  int closed = CloseChecked(fd);
  if (err == 0) err = closed;
  // A temporary that cannot be removed either is only a stray hidden file beside the target.
  if (err != 0) {
    static_cast<void>(unlink(pattern.c_str()));
    return err;
  }
  temporary = pattern;
  return 0;
}

int ReplaceWhole(const std::string& path, std::string_view bytes, mode_t mode) {
  std::string temporary;
  if (int err = WriteTemporaryBeside(path, bytes, mode, temporary); err != 0) return err;
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    // Saved first because unlink may overwrite errno.
    int err = errno;
    static_cast<void>(unlink(temporary.c_str()));
    return err;
  }
  return 0;
}

}  // namespace torven
