// The command line of the log's queue: what each option sets, and the combinations refused with
// the reason.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/options.h"

namespace torven::testing {
namespace {

std::optional<Options> Parse(std::vector<const char*> args, std::string& error) {
  args.insert(args.begin(), "torven");
  return ParseOptions(static_cast<int>(args.size()), args.data(), error);
}

TEST(LogOptionsTest, ABatchTakesItsSettings) {
  std::string error;
  std::optional<Options> options =
      Parse({"--adif", "wsjtx_log.adi", "--print-queue", "--user", "HOME", "--size", "f", "--rows",
             "12", "--font", "condensed", "--to", "qsl", "--via", "d", "--adif-all"},
            error);
  ASSERT_TRUE(options) << error;
  const LogOptions& log = options->log;
  EXPECT_EQ(log.adifPath, "wsjtx_log.adi");
  EXPECT_TRUE(log.printQueue && log.all && log.mark && !log.dryRun);
  EXPECT_EQ(log.user, "HOME");
  EXPECT_EQ(log.labelSize, kSizeF);
  EXPECT_EQ(log.userRows, 12);
  EXPECT_EQ(log.userFont, kFontCondensed);
  EXPECT_EQ(log.target, QueueTarget::kQslFile);
  EXPECT_EQ(log.via, 'D');
  EXPECT_EQ(options->ports[0], kDefaultLpt1);
}

TEST(LogOptionsTest, TheDefaultsAreThoseOfTheMenus) {
  std::string error;
  std::optional<Options> options = Parse({"--adif", "log.adi", "--print-queue"}, error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->log.labelSize, kSizeA);
  EXPECT_EQ(options->log.userRows, kDefaultUserRows);
  EXPECT_EQ(options->log.userFont, kFontStandard);
  EXPECT_EQ(options->log.target, QueueTarget::kLpt1);
  EXPECT_EQ(options->log.via, 'B');
  EXPECT_FALSE(Parse({}, error)->log.printQueue);
}

TEST(LogOptionsTest, BadValuesAndCombinationsAreRefusedWithTheReason) {
  struct Case {
    std::vector<const char*> args;
    std::string error;
  };
  const std::vector<Case> cases = {
      {{"--adif"}, "--adif needs a value"},
      {{"--adif", "l.adi", "--print-queue", "--size", "G"}, "--size takes a letter from A to F"},
      {{"--adif", "l.adi", "--print-queue", "--size", "F", "--rows", "21"},
       "--rows takes a number from 5 to 20"},
      {{"--adif", "l.adi", "--print-queue", "--size", "F", "--rows", "8x"},
       "--rows takes a number from 5 to 20"},
      {{"--adif", "l.adi", "--print-queue", "--size", "F", "--font", "bold"},
       "--font takes standard or condensed"},
      {{"--adif", "l.adi", "--print-queue", "--to", "lpt3"}, "--to takes lpt1, lpt2 or qsl"},
      {{"--adif", "l.adi", "--via", "E"}, "--via takes B (bureau) or D (direct)"},
      {{"--adif", "l.adi", "--via", "m"},
       "--via takes B (bureau) or D (direct): a card to a manager goes by one of them, with the "
       "manager's call in QSL_VIA"},
      {{"--print-queue"}, "--adif-all, --print-queue, --via and --no-mark need --adif FILE"},
      {{"--no-mark"}, "--adif-all, --print-queue, --via and --no-mark need --adif FILE"},
      {{"--adif", "l.adi", "--dry-run"},
       "--dry-run, --size, --rows, --font and --to need --print-queue"},
      {{"--adif", "l.adi", "--size", "B"},
       "--dry-run, --size, --rows, --font and --to need --print-queue"},
      {{"--adif", "l.adi", "--print-queue", "--rows", "9"}, "--rows and --font need --size F"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Parse(c.args, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace torven::testing
