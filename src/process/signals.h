// The program's signals: which end it (always after the terminal is restored), which it ignores,
// and the stop request that every blocking wait looks at when a signal interrupts it.
#pragma once

namespace torven {

// Installs the handlers. SIGINT, SIGTERM, SIGHUP and SIGWINCH write their number to the wake
// pipe; SIGINT, SIGTERM and SIGHUP also request a stop. SIGPIPE and SIGXFSZ are ignored, so the
// writes they stood for fail with EPIPE and EFBIG. Every other signal whose default ends the
// program calls restore (which must be async-signal-safe) and then ends it by that signal, as
// does std::terminate. No handler restarts the call it interrupted. restore may be null.
void InstallSignalHandlers(void (*restore)());
// Puts back the actions found at installation, closes the wake pipe and forgets a stop request.
void RemoveSignalHandlers();

// The wake pipe's non-blocking read end, -1 when no handlers are installed.
int WakeFd();

// Ends the program (ProgramHalt with 128 + the signal) when SIGTERM, SIGHUP or SIGINT came in;
// blocking calls run it when a signal interrupts them.
void HaltIfStopRequested();
// Ends the program at once as the stop signal signo does (ProgramHalt with 128 + signo), also
// while stops are deferred: for a stop that no wait can put off, such as a hung-up terminal.
[[noreturn]] void HaltBySignal(int signo);
// Whether SIGTERM, SIGHUP or SIGINT came in and was not yet acted on.
bool StopRequested();
// Forgets a SIGINT stop request: a key wait takes SIGINT as Ctrl+Break instead.
void TakeInterruptAsKey();
// Makes a stop request also shut the socket fd down, both ways (-1: none), for a wait on it that
// retries after every signal and knows no limit; gives the socket it replaces.
int ShutSocketOnStop(int fd);

// While one lives, a stop request waits: HaltIfStopRequested does nothing, and the stop takes
// effect at the first check after the last one ends. For a write that must not be cut short,
// such as the mark in the log of a label that is already out.
class StopsDeferred {
 public:
  StopsDeferred();
  ~StopsDeferred();
  StopsDeferred(const StopsDeferred&) = delete;
  StopsDeferred& operator=(const StopsDeferred&) = delete;
};

// The handlers for a run without a terminal (nothing to restore), for as long as it lives.
class SignalHandlersWithoutTerminal {
 public:
  // Installs the handlers with no restore.
  SignalHandlersWithoutTerminal() { InstallSignalHandlers(nullptr); }
  // Removes them.
  ~SignalHandlersWithoutTerminal() { RemoveSignalHandlers(); }
  SignalHandlersWithoutTerminal(const SignalHandlersWithoutTerminal&) = delete;
  SignalHandlersWithoutTerminal& operator=(const SignalHandlersWithoutTerminal&) = delete;
};

}  // namespace torven
