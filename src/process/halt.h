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

// The numbers of the run-time errors, reported and used as the exit code (process/exit_codes.h).
enum RunTimeError : int {
  // MS-DOS function errors, as a failed file operation returned them.
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  // The Pascal run-time library's I/O errors.
  kDiskReadError = 100,
  kDiskWriteError = 101,
  kFileNotAssigned = 102,
  kFileNotOpen = 103,
  kFileNotOpenForInput = 104,
  kFileNotOpenForOutput = 105,
  // The library's critical errors, which a device reports.
  kDeviceWriteFault = 160,
  kHardwareFailure = 162,
  // The library's fatal errors.
  kHeapOverflow = 203,
};

// What a heap overflow reports after its place.
inline constexpr std::string_view kHeapOverflowText = "heap overflow";

// Ends the program with code, leaving farewell (if any) on the user's terminal.
[[noreturn]] void Halt(int code, std::string_view farewell = {});

// Ends the program with code, leaving farewell on the user's terminal and after it reason (one
// line) on the standard error.
[[noreturn]] void HaltWithReason(int code, std::string_view farewell, std::string_view reason);

// The report of run-time error code: "Runtime error CODE at WHERE: WHAT", or without ": WHAT"
// when what is empty.
std::string RunErrorLine(int code, std::string_view where, std::string_view what);

// How run-time error code ends the program: its report on stderr and code as the exit code.
ProgramHalt RunErrorHalt(int code, std::string_view where, std::string_view what);

// Ends the program with run-time error code, as RunErrorHalt says.
[[noreturn]] void RunError(int code, std::string_view where, std::string_view what);

// The run-time error closest to an errno value; reading selects the read-side default.
int RunTimeErrorFromErrno(int err, bool reading);

}  // namespace torven
