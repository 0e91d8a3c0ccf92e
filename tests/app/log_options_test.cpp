// The command line of the log's queue: what each option sets, and the combinations refused with
// the reason.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/options.h"

namespace torven::testing {
namespace {

// Puts the program's name in front of the test's arguments, because ParseOptions gets them as argc
// and argv, where the first entry is the program itself. args is a copy, so the insertion leaves
// the caller's list, such as a row of a case table, as it was. A refusal comes back as an empty
// optional with its reason in error.
std::optional<Options> Parse(std::vector<const char*> args, std::string& error) {
  args.insert(args.begin(), "torven");
  return ParseOptions(static_cast<int>(args.size()), args.data(), error);
}

// Nearly every option is given with a value other than its default, so a setting that was parsed
// but not stored would show. --rows and --font are accepted here only because the size is F, and
// 20 is the highest count --qsos-per-label takes.
TEST(LogOptionsTest, ABatchTakesItsSettings) {
  std::string error;
  std::optional<Options> options = Parse({"--adif",
                                          "wsjtx_log.adi",
                                          "--print-queue",
                                          "--user",
                                          "HOME",
                                          "--size",
                                          "f",
                                          "--rows",
                                          "12",
                                          "--font",
                                          "condensed",
                                          "--to",
                                          "qsl",
                                          "--via",
                                          "d",
                                          "--adif-all",
                                          "--qsos-per-label",
                                          "20",
                                          "--pse-tnx",
                                          "--line-spacing",
                                          "6"},
                                         error);
  // Stops the test on a refusal, since the lines below read through the optional; the reason is
  // printed with the failure.
  ASSERT_TRUE(options) << error;
  const LogOptions& log = options->log;
  EXPECT_EQ(log.adifPath, "wsjtx_log.adi");
  // printQueue and all come from their options; mark holds without one, as --no-mark was not
  // given.
  EXPECT_TRUE(log.printQueue && log.all && log.mark && !log.dryRun);
  EXPECT_EQ(log.user, "HOME");
  // The size was typed as a small f and the way of sending as a small d: both letters are taken in
  // either case.
  EXPECT_EQ(log.labelSize, kSizeF);
  EXPECT_EQ(log.userRows, 12);
  EXPECT_EQ(log.userFont, kFontCondensed);
  EXPECT_EQ(log.target, QueueTarget::kQslFile);
  EXPECT_EQ(log.via, 'D');
  EXPECT_EQ(options->lineSpacing, LineSpacing::kSixthInch);
  EXPECT_EQ(log.qsosPerLabel, 20u);
  EXPECT_TRUE(log.pseTnx);
  // --to qsl chooses the target of the batch and leaves the port bindings at their defaults.
  EXPECT_EQ(options->binding.ports[0], kDefaultLpt1);
}

// Only the log and the batch itself are asked for, so each value checked from this parse is one
// the parser filled in.
TEST(LogOptionsTest, TheDefaultsAreThoseOfTheMenus) {
  std::string error;
  std::optional<Options> options = Parse({"--adif", "log.adi", "--print-queue"}, error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->log.labelSize, kSizeA);
  EXPECT_EQ(options->log.userRows, kDefaultUserRows);
  EXPECT_EQ(options->log.userFont, kFontStandard);
  EXPECT_EQ(options->log.target, QueueTarget::kLpt1);
  EXPECT_EQ(options->log.via, 'B');
  EXPECT_EQ(options->lineSpacing, LineSpacing::kEighthInch);
  // Line spacing is held beside the log's options, not among them, and is accepted without --adif.
  EXPECT_EQ(Parse({"--line-spacing", "8"}, error)->lineSpacing, LineSpacing::kEighthInch);
  EXPECT_EQ(options->log.qsosPerLabel, 1u);
  EXPECT_FALSE(options->log.pseTnx);
  // No arguments at all is a valid command line: the program starts with no batch to print.
  EXPECT_FALSE(Parse({}, error)->log.printQueue);
}

// A file batch needs no --adif, and printQueue stays false: the two batches exclude each other, as
// the refusals in the next test show.
TEST(LogOptionsTest, AFileBatchTakesOnlyItsTarget) {
  std::string error;
  std::optional<Options> options = Parse({"--print-file", "CONTEST.QSL", "--to", "lpt2"}, error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->log.printFile, "CONTEST.QSL");
  EXPECT_EQ(options->log.target, QueueTarget::kLpt2);
  EXPECT_FALSE(options->log.printQueue);
}

TEST(LogOptionsTest, BadValuesAndCombinationsAreRefusedWithTheReason) {
  struct Case {
    std::vector<const char*> args;
    std::string error;
  };
  // Number ranges are tried just outside their ends (21 rows, 0 and 21 contacts), and "8x" shows
  // that a number followed by other text is refused whole. Some rows break two rules and so fix
  // which reason is given: --print-file with --size B also lacks --print-queue, and with --no-mark
  // also lacks --adif, yet both get the reason of --print-file.
  const std::vector<Case> cases = {
      {{"--adif"}, "--adif needs a value"},
      {{"--line-spacing"}, "--line-spacing needs a number of lines per inch"},
      {{"--line-spacing", "7"}, "--line-spacing takes 8 or 6 (lines per inch)"},
      {{"--line-spacing", "6.0"}, "--line-spacing takes 8 or 6 (lines per inch)"},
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
      {{"--print-file"}, "--print-file needs a value"},
      {{"--print-file", "T.QSL", "--to", "qsl"}, "--print-file prints on lpt1 or lpt2 only"},
      {{"--print-file", "T.QSL", "--adif", "l.adi", "--print-queue"},
       "--print-file goes with no log option but --to lpt1|lpt2"},
      {{"--print-file", "T.QSL", "--size", "B"},
       "--print-file goes with no log option but --to lpt1|lpt2"},
      {{"--print-file", "T.QSL", "--no-mark"},
       "--print-file goes with no log option but --to lpt1|lpt2"},
      {{"--adif", "l.adi", "--print-queue", "--raw"}, "--raw goes with --print-file"},
      {{"--adif", "l.adi", "--qsos-per-label", "0"},
       "--qsos-per-label takes a number from 1 to 20"},
      {{"--adif", "l.adi", "--qsos-per-label", "21"},
       "--qsos-per-label takes a number from 1 to 20"},
      {{"--qsos-per-label", "4"}, "--qsos-per-label and --pse-tnx need --adif FILE"},
      {{"--pse-tnx"}, "--qsos-per-label and --pse-tnx need --adif FILE"},
  };
  for (const Case& c : cases) {
    // A fresh string for each case, so a reason left by the case before cannot pass for this
    // one's. The checks do not stop the loop, and the expected reason names the case that failed.
    std::string error;
    EXPECT_FALSE(Parse(c.args, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

TEST(LogOptionsTest, TheOrderAndTheNarrowingOfTheQueue) {
  std::string error;
  // The list of calls mixes small letters, a blank after a comma and a slashed zero, which come
  // out as capitals, no blank and a plain 0: "jaØxyz" becomes JA0XYZ. Both days are the same leap
  // day, so a range of a single day is accepted.
  std::optional<Options> options =
      Parse({"--adif", "log.adi", "--sort", "bureau", "--country-file", "my.dat", "--call",
             "dl1abc, G4XYZ,jaØxyz", "--since", "20240229", "--until", "20240229"},
            error);
  ASSERT_TRUE(options) << error;
  const LogOptions& log = options->log;
  EXPECT_EQ(log.sort, adif::QueueOrder::kByBureau);
  EXPECT_EQ(log.countryFile, "my.dat");
  EXPECT_EQ(log.filter.calls, (std::vector<std::string>{"DL1ABC", "G4XYZ", "JA0XYZ"}));
  // Days are kept as plain numbers in the form YYYYMMDD, so a later day is also the larger number.
  EXPECT_EQ(log.filter.since, 20240229u);
  EXPECT_EQ(log.filter.until, 20240229u);
  // The reference log points into options, so it would now show this second parse; the checks
  // below read through options to make that plain.
  ASSERT_TRUE(options = Parse({"--adif", "log.adi"}, error));
  EXPECT_EQ(options->log.sort, adif::QueueOrder::kLog);
  // The default path is filled in even when the queue is not sorted by bureau.
  EXPECT_EQ(options->log.countryFile, countries::kCountryFilePath);
  EXPECT_FALSE(options->log.filter.Narrows());

  struct Case {
    std::vector<const char*> args;
    std::string error;
  };
  // 29 February 2023 has the right form but is no day of the calendar, so it is refused, unlike
  // the same day of 2024 above. An empty entry between two commas refuses the whole list of calls
  // instead of being skipped. The last row does give a --sort, to show that only the bureau order
  // goes with a country file.
  const std::vector<Case> cases = {
      {{"--adif", "l.adi", "--sort", "dxcc"}, "--sort takes log, call or bureau"},
      {{"--sort", "call"}, "--sort, --call, --since and --until need --adif FILE"},
      {{"--call", "K1AA"}, "--sort, --call, --since and --until need --adif FILE"},
      {{"--until", "20240101"}, "--sort, --call, --since and --until need --adif FILE"},
      {{"--adif", "l.adi", "--call", "K1AA,,G4XYZ"}, "--call takes calls separated by commas"},
      {{"--adif", "l.adi", "--since", "20230229"}, "--since takes a day as YYYYMMDD, not 20230229"},
      {{"--adif", "l.adi", "--until", "2024-01-01"},
       "--until takes a day as YYYYMMDD, not 2024-01-01"},
      {{"--adif", "l.adi", "--since", "20240302", "--until", "20240301"},
       "--since 20240302 is after --until 20240301"},
      {{"--adif", "l.adi", "--sort", "call", "--country-file", "c.dat"},
       "--country-file needs --sort bureau"},
  };
  for (const Case& c : cases) {
    std::string refusal;
    EXPECT_FALSE(Parse(c.args, refusal)) << c.error;
    EXPECT_EQ(refusal, c.error);
  }
}

}  // namespace
}  // namespace torven::testing
