// The program's signals: a stop request ends a pause or a write that nobody takes and leaves no
// half or doubled label behind, and a broken pipe is an error of the write, not the end of the
// program.
#include "process/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <string>

#include "files/fd_write.h"
#include "printers/capture_port.h"
#include "process/halt.h"
#include "process/real_clock.h"
#include "support/temp_folder.h"

namespace torven::testing {
namespace {

constexpr long kSignalAfterNanos = 50'000'000;
constexpr std::uint32_t kLongPauseMs = 60'000;
constexpr int kSmallestPipe = 4096;

// The handlers installed for the test, and a signal that comes by itself a moment later.
class SignalsTest : public ::testing::Test {
 protected:
  SignalsTest() { InstallSignalHandlers(nullptr); }
  ~SignalsTest() override {
    if (timerMade_) timer_delete(timer_);
    RemoveSignalHandlers();
  }

  void SignalSoon(int signo) {
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = signo;
    ASSERT_EQ(timer_create(CLOCK_MONOTONIC, &event, &timer_), 0);
    timerMade_ = true;
    itimerspec soon{};
    soon.it_value.tv_nsec = kSignalAfterNanos;
    ASSERT_EQ(timer_settime(timer_, 0, &soon, nullptr), 0);
  }

  // The exit code the program would end with; -1 when action ends normally.
  static int HaltCodeOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const ProgramHalt& halt) {
      return halt.code;
    }
    return -1;
  }

 private:
  timer_t timer_{};
  bool timerMade_ = false;
};

TEST_F(SignalsTest, SigtermEndsAPauseAtOnce) {
  SignalSoon(SIGTERM);
  RealClock clock;
  EXPECT_EQ(HaltCodeOf([&] { clock.Sleep(kLongPauseMs); }), 128 + SIGTERM);
}

TEST_F(SignalsTest, SighupEndsAWriteThatNobodyTakes) {
  std::array<int, 2> pipeEnds{};
  ASSERT_EQ(pipe(pipeEnds.data()), 0);
  ASSERT_GE(fcntl(pipeEnds[1], F_SETPIPE_SZ, kSmallestPipe), 0);
  std::string label(2 * kSmallestPipe, 'x');
  std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(label.data()),
                                      label.size());
  SignalSoon(SIGHUP);
  EXPECT_EQ(HaltCodeOf([&] { WriteAll(pipeEnds[1], bytes); }), 128 + SIGHUP);
  EXPECT_EQ(close(pipeEnds[0]), 0);
  EXPECT_EQ(close(pipeEnds[1]), 0);
}

TEST_F(SignalsTest, ABrokenPipeIsAnErrorOfTheWrite) {
  std::array<int, 2> pipeEnds{};
  ASSERT_EQ(pipe(pipeEnds.data()), 0);
  ASSERT_EQ(close(pipeEnds[0]), 0);
  const std::uint8_t byte = 'x';
  EXPECT_EQ(WriteAll(pipeEnds[1], std::span(&byte, 1)), EPIPE);
  EXPECT_EQ(close(pipeEnds[1]), 0);
}

TEST_F(SignalsTest, AnInterruptTakenAsAKeyIsNoLongerAStop) {
  ASSERT_EQ(raise(SIGINT), 0);
  EXPECT_TRUE(StopRequested());
  TakeInterruptAsKey();
  EXPECT_FALSE(StopRequested());
  EXPECT_EQ(HaltCodeOf(HaltIfStopRequested), -1);
}

TEST_F(SignalsTest, AStopDuringADeferredWriteWaitsUntilTheWriteIsDone) {
  std::array<int, 2> pipeEnds{};
  ASSERT_EQ(pipe(pipeEnds.data()), 0);
  const std::string mark = "<QSL_SENT:1>Y";
  std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(mark.data()),
                                      mark.size());
  {
    StopsDeferred untilWritten;
    ASSERT_EQ(raise(SIGTERM), 0);
    EXPECT_EQ(HaltCodeOf([&] { EXPECT_EQ(WriteAll(pipeEnds[1], bytes), 0); }), -1);
  }
  std::string got(mark.size(), '\0');
  EXPECT_EQ(read(pipeEnds[0], got.data(), got.size()), static_cast<ssize_t>(mark.size()));
  EXPECT_EQ(got, mark);
  EXPECT_EQ(HaltCodeOf(HaltIfStopRequested), 128 + SIGTERM);
  EXPECT_EQ(close(pipeEnds[0]), 0);
  EXPECT_EQ(close(pipeEnds[1]), 0);
}

// The port is closed again as the program ends; the label cut short must not go out then.
TEST_F(SignalsTest, AStopWhileALabelGoesToACaptureFileLeavesTheFileAsItWas) {
  TempCurrentFolder folder;
  folder.Write("LPT1.PRN", "EARLIER\n");
  const std::string label = "LABEL\n";
  {
    CapturePort port("LPT1.PRN");
    ASSERT_EQ(port.Open(), 0);
    ASSERT_EQ(
        port.Write(std::span(reinterpret_cast<const std::uint8_t*>(label.data()), label.size())),
        0);
    ASSERT_EQ(raise(SIGTERM), 0);
    EXPECT_EQ(HaltCodeOf([&] { static_cast<void>(port.Close()); }), 128 + SIGTERM);
  }
  EXPECT_EQ(folder.Read("LPT1.PRN"), "EARLIER\n");
}

}  // namespace
}  // namespace torven::testing
