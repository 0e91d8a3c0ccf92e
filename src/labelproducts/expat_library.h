// expat loaded at run time, the first time gLabels' templates are read, so that a program that
// only ever asks for built-in sheets never maps it.
#pragma once

#include <expat.h>

#include <string>

#include "process/shared_library.h"

namespace torven {

// The shared library that is loaded: the ABI libexpat1 provides.
inline constexpr const char* kExpatLibraryName = "libexpat.so.1";

// The expat functions the template reader calls, each under its own name and type.
// clang-format off
#define TORVEN_EXPAT_FUNCTIONS(X) \
  X(XML_ErrorString) \
  X(XML_GetCurrentLineNumber) \
  X(XML_GetErrorCode) \
  X(XML_Parse) \
  X(XML_ParserCreate) \
  X(XML_ParserFree) \
  X(XML_SetElementHandler) \
  X(XML_SetUserData)
// clang-format on

// One loaded copy of expat: every function found, or none and the reason.
class ExpatLibrary {
 public:
  // Loads name and looks up every function; a library missing or lacking one is not loaded.
  explicit ExpatLibrary(const char* name);
  // Keeps the library mapped to the end, like the program's other loaded libraries.
  ~ExpatLibrary() = default;
  ExpatLibrary(const ExpatLibrary&) = delete;
  ExpatLibrary& operator=(const ExpatLibrary&) = delete;

  // Whether every function is there to be called.
  bool Loaded() const { return problem_.empty(); }
  // Why the library cannot be used, for the operator; "" when it is loaded.
  const std::string& Problem() const { return problem_; }

  TORVEN_EXPAT_FUNCTIONS(TORVEN_FUNCTION_POINTER)

 private:
  std::string problem_;
};

// The process's expat, loaded at the first call (thread-safe) and kept to the end.
const ExpatLibrary& Expat();

}  // namespace torven
