// Reading a log from disk, and saying why one cannot be read.
#include "adif/log_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/temp_folder.h"

namespace torven::testing {
namespace {

// Puts files into a temporary current folder and checks what LoadLogFile returns for each: an
// error that begins with the path for a missing name, a folder and an ADX file, or the unchanged
// text with its parsed records for a log.
const std::string kLog =
    "WSJT-X ADIF Export<eoh>\n"
    "<call:4>K1AA <qso_date:8>20241224 <time_on:6>101500 <eor>\n"
    "<call:4>K1AB <qso_date:8>20241224 <time_on:6>101600 <eor>\n";

TEST(LogFileTest, LoadingSaysWhyALogCannotBeRead) {
  TempCurrentFolder folder;
  adif::LogLoad missing = adif::LoadLogFile("none.adi");
  EXPECT_FALSE(missing.file.has_value());
  EXPECT_EQ(missing.error, "none.adi cannot be read: No such file or directory");
  // The folder's name ends in .adi, so the refusal has to come from its file type.
  ASSERT_EQ(mkdir("folder.adi", 0755), 0);
  EXPECT_EQ(adif::LoadLogFile("folder.adi").error, "folder.adi cannot be read: not a regular file");
  folder.Write("log.adx", "<?xml version=\"1.0\"?><ADX></ADX>");
  adif::LogLoad adx = adif::LoadLogFile("log.adx");
  EXPECT_FALSE(adx.file.has_value());
  EXPECT_EQ(adx.error, "log.adx: an ADX file: export the log as ADI");
  folder.Write("log.adi", kLog);
  adif::LogLoad load = adif::LoadLogFile("log.adi");
  // Ends the test before the lines below read an empty optional.
  ASSERT_TRUE(load.file.has_value());
  EXPECT_EQ(load.file->text, kLog);
  EXPECT_EQ(load.file->log.records.size(), 2u);
}

}  // namespace
}  // namespace torven::testing
