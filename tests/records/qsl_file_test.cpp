// Making sure the ".QSL" file exists: created empty when missing, left alone when present.
#include "records/qsl_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/halt.h"
#include "support/fake_devices.h"

namespace torven::testing {
namespace {

namespace fs = std::filesystem;

// A fresh empty folder that is the current folder for the test.
class QslFileTest : public ::testing::Test {
 protected:
  QslFileTest() : home_(fs::current_path()) {
    std::string pattern = (fs::temp_directory_path() / "torven-qsl-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    fs::current_path(folder_);
  }
  ~QslFileTest() override {
    fs::current_path(home_);
    fs::remove_all(folder_);
  }

  static void Put(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static std::string Get(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Every name in the folder, hidden ones included, so a left-over temporary file shows.
  static std::vector<std::string> Entries() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  FakeDevices devices;

 private:
  fs::path home_;
  fs::path folder_;
};

TEST_F(QslFileTest, AMissingFileIsCreatedEmpty) {
  EnsureQslFile("OP.QSL");
  EXPECT_EQ(Entries(), std::vector<std::string>{"OP.QSL"});
  EXPECT_EQ(Get("OP.QSL"), "");
}

TEST_F(QslFileTest, AnExistingFileKeepsItsLabels) {
  const std::string labels = "\x1B@\x0F\r\nQ1AA  12-03-94\r\n\r\n";
  Put("OP.QSL", labels);
  EnsureQslFile("OP.QSL");
  EXPECT_EQ(Get("OP.QSL"), labels);
  EXPECT_EQ(Entries(), std::vector<std::string>{"OP.QSL"});
}

TEST_F(QslFileTest, AnExistingFileOfAnotherCaseIsTheSameFile) {
  Put("op.qsl", "Q1AA\r\n");
  EnsureQslFile("OP.QSL");
  EXPECT_EQ(Entries(), std::vector<std::string>{"op.qsl"});
  EXPECT_EQ(Get("op.qsl"), "Q1AA\r\n");
}

TEST_F(QslFileTest, AnEndOfFileMarkIsCutAsByEveryAppend) {
  Put("OP.QSL", "Q1AA\r\n\x1A");
  EnsureQslFile("OP.QSL");
  EXPECT_EQ(Get("OP.QSL"), "Q1AA\r\n");
}

TEST_F(QslFileTest, AFolderInTheWayEndsTheProgram) {
  fs::create_directory("OP.QSL");
  EXPECT_THROW(EnsureQslFile("OP.QSL"), ProgramHalt);
  EXPECT_TRUE(fs::is_directory("OP.QSL"));
  EXPECT_EQ(Entries(), std::vector<std::string>{"OP.QSL"});
}

}  // namespace
}  // namespace torven::testing
