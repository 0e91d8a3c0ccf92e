// Loading expat at run time: the installed library with every function, and a missing one that
// says what to install.
#include "labelproducts/expat_library.h"

#include <gtest/gtest.h>

namespace torven {
namespace {

TEST(ExpatLibraryTest, TheInstalledLibraryHasEveryFunction) {
  const ExpatLibrary& expat = Expat();
  ASSERT_TRUE(expat.Loaded()) << expat.Problem();
  EXPECT_EQ(&Expat(), &expat);  // loaded once
#define EXPECT_FOUND(function) EXPECT_NE(expat.function, nullptr) << #function;
  TORVEN_EXPAT_FUNCTIONS(EXPECT_FOUND)
#undef EXPECT_FOUND
}

TEST(ExpatLibraryTest, AMissingLibrarySaysWhatToInstall) {
  ExpatLibrary expat("libexpat-not-here.so.9");
  EXPECT_FALSE(expat.Loaded());
  EXPECT_NE(expat.Problem().find("libexpat-not-here.so.9 cannot be loaded (install libexpat1)"),
            std::string::npos)
      << expat.Problem();
#define EXPECT_NOT_FOUND(function) EXPECT_EQ(expat.function, nullptr) << #function;
  TORVEN_EXPAT_FUNCTIONS(EXPECT_NOT_FOUND)
#undef EXPECT_NOT_FOUND
}

}  // namespace
}  // namespace torven
