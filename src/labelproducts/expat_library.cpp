// Loading expat with dlopen and finding the functions the template reader calls.
#include "labelproducts/expat_library.h"

#include "process/shared_library.h"

namespace torven {

// Looks up each listed function into the member of the same name; the first one missing stops the
// lookups and puts its name in problem_, whose emptiness is what Loaded() goes by.
ExpatLibrary::ExpatLibrary(const char* name) {
  void* library = OpenLibrary(name, "libexpat1", problem_);
  if (library == nullptr) return;
  const char* missing = nullptr;
#define TORVEN_EXPAT_FIND(function) \
  if (missing == nullptr && !FindFunction(library, #function, function)) missing = #function;
  TORVEN_EXPAT_FUNCTIONS(TORVEN_EXPAT_FIND)
#undef TORVEN_EXPAT_FIND
  if (missing == nullptr) return;
  problem_ = std::string(name) + " has no " + missing + "; it is too old";
// Functions found before the missing one are already set, so all go back to null.
#define TORVEN_EXPAT_FORGET(function) function = nullptr;
  TORVEN_EXPAT_FUNCTIONS(TORVEN_EXPAT_FORGET)
#undef TORVEN_EXPAT_FORGET
}

const ExpatLibrary& Expat() {
  static const ExpatLibrary library(kExpatLibraryName);
  return library;
}

}  // namespace torven
