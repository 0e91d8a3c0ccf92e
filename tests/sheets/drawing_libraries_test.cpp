// Loading cairo and FreeType at run time: the installed libraries with every function, and a
// missing one that says what to install, which the sheet font then reports.
#include "sheets/drawing_libraries.h"

#include <gtest/gtest.h>

namespace torven::testing {
namespace {

TEST(DrawingLibrariesTest, InstalledLibrariesHaveEveryFunction) {
  const DrawingLibraries& drawing = Drawing();
  ASSERT_TRUE(drawing.Loaded()) << drawing.Problem();
  EXPECT_EQ(&Drawing(), &drawing);  // loaded once
#define EXPECT_FOUND(function) EXPECT_NE(drawing.function, nullptr) << #function;
  TORVEN_CAIRO_FUNCTIONS(EXPECT_FOUND)
  TORVEN_FREETYPE_FUNCTIONS(EXPECT_FOUND)
#undef EXPECT_FOUND
}

struct MissingCase {
  const char* cairo;
  const char* freeType;
  const char* problem;
};

TEST(DrawingLibrariesTest, MissingLibrarySaysWhatToInstall) {
  const MissingCase cases[] = {
      {"libcairo-not-here.so.9", kFreeTypeLibraryName,
       "libcairo-not-here.so.9 cannot be loaded (install libcairo2)"},
      {kCairoLibraryName, "libfreetype-not-here.so.9",
       "libfreetype-not-here.so.9 cannot be loaded (install libfreetype6)"},
  };
  for (const MissingCase& c : cases) {
    DrawingLibraries drawing(c.cairo, c.freeType);
    EXPECT_FALSE(drawing.Loaded()) << c.problem;
    EXPECT_NE(drawing.Problem().find(c.problem), std::string::npos) << drawing.Problem();
#define EXPECT_NOT_FOUND(function) EXPECT_EQ(drawing.function, nullptr) << #function;
    TORVEN_CAIRO_FUNCTIONS(EXPECT_NOT_FOUND)
    TORVEN_FREETYPE_FUNCTIONS(EXPECT_NOT_FOUND)
#undef EXPECT_NOT_FOUND
  }
}

}  // namespace
}  // namespace torven::testing
