// The cut-back over POSIX calls: an O_NOFOLLOW open, fstat for the identity, fcntl's whole-file
// lock, ftruncate and fsync.
#include "files/landing_cut_back.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "files/fd_write.h"
#include "files/file_lock.h"

namespace torven {

namespace {

bool SameFile(const struct stat& info, const LabelLanding& landing) {
  return S_ISREG(info.st_mode) && info.st_nlink == 1 && info.st_dev == landing.device &&
         info.st_ino == landing.inode;
}

// Whether a descriptor of this process other than fd is open on the file of info; true when
// /proc cannot tell, as the safe answer.
bool OpenHere(int fd, const struct stat& info) {
  std::error_code error;
  std::filesystem::directory_iterator entries("/proc/self/fd", error);
  if (error) return true;
  for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    if (error) return true;
    if (entries->path().filename() == std::to_string(fd)) continue;
    struct stat other {};
    // A descriptor closed since the listing, or one of no file, is no holder of locks.
    if (stat(entries->path().c_str(), &other) == 0 && other.st_dev == info.st_dev &&
        other.st_ino == info.st_ino)
      return true;
  }
  return error.value() != 0;
}

// The cut itself, with the lock held.
LandingCutResult CutLocked(int fd, const LabelLanding& landing, std::string_view recordStart) {
  // Looked at again under the lock: an append that came in between makes the torn part no end.
  struct stat info {};
  if (fstat(fd, &info) != 0) return {LandingCut::kFailed, errno};
  auto size = static_cast<std::uint64_t>(info.st_size);
  if (size <= landing.offset) return {LandingCut::kNotThere, 0};
  if (size >= landing.offset + landing.length) return {LandingCut::kGrown, 0};
  std::string torn;
  if (int err = ReadAllAt(fd, torn, static_cast<std::size_t>(size - landing.offset),
                          static_cast<off_t>(landing.offset));
      err != 0)
    return {LandingCut::kFailed, err};
  // A file of other records (a PDF's side file) mends its own torn end when it is opened.
  if (!std::string_view(torn).starts_with(recordStart.substr(0, torn.size())))
    return {LandingCut::kElsewhere, 0};
  if (!recordStart.empty() && torn.find(recordStart, 1) != std::string::npos)
    return {LandingCut::kGrown, 0};
  if (ftruncate(fd, static_cast<off_t>(landing.offset)) != 0) return {LandingCut::kFailed, errno};
  if (fsync(fd) != 0) return {LandingCut::kFailed, errno};
  return {LandingCut::kCut, 0};
}

}  // namespace

LandingCutResult CutBackLanding(const LabelLanding& landing, std::string_view recordStart) {
  // Never a FIFO's wait, nor a link's target.
  int fd = open(landing.path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    int err = errno;
    if (err == ENOENT || err == ELOOP || err == ENXIO) return {LandingCut::kElsewhere, 0};
    return {LandingCut::kFailed, err};
  }
  struct stat info {};
  LandingCutResult result{LandingCut::kElsewhere, 0};
  pid_t holder = 0;
  if (fstat(fd, &info) != 0) {
    result = {LandingCut::kFailed, errno};
  } else if (!SameFile(info, landing)) {
    result = {LandingCut::kElsewhere, 0};
  } else if (OpenHere(fd, info)) {
    result = {LandingCut::kOpenHere, 0};
  } else if (int err = TryLockWhole(fd, holder); err == EAGAIN) {
    result = {LandingCut::kBusy, 0};
  } else if (err != 0) {
    result = {LandingCut::kFailed, err};
  } else {
    result = CutLocked(fd, landing, recordStart);
    // Closing the descriptor releases the lock all the same.
    static_cast<void>(UnlockWhole(fd));
  }
  if (int err = CloseChecked(fd); err != 0 && result.what == LandingCut::kCut)
    result = {LandingCut::kFailed, err};
  return result;
}

}  // namespace torven
