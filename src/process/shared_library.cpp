// dlopen and dlsym with their failures in the operator's words.
#include "process/shared_library.h"

namespace torven {

namespace {

// The library name, loaded with every symbol bound now; null, with why in problem, when it
// cannot be.
void* OpenLibrary(const LibraryToLoad& library, std::string& problem) {
  void* opened = dlopen(library.name, RTLD_NOW | RTLD_LOCAL);
  if (opened != nullptr) return opened;
  const char* why = dlerror();
  problem = std::string(library.name) + " cannot be loaded (install " + library.package + ")" +
            (why != nullptr ? std::string(": ") + why : std::string());
  return nullptr;
}

// Half a set of functions is no use: a caller tests one of them for all.
void ForgetAll(std::span<const LibraryToLoad> libraries) {
  for (const LibraryToLoad& library : libraries)
    for (const FunctionSlot& slot : library.functions) slot.set(slot.pointer, nullptr);
}

}  // namespace

std::string LoadLibraries(std::span<const LibraryToLoad> libraries) {
  std::string problem;
  std::vector<void*> opened;
  for (const LibraryToLoad& library : libraries) {
    void* handle = OpenLibrary(library, problem);
    if (handle == nullptr) {
      ForgetAll(libraries);
      return problem;
    }
    opened.push_back(handle);
  }
  for (std::size_t index = 0; index < libraries.size(); ++index) {
    for (const FunctionSlot& slot : libraries[index].functions) {
      void* address = dlsym(opened[index], slot.name);
      if (address == nullptr) {
        ForgetAll(libraries);
        return std::string(libraries[index].shown) + " has no " + slot.name + "; it is too old";
      }
      slot.set(slot.pointer, address);
    }
  }
  return problem;
}

}  // namespace torven
