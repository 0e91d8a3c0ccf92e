// The real program's batch run as a child process: its standard error read on a pipe while it
// runs, its standard input a pipe the test holds, /dev/null or closed, its end waited for bounded.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "vterm_session.h"

namespace torven::e2e {

class BatchChild {
 public:
  enum class Input { kNull, kPipe, kClosed };
  // The exit status given for a child ended by a signal: 128 + the signal, as a shell says.
  static constexpr int kSignalBase = 128;

  // Starts torven with args in folder; Pid() is -1 when it could not be started (the test fails).
  BatchChild(const std::filesystem::path& folder, const std::vector<std::string>& args,
             Input input = Input::kNull);
  // Kills and reaps it when it still runs and closes its pipes; a close that fails fails the test.
  ~BatchChild();
  BatchChild(const BatchChild&) = delete;
  BatchChild& operator=(const BatchChild&) = delete;

  // Its process, -1 when it was not started or has been reaped.
  pid_t Pid() const { return pid_; }
  // The write end of its standard input, for Input::kPipe.
  int InputFd() const { return input_; }
  // What it wrote to standard error so far.
  const std::string& Err() const { return err_; }
  // Whether a signal ended it rather than its own exit; known once Wait or Kill gave its status.
  bool EndedBySignal() const { return endedBySignal_; }

  // Reads its standard error until it holds text, for at most limitMs; fails when the output
  // ended first or the time ran out.
  ::testing::AssertionResult ReadUntil(std::string_view text, int limitMs = kWaitMs);

  // Reads its standard error to the end and gives its exit status (kSignalBase + the signal when
  // a signal ended it). A child still running after limitMs is killed, and the test fails.
  int Wait(int limitMs = kWaitMs);

  // Ends it with SIGKILL at once, reads what it wrote and reaps it; gives its exit status.
  int Kill();

 private:
  // Reads what is there or waits for more until deadline; false at the end of the output (ended_
  // set) or of the time.
  bool ReadSome(std::chrono::steady_clock::time_point deadline);
  // Waits for its end; its exit status, -1 when waitpid failed.
  int Reap();

  pid_t pid_ = -1;
  int errors_ = -1;
  int input_ = -1;
  bool ended_ = false;
  bool endedBySignal_ = false;
  std::string err_;
};

// Runs torven with args in folder to its end; its exit status, its standard error in err.
int RunToEnd(const std::filesystem::path& folder, const std::vector<std::string>& args,
             std::string& err);

}  // namespace torven::e2e
