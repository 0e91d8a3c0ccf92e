// The batch child of the end-to-end tests: the fork and exec, the bounded reads of its standard
// error and its reaping.
#include "batch_child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace torven::e2e {

// Arguments, path and pipes are made ready before the fork, so the child has nothing to allocate.
// When a pipe cannot be made, pid_ stays -1, and Wait and Kill then return -1 at once.
BatchChild::BatchChild(const std::filesystem::path& folder, const std::vector<std::string>& args,
                       Input input) {
  std::vector<std::string> words{"torven"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  // These pointers lead into the strings of words, which must stay unchanged until the exec.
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
    // Only calls safe after a fork in a process with threads, up to the exec. The copies made by
    // dup2 stay open across the exec, the pipes' other ends do not.
    bool ready = dup2(errors[1], STDERR_FILENO) >= 0 && chdir(folder.c_str()) == 0;
    if (input == Input::kPipe) ready = ready && dup2(in[0], STDIN_FILENO) >= 0;
    if (input == Input::kNull) ready = ready && dup2(null, STDIN_FILENO) >= 0;
    if (input == Input::kClosed) ready = ready && close(STDIN_FILENO) == 0;
    if (ready) execv(binary.c_str(), argv.data());
    // _exit skips the exit handlers and stream buffers copied from the test process. Wait sees a
    // failed start as exit status 127.
    _exit(127);
  }
  if (pid_ < 0) ADD_FAILURE() << "fork: " << std::strerror(errno);
  // While the parent held this write end, reading would never meet the end of the output.
  close(errors[1]);
  errors_ = errors[0];
  if (in[0] >= 0) close(in[0]);
  input_ = in[1];
  if (null >= 0) close(null);
}

BatchChild::~BatchChild() {
  // Wait and Kill leave pid_ at -1, so a child already reaped is not signalled again.
  if (pid_ > 0) Kill();
  if (errors_ >= 0 && close(errors_) != 0) ADD_FAILURE() << "close: " << std::strerror(errno);
  if (input_ >= 0 && close(input_) != 0) ADD_FAILURE() << "close: " << std::strerror(errno);
}

::testing::AssertionResult BatchChild::ReadUntil(std::string_view text, int limitMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  // The search covers all of err_, so text that came earlier or was split over two reads is found.
  while (err_.find(text) == std::string::npos) {
    if (!ReadSome(deadline))
      return ::testing::AssertionFailure()
             << "waited for \"" << text << "\" in vain"
             << (ended_ ? " to the end of the output" : ", " + std::to_string(limitMs) + " ms")
             << "; its standard error: " << err_;
  }
  return ::testing::AssertionSuccess();
}

int BatchChild::Wait(int limitMs) {
  if (pid_ <= 0) return -1;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  // Draining comes before reaping: a child blocked on a full pipe could not exit.
  while (ReadSome(deadline)) {
  }
  if (!ended_) {
    ADD_FAILURE() << "the batch did not end within " << limitMs
                  << " ms; its standard error: " << err_;
    kill(pid_, SIGKILL);
  }
  return Reap();
}

int BatchChild::Kill() {
  if (pid_ <= 0) return -1;
  // Not reaped yet, the child is still there to be sent the signal, a zombie at worst.
  if (kill(pid_, SIGKILL) != 0) ADD_FAILURE() << "kill: " << std::strerror(errno);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
  while (ReadSome(deadline)) {
  }
  return Reap();
}

bool BatchChild::ReadSome(std::chrono::steady_clock::time_point deadline) {
  if (errors_ < 0 || ended_) return false;
  for (;;) {
    // The cast drops fractions: 0.4 ms left counts as 0 and ends the wait. A negative timeout
    // would make poll wait without limit.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd readable{errors_, POLLIN, 0};
    int ready = poll(&readable, 1, static_cast<int>(left.count()));
    // The time left is worked out again, so interruptions do not extend the deadline.
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char buffer[4096];
    ssize_t got = read(errors_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // Zero bytes mean every write end is closed; a read error is treated as the end too.
    if (got <= 0) {
      ended_ = true;
      return false;
    }
    err_.append(buffer, static_cast<std::size_t>(got));
    return true;
  }
}

int BatchChild::Reap() {
  int status = 0;
  pid_t got;
  do got = waitpid(pid_, &status, 0);
  while (got < 0 && errno == EINTR);
  // Cleared even when waitpid failed, since the system may give the number to another process.
  pid_ = -1;
  if (got < 0) return -1;
  endedBySignal_ = WIFSIGNALED(status);
  // An exit with 3 gives 3; SIGKILL, signal 9, gives 128 + 9 = 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : kSignalBase + WTERMSIG(status);
}

int RunToEnd(const std::filesystem::path& folder, const std::vector<std::string>& args,
             std::string& err) {
  // The default input is /dev/null, so a read of standard input meets its end at once.
  BatchChild batch(folder, args);
  int status = batch.Wait();
  err = batch.Err();
  return status;
}

}  // namespace torven::e2e
