// A socket cut short: a wait on it that retries after every signal and has no limit of its own
// ends at a stop and at the deadline, and a cut that has ended leaves the socket alone.
#include "process/socket_cut.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>

#include "process/signals.h"

namespace torven::testing {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr auto kSoon = std::chrono::milliseconds(50);
constexpr int kLongWaitMs = 60'000;  // far beyond the test: a wait that never ended by itself

class SocketCutTest : public ::testing::Test {
 protected:
  SocketCutTest() { InstallSignalHandlers(nullptr); }
  ~SocketCutTest() override {
    if (timerMade_) timer_delete(timer_);
    for (int fd : pair_) {
      if (fd >= 0) {
        EXPECT_EQ(close(fd), 0);
      }
    }
    RemoveSignalHandlers();
  }

  void SetUp() override { ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair_), 0); }

  void StopSoon() {
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGTERM;
    ASSERT_EQ(timer_create(CLOCK_MONOTONIC, &event, &timer_), 0);
    timerMade_ = true;
    itimerspec soon{};
    soon.it_value.tv_nsec = std::chrono::nanoseconds(kSoon).count();
    ASSERT_EQ(timer_settime(timer_, 0, &soon, nullptr), 0);
  }

  // Waits for the socket to be readable as libcups does, going on after every signal; whether
  // it ended as cut (the end of the data) rather than by its time.
  bool WaitEndsAsCut() {
    pollfd wait{pair_[0], POLLIN, 0};
    int ready = 0;
    do {
      ready = poll(&wait, 1, kLongWaitMs);
    } while (ready < 0 && errno == EINTR);
    char byte = 0;
    return ready == 1 && read(pair_[0], &byte, 1) == 0;
  }

  int pair_[2] = {-1, -1};

 private:
  timer_t timer_{};
  bool timerMade_ = false;
};

TEST_F(SocketCutTest, AStopEndsTheWait) {
  SocketCut cut(pair_[0], SteadyClock::time_point::max());
  StopSoon();
  EXPECT_TRUE(WaitEndsAsCut());
}

TEST_F(SocketCutTest, AStopThatCameBeforeEndsItAtOnce) {
  ASSERT_EQ(raise(SIGTERM), 0);
  SocketCut cut(pair_[0], SteadyClock::time_point::max());
  EXPECT_TRUE(WaitEndsAsCut());
}

TEST_F(SocketCutTest, TheDeadlineEndsTheWait) {
  SocketCut cut(pair_[0], SteadyClock::now() + kSoon);
  EXPECT_TRUE(WaitEndsAsCut());
}

TEST_F(SocketCutTest, AnEndedCutLeavesTheSocketToLaterStops) {
  { SocketCut cut(pair_[0], SteadyClock::now() + std::chrono::hours(1)); }
  ASSERT_EQ(raise(SIGTERM), 0);
  char byte = 'x';
  ASSERT_EQ(write(pair_[1], &byte, 1), 1);
  EXPECT_EQ(read(pair_[0], &byte, 1), 1);  // neither the stop nor the deadline's watch cut it
}

}  // namespace
}  // namespace torven::testing
