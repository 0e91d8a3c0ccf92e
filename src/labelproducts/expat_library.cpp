// Loading expat with dlopen and finding the functions the template reader calls.
#include "labelproducts/expat_library.h"

namespace torven {

ExpatLibrary::ExpatLibrary(const char* name) {
  const LibraryToLoad library[] = {
      {name, "libexpat1", name, {TORVEN_EXPAT_FUNCTIONS(TORVEN_FUNCTION_SLOT)}}};
  problem_ = LoadLibraries(library);
}

const ExpatLibrary& Expat() {
  static const ExpatLibrary library(kExpatLibraryName);
  return library;
}

}  // namespace torven
