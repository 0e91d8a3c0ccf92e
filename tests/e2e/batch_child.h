// The real program's batch run as a child process: its standard error read on a pipe while it
// runs, its standard input a pipe the test holds, /dev/null or closed, its end waited for bounded.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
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
             Input input = Input::kNull) {
    std::vector<std::string> words{"torven"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::string binary = TorvenBinary();
    int errors[2] = {-1, -1}, in[2] = {-1, -1};
    if (pipe2(errors, O_CLOEXEC) != 0 || (input == Input::kPipe && pipe2(in, O_CLOEXEC) != 0)) {
      ADD_FAILURE() << "pipe: " << std::strerror(errno);
      return;
    }
    int null = input == Input::kNull ? open("/dev/null", O_RDONLY | O_CLOEXEC) : -1;
    pid_ = fork();
    if (pid_ == 0) {
      // Only calls safe after a fork in a process with threads, up to the exec.
      bool ready = dup2(errors[1], STDERR_FILENO) >= 0 && chdir(folder.c_str()) == 0;
      if (input == Input::kPipe) ready = ready && dup2(in[0], STDIN_FILENO) >= 0;
      if (input == Input::kNull) ready = ready && dup2(null, STDIN_FILENO) >= 0;
      if (input == Input::kClosed) ready = ready && close(STDIN_FILENO) == 0;
      if (ready) execv(binary.c_str(), argv.data());
      _exit(127);
    }
    if (pid_ < 0) ADD_FAILURE() << "fork: " << std::strerror(errno);
    close(errors[1]);
    errors_ = errors[0];
    if (in[0] >= 0) close(in[0]);
    input_ = in[1];
    if (null >= 0) close(null);
  }
  ~BatchChild() {
    if (pid_ > 0) Kill();
    if (errors_ >= 0) close(errors_);
    if (input_ >= 0) close(input_);
  }
  BatchChild(const BatchChild&) = delete;
  BatchChild& operator=(const BatchChild&) = delete;

  pid_t Pid() const { return pid_; }
  // The write end of its standard input, for Input::kPipe.
  int InputFd() const { return input_; }
  // What it wrote to standard error so far.
  const std::string& Err() const { return err_; }

  // Reads its standard error until it holds text, for at most kWaitMs; fails when the output
  // ended first or the time ran out.
  ::testing::AssertionResult ReadUntil(std::string_view text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (err_.find(text) == std::string::npos) {
      if (!ReadSome(deadline))
        return ::testing::AssertionFailure()
               << "waited for \"" << text << "\" in vain; its standard error: " << err_;
    }
    return ::testing::AssertionSuccess();
  }

  // Reads its standard error to the end and gives its exit status (kSignalBase + the signal when
  // a signal ended it). A child still running after limitMs is killed, and the test fails.
  int Wait(int limitMs = kWaitMs) {
    if (pid_ <= 0) return -1;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (ReadSome(deadline)) {
    }
    if (!ended_) {
      ADD_FAILURE() << "the batch did not end within " << limitMs
                    << " ms; its standard error: " << err_;
      kill(pid_, SIGKILL);
    }
    return Reap();
  }

  // Ends it with SIGKILL at once, reads what it wrote and reaps it; gives its exit status.
  int Kill() {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGKILL);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (ReadSome(deadline)) {
    }
    return Reap();
  }

 private:
  // Reads what is there or waits for more until deadline; false at the end of the output (ended_
  // set) or of the time.
  bool ReadSome(std::chrono::steady_clock::time_point deadline) {
    if (errors_ < 0 || ended_) return false;
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd readable{errors_, POLLIN, 0};
      int ready = poll(&readable, 1, static_cast<int>(left.count()));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return false;
      char buffer[4096];
      ssize_t got = read(errors_, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        ended_ = true;
        return false;
      }
      err_.append(buffer, static_cast<std::size_t>(got));
      return true;
    }
  }

  int Reap() {
    int status = 0;
    pid_t got;
    do got = waitpid(pid_, &status, 0);
    while (got < 0 && errno == EINTR);
    pid_ = -1;
    if (got < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : kSignalBase + WTERMSIG(status);
  }

  pid_t pid_ = -1;
  int errors_ = -1;
  int input_ = -1;
  bool ended_ = false;
  std::string err_;
};

}  // namespace torven::e2e
