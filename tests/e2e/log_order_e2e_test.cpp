// The real batch with the queue in the bureau's order and narrowed: the labels reach the printer
// in that order, the bundles are counted last, and a bad day or country file stops it at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "batch_child.h"
#include "support/country_fixture.h"
#include "support/home_user.h"
#include "support/temp_folder.h"
#include "vterm_session.h"

namespace torven::e2e {
namespace {

using torven::testing::kCountryFixture;
using torven::testing::kHomeUserText;
using torven::testing::TempFolder;

constexpr char kLog[] = "log.adi";
// Six queued cards in the log's order; for the bureau DJ2XX and 3B8ABC (via DL5XYZ) go to DL,
// 2E0ABC and G4XYZ to G (England), K1ABC and W1AW to K.
constexpr char kRecords[] =
    "<CALL:4>W1AW<QSO_DATE:8>20261220<TIME_ON:4>1000<BAND:3>20m<MODE:2>CW<DXCC:3>291"
    "<QSL_SENT:1>R<EOR>\n"
    "<CALL:5>G4XYZ<QSO_DATE:8>20261221<TIME_ON:4>1000<BAND:3>20m<MODE:2>CW<QSL_SENT:1>R<EOR>\n"
    "<CALL:5>DJ2XX<QSO_DATE:8>20261221<TIME_ON:4>1100<BAND:3>20m<MODE:2>CW<DXCC:3>230"
    "<QSL_SENT:1>R<EOR>\n"
    "<CALL:6>2E0ABC<QSO_DATE:8>20261222<TIME_ON:4>1000<BAND:3>20m<MODE:2>CW<QSL_SENT:1>R<EOR>\n"
    "<CALL:6>3B8ABC<QSO_DATE:8>20261223<TIME_ON:4>1000<BAND:3>20m<MODE:2>CW<DXCC:3>165"
    "<QSL_VIA:10>via DL5XYZ<QSL_SENT:1>R<EOR>\n"
    "<CALL:5>K1ABC<QSO_DATE:8>20261224<TIME_ON:4>1000<BAND:3>20m<MODE:2>CW<DXCC:3>291"
    "<QSL_SENT:1>R<EOR>\n";

class LogOrderE2eTest : public ::testing::Test {
 protected:
  LogOrderE2eTest() {
    folder_.Write("HOME.USR", kHomeUserText);
    folder_.Write(kLog, kRecords);
    folder_.Write("cty.dat", kCountryFixture);
  }

  // Runs the batch on the log with extra arguments, its labels captured in printer.prn; gives
  // its exit status.
  int Run(std::vector<std::string> extra) {
    std::vector<std::string> args = {"--adif", kLog, "--print-queue", "--lpt1", "printer.prn"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunToEnd(folder_.Path(), args, err_);
  }

  // The calls in the order their labels reached the printer, of those given.
  std::vector<std::string> PrintedOrder(const std::vector<std::string>& calls) const {
    std::string printed = folder_.Read("printer.prn");
    std::vector<std::pair<std::size_t, std::string>> found;
    for (const std::string& call : calls)
      if (std::size_t at = printed.find(call); at != std::string::npos)
        found.emplace_back(at, call);
    std::sort(found.begin(), found.end());
    std::vector<std::string> order;
    order.reserve(found.size());
    for (const auto& [at, call] : found) order.push_back(call);
    return order;
  }

  TempFolder folder_;
  std::string err_;
};

const std::vector<std::string> kCalls = {"W1AW", "G4XYZ", "DJ2XX", "2E0ABC", "3B8ABC", "K1ABC"};

TEST_F(LogOrderE2eTest, TheBureauOrderReachesThePrinterAndTheBundlesAreCountedLast) {
  ASSERT_EQ(Run({"--sort", "bureau", "--country-file", "cty.dat"}), 0) << err_;
  EXPECT_EQ(PrintedOrder(kCalls),
            (std::vector<std::string>{"DJ2XX", "3B8ABC", "2E0ABC", "G4XYZ", "K1ABC", "W1AW"}));
  EXPECT_TRUE(
      err_.ends_with("6 of 6 labels printed, marked sent in the log\n"
                     "bundles for the bureau: DL 2, G 2, K 2\n"))
      << err_;
}

TEST_F(LogOrderE2eTest, ADryRunListsTheQueueInTheBureausOrderWithItsBundles) {
  std::string command = "cd '" + folder_.Path().string() + "' && '" + TorvenBinary() +
                        "' --adif log.adi --print-queue --dry-run --sort bureau --country-file "
                        "cty.dat </dev/null >out 2>err";
  ASSERT_EQ(std::system(command.c_str()), 0) << folder_.Read("err");
  std::string out = folder_.Read("out");
  EXPECT_LT(out.find("DJ2XX"), out.find("3B8ABC")) << out;
  EXPECT_LT(out.find("G4XYZ"), out.find("K1ABC")) << out;
  EXPECT_TRUE(out.ends_with("\nbundles for the bureau: DL 2, G 2, K 2\n")) << out;
  EXPECT_EQ(folder_.Read(kLog), kRecords);
}

TEST_F(LogOrderE2eTest, WithoutTheCountryFileTheBatchSaysSoAndNamesByPrefix) {
  ASSERT_EQ(Run({"--sort", "bureau", "--country-file", "none.dat", "--no-mark"}), 0) << err_;
  EXPECT_TRUE(err_.starts_with("torven: no country file (none.dat: No such file or directory"))
      << err_;
  // 2E0ABC is 2E by its prefix, DJ2XX DJ and DL5XYZ DL; the DXCC number keeps K1ABC with W1AW.
  EXPECT_EQ(PrintedOrder(kCalls),
            (std::vector<std::string>{"2E0ABC", "DJ2XX", "3B8ABC", "G4XYZ", "K1ABC", "W1AW"}));
  EXPECT_TRUE(err_.ends_with("bundles for the bureau: 2E 1, DJ 1, DL 1, G 1, W 2\n")) << err_;
}

TEST_F(LogOrderE2eTest, ANarrowedQueuePrintsOnlyWhatIsAskedForInCallOrder) {
  ASSERT_EQ(Run({"--sort", "call", "--call", "k1abc,W1AW,G4XYZ", "--until", "20261221"}), 0)
      << err_;
  EXPECT_EQ(PrintedOrder(kCalls), (std::vector<std::string>{"G4XYZ", "W1AW"}));
  EXPECT_EQ(err_,
            "label 1 of 2  G4XYZ\nlabel 2 of 2  W1AW\n"
            "2 of 2 labels printed (narrowed by --call, --until), marked sent in the log\n");
}

TEST_F(LogOrderE2eTest, ABadDayOrCountryFileStopsTheBatchBeforeAnyLabel) {
  EXPECT_EQ(Run({"--since", "20261232"}), 2);
  EXPECT_NE(err_.find("--since takes a day as YYYYMMDD, not 20261232"), std::string::npos) << err_;
  folder_.Write("cty.dat", "<html>Not found</html>\n");
  EXPECT_EQ(Run({"--sort", "bureau", "--country-file", "cty.dat"}), 2);
  EXPECT_EQ(err_,
            "torven: cty.dat is no country file: line 1: an entity's line needs eight fields, "
            "each ended by ':'\n");
  EXPECT_FALSE(folder_.Exists("printer.prn"));
  EXPECT_EQ(folder_.Read(kLog), kRecords);
}

}  // namespace
}  // namespace torven::e2e
