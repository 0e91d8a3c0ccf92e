// Program end and run-time errors, raised as ProgramHalt for main to report.
#include "process/halt.h"

#include <cerrno>

namespace torven {

void Halt(int code, std::string_view farewell) {
  throw ProgramHalt{code, std::string(farewell), false, {}};
}

void HaltWithReason(int code, std::string_view farewell, std::string_view reason) {
  throw ProgramHalt{code, std::string(farewell), false, std::string(reason)};
}

std::string RunErrorLine(int code, std::string_view where, std::string_view what) {
  std::string message = "Runtime error " + std::to_string(code) + " at " + std::string(where);
  if (!what.empty()) message += ": " + std::string(what);
  return message;
}

ProgramHalt RunErrorHalt(int code, std::string_view where, std::string_view what) {
  return ProgramHalt{code, RunErrorLine(code, where, what), true, {}};
}

void RunError(int code, std::string_view where, std::string_view what) {
  throw RunErrorHalt(code, where, what);
}

int RunTimeErrorFromErrno(int err, bool reading) {
  switch (err) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
    case EBUSY:
    case ENOTSUP:  // what refuses a target that is not a regular file
    case EMLINK:   // and one of the program's own files with another name (a hard link)
      return kAccessDenied;
    case ETIMEDOUT:  // a printer that took nothing for too long
      return kDeviceWriteFault;
    case ENODEV:
    case ENXIO:
      return kHardwareFailure;
    default:
      return reading ? kDiskReadError : kDiskWriteError;
  }
}

}  // namespace torven
