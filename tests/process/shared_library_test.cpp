// Loading libraries at run time: every function found, or none of them and the reason.
#include "process/shared_library.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace torven::testing {
namespace {

using Length = std::size_t (*)(const char*);

// Functions of the C library the tests run with, under the names the loader looks for.
struct Found {
  // Starts null, so a non-null value after loading can only come from the loader.
  Length strlen = nullptr;
  Length missing = nullptr;
};

TEST(SharedLibraryTest, EveryFunctionOfEveryLibraryIsFoundAndCallable) {
  Found first, second;
  // The same library stands here twice, each entry with a slot of its own: a loader that stopped
  // after the first entry would leave second.strlen null.
  const LibraryToLoad libraries[] = {
      {"libc.so.6", "libc6", "libc", {FunctionSlot::Of("strlen", first.strlen)}},
      {"libc.so.6", "libc6", "libc", {FunctionSlot::Of("strlen", second.strlen)}}};
  EXPECT_EQ(LoadLibraries(libraries), "");
  // Fatal checks, because the call below would otherwise go through a null pointer.
  ASSERT_NE(first.strlen, nullptr);
  ASSERT_NE(second.strlen, nullptr);
  EXPECT_EQ(first.strlen("DL1ABC"), 6u);
}

TEST(SharedLibraryTest, AMissingFunctionOfAnyLibraryLeavesNoneOfThemToCall) {
  Found first, second;
  const LibraryToLoad libraries[] = {
      {"libc.so.6", "libc6", "libc", {FunctionSlot::Of("strlen", first.strlen)}},
      {"libc.so.6",
       "libc6",
       "the C library",
       {FunctionSlot::Of("strlen", second.strlen),
        FunctionSlot::Of("torven_no_such_function", second.missing)}}};
  // The message opens with the entry's third text, here "the C library", not with its file or
  // package name.
  EXPECT_EQ(LoadLibraries(libraries),
            "the C library has no torven_no_such_function; it is too old");
  // The first entry is complete in itself, yet one absent name in the second must keep its pointer
  // null too.
  EXPECT_EQ(first.strlen, nullptr);
  EXPECT_EQ(second.strlen, nullptr);
  EXPECT_EQ(second.missing, nullptr);
}

TEST(SharedLibraryTest, ALibraryThatCannotBeLoadedSaysWhatToInstallAndLeavesNothingToCall) {
  Found first, second;
  const LibraryToLoad libraries[] = {
      {"libc.so.6", "libc6", "libc", {FunctionSlot::Of("strlen", first.strlen)}},
      {"libtorven-not-here.so.9",
       "torven-extras",
       "it",
       {FunctionSlot::Of("strlen", second.strlen)}}};
  std::string problem = LoadLibraries(libraries);
  EXPECT_TRUE(
      problem.starts_with("libtorven-not-here.so.9 cannot be loaded (install "
                          "torven-extras): "))
      << problem;
  // Different first and last positions mean the name occurs at least twice: at 0 in the loader's
  // own text and again in dlerror's, whose wording is left open.
  EXPECT_NE(problem.find("libtorven-not-here.so.9"), problem.rfind("libtorven-not-here.so.9"))
      << "dlerror's reason follows: " << problem;
  EXPECT_EQ(first.strlen, nullptr);
  EXPECT_EQ(second.strlen, nullptr);
}

}  // namespace
}  // namespace torven::testing
