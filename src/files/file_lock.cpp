// Whole-file locks through fcntl's record locks, whose holder can be named.
#include "files/file_lock.h"

#include <fcntl.h>

#include <cerrno>

#include "process/signals.h"

namespace torven {

namespace {

struct flock WholeFile(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end, however far the file grows
  return lock;
}

}  // namespace

int TryLockWhole(int fd, pid_t& holder) {
  holder = 0;
  struct flock lock = WholeFile(F_WRLCK);
  if (fcntl(fd, F_SETLK, &lock) == 0) return 0;
  if (errno != EAGAIN && errno != EACCES) return errno;
  holder = LockHolder(fd);
  return EAGAIN;
}

pid_t LockHolder(int fd) {
  struct flock held = WholeFile(F_WRLCK);
  return fcntl(fd, F_GETLK, &held) == 0 && held.l_type != F_UNLCK ? held.l_pid : 0;
}

int LockWholeWaiting(int fd) {
  for (;;) {
    struct flock lock = WholeFile(F_WRLCK);
    if (fcntl(fd, F_SETLKW, &lock) == 0) return 0;
    if (errno != EINTR) return errno;
    HaltIfStopRequested();
  }
}

int UnlockWhole(int fd) {
  struct flock lock = WholeFile(F_UNLCK);
  return fcntl(fd, F_SETLK, &lock) == 0 ? 0 : errno;
}

}  // namespace torven
