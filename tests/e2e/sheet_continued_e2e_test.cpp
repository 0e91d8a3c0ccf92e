// The real batch printing the log's queue into one PDF path across runs: a later run fills the
// next places, a PDF that TORVEN did not write is refused unless replaced, and a run killed with
// SIGKILL leaves a valid PDF that the next run completes with every card the log marks sent.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "batch_child.h"
#include "process/exit_codes.h"
#include "support/home_user.h"
#include "support/pdf_words.h"
#include "support/temp_folder.h"
#include "vterm_session.h"

namespace torven::e2e {
namespace {

using torven::testing::TempFolder;

constexpr char kPdf[] = "same.pdf";
constexpr char kSideFile[] = ".same.pdf.torven";
constexpr int kRunMs = 60000;  // far more than a batch of a dozen labels takes
constexpr std::string_view kSentMark = "<QSL_SENT:1>Y";
constexpr std::string_view kCallStart = "Q";
constexpr std::string_view kCallEnd = "KA";

std::string CallOf(int n) {
  return std::string(kCallStart) + std::to_string(n + 1) + std::string(kCallEnd);
}

// Queued contacts first to last - 1 of the operator's own station.
std::string Log(int first, int last) {
  std::string log = "Made for the test\r\n<ADIF_VER:5>3.1.6<EOH>\r\n";
  for (int n = first; n < last; ++n)
    log += "<CALL:" + std::to_string(CallOf(n).size()) + ">" + CallOf(n) +
           "<QSO_DATE:8>20261223<TIME_ON:4>1200<FREQ:6>14.074<MODE:2>CW<RST_SENT:3>599"
           "<QSL_SENT:1>R<EOR>\r\n";
  return log;
}

// The calls whose record the log marks as sent.
std::set<std::string> MarkedCalls(const std::string& log, int contacts) {
  std::set<std::string> marked;
  for (int n = 0; n < contacts; ++n) {
    std::string field = ">" + CallOf(n) + "<";
    std::size_t at = log.find(field);
    std::size_t end = log.find("<EOR>", at);
    if (at != std::string::npos && log.substr(at, end - at).find(kSentMark) != std::string::npos)
      marked.insert(CallOf(n));
  }
  return marked;
}

// The calls of a PDF in the order of their places: page, then row, then column.
std::vector<std::string> CallsInPlaceOrder(const std::string& pdf) {
  std::vector<std::tuple<int, long, double, std::string>> found;
  for (const testing::PdfWord& word : testing::WordsOf(pdf))
    if (word.text.starts_with(kCallStart) && word.text.ends_with(kCallEnd))
      found.emplace_back(word.page, std::lround(word.yMin), word.xMin, word.text);
  std::sort(found.begin(), found.end());
  std::vector<std::string> calls;
  calls.reserve(found.size());
  for (const auto& each : found) calls.push_back(std::get<3>(each));
  return calls;
}

// The page and box of each call first to last - 1 in pdf, to 0.01 mm.
std::vector<std::string> CallBoxes(const std::string& pdf, int first, int last) {
  std::vector<std::string> boxes;
  std::vector<testing::PdfWord> words = testing::WordsOf(pdf);
  for (int n = first; n < last; ++n)
    for (const testing::PdfWord& word : words)
      if (word.text == CallOf(n)) {
        char box[120];
        std::snprintf(box, sizeof box, "%s %d %.2f %.2f", word.text.c_str(), word.page, word.xMin,
                      word.yMin);
        boxes.emplace_back(box);
      }
  return boxes;
}

std::vector<std::string> Calls(int first, int last) {
  std::vector<std::string> calls;
  for (int n = first; n < last; ++n) calls.push_back(CallOf(n));
  return calls;
}

// The batch on log into the PDF on L7163 (14 places), with extra words before --lpt1.
std::vector<std::string> BatchArgs(const std::string& log, std::vector<std::string> extra = {}) {
  std::vector<std::string> args{"--adif", log, "--print-queue", "--sheet", "L7163"};
  args.insert(args.end(), extra.begin(), extra.end());
  args.insert(args.end(), {"--lpt1", kPdf});
  return args;
}

class SheetContinuedE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string why = testing::PopplerSkipReason(); !why.empty()) GTEST_SKIP() << why;
    folder_.Write("HOME.USR", testing::kHomeUserText);
  }

  // Runs the batch to its end; its exit status.
  int RunBatch(const std::vector<std::string>& args, std::string* err = nullptr) {
    BatchChild run(folder_.Path(), args);
    EXPECT_GT(run.Pid(), 0);
    int status = run.Wait(kRunMs);
    if (err != nullptr) *err = run.Err();
    return status;
  }

  TempFolder folder_;
};

TEST_F(SheetContinuedE2eTest, TwoRunsToOnePathFillConsecutivePlacesAndKeepEveryLabel) {
  folder_.Write("first.adi", Log(0, 5));
  folder_.Write("second.adi", Log(5, 17));
  std::string err;
  ASSERT_EQ(RunBatch(BatchArgs("first.adi", {"--start", "3"}), &err), 0) << err;
  EXPECT_EQ(CallsInPlaceOrder(folder_.Read(kPdf)), Calls(0, 5));
  std::vector<std::string> firstBoxes = CallBoxes(folder_.Read(kPdf), 0, 5);
  ASSERT_EQ(RunBatch(BatchArgs("second.adi", {"--start", "9"}), &err), 0) << err;
  std::string pdf = folder_.Read(kPdf);
  EXPECT_EQ(CallsInPlaceOrder(pdf), Calls(0, 17));
  EXPECT_EQ(testing::InfoOf(pdf).pages, 2);  // places 3 to 14, then 1 to 5 of the next sheet
  // The first run's labels keep their places.
  EXPECT_EQ(CallBoxes(pdf, 0, 5), firstBoxes);
}

TEST_F(SheetContinuedE2eTest, AForeignPdfIsRefusedBeforeAnyCardAndReplacedWithReplace) {
  const std::string foreign = "%PDF-1.4\n% a document of its own\n";
  folder_.Write(kPdf, foreign);
  folder_.Write("log.adi", Log(0, 3));
  std::string err;
  EXPECT_EQ(RunBatch(BatchArgs("log.adi"), &err), kExitRefused);
  EXPECT_NE(err.find("torven: same.pdf: not made by TORVEN (there is no .same.pdf.torven beside "
                     "it); --replace starts it afresh"),
            std::string::npos)
      << err;
  EXPECT_EQ(folder_.Read(kPdf), foreign);
  EXPECT_TRUE(MarkedCalls(folder_.Read("log.adi"), 3).empty());
  ASSERT_EQ(RunBatch(BatchArgs("log.adi", {"--replace"}), &err), 0) << err;
  EXPECT_EQ(CallsInPlaceOrder(folder_.Read(kPdf)), Calls(0, 3));
  EXPECT_EQ(MarkedCalls(folder_.Read("log.adi"), 3).size(), 3U);
}

// The number of progress lines the first run shows before it is killed.
class SheetKilledE2eTest : public SheetContinuedE2eTest,
                           public ::testing::WithParamInterface<int> {};

TEST_P(SheetKilledE2eTest, LeavesAValidPdfThatTheNextRunCompletesWithEveryMarkedCard) {
  constexpr int kContacts = 12;
  folder_.Write("log.adi", Log(0, kContacts));
  BatchChild first(folder_.Path(), BatchArgs("log.adi"));
  ASSERT_GT(first.Pid(), 0);
  EXPECT_TRUE(first.ReadUntil("label " + std::to_string(GetParam()) + " of", kRunMs));
  EXPECT_EQ(first.Kill(), BatchChild::kSignalBase + SIGKILL);
  if (folder_.Exists(kPdf)) {
    EXPECT_GE(testing::InfoOf(folder_.Read(kPdf)).pages, 1);
  }
  // At the kill, each card marked so far is in the PDF or in its side file.
  std::string kept = folder_.Exists(kSideFile) ? folder_.Read(kSideFile) : std::string();
  for (const std::string& call : MarkedCalls(folder_.Read("log.adi"), kContacts))
    EXPECT_NE(kept.find(call), std::string::npos) << call;

  std::string err;
  ASSERT_EQ(RunBatch(BatchArgs("log.adi"), &err), 0) << err;
  std::vector<std::string> calls = CallsInPlaceOrder(folder_.Read(kPdf));
  std::set<std::string> printed(calls.begin(), calls.end());
  EXPECT_EQ(MarkedCalls(folder_.Read("log.adi"), kContacts).size(),
            static_cast<std::size_t>(kContacts));
  for (const std::string& call : Calls(0, kContacts))
    EXPECT_TRUE(printed.contains(call)) << call << " is marked sent but is not in the PDF";
}

INSTANTIATE_TEST_SUITE_P(KilledAfter, SheetKilledE2eTest, ::testing::Values(1, 2, 5, 9, 12));

}  // namespace
}  // namespace torven::e2e
