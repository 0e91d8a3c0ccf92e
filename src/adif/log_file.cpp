// Log files over POSIX calls: whole reads, and appends to the unmarked file that are undone when
// they fail.
#include "adif/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <span>

#include "adif/log_format.h"
#include "files/fd_write.h"
#include "files/file_replace.h"
#include "files/whole_file.h"
#include "text/line_end.h"

namespace torven::adif {

namespace {

constexpr std::string_view kBackupSuffix = ".bak";
constexpr std::string_view kUnmarkedSuffix = ".unmarked.adi";
constexpr std::string_view kLf = "\n";
constexpr std::string_view kUnmarkedTitle = "Cards printed by TORVEN and not yet marked sent in ";
constexpr std::string_view kUnmarkedFields = "<ADIF_VER:5>3.1.6 <PROGRAMID:6>TORVEN <EOH>";

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Adds bytes at the end of path, created with header when it is new or empty; 0 or an errno
// value, the file as it was.
int AppendWhole(const std::string& path, std::string_view header, std::string_view bytes) {
  int fd = -1;
  if (int err = OpenOwnFile(path, O_WRONLY | O_CREAT | O_APPEND, kNewFileBits, fd); err != 0)
    return err;
  struct stat info {};
  int err = fstat(fd, &info) != 0 ? errno : 0;
  std::string whole = err == 0 && info.st_size == 0 ? std::string(header) : std::string();
  whole += bytes;
  if (err == 0) err = WriteAll(fd, Bytes(whole));
  if (err == 0 && fsync(fd) != 0) err = errno;
  if (err != 0 && S_ISREG(info.st_mode)) (void)!ftruncate(fd, info.st_size);  // best effort
  int closed = CloseChecked(fd);
  // A file made just now for records it could not take is no use to anyone.
  if (err != 0 && info.st_size == 0) static_cast<void>(unlink(path.c_str()));
  return err != 0 ? err : closed;
}

std::string_view LineEndOf(std::string_view text) {
  return text.find(kCrLf) != std::string_view::npos ? kCrLf : kLf;
}

}  // namespace

LogLoad LoadLogFile(const std::string& path) {
  LogFile file;
  file.path = path;
  struct stat info {};
  if (int err = ReadWholeFile(path, file.text, info); err != 0)
    return {std::nullopt, path + " cannot be read: " + WholeFileErrorText(err)};
  if (std::optional<std::string> why = NotAdiReason(file.text))
    return {std::nullopt, path + ": " + *why};
  file.log = ReadAdif(file.text);
  return {std::move(file), ""};
}

std::string LogTargetOf(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

std::string BackupPathOf(const std::string& path) {
  return path + std::string(kBackupSuffix);
}

std::string UnmarkedPathOf(const std::string& path) {
  return path + std::string(kUnmarkedSuffix);
}

int AppendToUnmarkedFile(const LogFile& file, const std::vector<std::string>& records) {
  std::string_view lineEnd = LineEndOf(file.text);
  std::string lines;
  for (const std::string& record : records) {
    lines += record;
    lines += lineEnd;
  }
  std::string header = std::string(kUnmarkedTitle) + file.path + std::string(lineEnd) +
                       std::string(kUnmarkedFields) + std::string(lineEnd);
  return AppendWhole(UnmarkedPathOf(file.path), header, lines);
}

std::string LogErrorText(int err) {
  return err == ELOOP ? "a symbolic link, which is never followed" : WholeFileErrorText(err);
}

}  // namespace torven::adif
