// Loading cairo and FreeType with dlopen and finding the functions the sheets call.
#include "sheets/drawing_libraries.h"

#include "process/shared_library.h"

namespace torven {

DrawingLibraries::DrawingLibraries(const char* cairoName, const char* freeTypeName) {
  void* cairo = OpenLibrary(cairoName, "libcairo2", problem_);
  void* freeType = cairo != nullptr ? OpenLibrary(freeTypeName, "libfreetype6", problem_) : nullptr;
  const char* missing = nullptr;
  if (cairo != nullptr && freeType != nullptr) {
#define TORVEN_FIND_CAIRO(function) \
  if (missing == nullptr && !FindFunction(cairo, #function, function)) missing = #function;
#define TORVEN_FIND_FREETYPE(function) \
  if (missing == nullptr && !FindFunction(freeType, #function, function)) missing = #function;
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
