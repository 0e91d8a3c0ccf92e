// Making sure the ".QSL" file exists: created empty when missing, left alone when present.
#include "records/qsl_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "process/halt.h"
#include "support/expect_halt.h"
#include "support/fake_devices.h"
#include "support/temp_folder.h"

namespace torven::testing {
namespace {

namespace fs = std::filesystem;

// A fresh empty folder that is the current folder for the test.
class QslFileTest : public ::testing::Test {
 protected:
  TempCurrentFolder folder;
  FakeDevices devices;
};

// Comparing the whole folder listing also catches a second file left beside the new one.
TEST_F(QslFileTest, AMissingFileIsCreatedEmpty) {
  EnsureQslFile("OP.QSL");
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"OP.QSL"});
  EXPECT_EQ(folder.Read("OP.QSL"), "");
}

// The content is compared byte for byte, control codes included, so an open that truncates or
// rewrites the file would fail here.
TEST_F(QslFileTest, AnExistingFileKeepsItsLabels) {
  const std::string labels = "\x1B@\x0F\r\nQ1AA  12-03-94\r\n\r\n";
  folder.Write("OP.QSL", labels);
  EnsureQslFile("OP.QSL");
  EXPECT_EQ(folder.Read("OP.QSL"), labels);
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"OP.QSL"});
}

// On a case-sensitive file system the two names could both exist. The listing must still hold only
// the lower-case one, which shows that the file was found and no second one created.
TEST_F(QslFileTest, AnExistingFileOfAnotherCaseIsTheSameFile) {
  folder.Write("op.qsl", "Q1AA\r\n");
  EnsureQslFile("OP.QSL");
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"op.qsl"});
  EXPECT_EQ(folder.Read("op.qsl"), "Q1AA\r\n");
}

// The call can change a file that is present: of these seven bytes the final 0x1A goes and the six
// of the label stay.
TEST_F(QslFileTest, AnEndOfFileMarkIsCutAsByEveryAppend) {
  folder.Write("OP.QSL", "Q1AA\r\n\x1A");
  EnsureQslFile("OP.QSL");
  EXPECT_EQ(folder.Read("OP.QSL"), "Q1AA\r\n");
}

TEST_F(QslFileTest, AFolderInTheWayEndsTheProgram) {
  // The relative name lands in the temporary folder because that is the current one.
  fs::create_directory("OP.QSL");
  ProgramHalt halt = ExpectHalt([] { EnsureQslFile("OP.QSL"); });
  EXPECT_EQ(halt.code, kAccessDenied);
  EXPECT_TRUE(halt.toStderr);
  EXPECT_TRUE(fs::is_directory("OP.QSL"));
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"OP.QSL"});
}

}  // namespace
}  // namespace torven::testing
