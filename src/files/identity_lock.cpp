// The locks on files' identities as open file description locks (F_OFD_SETLK) on small lock files
// named by device and inode, each holding "PID NAME" of its holder.
//
// Why not a lock on the file itself: the file is another program's (a log its logger appends
// to), and a lock there could stall that program's own locking. Why OFD locks and not record
// locks: a record lock is the process's and goes with the close of any descriptor of its file,
// and an OFD lock names no process, so its holder writes its own in the file. The locked file is
// kept open for as long as its lock is held: its inode cannot be freed and given to another file
// meanwhile, which would then seem locked.
#include "files/identity_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <system_error>
#include <vector>

#include "files/fd_write.h"
#include "files/file_replace.h"
#include "files/private_folder.h"

namespace torven {

namespace {

constexpr mode_t kLockMode = 0600;
constexpr int kOpenAttempts = 3;  // a lock file removed by a run ending just then is made anew
constexpr const char* kTmpFolder = "/tmp";
constexpr const char* kOwnFolder = "torven";
constexpr const char* kSharedFolderPrefix = "torven-";
constexpr const char* kLockSuffix = ".lock";
constexpr char kSpace = ' ';
constexpr char kLineEnd = '\n';

struct flock WholeFile(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  lock.l_pid = 0;  // OFD locks require it
  return lock;
}

// An absolute folder named by the environment variable, else "".
std::string AbsoluteFolderFrom(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

std::string LockPathOf(const std::string& folder, const struct stat& info) {
  return folder + '/' + std::to_string(info.st_dev) + '-' + std::to_string(info.st_ino) +
         kLockSuffix;
}

// Whether fd is still the file at path: a run that ended removed the lock file it had locked.
bool StillThere(int fd, const std::string& path) {
  struct stat open {
  }, named{};
  return fstat(fd, &open) == 0 && lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

// The holder of the lock file open at fd, as it wrote itself there.
IdentityHolder HolderOf(int fd) {
  IdentityHolder holder;
  struct flock lock = WholeFile(F_WRLCK);
  if (fcntl(fd, F_OFD_GETLK, &lock) != 0 || lock.l_type == F_UNLCK) return holder;
  holder.held = true;
  std::string text;
  if (ReadRestAt(fd, 0, text) != 0) return holder;
  std::size_t space = text.find(kSpace);
  std::size_t end = text.find(kLineEnd);
  if (space == std::string::npos || end == std::string::npos || end < space) return holder;
  pid_t pid = 0;
  auto [last, err] = std::from_chars(text.data(), text.data() + space, pid);
  if (err != std::errc() || last != text.data() + space) return holder;
  holder.pid = pid;
  holder.name = text.substr(space + 1, end - space - 1);
  return holder;
}

int WriteHolder(int fd, const std::string& name) {
  std::string line = std::to_string(getpid()) + kSpace + name + kLineEnd;
  if (ftruncate(fd, 0) != 0) return errno;
  return WriteAll(fd, std::span(reinterpret_cast<const std::uint8_t*>(line.data()), line.size()));
}

// Removes the lock files in folder that no process holds: a killed run leaves its own. Each is
// removed under its lock, so that a run that opened it meanwhile finds it gone and makes anew.
void RemoveStaleLocks(const std::string& folder) {
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string path = entry->path().string();
    if (!path.ends_with(kLockSuffix)) continue;
    int lock = -1;
    if (OpenOwnFile(path, O_RDWR | O_CLOEXEC, 0, lock) != 0) continue;  // another's: left
    struct flock whole = WholeFile(F_WRLCK);
    if (fcntl(lock, F_OFD_SETLK, &whole) == 0 && StillThere(lock, path))
      static_cast<void>(unlink(path.c_str()));  // a file that stays costs a few bytes only
    static_cast<void>(CloseChecked(lock));
  }
}

}  // namespace

int IdentityLockFolder(std::string& folder) {
  if (std::string run = AbsoluteFolderFrom("XDG_RUNTIME_DIR"); !run.empty()) {
    folder = run + '/' + kOwnFolder;
    if (OwnPrivateFolder(folder) == 0) return 0;
  }
  std::string temporary = AbsoluteFolderFrom("TMPDIR");
  folder = (temporary.empty() ? std::string(kTmpFolder) : temporary) + '/' + kSharedFolderPrefix +
           std::to_string(geteuid());
  return OwnPrivateFolder(folder);
}

IdentityHolder IdentityLockHolder(int fd) {
  struct stat info {};
  std::string folder;
  if (fstat(fd, &info) != 0 || IdentityLockFolder(folder) != 0) return {};
  int lock = -1;
  if (OpenOwnFile(LockPathOf(folder, info), O_RDONLY | O_CLOEXEC, 0, lock) != 0) return {};
  IdentityHolder holder = HolderOf(lock);
  static_cast<void>(CloseChecked(lock));
  return holder;
}

IdentityLocks::IdentityLocks(std::string name) : name_(std::move(name)) {}

IdentityLocks::~IdentityLocks() {
  for (const Held& held : held_) Release(held);
}

void IdentityLocks::Release(const Held& held) {
  // The lock file goes before its lock, so that no run finds it unlocked and takes it as its own
  // while this one still holds it; one that opened it just before finds it gone and makes anew.
  static_cast<void>(unlink(held.lockPath.c_str()));
  static_cast<void>(CloseChecked(held.lock));
  static_cast<void>(CloseChecked(held.file));
}

// A file replaced under its last name can be reached by no run any more: its lock, and the
// space its kept descriptor holds on the disk, are given up.
void IdentityLocks::ReleaseUnnamed() {
  std::erase_if(held_, [](const Held& held) {
    struct stat info {};
    if (fstat(held.file, &info) != 0 || info.st_nlink > 0) return false;
    Release(held);
    return true;
  });
}

int IdentityLocks::Take(int fd, IdentityHolder& holder) {
  holder = {};
  struct stat info {};
  if (fstat(fd, &info) != 0) return errno;
  ReleaseUnnamed();
  for (const Held& held : held_)
    if (held.dev == info.st_dev && held.ino == info.st_ino) return 0;
  std::string folder;
  if (int err = IdentityLockFolder(folder); err != 0) return err;
  if (held_.empty()) RemoveStaleLocks(folder);
  const std::string path = LockPathOf(folder, info);
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    int lock = -1;
    if (int err = OpenOwnFile(path, O_RDWR | O_CREAT | O_CLOEXEC, kLockMode, lock); err != 0)
      return err;
    struct flock whole = WholeFile(F_WRLCK);
    if (fcntl(lock, F_OFD_SETLK, &whole) != 0) {
      int err = errno;
      if (err == EAGAIN || err == EACCES) {
        holder = HolderOf(lock);
        err = EAGAIN;
      }
      static_cast<void>(CloseChecked(lock));
      return err;
    }
    if (!StillThere(lock, path)) {
      static_cast<void>(CloseChecked(lock));
      continue;
    }
    int file = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    int err = file < 0 ? errno : WriteHolder(lock, name_);
    if (err != 0) {
      if (file >= 0) static_cast<void>(CloseChecked(file));
      static_cast<void>(unlink(path.c_str()));
      static_cast<void>(CloseChecked(lock));
      return err;
    }
    held_.push_back(Held{info.st_dev, info.st_ino, file, lock, path});
    return 0;
  }
  return EAGAIN;
}

}  // namespace torven
