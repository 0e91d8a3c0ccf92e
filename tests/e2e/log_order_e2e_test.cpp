// The real batch with the queue in the bureau's order and narrowed: the labels reach the printer
// in that order, the bundles are counted last, and a bad day or country file stops it at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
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

  // The names in the folder, sorted: what a run left behind.
  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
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

TEST_F(LogOrderE2eTest, ANarrowedQueuePrintsOnlyWhatIsAskedForInCallOrder) {
  ASSERT_EQ(Run({"--sort", "call", "--call", "k1abc,W1AW,G4XYZ", "--until", "20261221"}), 0)
      << err_;
  EXPECT_EQ(PrintedOrder(kCalls), (std::vector<std::string>{"G4XYZ", "W1AW"}));
  // K1ABC's one contact lies after --until: asked for, it prints nothing, and the batch says so.
  EXPECT_EQ(err_,
            "torven: --call K1ABC: in the log, but none of its cards is queued\n"
            "label 1 of 2  G4XYZ\nlabel 2 of 2  W1AW\n"
            "2 of 2 labels printed (narrowed by --call, --until), marked sent in the log\n");
}

TEST_F(LogOrderE2eTest, ABadDayOrCountryFileStopsTheBatchBeforeAnyLabel) {
  EXPECT_EQ(Run({"--since", "20261232"}), 2);
  EXPECT_NE(err_.find("--since takes a day as YYYYMMDD, not 20261232"), std::string::npos) << err_;
  // A country file named but missing is a mistake, not a reason to name entities by prefix.
  EXPECT_EQ(Run({"--sort", "bureau", "--country-file", "none.dat"}), 2);
  EXPECT_EQ(err_, "torven: --country-file none.dat: No such file or directory\n");
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"HOME.USR", "cty.dat", "log.adi"}));
  folder_.Write("cty.dat", "<html>Not found</html>\n");
  EXPECT_EQ(Run({"--sort", "bureau", "--country-file", "cty.dat"}), 2);
  EXPECT_EQ(err_,
            "torven: cty.dat is no country file: line 1: an entity's line needs eight fields, "
            "each ended by ':'\n");
  EXPECT_FALSE(folder_.Exists("printer.prn"));
  EXPECT_EQ(folder_.Read(kLog), kRecords);
}

// Cards for the bureau's rules on top of Debian's cty.dat, in the log's order: KG4 with three
// letters is the US, with two Guantanamo Bay; 4U1A and C7A of the Vienna International Centre go
// to Austria's bureau; /90MW is no place; ON4XYZ goes direct; the US cards by call area.
constexpr char kBureauRecords[] =
    "<CALL:4>K2AA<QSO_DATE:8>20261220<TIME_ON:4>1000<BAND:3>20m<MODE:2>CW<QSL_SENT:1>R<EOR>\n"
    "<CALL:6>KG4ERR<QSO_DATE:8>20261220<TIME_ON:4>1001<BAND:3>20m<MODE:2>CW<QSL_SENT:1>R<EOR>\n"
    "<CALL:4>4U1A<QSO_DATE:8>20261220<TIME_ON:4>1002<BAND:3>20m<MODE:2>CW<QSL_SENT:1>R<EOR>\n"
    "<CALL:4>W1AW<QSO_DATE:8>20261220<TIME_ON:4>1003<BAND:3>20m<MODE:2>CW<QSL_SENT:1>R<EOR>\n"
    "<CALL:11>IZ5ILU/90MW<QSO_DATE:8>20261220<TIME_ON:4>1004<BAND:3>20m<MODE:2>CW"
    "<QSL_SENT:1>R<EOR>\n"
    "<CALL:6>ON4XYZ<QSO_DATE:8>20261220<TIME_ON:4>1005<BAND:3>20m<MODE:2>CW<QSL_SENT:1>R"
    "<QSL_SENT_VIA:1>D<EOR>\n"
    "<CALL:4>N1XX<QSO_DATE:8>20261220<TIME_ON:4>1006<BAND:3>20m<MODE:2>CW<QSL_SENT:1>R<EOR>\n"
    "<CALL:3>C7A<QSO_DATE:8>20261220<TIME_ON:4>1007<BAND:3>20m<MODE:2>CW<QSL_SENT:1>R<EOR>\n"
    "<CALL:5>KG4AB<QSO_DATE:8>20261220<TIME_ON:4>1008<BAND:3>20m<MODE:2>CW<QSL_SENT:1>R<EOR>\n"
    "<CALL:4>K1ZZ<QSO_DATE:8>20261220<TIME_ON:4>1009<BAND:3>20m<MODE:2>CW<QSL_SENT:1>R<EOR>\n";

const std::vector<std::string> kBureauCalls = {"K2AA",   "KG4ERR", "4U1A", "W1AW",  "IZ5ILU/90MW",
                                               "ON4XYZ", "N1XX",   "C7A",  "KG4AB", "K1ZZ"};
const std::vector<std::string> kBureauOrder = {"IZ5ILU/90MW", "K1ZZ",  "N1XX", "W1AW", "K2AA",
                                               "KG4ERR",      "KG4AB", "4U1A", "C7A",  "ON4XYZ"};
constexpr char kBureauBundles[] =
    "bundles for the bureau: I 1, K 5, KG4 1, OE 2; 1 label not by the bureau\n";

TEST_F(LogOrderE2eTest, TheInstalledCountryFileMakesTheBundlesTheBureausTake) {
  if (!std::filesystem::exists("/usr/share/hamradio-files/cty.dat"))
    GTEST_SKIP() << "hamradio-files is not installed";
  folder_.Write(kLog, kBureauRecords);
  ASSERT_EQ(Run({"--sort", "bureau"}), 0) << err_;
  EXPECT_EQ(PrintedOrder(kBureauCalls), kBureauOrder);
  EXPECT_TRUE(err_.ends_with("10 of 10 labels printed, marked sent in the log\n" +
                             std::string(kBureauBundles)))
      << err_;
}

TEST_F(LogOrderE2eTest, ADryRunMarksTheCardsNoBureauTakes) {
  if (!std::filesystem::exists("/usr/share/hamradio-files/cty.dat"))
    GTEST_SKIP() << "hamradio-files is not installed";
  folder_.Write(kLog, kBureauRecords);
  std::string command = "cd '" + folder_.Path().string() + "' && '" + TorvenBinary() +
                        "' --adif log.adi --print-queue --dry-run --sort bureau </dev/null >out "
                        "2>err";
  ASSERT_EQ(std::system(command.c_str()), 0) << folder_.Read("err");
  std::string out = folder_.Read("out");
  std::size_t at = 0;
  for (const std::string& call : kBureauOrder) {
    at = out.find("  " + call + " ", at);
    ASSERT_NE(at, std::string::npos) << call << " not in its place:\n" << out;
  }
  std::size_t lineEnd = out.find('\n', at);
  EXPECT_TRUE(out.substr(0, lineEnd).ends_with("  direct, in no bundle")) << out;
  EXPECT_EQ(out.find("in no bundle"), out.rfind("in no bundle")) << out;
  EXPECT_TRUE(out.ends_with(kBureauBundles)) << out;
}

}  // namespace
}  // namespace torven::e2e
