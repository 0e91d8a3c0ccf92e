// Advisory locks on whole files between processes (POSIX record locks), for one run per log and
// whole labels in a file that two runs append to.
#pragma once

#include <sys/types.h>

namespace torven {

/// Takes the write lock on the whole of fd without waiting; 0, or EAGAIN with holder set to the
/// process that holds it (0 when it cannot be told), or another errno value. The lock is the
/// process's: closing any descriptor of the same file in this process releases it.
int TryLockWhole(int fd, pid_t& holder);

/// The process holding a lock on the whole of fd that would keep this one from writing, or 0 when
/// none does. Never for a file this process locked itself: its own locks do not count.
pid_t LockHolder(int fd);

/// Takes the write lock on the whole of fd, waiting for another process to release it; a stop
/// request (SIGTERM, SIGHUP, SIGINT) ends the program from inside the wait. 0 or an errno value.
int LockWholeWaiting(int fd);

/// Releases this process's lock on fd; 0 or an errno value.
int UnlockWhole(int fd);

}  // namespace torven
