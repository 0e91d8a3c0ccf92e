// Log files over POSIX calls: whole reads, replacement through a temporary file and rename, and
// appends to the unmarked file that are undone when they fail.
#include "adif/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <span>

#include "platform/fd_write.h"
#include "platform/file_replace.h"
#include "platform/whole_file.h"

namespace torven::adif {

namespace {

constexpr std::string_view kBackupSuffix = ".bak";
constexpr std::string_view kUnmarkedSuffix = ".unmarked.adi";
constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask
constexpr int kWriteAttempts = 3;  // a log that changes between check and rename is checked again
constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kLf = "\n";
constexpr std::string_view kUnmarkedTitle = "Cards printed by TORVEN and not yet marked sent in ";
constexpr std::string_view kUnmarkedFields = "<ADIF_VER:5>3.1.6 <PROGRAMID:6>TORVEN <EOH>";

std::string Cause(int err) {
  return std::strerror(err);
}

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do fd = open(path, flags | O_CLOEXEC, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Adds bytes at the end of path, created with header when it is new or empty; 0 or an errno
// value, the file as it was.
int AppendWhole(const std::string& path, std::string_view header, std::string_view bytes) {
  int fd = OpenRetrying(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK, kNewFileMode);
  if (fd < 0) return errno;
  struct stat info {};
  int err = fstat(fd, &info) != 0 ? errno : 0;
  if (err == 0 && !S_ISREG(info.st_mode)) err = EINVAL;
  std::string whole = err == 0 && info.st_size == 0 ? std::string(header) : std::string();
  whole += bytes;
  if (err == 0) err = WriteAll(fd, Bytes(whole));
  if (err == 0 && fsync(fd) != 0) err = errno;
  if (err != 0 && S_ISREG(info.st_mode)) (void)!ftruncate(fd, info.st_size);  // best effort
  int closed = CloseChecked(fd);
  return err != 0 ? err : closed;
}

// The file the log's name stands for, so a log reached through a link stays a link.
std::string Resolved(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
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
  file.log = ReadAdif(file.text);
  return {std::move(file), ""};
}

std::string BackupPathOf(const std::string& path) {
  return path + std::string(kBackupSuffix);
}

std::string UnmarkedPathOf(const std::string& path) {
  return path + std::string(kUnmarkedSuffix);
}

LogWriter::LogWriter(LogFile& file) : file_(file) {}

WriteResult LogWriter::MarkSent(std::span<const std::size_t> records,
                                const MarkSettings& settings) {
  if (records.empty()) return {};
  std::string target = Resolved(file_.path);
  for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
    std::string current;
    struct stat before {};
    if (int err = ReadWholeFile(target, current, before); err != 0)
      return ToUnmarkedFile(records, settings,
                            file_.path + " cannot be read again: " + WholeFileErrorText(err));
    if (!current.starts_with(file_.text))
      return ToUnmarkedFile(records, settings,
                            file_.path + " was changed on disk by another program");
    // A read-only log is not replaced, as it could not be written in place either.
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
      return ToUnmarkedFile(records, settings, file_.path + " cannot be written: " + Cause(errno));
    std::string_view tail = std::string_view(current).substr(file_.text.size());
    std::string marked = MarkedLogText(file_.text, file_.log, records, settings);
    marked += tail;
    if (!backupKept_) {
      if (int err = ReplaceWhole(Resolved(BackupPathOf(file_.path)), current, before.st_mode);
          err != 0)
        return ToUnmarkedFile(records, settings,
                              BackupPathOf(file_.path) + " cannot be written: " + Cause(err));
      backupKept_ = true;
    }
    std::string temporary;
    if (int err = WriteTemporaryBeside(target, marked, before.st_mode, temporary); err != 0)
      return ToUnmarkedFile(records, settings, file_.path + " cannot be written: " + Cause(err));
    struct stat now {};
    if (stat(target.c_str(), &now) != 0 || !SameFile(before, now)) {
      unlink(temporary.c_str());  // it changed while the new one was written: look again
      continue;
    }
    if (rename(temporary.c_str(), target.c_str()) != 0) {
      int err = errno;
      unlink(temporary.c_str());
      return ToUnmarkedFile(records, settings, file_.path + " cannot be written: " + Cause(err));
    }
    bool grew = !tail.empty();
    file_.text = std::move(marked);
    file_.log = ReadAdif(file_.text);
    if (!grew) return {};
    return {WriteOutcome::kMarkedAfterGrowth,
            file_.path +
                " had grown at its end since it was read; the marks are written and "
                "the new end is kept as it was"};
  }
  return ToUnmarkedFile(records, settings, file_.path + " keeps changing on disk");
}

WriteResult LogWriter::ToUnmarkedFile(std::span<const std::size_t> records,
                                      const MarkSettings& settings, const std::string& why) {
  std::string_view lineEnd = LineEndOf(file_.text);
  std::string lines;
  std::size_t count = 0;
  for (std::size_t index : records) {
    if (index >= file_.log.records.size()) continue;
    lines += MarkedRecordText(file_.text, file_.log.records[index], settings);
    lines += lineEnd;
    ++count;
  }
  std::string header = std::string(kUnmarkedTitle) + file_.path + std::string(lineEnd) +
                       std::string(kUnmarkedFields) + std::string(lineEnd);
  std::string unmarked = UnmarkedPathOf(file_.path);
  std::string kept = file_.path + " is left as it was";
  if (int err = AppendWhole(unmarked, header, lines); err != 0)
    return {WriteOutcome::kNotWritten,
            why + "; " + kept + ", and " + unmarked + " cannot be written either: " + Cause(err)};
  return {WriteOutcome::kUnmarkedFile, why + "; " + kept + ", and the " + std::to_string(count) +
                                           " marked records are in " + unmarked};
}

}  // namespace torven::adif
