// The file steps of a PDF target over POSIX calls, every result checked.
#include "sheets/pdf_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <span>

#include "files/fd_write.h"
#include "files/file_replace.h"

namespace torven {

namespace {

constexpr int kMaxUnsent = 9999;  // a folder full of them is a fault of its own

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Writes, syncs and closes fd; 0 or the first errno.
int WriteSyncClose(int fd, std::string_view pdf) {
  int err = WriteAll(fd, Bytes(pdf));
  if (err == 0 && fsync(fd) != 0) err = errno;
  int closed = CloseChecked(fd);
  return err != 0 ? err : closed;
}

}  // namespace

int ReplaceFile(const std::string& path, std::string_view pdf) {
  // The document gets the mode a new file would, as it is made anew for each run.
  return ReplaceWhole(path, pdf, NewFileMode());
}

std::string WriteUnsent(std::string_view pdf, int& err) {
  for (int n = 1; n <= kMaxUnsent; ++n) {
    std::string name = std::string(kUnsentPrefix) + std::to_string(n) + std::string(kPdfSuffix);
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileBits);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      err = errno;
      return "";
    }
    err = WriteSyncClose(fd, pdf);
    if (err == 0) return name;
    // A half-written copy would pass for a document kept; if it cannot be removed either, it
    // is only a stray file.
    (void)unlink(name.c_str());
    return "";
  }
  err = EEXIST;
  return "";
}

int CanReplace(const std::string& path) {
  // access() would call a file in the folder's place a folder one may not enter.
  struct stat folder {};
  if (stat(FolderOf(path).c_str(), &folder) != 0) return errno;
  if (!S_ISDIR(folder.st_mode)) return ENOTDIR;
  if (access(FolderOf(path).c_str(), W_OK | X_OK) != 0) return errno;
  if (access(path.c_str(), F_OK) == 0 && access(path.c_str(), W_OK) != 0) return errno;
  return 0;
}

}  // namespace torven
