// Loading a shared library at run time, so that a program that never needs it maps none of it:
// dlopen and dlsym with their failures in the operator's words.
#pragma once

#include <dlfcn.h>

#include <string>

namespace torven {

/// The library name, loaded with every symbol bound now; null, with "NAME cannot be loaded
/// (install PACKAGE): why" in problem, when it cannot be.
void* OpenLibrary(const char* name, const char* package, std::string& problem);

/// Points function at the symbol name of library, as the type it is declared with; false when
/// the library has no such symbol.
template <typename Function>
bool FindFunction(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

}  // namespace torven
