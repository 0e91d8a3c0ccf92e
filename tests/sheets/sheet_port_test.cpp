// The sheet ports fed as the print job feeds a printer: a PDF file that always holds every label
// so far, CUPS jobs of whole pages, and targets that fail without losing a label.
#include "sheets/sheet_port.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "sheets/pdf_file.h"
#include "support/cups_test_server.h"
#include "support/feed_label.h"
#include "support/pdf_words.h"
#include "support/temp_folder.h"
#include "support/write_failure.h"

namespace torven::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kInit = "\x1B@\x12";  // ESC @ DC2, one byte at a time

// Sends a label of call the way the print job does; every step must succeed.
void SendLabel(PrinterPort& port, std::string_view call) {
  ASSERT_TRUE(FeedLabel(port, kInit, std::string(call) + "\r\nTNX QSO\r\n"));
}

// The calls of the document, page by page: the first word of every label.
std::vector<std::string> CallsOf(const std::string& pdf) {
  std::vector<std::string> calls;
  for (const PdfWord& word : WordsOf(pdf))
    if (word.text != "TNX" && word.text != "QSO")
      calls.push_back(std::to_string(word.page) + ":" + word.text);
  return calls;
}

SheetLayout L7160(int start = 1) {
  SheetLayout layout;
  layout.sheet = *FindBuiltinSheet("L7160");
  layout.start = start;
  return layout;
}

class SheetFilePortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string reason = PopplerSkipReason(); !reason.empty()) GTEST_SKIP() << reason;
  }
  TempCurrentFolder folder_;
};

TEST_F(SheetFilePortTest, TheFileHoldsEveryLabelAfterEachOneAndNothingBeside) {
  SheetFilePort port(L7160(21), "labels.pdf");
  EXPECT_EQ(port.Status(), kStatusReady);
  EXPECT_EQ(port.Target(), "labels.pdf");
  EXPECT_FALSE(fs::exists("labels.pdf"));
  SendLabel(port, "W1AW");
  EXPECT_EQ(CallsOf(ReadWholeFile("labels.pdf")), (std::vector<std::string>{"0:W1AW"}));
  SendLabel(port, "DL1ABC");
  SendLabel(port, "G4XYZ");
  std::string pdf = ReadWholeFile("labels.pdf");
  EXPECT_EQ(CallsOf(pdf), (std::vector<std::string>{"0:W1AW", "1:DL1ABC", "1:G4XYZ"}));
  EXPECT_EQ(InfoOf(pdf).pages, 2);
  EXPECT_EQ(port.Finish(), "");
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

TEST_F(SheetFilePortTest, OpeningAndClosingWithNothingSentTakesNoPlace) {
  SheetFilePort port(L7160(21), "labels.pdf");
  ASSERT_EQ(port.Open(), 0);  // as start-up and the device menu check the port
  ASSERT_EQ(port.Close(), 0);
  EXPECT_FALSE(fs::exists("labels.pdf"));
  SendLabel(port, "W1AW");
  EXPECT_EQ(CallsOf(ReadWholeFile("labels.pdf")), (std::vector<std::string>{"0:W1AW"}));
}

TEST_F(SheetFilePortTest, AFileThatCannotBeWrittenIsNotReadyAndLosesNoLabel) {
  SheetFilePort port(L7160(), "out/labels.pdf");
  EXPECT_EQ(port.Status(), kStatusSheetFailed);
  SendLabel(port, "W1AW");
  EXPECT_EQ(port.Status(), kStatusSheetFailed);
  // The folder appears: the check writes what is outstanding and the port is ready again.
  fs::create_directory("out");
  EXPECT_EQ(port.Status(), kStatusReady);
  EXPECT_EQ(CallsOf(ReadWholeFile("out/labels.pdf")), (std::vector<std::string>{"0:W1AW"}));
  fs::remove_all("out");
  SendLabel(port, "DL1ABC");
  EXPECT_EQ(port.Finish(),
            "torven: out/labels.pdf could not be written: No such file or directory\n"
            "torven: every label is kept in torven-unsent-1.pdf\n");
  EXPECT_EQ(CallsOf(ReadWholeFile("torven-unsent-1.pdf")),
            (std::vector<std::string>{"0:W1AW", "0:DL1ABC"}));
  EXPECT_EQ(port.Finish(), "");
}

TEST_F(SheetFilePortTest, AFailedWriteLeavesNoHalfWrittenFileBehind) {
  SheetFilePort port(L7160(), "labels.pdf");
  std::string messages;
  {
    FileSizeLimit full(16);  // far less than any PDF, as a full disk would
    SendLabel(port, "W1AW");
    messages = port.Finish();
  }
  EXPECT_EQ(messages,
            "torven: labels.pdf could not be written: File too large\n"
            "torven: every label could not be kept either: File too large\n");
  EXPECT_EQ(folder_.Entries(), std::vector<std::string>{});
}

class SheetCupsPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string reason = PopplerSkipReason(); !reason.empty()) GTEST_SKIP() << reason;
    if (std::string why = CupsTestServer::SkipReason(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(server_.Start(), "");
    ASSERT_TRUE(server_.AddPdfQueue("sheets"));
  }

  std::vector<std::vector<std::string>> JobCalls() {
    EXPECT_TRUE(server_.WaitUntilIdle("sheets"));
    std::vector<std::vector<std::string>> jobs;
    for (const std::string& document : server_.JobDocuments()) jobs.push_back(CallsOf(document));
    return jobs;
  }

  TempCurrentFolder folder_;
  CupsTestServer server_;
};

TEST_F(SheetCupsPortTest, EachFullPageIsOneJobAndThePartPageGoesAtTheEnd) {
  SheetCupsPort port(L7160(20), "sheets");
  EXPECT_EQ(port.Target(), "cups:sheets");
  EXPECT_EQ(port.Status(), kStatusReady);
  SendLabel(port, "W1AW");
  EXPECT_TRUE(JobCalls().empty());
  SendLabel(port, "DL1ABC");
  EXPECT_EQ(JobCalls(), (std::vector<std::vector<std::string>>{{"0:W1AW", "0:DL1ABC"}}));
  SendLabel(port, "G4XYZ");
  EXPECT_EQ(port.Finish(), "");
  EXPECT_EQ(JobCalls(),
            (std::vector<std::vector<std::string>>{{"0:W1AW", "0:DL1ABC"}, {"0:G4XYZ"}}));
  // The queue's driver handed the last document on unchanged.
  EXPECT_EQ(server_.OutputOf("sheets"), server_.JobDocuments().back());
}

TEST_F(SheetCupsPortTest, ARefusedPageIsSentWithTheNextLabelOrKeptInAFile) {
  SheetCupsPort port(L7160(21), "sheets");
  ASSERT_TRUE(server_.Admin("cupsreject", "sheets"));
  EXPECT_EQ(port.Status(), kStatusQueueOffline);
  SendLabel(port, "W1AW");  // fills page 1, which the queue refuses
  EXPECT_TRUE(JobCalls().empty());
  ASSERT_TRUE(server_.Admin("cupsaccept", "sheets"));
  SendLabel(port, "DL1ABC");  // page 1 goes now; page 2 is not full
  EXPECT_EQ(JobCalls(), (std::vector<std::vector<std::string>>{{"0:W1AW"}}));
  ASSERT_TRUE(server_.Admin("cupsreject", "sheets"));
  EXPECT_EQ(port.Finish(), "torven: page 2, not accepted by cups:sheets, is kept in " +
                               std::string(kUnsentPrefix) + "1.pdf\n");
  EXPECT_EQ(CallsOf(ReadWholeFile("torven-unsent-1.pdf")), (std::vector<std::string>{"0:DL1ABC"}));
  EXPECT_EQ(JobCalls().size(), 1u);
}

// A CUPS port whose next label cannot be drawn while it is added, as when cairo runs out of
// memory: the label is made infinitely wide, which shrinks it to nothing and makes cairo refuse
// the page, and is put right after the attempt.
class SpoilingCupsPort : public SheetCupsPort {
 public:
  using SheetCupsPort::SheetCupsPort;
  bool spoilNext = false;

 protected:
  void LabelAdded() override {
    double width = Labels().back().label.width;
    if (std::exchange(spoilNext, false))
      Labels().back().label.width = std::numeric_limits<double>::infinity();
    SheetCupsPort::LabelAdded();
    for (PlacedLabel& placed : Labels())
      if (std::isinf(placed.label.width)) placed.label.width = width;
  }
};

TEST_F(SheetCupsPortTest, APageThatCannotBeDrawnKeepsItsLabelsAndLaterPagesLoseNone) {
  SpoilingCupsPort port(L7160(21), "sheets");
  port.spoilNext = true;
  SendLabel(port, "W1AW");  // fills page 1, which cannot be drawn
  EXPECT_TRUE(JobCalls().empty());
  std::vector<std::string> second;
  for (int i = 1; i <= PlacesPerPage(L7160().sheet); ++i) {
    std::string call = "K" + std::to_string(i) + "AA";
    SendLabel(port, call);  // the last one fills page 2: both pages go now, in order
    second.push_back("0:" + call);
  }
  EXPECT_EQ(JobCalls(), (std::vector<std::vector<std::string>>{{"0:W1AW"}, second}));
  EXPECT_EQ(port.Finish(), "");  // no label is missing
  EXPECT_EQ(JobCalls().size(), 2u);
}

TEST_F(SheetCupsPortTest, AServerThatHangsKeepsThePageBackWithinSecondsAndLosesNothing) {
  SheetCupsPort port(L7160(21), "sheets");
  ASSERT_TRUE(server_.Freeze(true));
  auto sent = std::chrono::steady_clock::now();
  SendLabel(port, "W1AW");  // fills page 1, which cannot go out
  // A bound on the wait, far above its few seconds, so that a machine under load cannot fail it.
  EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(30));
  ASSERT_TRUE(server_.Freeze(false));
  SendLabel(port, "DL1ABC");  // page 1 goes now
  EXPECT_EQ(JobCalls(), (std::vector<std::vector<std::string>>{{"0:W1AW"}}));
}

}  // namespace
}  // namespace torven::testing
