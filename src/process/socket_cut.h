// A socket cut short from outside the call that waits on it, for a library whose waits retry
// after every signal and know no limit of their own: a stop or a moment ends them.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace torven {

class SocketCut {
 public:
  /// While it lives, shuts fd down, both ways, when a stop comes in (at once if one is pending)
  /// or at deadline, whichever comes first; time_point::max() is no deadline.
  SocketCut(int fd, std::chrono::steady_clock::time_point deadline);
  /// Ends the watch; the socket is left as it is.
  ~SocketCut();
  SocketCut(const SocketCut&) = delete;
  SocketCut& operator=(const SocketCut&) = delete;

 private:
  int fd_;
  int previous_;  // the socket a stop shut down before this one
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::thread watch_;  // only for a deadline
};

}  // namespace torven
