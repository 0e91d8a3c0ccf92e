// Changing the work folder: into a folder, and the reasons given, with the current folder kept,
// for a file and a name that does not exist.
#include "files/work_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_folder.h"

namespace torven::testing {
namespace {

TEST(WorkFolderTest, ChangesIntoAFolderAndExplainsWhatIsNotOne) {
  TempCurrentFolder start;  // where the test stands, given back afterwards
  TempFolder target;
  target.Write("HOME.USR", "DL1ABC\r\n");
  const std::filesystem::path here = std::filesystem::current_path();

  struct Case {
    std::string folder;
    std::string reason;
  };
  const Case refused[] = {
      {(target.Path() / "HOME.USR").string(), "not a folder"},
      {(target.Path() / "gone").string(), "no such folder"},
      {(target.Path() / "HOME.USR" / "below").string(), "not a folder"},
  };
  for (const Case& c : refused) {
    EXPECT_EQ(ChangeWorkFolder(c.folder), c.reason) << c.folder;
    EXPECT_EQ(std::filesystem::current_path(), here) << c.folder;
  }

  EXPECT_EQ(ChangeWorkFolder(target.Path().string()), "");
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(target.Path()));
  EXPECT_TRUE(std::filesystem::exists("HOME.USR"));
}

}  // namespace
}  // namespace torven::testing
