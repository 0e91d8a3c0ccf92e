// Locks that stand for a file itself, not for one of its names: a run's hold on a file that other
// runs may reach through a hard link, a symbolic link or another path, kept across its renames.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace torven {

// Who holds the lock of a file.
struct IdentityHolder {
  bool held = false;
  pid_t pid = 0;     // its process; 0 when it has not yet said (it took the lock just now)
  std::string name;  // the name it opened the file by, absolute
};

/// The holder of the lock on the file open at fd; held is false when no process holds it.
IdentityHolder IdentityLockHolder(int fd);

/// The folder the locks' files lie in: TORVEN's own in the user's run folder ($XDG_RUNTIME_DIR),
/// else "torven-UID" in $TMPDIR or /tmp; made when missing. 0 with folder set, or an errno value
/// (EPERM for a folder of that name that is another user's or others may write to).
int IdentityLockFolder(std::string& folder);

// The locks one run holds on files, each under the one name the run knows the file by.
class IdentityLocks {
 public:
  explicit IdentityLocks(std::string name);
  ~IdentityLocks();
  IdentityLocks(const IdentityLocks&) = delete;
  IdentityLocks& operator=(const IdentityLocks&) = delete;

  /// Takes the lock of the file open at fd, once however often it is asked for, and holds it
  /// until destruction or until no name is left to the file; 0, EAGAIN with holder set when
  /// another process holds it, or an errno value.
  int Take(int fd, IdentityHolder& holder);

 private:
  struct Held;
  static void Release(const Held& held);
  void ReleaseUnnamed();

  struct Held {
    dev_t dev;
    ino_t ino;
    int file;  // the locked file itself, kept open
    int lock;  // its lock file, locked
    std::string lockPath;
  };

  std::string name_;
  std::vector<Held> held_;
};

}  // namespace torven
