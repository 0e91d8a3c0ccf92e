// Loading cairo and FreeType with dlopen and finding the functions the sheets call.
#include "sheets/drawing_libraries.h"

#include <dlfcn.h>

namespace torven {

namespace {

// The symbol's address as the function type it is declared with.
template <typename Function>
bool Find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

// The library name, loaded; null with the reason in problem.
void* Open(const char* name, const char* package, std::string& problem) {
  void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (library != nullptr) return library;
  const char* why = dlerror();
  problem = std::string(name) + " cannot be loaded (install " + package + ")" +
            (why != nullptr ? std::string(": ") + why : std::string());
  return nullptr;
}

}  // namespace

DrawingLibraries::DrawingLibraries(const char* cairoName, const char* freeTypeName) {
  void* cairo = Open(cairoName, "libcairo2", problem_);
  void* freeType = cairo != nullptr ? Open(freeTypeName, "libfreetype6", problem_) : nullptr;
  const char* missing = nullptr;
  if (cairo != nullptr && freeType != nullptr) {
#define TORVEN_FIND_CAIRO(function) \
  if (missing == nullptr && !Find(cairo, #function, function)) missing = #function;
#define TORVEN_FIND_FREETYPE(function) \
  if (missing == nullptr && !Find(freeType, #function, function)) missing = #function;
    TORVEN_CAIRO_FUNCTIONS(TORVEN_FIND_CAIRO)
    TORVEN_FREETYPE_FUNCTIONS(TORVEN_FIND_FREETYPE)
#undef TORVEN_FIND_CAIRO
#undef TORVEN_FIND_FREETYPE
    if (missing == nullptr) return;
    problem_ = std::string("cairo or FreeType has no ") + missing + "; it is too old";
  }
  // A library that was loaded stays mapped, unused: unloading one that set itself up as it was
  // loaded would lose what it holds.
  Forget();
}

void DrawingLibraries::Forget() {
#define TORVEN_FORGET(function) function = nullptr;
  TORVEN_CAIRO_FUNCTIONS(TORVEN_FORGET)
  TORVEN_FREETYPE_FUNCTIONS(TORVEN_FORGET)
#undef TORVEN_FORGET
}

const DrawingLibraries& Drawing() {
  static const DrawingLibraries libraries(kCairoLibraryName, kFreeTypeLibraryName);
  return libraries;
}

}  // namespace torven
