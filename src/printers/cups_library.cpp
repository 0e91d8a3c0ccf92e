// Loading libcups with dlopen and finding the functions the CUPS ports call.
#include "printers/cups_library.h"

namespace torven {

CupsLibrary::CupsLibrary(const char* name) {
  const LibraryToLoad library[] = {
      {name, "libcups2", name, {TORVEN_CUPS_FUNCTIONS(TORVEN_FUNCTION_SLOT)}}};
  problem_ = LoadLibraries(library);
}

const CupsLibrary& Cups() {
  // A failed load is kept as well: later calls get the same unloaded library, with its Problem(),
  // and do not try again.
  static const CupsLibrary library(kCupsLibraryName);
  return library;
}

std::string QueueUri(const std::string& name) {
  const CupsLibrary& cups = Cups();
  if (!cups.Loaded()) return "";
  std::string resource = "/printers/" + name;
  char uri[HTTP_MAX_URI];
  // The coding flag escapes the queue name, so a space in it becomes %20; a URI longer than the
  // buffer fails here and gives "".
  if (cups.httpAssembleURI(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost",
                           cups.ippPort(), resource.c_str()) != HTTP_URI_STATUS_OK)
    return "";
  return uri;
}

}  // namespace torven
