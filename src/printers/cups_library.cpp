// Loading libcups with dlopen and finding the functions the CUPS ports call.
#include "printers/cups_library.h"

#include "process/shared_library.h"

namespace torven {

CupsLibrary::CupsLibrary(const char* name) {
  void* library = OpenLibrary(name, "libcups2", problem_);
  if (library == nullptr) return;
  const char* missing = nullptr;
#define TORVEN_CUPS_FIND(function) \
  if (missing == nullptr && !FindFunction(library, #function, function)) missing = #function;
  TORVEN_CUPS_FUNCTIONS(TORVEN_CUPS_FIND)
#undef TORVEN_CUPS_FIND
  if (missing == nullptr) return;
  problem_ = std::string(name) + " has no " + missing + "; it is too old";
#define TORVEN_CUPS_FORGET(function) function = nullptr;
  TORVEN_CUPS_FUNCTIONS(TORVEN_CUPS_FORGET)
#undef TORVEN_CUPS_FORGET
  // The library stays mapped, unused: unloading one that set itself up as it was loaded would
  // lose what it holds.
}

const CupsLibrary& Cups() {
  static const CupsLibrary library(kCupsLibraryName);
  return library;
}

std::string QueueUri(const std::string& name) {
  const CupsLibrary& cups = Cups();
  if (!cups.Loaded()) return "";
  std::string resource = "/printers/" + name;
  char uri[HTTP_MAX_URI];
  if (cups.httpAssembleURI(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost",
                           cups.ippPort(), resource.c_str()) != HTTP_URI_STATUS_OK)
    return "";
  return uri;
}

}  // namespace torven
