// Sleeping on the monotonic clock until a deadline, so that signals cannot shorten a pause; only
// a stop request ends it early.
#include "process/real_clock.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include "process/halt.h"
#include "process/signals.h"
#include "process/time_units.h"

namespace torven {

namespace {

[[noreturn]] void ClockFailed(int err) {
  RunError(kHardwareFailure, "Sleep", std::strerror(err));
}

}  // namespace

void RealClock::Sleep(std::uint32_t ms) {
  timespec deadline{};
  if (clock_gettime(CLOCK_MONOTONIC, &deadline) != 0) ClockFailed(errno);
  deadline.tv_sec += static_cast<time_t>(static_cast<long>(ms) / kMillisPerSecond);
  deadline.tv_nsec += (static_cast<long>(ms) % kMillisPerSecond) * kNanosPerMilli;
  if (deadline.tv_nsec >= kNanosPerSecond) {
    deadline.tv_nsec -= kNanosPerSecond;
    ++deadline.tv_sec;
  }
  // An absolute deadline makes the retry after a signal sleep only the time that is left.
  for (;;) {
    int rc = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr);
    if (rc == 0) return;
    if (rc != EINTR) ClockFailed(rc);
    HaltIfStopRequested();  // a pause is no reason to make a stop wait
  }
}

}  // namespace torven
