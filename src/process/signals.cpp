// Signal handlers shared by the whole program: the wake pipe, the stop request, and the restore
// of the terminal before any signal's default action ends the process.
#include "process/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <vector>

#include "process/exit_codes.h"
#include "process/halt.h"
#include "process/stall_ticker.h"

namespace torven {

namespace {

int stopsDeferred = 0;  // StopsDeferred scopes alive; only the main flow changes it

// Shared with the handlers, which can reach nothing else.
int wakePipe[2] = {-1, -1};                  // signal numbers, one byte each
volatile std::sig_atomic_t stopSignal = 0;   // SIGINT, SIGTERM or SIGHUP not yet acted on
volatile std::sig_atomic_t stopSocket = -1;  // shut down by a stop
void (*restoreHook)() = nullptr;
std::terminate_handler previousTerminate = nullptr;
constexpr std::size_t kAltStackBytes = 64 * 1024;  // room to restore after a stack overflow
std::array<char, kAltStackBytes> altStack{};
stack_t previousAltStack{};
bool altStackSet = false;

constexpr std::array kWakeSignals = {SIGINT, SIGTERM, SIGHUP, SIGWINCH};
constexpr std::array kIgnoredSignals = {SIGPIPE, SIGXFSZ};
// Every signal whose default action ends the process, apart from the ones above.
constexpr std::array kEndingSignals = {SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,
                                       SIGUSR1,   SIGSEGV, SIGUSR2, SIGALRM, SIGSTKFLT, SIGXCPU,
                                       SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};

struct SavedAction {
  int signo = 0;
  struct sigaction previous {};
};
std::vector<SavedAction> savedActions;

[[noreturn]] void HandlersFailed(int err) {
  RunError(kHardwareFailure, "signals", std::strerror(err));
}

void OnWakeSignal(int signo) {
  int savedErrno = errno;
  if (signo != SIGWINCH) {
    stopSignal = signo;
    // A socket that cannot be shut down any more has nothing left to wait for either.
    if (int socket = stopSocket; socket >= 0) static_cast<void>(shutdown(socket, SHUT_RDWR));
  }
  auto byte = static_cast<unsigned char>(signo);
  // A full pipe already holds a wake-up, so a failed write loses nothing that matters.
  ssize_t written = write(wakePipe[1], &byte, 1);
  static_cast<void>(written);
  errno = savedErrno;
}

void OnEndingSignal(int signo) {
  if (restoreHook != nullptr) restoreHook();
  std::raise(signo);  // SA_RESETHAND put back the default action, which ends the program
}

[[noreturn]] void OnTerminate() {
  if (restoreHook != nullptr) restoreHook();
  if (previousTerminate != nullptr) previousTerminate();
  std::abort();
}

void Install(int signo, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  SavedAction saved;
  saved.signo = signo;
  if (sigaction(signo, &action, &saved.previous) != 0) HandlersFailed(errno);
  savedActions.push_back(saved);
}

}  // namespace

void InstallSignalHandlers(void (*restore)()) {
  restoreHook = restore;
  stopSignal = 0;
  if (pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) HandlersFailed(errno);
  stack_t stack{};
  stack.ss_sp = altStack.data();
  stack.ss_size = altStack.size();
  altStackSet = sigaltstack(&stack, &previousAltStack) == 0;  // without it, overflow kills raw
  for (int signo : kWakeSignals) Install(signo, OnWakeSignal, 0);
  for (int signo : kIgnoredSignals) Install(signo, SIG_IGN, 0);
  constexpr int kEndingFlags = SA_RESETHAND | SA_NODEFER | SA_ONSTACK;
  for (int signo : kEndingSignals) Install(signo, OnEndingSignal, kEndingFlags);
  for (int signo = SIGRTMIN; signo <= SIGRTMAX; ++signo)
    if (signo != TickSignal()) Install(signo, OnEndingSignal, kEndingFlags);
  previousTerminate = std::set_terminate(OnTerminate);
}

void RemoveSignalHandlers() {
  std::set_terminate(previousTerminate);
  // Putting back what sigaction itself gave cannot fail.
  for (; !savedActions.empty(); savedActions.pop_back())
    static_cast<void>(sigaction(savedActions.back().signo, &savedActions.back().previous, nullptr));
  if (altStackSet) static_cast<void>(sigaltstack(&previousAltStack, nullptr));
  altStackSet = false;
  for (int& fd : wakePipe) {
    if (fd >= 0) static_cast<void>(close(fd));
    fd = -1;
  }
  restoreHook = nullptr;
  stopSignal = 0;  // the program is on its way out already; what follows must not be cut short
}

StopsDeferred::StopsDeferred() {
  ++stopsDeferred;
}

StopsDeferred::~StopsDeferred() {
  --stopsDeferred;
}

int WakeFd() {
  return wakePipe[0];
}

void HaltIfStopRequested() {
  if (stopsDeferred > 0) return;
  int signo = stopSignal;
  if (signo != 0) HaltBySignal(signo);
}

void HaltBySignal(int signo) {
  throw ProgramHalt{SignalExitCode(signo), {}, false, {}};
}

bool StopRequested() {
  return stopSignal != 0;
}

int ShutSocketOnStop(int fd) {
  int previous = stopSocket;
  stopSocket = fd;
  return previous;
}

void TakeInterruptAsKey() {
  if (stopSignal == SIGINT) stopSignal = 0;
}

}  // namespace torven
