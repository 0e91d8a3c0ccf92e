// The real program printing labels onto sheets: a PDF file that keeps every label on disk as soon
// as it is printed, the same labels through a PDF queue of a private cupsd, and a stopped queue
// that loses no page.
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "batch_child.h"
#include "mapped_libraries.h"
#include "started_session.h"
#include "support/cups_test_server.h"
#include "support/pdf_words.h"
#include "support/scoped_variable.h"
#include "vterm_session.h"

namespace torven::e2e {
namespace {

using torven::testing::CupsTestServer;
using torven::testing::PdfWord;
using torven::testing::ReadWholeFile;
using torven::testing::ScopedVariable;

constexpr int kTerminated = 128 + SIGTERM;
constexpr char kQueue[] = "SHEETS";
constexpr char kCupsServerVariable[] = "CUPS_SERVER";
constexpr char kPaperVariable[] = "PAPERSIZE";
constexpr double kLetterWidthMm = 215.9;
constexpr double kLetterHeightMm = 279.4;
// The three contacts typed, each ending at the print question; the later ones keep the fields.
const char* const kContacts[] = {"Q1AA\r120326\r1200\r14\rSSB\r59\r", "Q2BB\r\r\r\r\r\r",
                                 "Q3CC\r\r\r\r\r\r"};
const char* const kCalls[] = {"Q1AA", "Q2BB", "Q3CC"};

// The words of a document as one comparable line each: page, text and box to 0.01 mm.
std::vector<std::string> WordLines(const std::string& pdf) {
  std::vector<std::string> lines;
  for (const PdfWord& word : torven::testing::WordsOf(pdf)) {
    char line[200];
    std::snprintf(line, sizeof line, "%d %s %.2f %.2f %.2f %.2f", word.page, word.text.c_str(),
                  word.xMin, word.yMin, word.xMax, word.yMax);
    lines.emplace_back(line);
  }
  return lines;
}

bool HasWord(const std::string& pdf, const std::string& text) {
  for (const PdfWord& word : torven::testing::WordsOf(pdf))
    if (word.text == text) return true;
  return false;
}

class SheetsE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string why = torven::testing::PopplerSkipReason(); !why.empty()) GTEST_SKIP() << why;
  }

  std::string Screen() const { return session_ ? session_->ScreenText() : std::string(); }

  // Prints contact number n (0-based) and waits until it is listed as printed.
  void PrintContact(int n) {
    session_->SendKeys(kContacts[n]);
    ASSERT_TRUE(session_->WaitForText("Print this label ?"));
    session_->SendKeys("Y");
    ASSERT_TRUE(session_->WaitForText("  " + std::to_string(n + 1) + ". " + kCalls[n]));
  }

  void EndBySignal() {
    session_->SendSignal(SIGTERM);
    EXPECT_EQ(session_->WaitForExit(kWaitMs), kTerminated) << Screen();
  }

  TempFolder folder_;
  std::optional<VtermSession> session_;
};

// Each label is on disk in the side file before it is listed as printed; the PDF has the first
// at once and every one by the end.
TEST_F(SheetsE2eTest, APdfTargetKeepsEveryLabelOnDiskAsSoonAsItIsPrinted) {
  // No --sheet: the paper size picks the sheet, Letter's 5160 here.
  ScopedVariable paper(kPaperVariable, "letter");
  std::filesystem::path pdf = folder_.Path() / "labels.pdf";
  ASSERT_TRUE(StartWithHomeUser(session_, folder_, {}, pdf.string())) << Screen();
  EXPECT_TRUE(MapsLibrary(session_->Pid(), "libcairo.so"));  // loaded for the sheet's binding
  for (int n = 0; n < 3; ++n) {
    // The SELECTED panel's last row tells the file and the place of the next label.
    ASSERT_TRUE(
        session_->WaitForText({3, 24}, "-> ../labels.pdf " + std::to_string(n + 1) + "/30"));
    PrintContact(n);
    // The side file keeps it, and the PDF has it too while the program waits for the next.
    std::string kept = ReadWholeFile(folder_.Path() / ".labels.pdf.torven");
    std::string shownPdf = ReadWholeFile(pdf);
    for (int shown = 0; shown <= n; ++shown) {
      EXPECT_NE(kept.find(kCalls[shown]), std::string::npos) << n;
      EXPECT_TRUE(HasWord(shownPdf, kCalls[shown])) << n << " " << kCalls[shown];
    }
  }
  EndBySignal();
  std::string document = ReadWholeFile(pdf);
  for (const char* call : kCalls) EXPECT_TRUE(HasWord(document, call)) << call;
  torven::testing::PdfInfo info = torven::testing::InfoOf(document);
  EXPECT_EQ(info.pages, 1);
  EXPECT_NEAR(info.widthMm, kLetterWidthMm, 0.1);
  EXPECT_NEAR(info.heightMm, kLetterHeightMm, 0.1);
}

// The box of every word of a page: leftmost, topmost, rightmost and lowest edge, and the top of
// the lowest line.
struct TextBox {
  double left = 1e9, top = 1e9, right = 0, bottom = 0, lastLineTop = 0;
};

TextBox BoxOfWords(const std::string& pdf) {
  TextBox box;
  for (const PdfWord& word : torven::testing::WordsOf(pdf)) {
    box.left = std::min(box.left, word.xMin);
    box.top = std::min(box.top, word.yMin);
    box.right = std::max(box.right, word.xMax);
    box.bottom = std::max(box.bottom, word.yMax);
    box.lastLineTop = std::max(box.lastLineTop, word.yMin);
  }
  return box;
}

// One queued contact printed in one command on the first place of an L7163 (99.06 x 38.1 mm at
// 4.67, 15.15): sizes A and E, laid as large as the place takes, start at its top left and stay
// inside its 2 mm margin. At the printer's size A's lines stand 1/8 inch apart as printed, and
// E's, further apart, are shrunk to fit its 11 lines into the 34.1 mm inside the margin.
TEST_F(SheetsE2eTest, ALabelLiesInsideItsPlaceAndThePrintersSizeKeepsIt) {
  constexpr double kToleranceMm = 0.2;
  constexpr double kLeft = 4.67 + 2, kTop = 15.15 + 2;
  constexpr double kRight = 4.67 + 99.06 - 2, kBottom = 15.15 + 38.1 - 2;
  folder_.Write("HOME.USR", torven::testing::kHomeUserText);
  folder_.Write("log.adi",
                "<ADIF_VER:5>3.1.6<EOH>\r\n<CALL:6>DL1ABC<QSO_DATE:8>20261220<TIME_ON:4>1405"
                "<BAND:3>20M<MODE:3>SSB<RST_SENT:2>59<QSL_SENT:1>R<EOR>\r\n");
  auto printed = [&](const char* size, const char* scale) {
    std::string pdf = std::string(size) + "-" + scale + ".pdf";
    BatchChild batch(folder_.Path(),
                     {"--adif", "log.adi", "--print-queue", "--no-mark", "--size", size, "--sheet",
                      "L7163", "--sheet-scale", scale, "--lpt1", pdf});
    EXPECT_EQ(batch.Wait(), 0) << batch.Err();
    return BoxOfWords(folder_.Read(pdf));
  };
  struct Case {
    const char* size;
    double printerLinesMm;  // the first line's top to the last's at the printer's size
  };
  // E's lines of standard type stand as far apart as DejaVu Sans Mono's glyphs reach (its
  // ascender and descender, 2384 of 2048 units, at 2.54 / 0.60205 mm to the em), but the blank
  // line under the call takes two feeds of 1/8 inch: eight such gaps down to its last line.
  const double line = 2.54 / 0.60205 * 2384 / 2048;
  const double eLines = 2 * 25.4 / 8 + 8 * line;
  for (Case c : {Case{"A", 5 * 25.4 / 8}, Case{"E", eLines * 34.1 / (eLines + line)}}) {
    const char* size = c.size;
    SCOPED_TRACE(size);
    TextBox fit = printed(size, "fit");
    EXPECT_NEAR(fit.left, kLeft, kToleranceMm);
    EXPECT_NEAR(fit.top, kTop, kToleranceMm);
    EXPECT_LE(fit.bottom, kBottom + kToleranceMm);
    EXPECT_LE(fit.right, kRight + kToleranceMm);
    TextBox printer = printed(size, "printer");
    EXPECT_NEAR(printer.left, kLeft, kToleranceMm);
    EXPECT_NEAR(printer.top, kTop, kToleranceMm);
    EXPECT_NEAR(printer.lastLineTop - printer.top, c.printerLinesMm, kToleranceMm);
  }
}

class SheetsCupsE2eTest : public SheetsE2eTest {
 protected:
  void SetUp() override {
    SheetsE2eTest::SetUp();
    if (IsSkipped()) return;
    if (std::string why = CupsTestServer::SkipReason(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(server_.Start(), "");
    ASSERT_TRUE(server_.AddPdfQueue(kQueue));
    // The program's libcups finds the private server through the environment it inherits.
    serverVariable_.emplace(kCupsServerVariable, server_.Socket());
  }

  // Runs the program on target with --sheet L7160 and prints the three contacts.
  void PrintThree(const std::string& target) {
    session_.reset();
    ASSERT_TRUE(StartWithHomeUser(session_, folder_, {"--sheet", "L7160"}, target)) << Screen();
    for (int n = 0; n < 3; ++n) PrintContact(n);
  }

  CupsTestServer server_;
  std::optional<ScopedVariable> serverVariable_;
};

TEST_F(SheetsCupsE2eTest, TheQueueGetsThePageTheFileHolds) {
  PrintThree((folder_.Path() / "labels.pdf").string());
  EndBySignal();
  PrintThree(std::string("cups:") + kQueue);
  // The part page waits for the end of the program.
  EXPECT_TRUE(server_.JobDocuments().empty());
  EndBySignal();
  ASSERT_TRUE(server_.WaitUntilIdle(kQueue));
  std::vector<std::string> jobs = server_.JobDocuments();
  ASSERT_EQ(jobs.size(), 1u);
  std::vector<std::string> words = WordLines(jobs[0]);
  EXPECT_EQ(words, WordLines(ReadWholeFile(folder_.Path() / "labels.pdf")));
  EXPECT_GT(words.size(), 3u);
  EXPECT_EQ(server_.OutputOf(kQueue), jobs[0]);
}

TEST_F(SheetsCupsE2eTest, AStoppedQueueFollowedByAStartedOneLosesNoPage) {
  PrintThree(std::string("cups:") + kQueue);
  ASSERT_TRUE(server_.Admin("cupsdisable", kQueue));
  EndBySignal();
  // The stopped queue holds the page; started, it prints it.
  EXPECT_EQ(server_.JobDocuments().size(), 1u);
  EXPECT_EQ(server_.CompletedJobs(kQueue), 0);
  ASSERT_TRUE(server_.Admin("cupsenable", kQueue));
  ASSERT_TRUE(server_.WaitUntilIdle(kQueue));
  EXPECT_EQ(server_.CompletedJobs(kQueue), 1);
  std::string printed = server_.OutputOf(kQueue);
  for (const char* call : kCalls) EXPECT_TRUE(HasWord(printed, call)) << call;
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "torven-unsent-1.pdf"));
}

TEST_F(SheetsCupsE2eTest, APageTheQueueRefusesAtTheEndIsKeptInAFile) {
  PrintThree(std::string("cups:") + kQueue);
  ASSERT_TRUE(server_.Admin("cupsreject", kQueue));
  EndBySignal();
  EXPECT_TRUE(server_.JobDocuments().empty());
  std::string kept = ReadWholeFile(folder_.Path() / "torven-unsent-1.pdf");
  for (const char* call : kCalls) EXPECT_TRUE(HasWord(kept, call)) << call;
}

}  // namespace
}  // namespace torven::e2e
