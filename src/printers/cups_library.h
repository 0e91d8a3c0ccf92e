// libcups loaded at run time, the first time a CUPS queue is used, so that a program printing
// elsewhere never maps it or the many libraries it pulls in.
#pragma once

#include <cups/cups.h>

#include <string>

#include "process/shared_library.h"

namespace torven {

// The shared library that is loaded: the ABI libcups2 provides.
inline constexpr const char* kCupsLibraryName = "libcups.so.2";

// The libcups functions the program calls, each under its own name and type.
// clang-format off
#define TORVEN_CUPS_FUNCTIONS(X) \
  X(cupsDoRequest) \
  X(cupsEncryption) \
  X(cupsFreeDests) \
  X(cupsGetNamedDest) \
  X(cupsGetResponse) \
  X(cupsLastError) \
  X(cupsSendRequest) \
  X(cupsServer) \
  X(cupsUser) \
  X(cupsWriteRequestData) \
  X(httpAssembleURI) \
  X(httpClose) \
  X(httpConnect2) \
  X(httpGetFd) \
  X(httpSetTimeout) \
  X(ippAddBoolean) \
  X(ippAddString) \
  X(ippAddStrings) \
  X(ippDelete) \
  X(ippFindAttribute) \
  X(ippGetBoolean) \
  X(ippGetCollection) \
  X(ippGetCount) \
  X(ippGetInteger) \
  X(ippGetRange) \
  X(ippGetString) \
  X(ippGetValueTag) \
  X(ippLength) \
  X(ippNewRequest) \
  X(ippPort)
// clang-format on

// One loaded copy of libcups: every function found, or none and the reason.
class CupsLibrary {
 public:
  // Loads name and looks up every function; a library missing or lacking one is not loaded.
  explicit CupsLibrary(const char* name);
  // Keeps the library mapped: libcups keeps threads and state that outlive any caller.
  ~CupsLibrary() = default;
  CupsLibrary(const CupsLibrary&) = delete;
  CupsLibrary& operator=(const CupsLibrary&) = delete;

  // Whether every function is there to be called.
  bool Loaded() const { return problem_.empty(); }
  // Why the library cannot be used, for the operator; "" when it is loaded.
  const std::string& Problem() const { return problem_; }

  TORVEN_CUPS_FUNCTIONS(TORVEN_FUNCTION_POINTER)

 private:
  std::string problem_;
};

// The process's libcups, loaded at the first call (thread-safe) and kept to the end.
const CupsLibrary& Cups();

// The ipp URI of the local server's queue name; "" when libcups is not loaded or cannot make one.
std::string QueueUri(const std::string& name);

}  // namespace torven
