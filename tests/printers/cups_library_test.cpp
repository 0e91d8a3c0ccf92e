// Loading libcups at run time: the installed library with every function, and a missing one that
// says what to install and leaves nothing to call.
#include "printers/cups_library.h"

#include <gtest/gtest.h>

namespace torven::testing {
namespace {

TEST(CupsLibraryTest, InstalledLibraryHasEveryFunction) {
  const CupsLibrary& cups = Cups();
  ASSERT_TRUE(cups.Loaded()) << cups.Problem();
  EXPECT_EQ(cups.Problem(), "");
  EXPECT_EQ(&Cups(), &cups);  // loaded once
#define EXPECT_FOUND(function) EXPECT_NE(cups.function, nullptr) << #function;
  TORVEN_CUPS_FUNCTIONS(EXPECT_FOUND)
#undef EXPECT_FOUND
  EXPECT_EQ(QueueUri("LABELS").substr(0, 16), "ipp://localhost:");
  EXPECT_TRUE(QueueUri("LABELS").ends_with("/printers/LABELS"));
}

TEST(CupsLibraryTest, MissingLibrarySaysWhatToInstall) {
  CupsLibrary cups("libcups-not-here.so.9");
  EXPECT_FALSE(cups.Loaded());
  EXPECT_NE(cups.Problem().find("libcups-not-here.so.9 cannot be loaded (install libcups2)"),
            std::string::npos)
      << cups.Problem();
#define EXPECT_NOT_FOUND(function) EXPECT_EQ(cups.function, nullptr) << #function;
  TORVEN_CUPS_FUNCTIONS(EXPECT_NOT_FOUND)
#undef EXPECT_NOT_FOUND
}

}  // namespace
}  // namespace torven::testing
