// The real program printing to a CUPS queue of a private cupsd: one label is one raw job, and a
// queue that stops taking jobs ends the program after three printer checks.
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "labels/label_layout.h"
#include "mapped_libraries.h"
#include "model/label_sizes.h"
#include "started_session.h"
#include "support/cups_test_server.h"
#include "support/scoped_variable.h"
#include "vterm_session.h"
#include "xterm_keys.h"

namespace torven::e2e {
namespace {

using torven::testing::CupsTestServer;
using torven::testing::ScopedVariable;

constexpr int kPrinterChecks = 3;
constexpr char kInitCondensed[] =
    "\x1b@\x1b"
    "0\x0f";  // ESC @ ESC 0 SI: size A, condensed
constexpr char kQueue[] = "LABELS";
constexpr char kCupsServerVariable[] = "CUPS_SERVER";
constexpr int kGapMs = 1000;  // most the test waits to see the box close between checks
// The error box's row: the message and "Press ", one blank cell, then "ESC.".
constexpr char kErrorBoxRow[] = " Printer error - Press  ESC.";
constexpr int kErrorBoxColumn = 26;
constexpr int kErrorBoxScreenRow = 13;
constexpr char kPrinterFailure[] = "Program terminated - printer error !";

// What a label of size A for call carries with the contact typed below and HOME.USR.
std::string SizeALabel(const std::string& call) {
  LabelContent content{call, "12-03-26", "1200",   "14",  "SSB",
                       "59", "IC-7300",  "DIPOLE", "Ann", "DL1ABC"};
  return WriteLabel(content, LabelShape{kSizeA, 8});
}

class CupsE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string why = CupsTestServer::SkipReason(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(server_.Start(), "");
    ASSERT_TRUE(server_.AddRawQueue(kQueue));
    // The program's libcups finds the private server through the environment it inherits.
    serverVariable_.emplace(kCupsServerVariable, server_.Socket());
    ASSERT_TRUE(StartWithHomeUser(session_, folder_, {}, "cups:" + std::string(kQueue)));
  }

  std::string Screen() const { return session_ ? session_->ScreenText() : std::string(); }

  // Every job the queue was ever given, finished or not; -1 when the server cannot tell.
  int AllJobs() const {
    cups_job_t* jobs = nullptr;
    int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, kQueue, 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(count > 0 ? count : 0, jobs);
    return cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE ? -1 : count;
  }

  bool ErrorBoxShown() const {
    return session_->TextAt(kErrorBoxColumn, kErrorBoxScreenRow, sizeof kErrorBoxRow - 1) ==
           kErrorBoxRow;
  }

  // Types keys that end at the print question and answers it with yes.
  void AnswerYes(const std::string& keys) {
    session_->SendKeys(keys);
    ASSERT_TRUE(session_->WaitForText("Print this label ?"));
    session_->SendKeys("Y");
  }

  CupsTestServer server_;
  std::optional<ScopedVariable> serverVariable_;
  TempFolder folder_;
  std::optional<VtermSession> session_;
};

TEST_F(CupsE2eTest, LabelIsOneRawJobAndAStoppedQueueEndsTheProgram) {
  EXPECT_TRUE(MapsLibrary(session_->Pid(), "libcups.so"));  // loaded for the queue's binding
  AnswerYes("Q1AA\r120326\r1200\r14\rSSB\r59\r");
  ASSERT_TRUE(session_->WaitForText({61, 17}, "  1. Q1AA"));
  ASSERT_TRUE(server_.WaitUntilIdle(kQueue));
  EXPECT_EQ(server_.CompletedJobs(kQueue), 1);
  EXPECT_EQ(AllJobs(), 1);
  const std::string firstLabel = std::string(kInitCondensed) + SizeALabel("Q1AA");
  EXPECT_EQ(server_.OutputOf(kQueue), firstLabel);

  ASSERT_TRUE(server_.Admin("cupsdisable", kQueue));
  AnswerYes("Q2BB\r\r\r\r\r\r");
  for (int check = 1; check <= kPrinterChecks; ++check) {
    ASSERT_TRUE(session_->WaitUntil("the printer error box",
                                    [&] { return ErrorBoxShown() || session_->Exited(); }))
        << "check " << check;
    ASSERT_FALSE(session_->Exited()) << "ended before check " << check << "\n" << Screen();
    session_->SendKeys(kEsc);
    if (check == kPrinterChecks) break;
    // The box closes for the tone after each check and the next check opens it anew. The gap
    // may be too short to see; an ESC sent early still waits for the next box, which reads it.
    static_cast<void>(session_->WaitUntil(
        "the error box closed", [&] { return !ErrorBoxShown(); }, kGapMs));
  }
  EXPECT_EQ(session_->WaitForExit(kWaitMs), 1) << Screen();
  EXPECT_NE(Screen().find(kPrinterFailure), std::string::npos) << Screen();
  EXPECT_NE(Screen().find("torven: printer error on LPT1: cups:" + std::string(kQueue) +
                          ": the queue is stopped or refuses jobs"),
            std::string::npos)
      << Screen();
  EXPECT_EQ(AllJobs(), 1);
  EXPECT_EQ(server_.OutputOf(kQueue), firstLabel);
}

}  // namespace
}  // namespace torven::e2e
