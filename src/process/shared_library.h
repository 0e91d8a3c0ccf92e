// Loading shared libraries at run time, so that a program that never needs one maps none of it:
// each library opened and every function it must have found, or none of them and why.
#pragma once

#include <dlfcn.h>

#include <span>
#include <string>
#include <vector>

namespace torven {

// Where the address of one function of a library goes, whatever the function's type.
struct FunctionSlot {
  const char* name;
  void* pointer;                           // the caller's function pointer
  void (*set)(void* into, void* address);  // stores address into pointer, as its type

  template <typename Function>
  static FunctionSlot Of(const char* symbol, Function& function) {
    return {symbol, &function, [](void* into, void* address) {
              *static_cast<Function*>(into) = reinterpret_cast<Function>(address);
            }};
  }
};

// A pointer named after a function of a library's header and typed as it is declared there: for
// a library's list of functions, as TORVEN_FUNCTION_POINTER, and found through
// TORVEN_FUNCTION_SLOT.
#define TORVEN_FUNCTION_POINTER(function) decltype(&::function) function = nullptr;
#define TORVEN_FUNCTION_SLOT(function) ::torven::FunctionSlot::Of(#function, function),

// One library to load: its file, the package that installs it, the name it goes by when a
// function is missing, and the functions it must have.
struct LibraryToLoad {
  const char* name;
  const char* package;
  const char* shown;
  std::vector<FunctionSlot> functions;
};

/// Opens each library with every symbol bound now, in order, then finds the functions of each.
/// "" when every one is there; else every function pointer is null and the result says why:
/// "NAME cannot be loaded (install PACKAGE): why" or "SHOWN has no FUNCTION; it is too old". A
/// library that was opened stays mapped: unloading one that set itself up as it was loaded would
/// lose what it holds.
std::string LoadLibraries(std::span<const LibraryToLoad> libraries);

}  // namespace torven
