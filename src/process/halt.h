// Ending the program: a normal end with an exit code, Ctrl+Break, and the run-time error report.
#pragma once

#include <string>
#include <string_view>

namespace torven {

// Thrown to end the program; main restores the terminal, prints the message and exits with code.
struct ProgramHalt {
  int code = 0;
  std::string message;    // printed after the terminal is restored; empty prints nothing
  bool toStderr = false;  // run-time errors go to stderr, farewells to stdout
  std::string reason;     // why the program ended, a line on stderr after the message; or empty
};

// DOS run-time error numbers used in the report and as the exit code.
enum DosError : int {
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kDiskReadError = 100,
  kDiskWriteError = 101,
  kFileNotAssigned = 102,
  kFileNotOpen = 103,
  kFileNotOpenForInput = 104,
  kFileNotOpenForOutput = 105,
  kHeapOverflow = 203,
  kDeviceWriteFault = 160,
  kHardwareFailure = 162,
};

// Ends the program with code, leaving farewell (if any) on the user's terminal.
[[noreturn]] void Halt(int code, std::string_view farewell = {});

// Ends the program with code, leaving farewell on the user's terminal and after it reason (one
// line) on the standard error.
[[noreturn]] void HaltWithReason(int code, std::string_view farewell, std::string_view reason);

// Ends the program with "Runtime error CODE at WHERE: WHAT" on stderr and CODE as exit code.
[[noreturn]] void RunError(int code, std::string_view where, std::string_view what);

// The DOS error number closest to an errno value; reading selects the read-side default.
int DosErrorFromErrno(int err, bool reading);

}  // namespace torven
