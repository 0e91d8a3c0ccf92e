// The real batch printing the log's queue onto sheets through a PDF queue of a private cupsd,
// killed with SIGKILL at several moments and run again: no card the log says was sent is lost.
#include <gtest/gtest.h>
#include <signal.h>

#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "batch_child.h"
#include "support/cups_test_server.h"
#include "support/home_user.h"
#include "support/pdf_words.h"
#include "support/scoped_variable.h"
#include "support/temp_folder.h"
#include "vterm_session.h"

namespace torven::e2e {
namespace {

using torven::testing::CupsTestServer;
using torven::testing::ScopedVariable;
using torven::testing::TempFolder;

constexpr char kQueue[] = "SHEETS";
constexpr char kHeldFile[] = ".torven-cups-sheets.held";  // the queue's held labels
constexpr char kCupsServerVariable[] = "CUPS_SERVER";
constexpr char kLog[] = "log.adi";
constexpr int kContacts = 9;
// The batch's options, the queue then the target of LPT1. L7163 holds 14 places: from place 12
// the first page fills after three labels, and the second is left partly filled.
constexpr const char* kBatch[] = {"--adif",  kLog, "--print-queue", "--sheet", "L7163",
                                  "--start", "12", "--lpt1"};
constexpr int kRunMs = 60000;  // far more than a batch of nine labels takes
constexpr std::string_view kSentMark = "<QSL_SENT:1>Y";

std::string CallOf(int n) {
  return "Q" + std::to_string(n + 1) + "KA";
}

// Nine queued contacts of the operator's own station.
std::string Log() {
  std::string log = "Made for the test\r\n<ADIF_VER:5>3.1.6<EOH>\r\n";
  for (int n = 0; n < kContacts; ++n)
    log += "<CALL:4>" + CallOf(n) +
           "<QSO_DATE:8>20261223<TIME_ON:4>1200<FREQ:6>14.074<MODE:2>CW<RST_SENT:3>599"
           "<QSL_SENT:1>R<EOR>\r\n";
  return log;
}

// The calls whose record the log marks as sent.
std::set<std::string> MarkedCalls(const std::string& log) {
  std::set<std::string> marked;
  for (int n = 0; n < kContacts; ++n) {
    std::size_t at = log.find("<CALL:4>" + CallOf(n));
    std::size_t end = log.find("<EOR>", at);
    if (at != std::string::npos && log.substr(at, end - at).find(kSentMark) != std::string::npos)
      marked.insert(CallOf(n));
  }
  return marked;
}

// The batch's words: the queue onto the sheets of the PDF queue.
std::vector<std::string> BatchArgs() {
  std::vector<std::string> args(std::begin(kBatch), std::end(kBatch));
  args.push_back("cups:" + std::string(kQueue));
  return args;
}

// The number of progress lines the first run shows before it is killed: the first label on a
// partly filled page, the label that fills the first page, and labels on the second page.
class SheetKeptE2eTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    if (std::string why = testing::PopplerSkipReason(); !why.empty()) GTEST_SKIP() << why;
    if (std::string why = CupsTestServer::SkipReason(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(server_.Start(), "");
    ASSERT_TRUE(server_.AddPdfQueue(kQueue));
    serverVariable_.emplace(kCupsServerVariable, server_.Socket());
    folder_.Write("HOME.USR", testing::kHomeUserText);
    folder_.Write(kLog, Log());
  }

  // Every word of every document the server took.
  std::set<std::string> PrintedWords() {
    EXPECT_TRUE(server_.WaitUntilIdle(kQueue));
    std::set<std::string> words;
    for (const std::string& document : server_.JobDocuments())
      for (const testing::PdfWord& word : testing::WordsOf(document)) words.insert(word.text);
    return words;
  }

  CupsTestServer server_;
  std::optional<ScopedVariable> serverVariable_;
  TempFolder folder_;
};

TEST_P(SheetKeptE2eTest, AKilledRunAndTheNextLoseNoCardTheLogSaysWasSent) {
  int shown = GetParam();
  BatchChild first(folder_.Path(), BatchArgs());
  ASSERT_GT(first.Pid(), 0);
  EXPECT_TRUE(first.ReadUntil("label " + std::to_string(shown) + " of", kRunMs));
  EXPECT_EQ(first.Kill(), BatchChild::kSignalBase + SIGKILL);
  // At the kill, each card marked so far is in a job the server took or in the held file.
  std::set<std::string> printedBefore = PrintedWords();
  std::string held = folder_.Read(kHeldFile);
  for (const std::string& call : MarkedCalls(folder_.Read(kLog)))
    EXPECT_TRUE(printedBefore.contains(call) || held.find(call) != std::string::npos) << call;

  BatchChild second(folder_.Path(), BatchArgs());
  ASSERT_GT(second.Pid(), 0);
  EXPECT_EQ(second.Wait(kRunMs), 0) << second.Err();

  std::set<std::string> printed = PrintedWords();
  std::set<std::string> marked = MarkedCalls(folder_.Read(kLog));
  EXPECT_FALSE(marked.empty());
  for (const std::string& call : marked)
    EXPECT_TRUE(printed.contains(call)) << call << " is marked sent but was never printed";
  for (int n = 0; n < kContacts; ++n) EXPECT_TRUE(printed.contains(CallOf(n))) << CallOf(n);
  EXPECT_FALSE(folder_.Exists(kHeldFile));
  EXPECT_EQ(second.Err().find("torven-unsent"), std::string::npos) << second.Err();
}

INSTANTIATE_TEST_SUITE_P(KilledAfter, SheetKeptE2eTest, ::testing::Values(1, 2, 3, 4, 6, 8));

}  // namespace
}  // namespace torven::e2e
