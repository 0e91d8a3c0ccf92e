// The locked append over POSIX calls: fcntl's whole-file lock, fstat for the end, an O_APPEND
// write, fsync, and ftruncate to put the file back.
#include "files/locked_append.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>

#include "files/file_lock.h"
#include "files/label_landing.h"
#include "process/halt.h"

namespace torven {

namespace {

// Writes all of bytes at the end without looking at stop requests: the file is being put back.
int WriteAllPlain(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t done = write(fd, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return errno;
    if (done == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
  return 0;
}

// Best effort on the way to an error report or the end: the failure itself is what counts.
void PutBack(int fd, const AppendPlace& place) {
  if (ftruncate(fd, place.cutAt >= 0 ? place.cutAt : place.found) != 0) return;
  if (place.cutAt >= 0 && WriteAllPlain(fd, place.cutTail) != 0) return;
  static_cast<void>(fsync(fd));
}

// The file's end as found now, and where the end-of-file mark cuts it; 0 or an errno value.
int FindEnd(int fd, EndOfFileMark mark, AppendPlace& place) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return errno;
  place = AppendPlace{info.st_size, -1, "", info.st_size};
  if (mark == EndOfFileMark::kKept) return 0;
  off_t tailStart = std::max<off_t>(0, place.found - kEndOfFileMarkWindow);
  std::string tail;
  if (int err = ReadAllAt(fd, tail, static_cast<std::size_t>(place.found - tailStart), tailStart))
    return err;
  if (std::size_t at = tail.find(kEndOfFileMark); at != std::string::npos) {
    place.cutAt = tailStart + static_cast<off_t>(at);
    place.cutTail = tail.substr(at);
  }
  return 0;
}

// The append itself, with the lock held.
int AppendLocked(int fd, std::span<const std::uint8_t> bytes, EndOfFileMark mark,
                 AppendPlace& place, std::chrono::milliseconds stallLimit) {
  if (int err = FindEnd(fd, mark, place); err != 0) return err;
  if (place.cutAt < 0 && bytes.empty()) return 0;
  int err = place.cutAt >= 0 && ftruncate(fd, place.cutAt) != 0 ? errno : 0;
  if (err == 0)
    NoteLanding(fd, "", static_cast<std::uint64_t>(place.cutAt >= 0 ? place.cutAt : place.found),
                bytes);
  try {
    if (err == 0) err = WriteAll(fd, bytes, stallLimit);
  } catch (const ProgramHalt&) {
    PutBack(fd, place);  // the record is not done: none of it stays
    throw;
  }
  if (err == 0 && fsync(fd) != 0) err = errno;
  if (err != 0) {
    PutBack(fd, place);
    return err;
  }
  place.end = (place.cutAt >= 0 ? place.cutAt : place.found) + static_cast<off_t>(bytes.size());
  return 0;
}

}  // namespace

int AppendWhole(int fd, std::span<const std::uint8_t> bytes, EndOfFileMark mark, AppendPlace& place,
                std::chrono::milliseconds stallLimit) {
  if (int err = LockWholeWaiting(fd); err != 0) return err;
  int err = 0;
  try {
    err = AppendLocked(fd, bytes, mark, place, stallLimit);
  } catch (const ProgramHalt&) {
    static_cast<void>(UnlockWhole(fd));
    throw;
  }
  // A lock that will not go is released with the descriptor all the same; the record is whole.
  static_cast<void>(UnlockWhole(fd));
  return err;
}

void TakeBackAppend(int fd, const AppendPlace& place) {
  if (LockWholeWaiting(fd) != 0) return;
  struct stat info {};
  // Another run's record after this one would be cut with it: then this one stays.
  if (fstat(fd, &info) == 0 && info.st_size == place.end) PutBack(fd, place);
  static_cast<void>(UnlockWhole(fd));
}

}  // namespace torven
