// Label sheets on a PDF queue of a private cupsd: each page's job asks for the sheet's paper at
// actual size, a queue that reports it has not that paper is refused before anything prints, and
// a stop ends the run within a second while the server hangs, keeping the page it could not send.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "batch_child.h"
#include "process/exit_codes.h"
#include "started_session.h"
#include "still_screen.h"
#include "support/cups_test_server.h"
#include "support/pdf_words.h"
#include "support/scoped_variable.h"
#include "vterm_session.h"

namespace torven::e2e {
namespace {

using torven::testing::CupsTestServer;
using torven::testing::ScopedVariable;

constexpr char kQueue[] = "SHEETS";
constexpr char kA4Queue[] = "A4ONLY";
constexpr char kCupsServerVariable[] = "CUPS_SERVER";
constexpr char kLog[] = "log.adi";
constexpr char kCall[] = "Q1AA";
constexpr char kLetterMedia[] = "na_letter_8.5x11in";
constexpr char kA4Media[] = "iso_a4_210x297mm";
constexpr int kStopMs = 1500;  // a stop ends the program within a second in every state
constexpr char kUnsentPage[] = "torven-unsent-1.pdf";
constexpr int kStillMs = 300;  // no change for this long: the program waits

// A log whose queue holds one contact.
constexpr char kOneQueued[] =
    "Made for the test\r\n<ADIF_VER:5>3.1.6<EOH>\r\n"
    "<CALL:4>Q1AA<QSO_DATE:8>20261223<TIME_ON:4>1200<FREQ:6>14.074<MODE:2>CW<RST_SENT:3>599"
    "<QSL_SENT:1>R<EOR>\r\n";

bool HasWord(const std::string& pdf, const std::string& text) {
  for (const testing::PdfWord& word : testing::WordsOf(pdf))
    if (word.text == text) return true;
  return false;
}

class CupsSheetsE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string why = testing::PopplerSkipReason(); !why.empty()) GTEST_SKIP() << why;
    if (std::string why = CupsTestServer::SkipReason(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(server_.Start(), "");
    ASSERT_TRUE(server_.AddPdfQueue(kQueue));
    ASSERT_TRUE(server_.AddPdfQueue(kA4Queue, CupsTestServer::PdfPapers::kA4Only));
    // The program's libcups finds the private server through the environment it inherits.
    serverVariable_.emplace(kCupsServerVariable, server_.Socket());
  }

  // The batch printing the one queued contact of a log of its own on sheet to queue; its end.
  int PrintQueue(const TempFolder& folder, const std::string& sheet, const std::string& queue,
                 std::string& err) {
    folder.Write("HOME.USR", testing::kHomeUserText);
    folder.Write(kLog, kOneQueued);
    BatchChild batch(folder.Path(), {"--adif", kLog, "--print-queue", "--sheet", sheet, "--lpt1",
                                     "cups:" + queue});
    int status = batch.Wait();
    err = batch.Err();
    return status;
  }

  CupsTestServer server_;
  std::optional<ScopedVariable> serverVariable_;
};

TEST_F(CupsSheetsE2eTest, EachJobAsksForTheSheetsPaperAtActualSize) {
  for (const char* sheet : {"L7160", "5160"}) {
    TempFolder folder;
    std::string err;
    EXPECT_EQ(PrintQueue(folder, sheet, kQueue, err), 0) << sheet << ": " << err;
  }
  ASSERT_TRUE(server_.WaitUntilIdle(kQueue));
  EXPECT_EQ(server_.JobAttribute(kQueue, "media"),
            (std::vector<std::string>{kA4Media, kLetterMedia}));
  EXPECT_EQ(server_.JobAttribute(kQueue, "print-scaling"),
            (std::vector<std::string>{"none", "none"}));
  EXPECT_EQ(server_.JobAttribute(kQueue, "fit-to-page"),
            (std::vector<std::string>{"false", "false"}));
}

// A full page goes to the queue before the run has seen its later labels: its type is the size
// at which the fullest label the run can hold fits, so the last page's label through a manager,
// of the longest call, takes the same type as the first page's short ones.
TEST_F(CupsSheetsE2eTest, EveryPageOfTheRunHasOneTypeSize) {
  TempFolder folder;
  folder.Write("HOME.USR", testing::kHomeUserText);
  std::string log = "<ADIF_VER:5>3.1.6<EOH>\r\n";
  auto record = [](const std::string& call, int minute, const std::string& more) {
    return "<CALL:" + std::to_string(call.size()) + ">" + call + "<QSO_DATE:8>20261223<TIME_ON:4>" +
           std::to_string(1200 + minute) + "<BAND:3>20m<MODE:2>CW<RST_SENT:3>599<QSL_SENT:1>R" +
           more + "<EOR>\r\n";
  };
  for (int n = 0; n < 21; ++n) log += record("Q1AA", n, "");
  log += record("DL/VK2ABC/QRP", 0, "<QSL_VIA:17>VIA DL/VK3ABC/QRP");
  folder.Write(kLog, log);
  BatchChild batch(folder.Path(), {"--adif", kLog, "--print-queue", "--no-mark", "--size", "C",
                                   "--sheet", "L7160", "--lpt1", std::string("cups:") + kQueue});
  ASSERT_EQ(batch.Wait(), 0) << batch.Err();
  ASSERT_TRUE(server_.WaitUntilIdle(kQueue));
  std::vector<std::string> pages = server_.JobDocuments();
  ASSERT_EQ(pages.size(), 2u);
  // A character's width on each page: the pitch, scaled as the type is.
  std::vector<double> widths;
  for (const std::string& page : pages) {
    std::vector<testing::PdfWord> words = testing::WordsOf(page);
    ASSERT_FALSE(words.empty());
    const testing::PdfWord& call = words.front();
    widths.push_back((call.xMax - call.xMin) / static_cast<double>(call.text.size()));
  }
  EXPECT_NEAR(widths[0], widths[1], 0.005);
}

TEST_F(CupsSheetsE2eTest, AQueueWithoutTheSheetsPaperIsRefusedBeforeAnythingPrints) {
  TempFolder letter;
  std::string err;
  EXPECT_EQ(PrintQueue(letter, "5160", kA4Queue, err), kExitRefused);
  EXPECT_EQ(err, "torven: cups:A4ONLY cannot take the paper of sheet 5160 (" +
                     std::string(kLetterMedia) + "): it takes " + kA4Media + "\n");
  EXPECT_EQ(letter.Read(kLog), kOneQueued);  // nothing marked sent
  // The paper it has is taken.
  TempFolder a4;
  EXPECT_EQ(PrintQueue(a4, "L7160", kA4Queue, err), 0) << err;
  ASSERT_TRUE(server_.WaitUntilIdle(kA4Queue));
  EXPECT_EQ(server_.JobAttribute(kA4Queue, "media"), std::vector<std::string>{kA4Media});
}

// A stop signal and how the program ends by it at the key wait: SIGINT is Ctrl+Break there.
struct StopCase {
  int signo;
  int exitCode;
};

class CupsSheetsStopE2eTest : public CupsSheetsE2eTest,
                              public ::testing::WithParamInterface<StopCase> {
 protected:
  // Starts the program on the queue with --sheet L7160 and prints the first contact, whose partly
  // filled page waits for the end; then the server takes connections but answers nothing.
  void PrintOneAndFreeze() {
    ASSERT_TRUE(
        StartWithHomeUser(session_, folder_, {"--sheet", "L7160"}, "cups:" + std::string(kQueue)));
    AnswerYes(std::string(kCall) + "\r120326\r1200\r14\rSSB\r59\r");
    ASSERT_TRUE(session_->WaitForText("  1. Q1AA"));
    ASSERT_TRUE(server_.Freeze(true));
  }

  void AnswerYes(const std::string& keys) {
    session_->SendKeys(keys);
    ASSERT_TRUE(session_->WaitForText("Print this label ?"));
    session_->SendKeys("Y");
  }

  // Sends signo, which must end the program with exitCode within a second, the page it could
  // not send kept in a file.
  void ExpectStopEndsItKeepingThePage(int signo, int exitCode) {
    auto stopped = std::chrono::steady_clock::now();
    session_->SendSignal(signo);
    EXPECT_EQ(session_->WaitForExit(kStopMs), exitCode) << session_->ScreenText();
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - stopped);
    std::printf("signal %d ended the run in %lld ms\n", signo,
                static_cast<long long>(took.count()));
    EXPECT_TRUE(HasWord(testing::ReadWholeFile(folder_.Path() / kUnsentPage), kCall));
    ASSERT_TRUE(server_.Freeze(false));
  }

  TempFolder folder_;
  std::optional<VtermSession> session_;
};

TEST_P(CupsSheetsStopE2eTest, EndsTheRunAtTheKeyWaitWithinASecondWhileTheServerHangs) {
  PrintOneAndFreeze();
  ExpectStopEndsItKeepingThePage(GetParam().signo, GetParam().exitCode);
}

// Each request first waits for the server's first answer, which no signal cuts short by itself.
TEST_F(CupsSheetsStopE2eTest, EndsThePrinterCheckOfAHungServerWithinASecond) {
  PrintOneAndFreeze();
  AnswerYes("Q2BB\r\r\r\r\r\r");
  ASSERT_TRUE(WaitForStillScreen(*session_, kStillMs, kWaitMs));  // in the check of the queue
  ExpectStopEndsItKeepingThePage(SIGTERM, 128 + SIGTERM);
}

INSTANTIATE_TEST_SUITE_P(Signals, CupsSheetsStopE2eTest,
                         ::testing::Values(StopCase{SIGTERM, 128 + SIGTERM},
                                           StopCase{SIGHUP, 128 + SIGHUP}, StopCase{SIGINT, 255}),
                         [](const ::testing::TestParamInfo<StopCase>& stop) {
                           return std::string(sigabbrev_np(stop.param.signo));
                         });

}  // namespace
}  // namespace torven::e2e
