// The log's file locked by its identity, and the refusal that names the run holding it.
#include "adif/log_lock.h"

#include <fcntl.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "files/fd_write.h"

namespace torven::adif {

namespace {

// The name the run is known by to others: the path as given, made absolute, so that a run in
// another folder can find it.
std::string AbsoluteName(const std::string& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

std::string InUseByText(const IdentityHolder& holder) {
  std::string who = holder.pid > 0 ? " (process " + std::to_string(holder.pid) + ")" : "";
  std::string as = holder.name.empty() ? "" : ", as " + holder.name;
  return "another TORVEN" + who + " is printing from this log" + as;
}

// Opens the file path stands for to learn its identity; the log may be another program's
// file of several names, so none of the own files' checks apply. 0 with fd open, or an errno.
int OpenLogItself(const std::string& path, int& fd) {
  return OpenWithoutWaiting(path, O_RDONLY | O_CLOEXEC, fd);
}

}  // namespace

std::unique_ptr<IdentityLocks> LockLogFile(const LogFile& file, std::string& error) {
  int fd = -1;
  if (int err = OpenLogItself(file.path, fd); err != 0) {
    error = file.path + " cannot be read again: " + LogErrorText(err);
    return nullptr;
  }
  auto locks = std::make_unique<IdentityLocks>(AbsoluteName(file.path));
  IdentityHolder holder;
  int err = locks->Take(fd, holder);
  static_cast<void>(CloseChecked(fd));  // the locks keep their own descriptor of it
  if (err == 0) return locks;
  std::string folder;
  static_cast<void>(IdentityLockFolder(folder));
  error = err == EAGAIN ? InUseByText(holder)
                        : "the marks cannot be kept: the lock of " + file.path + " in " + folder +
                              " cannot be taken: " + LogErrorText(err) +
                              " (--no-mark prints without marking)";
  return nullptr;
}

std::string LogFileInUse(const LogFile& file) {
  int fd = -1;
  if (OpenLogItself(file.path, fd) != 0) return "";
  IdentityHolder holder = IdentityLockHolder(fd);
  static_cast<void>(CloseChecked(fd));
  return holder.held ? InUseByText(holder) : "";
}

}  // namespace torven::adif
