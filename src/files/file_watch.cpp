// A file watched through inotify, read after a bounded poll.
#include "files/file_watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "files/fd_write.h"
#include "process/time_units.h"

namespace torven {

namespace {

constexpr std::size_t kEventBuffer = 4096;

}  // namespace

FileWatch::FileWatch(const std::string& path) {
  // Non-blocking, so that the read loop in Wait ends on an empty queue instead of hanging.
  fd_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (fd_ < 0) return;
  // IN_CLOSE takes in closes of read-only descriptors too, to balance IN_OPEN in the count. If
  // this fails, fd_ stays open for the destructor to close.
  watch_ = inotify_add_watch(fd_, path.c_str(), IN_MODIFY | IN_OPEN | IN_CLOSE);
}

FileWatch::~FileWatch() {
  if (fd_ >= 0) static_cast<void>(CloseChecked(fd_));
}

unsigned FileWatch::Wait(std::chrono::milliseconds wait) {
  if (!Ok()) {
    timespec left{static_cast<time_t>(wait.count() / kMillisPerSecond),
                  static_cast<long>(wait.count() % kMillisPerSecond) * kNanosPerMilli};
    static_cast<void>(nanosleep(&left, nullptr));
    return kWritten | kClosed;
  }
  pollfd ready{fd_, POLLIN, 0};
  if (poll(&ready, 1, static_cast<int>(wait.count())) <= 0) return 0;  // also for a wait of 0
  unsigned seen = 0;
  alignas(inotify_event) std::array<char, kEventBuffer> buffer{};
  for (;;) {
    ssize_t got = read(fd_, buffer.data(), buffer.size());
    if (got <= 0) return seen;
    for (ssize_t at = 0; at < got;) {
      inotify_event event{};
      std::memcpy(&event, buffer.data() + at, sizeof event);
      if ((event.mask & IN_MODIFY) != 0) seen |= kWritten;
      if ((event.mask & IN_CLOSE_WRITE) != 0) seen |= kClosed;
      if ((event.mask & IN_OPEN) != 0) ++open_;
      if ((event.mask & IN_CLOSE) != 0 && open_ > 0) --open_;
      at += static_cast<ssize_t>(sizeof event + event.len);
    }
  }
}

}  // namespace torven
