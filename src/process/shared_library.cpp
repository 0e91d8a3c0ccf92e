// dlopen with the reason of a failure.
#include "process/shared_library.h"

namespace torven {

void* OpenLibrary(const char* name, const char* package, std::string& problem) {
  void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (library != nullptr) return library;
  const char* why = dlerror();
  problem = std::string(name) + " cannot be loaded (install " + package + ")" +
            (why != nullptr ? std::string(": ") + why : std::string());
  return nullptr;
}

}  // namespace torven
