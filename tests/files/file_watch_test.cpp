// Waking on writes to and closes of one file, which stays watched when a rename replaces it.
#include "files/file_watch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "support/temp_folder.h"

namespace torven::testing {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kLong{2000};  // never waited out when the event comes
constexpr milliseconds kShort{20};   // waited out when nothing comes

TEST(FileWatchTest, WritesAndClosesOfTheFileItWatchedAreSeenAfterARename) {
  TempCurrentFolder folder;
  folder.Write("log.adi", "");
  int writer = open("log.adi", O_WRONLY | O_APPEND);
  ASSERT_GE(writer, 0);
  FileWatch watch("log.adi");
  ASSERT_TRUE(watch.Ok());
  EXPECT_EQ(watch.Wait(kShort), 0u);

  folder.Write("new.adi", "");
  ASSERT_EQ(std::rename("new.adi", "log.adi"), 0);  // the name now stands for another file
  folder.Write("log.adi", "to the new file");
  EXPECT_EQ(watch.Wait(kShort), 0u);

  ASSERT_EQ(write(writer, "<eor>", 5), 5);  // a writer that opened the old file before
  EXPECT_EQ(watch.Wait(kLong), FileWatch::kWritten);
  ASSERT_EQ(close(writer), 0);
  EXPECT_EQ(watch.Wait(kLong), FileWatch::kClosed);
}

TEST(FileWatchTest, AnOpenAfterTheCloseOfAnEarlierDescriptorStillCountsAsHeld) {
  TempCurrentFolder folder;
  folder.Write("log.adi", "");
  int before = open("log.adi", O_WRONLY | O_APPEND);
  ASSERT_GE(before, 0);
  FileWatch watch("log.adi");
  ASSERT_TRUE(watch.Ok());

  ASSERT_EQ(close(before), 0);  // opened before the watch: its close has no open to match
  int later = open("log.adi", O_WRONLY | O_APPEND);
  ASSERT_GE(later, 0);
  watch.Wait(kShort);
  EXPECT_EQ(watch.OpenSinceWatched(), 1);
  ASSERT_EQ(close(later), 0);
  watch.Wait(kShort);
  EXPECT_EQ(watch.OpenSinceWatched(), 0);
}

}  // namespace
}  // namespace torven::testing
