// The whole-file replacement over POSIX calls: an O_EXCL temporary named after its process beside
// the target, write, fsync, rename; and the checks that keep the program's own files its own.
#include "files/file_replace.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <span>
#include <system_error>

#include "files/dir_search.h"
#include "files/fd_write.h"
#include "process/halt.h"

namespace torven {

namespace {

namespace fs = std::filesystem;

constexpr int kTemporaryAttempts = 100;   // serials tried past names left by an earlier same pid
constexpr char kPidMark = '.';            // between the target's name and the process
constexpr char kSerialMark = '-';         // between the process and the serial number
constexpr std::size_t kPidDigitsMax = 9;  // keeps the number within pid_t

// The name of a temporary of the file name target: hidden, with the process and a serial number.
std::string TemporaryName(std::string_view target, pid_t pid, unsigned serial) {
  return std::string(1, kHiddenMark) + std::string(target) + kPidMark + std::to_string(pid) +
         kSerialMark + std::to_string(serial);
}

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The process that made the temporary named name (of the file name target, when not empty), or
// 0 when name is not of that pattern. Read from the right, so that a target may hold any mark.
pid_t TemporaryOwner(std::string_view name, std::string_view target) {
  if (name.size() < 2 || name.front() != kHiddenMark) return 0;
  std::size_t serialAt = name.rfind(kSerialMark);
  if (serialAt == std::string_view::npos || !AllDigits(name.substr(serialAt + 1))) return 0;
  std::size_t pidAt = name.rfind(kPidMark, serialAt);
  if (pidAt == std::string_view::npos || pidAt < 2) return 0;
  if (!target.empty() && name.substr(1, pidAt - 1) != target) return 0;
  std::string_view pid = name.substr(pidAt + 1, serialAt - pidAt - 1);
  if (!AllDigits(pid) || pid.size() > kPidDigitsMax) return 0;
  return static_cast<pid_t>(std::stol(std::string(pid)));
}

// 0 for a regular file of one name, else what stands against it as one of the program's own: a
// second name (a hard link) would let writing it, or trusting what it holds, reach a file that
// another name stands for, as a symbolic link would.
int OwnFileKind(const struct stat& info) {
  if (!S_ISREG(info.st_mode)) return kNotRegularFile;
  return info.st_nlink > 1 ? kOtherName : 0;
}

constexpr const char* kOwnFilesOnly = ": TORVEN writes only files of its own there; move it away";

}  // namespace

mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return kNewFileBits & ~mask;
}

int CreateTemporaryBeside(const std::string& path, mode_t mode, int& fd, std::string& temporary) {
  static unsigned serial = 0;
  fd = -1;
  fs::path target(path);
  fs::path folder = target.parent_path();
  const std::string name = target.filename().string();
  // A pid reused since a killed run left its temporary finds that name taken: the next serial.
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    std::string candidate = (folder / TemporaryName(name, getpid(), ++serial)).string();
    int err = OpenWithoutWaiting(candidate, O_RDWR | O_CREAT | O_EXCL, fd,
                                 static_cast<int>(mode & kPermissionBits));
    if (err == 0) {
      temporary = candidate;
      return 0;
    }
    if (err != EEXIST) return err;
  }
  return EEXIST;
}

bool IsStaleTemporary(std::string_view name, std::string_view target) {
  pid_t owner = TemporaryOwner(name, target);
  // A live owner may still be writing it (EPERM: another user's process runs); one that is gone
  // was killed before its rename.
  return owner > 0 && kill(owner, 0) != 0 && errno == ESRCH;
}

int WriteTemporaryBeside(const std::string& path, std::string_view bytes, mode_t mode,
                         std::string& temporary) {
  int fd = -1;
  std::string created;
  if (int err = CreateTemporaryBeside(path, mode, fd, created); err != 0) return err;
  int err = fchmod(fd, mode & kPermissionBits) != 0 ? errno : 0;
  try {
    if (err == 0)
      err = WriteAll(fd,
                     std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  } catch (const ProgramHalt&) {
    static_cast<void>(CloseChecked(fd));
    static_cast<void>(unlink(created.c_str()));
    throw;
  }
  if (err == 0 && fsync(fd) != 0) err = errno;
  int closed = CloseChecked(fd);
  if (err == 0) err = closed;
  // A temporary that cannot be removed either is only a stray hidden file beside the target.
  if (err != 0) {
    static_cast<void>(unlink(created.c_str()));
    return err;
  }
  temporary = created;
  return 0;
}

int ReplaceWhole(const std::string& path, std::string_view bytes, mode_t mode) {
  std::string temporary;
  if (int err = WriteTemporaryBeside(path, bytes, mode, temporary); err != 0) return err;
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    int err = errno;
    static_cast<void>(unlink(temporary.c_str()));
    return err;
  }
  return 0;
}

void RemoveStaleTemporariesBeside(const std::string& path) {
  fs::path target(path);
  const std::string name = target.filename().string();
  if (name.empty()) return;  // no file name: nothing is its temporary
  fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  // A folder that cannot be read, or a temporary that cannot be removed, keeps what it holds:
  // stray hidden files cost space only.
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    if (IsStaleTemporary(entry->path().filename().string(), name))
      static_cast<void>(unlink(entry->path().c_str()));
  }
}

int OpenOwnFile(const std::string& path, int flags, mode_t mode, int& fd) {
  int err = OpenWithoutWaiting(path, flags | O_NOFOLLOW, fd, static_cast<int>(mode));
  // A FIFO without a reader, or a device without its hardware, is no file of the program's.
  if (err == ENXIO) return kNotRegularFile;
  if (err != 0) return err;
  // Looked at on the descriptor, so that no rename between a look and the open can swap it.
  struct stat info {};
  err = fstat(fd, &info) != 0 ? errno : OwnFileKind(info);
  if (err != 0) static_cast<void>(CloseAndClear(fd));
  return err;
}

int OwnFileProblem(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return errno == ENOENT ? 0 : errno;
  if (S_ISLNK(info.st_mode)) return ELOOP;
  return OwnFileKind(info);
}

std::string OwnFileProblemText(const std::string& path, int err) {
  if (err == kOtherName) return path + " has another name (a hard link)" + kOwnFilesOnly;
  if (err == ELOOP) return path + " is a symbolic link" + kOwnFilesOnly;
  if (err == kNotRegularFile) return path + " is not a regular file" + kOwnFilesOnly;
  return path + ": " + std::strerror(err);
}

}  // namespace torven
