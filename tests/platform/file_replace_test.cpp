// Replacing a file whole: the new text in one step with the mode asked for, or the old file as it
// was and no temporary left beside it.
#include "platform/file_replace.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "support/write_failure.h"

namespace torven::testing {
namespace {

TEST(FileReplaceTest, TheNewTextTakesThePlaceOfTheOldWithTheModeAskedFor) {
  TempCurrentFolder folder;
  folder.Write("labels.pdf", "old");
  ASSERT_EQ(ReplaceWhole("labels.pdf", "new text", 0640), 0);
  EXPECT_EQ(folder.Read("labels.pdf"), "new text");
  struct stat info {};
  ASSERT_EQ(stat("labels.pdf", &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"labels.pdf"}));
}

TEST(FileReplaceTest, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  TempCurrentFolder folder;
  folder.Write("labels.pdf", "old");
  {
    FileSizeLimit limit(4);
    EXPECT_EQ(ReplaceWhole("labels.pdf", "far more than four bytes", NewFileMode()), EFBIG);
  }
  EXPECT_EQ(folder.Read("labels.pdf"), "old");
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"labels.pdf"}));
  EXPECT_EQ(ReplaceWhole("no-such-folder/labels.pdf", "x", NewFileMode()), ENOENT);
}

}  // namespace
}  // namespace torven::testing
