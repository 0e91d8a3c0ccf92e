// The ticker behind bounded writes: one POSIX timer on the monotonic clock whose signal does
// nothing but interrupt, handled without SA_RESTART.
#include "process/stall_ticker.h"

#include <signal.h>
#include <time.h>

#include <cerrno>

#include "process/time_units.h"

namespace torven {

namespace {

timer_t timer{};
bool timerMade = false;
int depth = 0;  // tickers alive

void OnTick(int) {}

bool MakeTimer() {
  if (timerMade) return true;
  struct sigaction action {};
  action.sa_handler = OnTick;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: the interrupted call comes back to its loop
  if (sigaction(TickSignal(), &action, nullptr) != 0) return false;
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = TickSignal();
  timerMade = timer_create(CLOCK_MONOTONIC, &event, &timer) == 0;
  return timerMade;
}

bool Arm(long nanos) {
  itimerspec spec{};
  spec.it_value.tv_sec = nanos / kNanosPerSecond;
  spec.it_value.tv_nsec = nanos % kNanosPerSecond;
  spec.it_interval = spec.it_value;
  return timer_settime(timer, 0, &spec, nullptr) == 0;
}

}  // namespace

int TickSignal() {
  return SIGRTMIN;
}

StallTicker::StallTicker() {
  if (depth++ > 0) return;
  int savedErrno = errno;
  if (MakeTimer()) static_cast<void>(Arm(kTick.count() * kNanosPerMilli));
  errno = savedErrno;
}

StallTicker::~StallTicker() {
  if (--depth > 0 || !timerMade) return;
  int savedErrno = errno;
  static_cast<void>(Arm(0));  // disarming a timer that exists cannot fail
  errno = savedErrno;
}

}  // namespace torven
