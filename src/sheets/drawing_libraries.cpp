// Loading cairo and FreeType with dlopen and finding the functions the sheets call.
#include "sheets/drawing_libraries.h"

namespace torven {

DrawingLibraries::DrawingLibraries(const char* cairoName, const char* freeTypeName) {
  // They come and are updated as one drawing stack: a missing function is told as of either.
  const char* shown = "cairo or FreeType";
  const LibraryToLoad libraries[] = {
      {cairoName, "libcairo2", shown, {TORVEN_CAIRO_FUNCTIONS(TORVEN_FUNCTION_SLOT)}},
      {freeTypeName, "libfreetype6", shown, {TORVEN_FREETYPE_FUNCTIONS(TORVEN_FUNCTION_SLOT)}}};
  problem_ = LoadLibraries(libraries);
}

const DrawingLibraries& Drawing() {
  static const DrawingLibraries libraries(kCairoLibraryName, kFreeTypeLibraryName);
  return libraries;
}

}  // namespace torven
