// The stop handler shuts the socket down at once; a deadline is kept by a thread that sleeps
// until it, or until the cut is no longer needed.
#include "process/socket_cut.h"

#include <sys/socket.h>

#include <system_error>

#include "process/signals.h"

namespace torven {

SocketCut::SocketCut(int fd, std::chrono::steady_clock::time_point deadline)
    : fd_(fd), previous_(ShutSocketOnStop(fd)) {
  // A stop that came in before the socket was known finds it now; a socket that cannot be shut
  // down has no wait to be cut short.
  if (StopRequested()) static_cast<void>(shutdown(fd_, SHUT_RDWR));
  if (deadline == std::chrono::steady_clock::time_point::max()) return;
  try {
    watch_ = std::thread([this, deadline] {
      std::unique_lock lock(mutex_);
      if (!ended_.wait_until(lock, deadline, [this] { return done_; }))
        static_cast<void>(shutdown(fd_, SHUT_RDWR));
    });
  } catch (const std::system_error&) {
    // Without a thread the waits that look at the time still end by it; only libcups' wait
    // for a first answer may take its full second.
  }
}

SocketCut::~SocketCut() {
  static_cast<void>(ShutSocketOnStop(previous_));
  if (!watch_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    done_ = true;
  }
  ended_.notify_one();
  watch_.join();
}

}  // namespace torven
