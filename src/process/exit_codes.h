// The program's exit codes: what each way of ending tells the shell or the script that ran it.
#pragma once

#include <csignal>

namespace torven {

/// The operator left, a batch printed every label, or --help, --version or --sheet list ran.
inline constexpr int kExitSuccess = 0;

/// A label asked for is not out (the printer failed, a batch stopped at the printer or left a
/// page of its sheet behind), a batch printed a card whose mark no file could keep, or the
/// terminal cannot show the screen.
inline constexpr int kExitFailure = 1;

/// Refused at start, before any label: a bad command line, a setting, file, log or binding named
/// on it that cannot be used, or a standard descriptor left closed.
inline constexpr int kExitRefused = 2;

/// Ctrl+Break (Ctrl+C at a key wait), with the code a DOS program ended by it leaves.
inline constexpr int kExitCtrlBreak = 255;

/// A program ended by a stop signal exits with this plus the signal's number, as a shell reports
/// a process killed by it.
inline constexpr int kSignalExitBase = 128;

/// The exit code of a program ended by the stop signal signo.
constexpr int SignalExitCode(int signo) {
  return kSignalExitBase + signo;
}

/// Whether code is that of a stop (SIGTERM, SIGHUP or SIGINT, or Ctrl+Break at a key wait),
/// after which the program only finishes what is quick; run-time errors 160 to 203 lie above
/// kSignalExitBase too, and are none.
constexpr bool IsStopExit(int code) {
  return code == SignalExitCode(SIGTERM) || code == SignalExitCode(SIGHUP) ||
         code == SignalExitCode(SIGINT) || code == kExitCtrlBreak;
}

// A run-time error exits with its own number (RunTimeError in halt.h, 2 to 203) as the code, as
// a DOS program's run-time error did; its 2, file not found, is thus kExitRefused's code too.

}  // namespace torven
