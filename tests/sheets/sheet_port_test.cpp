// The sheet ports fed as the print job feeds a printer: a PDF file that always holds every label
// so far, CUPS jobs of whole pages, and targets that fail without losing a label.
#include "sheets/sheet_port.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "sheets/held_labels.h"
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
const std::string kHeldName = HeldFileName("sheets");
const char* const kHeld = kHeldName.c_str();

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

// The PDF takes the first label at once, later ones every few seconds of the program's clock,
// when the program catches up and at the end; the side file has each one before its Close returns.
TEST_F(SheetFilePortTest, TheFileTakesTheFirstLabelThenEveryFewSecondsAndEveryLabelAtTheEnd) {
  std::chrono::steady_clock::time_point now{};
  SheetFilePort port(L7160(21), "labels.pdf", false, [&] { return now; });
  EXPECT_EQ(port.Status(), kStatusReady);
  EXPECT_EQ(port.Failure(), "");
  EXPECT_EQ(port.Target(), "labels.pdf");
  EXPECT_EQ(port.NextPlace(), "21/21");
  EXPECT_FALSE(fs::exists("labels.pdf"));
  SendLabel(port, "W1AW");
  EXPECT_EQ(CallsOf(ReadWholeFile("labels.pdf")), (std::vector<std::string>{"0:W1AW"}));
  EXPECT_EQ(port.NextPlace(), "1/21");  // of the next sheet
  now += std::chrono::milliseconds(4999);
  SendLabel(port, "DL1ABC");
  EXPECT_EQ(CallsOf(ReadWholeFile("labels.pdf")), (std::vector<std::string>{"0:W1AW"}));
  EXPECT_NE(ReadWholeFile(".labels.pdf.torven").find("DL1ABC"), std::string::npos);
  now += std::chrono::milliseconds(1);
  SendLabel(port, "G4XYZ");
  EXPECT_EQ(CallsOf(ReadWholeFile("labels.pdf")),
            (std::vector<std::string>{"0:W1AW", "1:DL1ABC", "1:G4XYZ"}));
  SendLabel(port, "K1ZZ");
  EXPECT_EQ(CallsOf(ReadWholeFile("labels.pdf")).size(), 3U);
  // The program, waiting for its operator, has the file catch up without waiting for the clock.
  port.CatchUp();
  EXPECT_EQ(CallsOf(ReadWholeFile("labels.pdf")).size(), 4U);
  std::string side = ReadWholeFile(".labels.pdf.torven");
  port.CatchUp();  // nothing new: no rewrite
  EXPECT_EQ(ReadWholeFile(".labels.pdf.torven"), side);
  EXPECT_EQ(port.Finish(), "");
  std::string pdf = ReadWholeFile("labels.pdf");
  EXPECT_EQ(CallsOf(pdf), (std::vector<std::string>{"0:W1AW", "1:DL1ABC", "1:G4XYZ", "1:K1ZZ"}));
  EXPECT_EQ(InfoOf(pdf).pages, 2);
  EXPECT_EQ(folder_.Entries(), (std::vector<std::string>{".labels.pdf.torven", "labels.pdf"}));
}

TEST_F(SheetFilePortTest, OpeningAndClosingWithNothingSentTakesNoPlace) {
  SheetFilePort port(L7160(21), "labels.pdf");
  ASSERT_EQ(port.Open(), 0);  // as start-up and the device menu check the port
  ASSERT_EQ(port.Close(), 0);
  EXPECT_FALSE(fs::exists("labels.pdf"));
  SendLabel(port, "W1AW");
  EXPECT_EQ(CallsOf(ReadWholeFile("labels.pdf")), (std::vector<std::string>{"0:W1AW"}));
}

// A label is out only once the side file holds it: a failed write fails its Close, the files keep
// the labels before it, and the next label takes the place it would have had.
TEST_F(SheetFilePortTest, ARewriteThatFailsFailsTheLabelAndTheFileKeepsThoseBefore) {
  SheetFilePort port(L7160(), "labels.pdf");
  SendLabel(port, "W1AW");
  std::string before = ReadWholeFile("labels.pdf");
  {
    FileSizeLimit full(16);  // far less than any PDF, as a full disk would
    EXPECT_FALSE(FeedLabel(port, kInit, "DL1ABC\r\n"));
  }
  EXPECT_EQ(ReadWholeFile("labels.pdf"), before);
  SendLabel(port, "G4XYZ");
  EXPECT_EQ(port.Finish(), "");
  EXPECT_EQ(CallsOf(ReadWholeFile("labels.pdf")), (std::vector<std::string>{"0:W1AW", "0:G4XYZ"}));
  // No temporary, no copy.
  EXPECT_EQ(folder_.Entries(), (std::vector<std::string>{".labels.pdf.torven", "labels.pdf"}));
}

TEST_F(SheetFilePortTest, AFolderThatIsAFileIsNotReadyAndItsLabelIsNotOut) {
  folder_.Write("out", "a file, not a folder\n");
  SheetFilePort port(L7160(), "out/labels.pdf");
  EXPECT_EQ(port.Status(), kStatusSheetFailed);
  EXPECT_EQ(port.Failure(), "out/labels.pdf: Not a directory");
  ASSERT_EQ(port.Open(), 0);
  std::string_view text = "W1AW\r\n";
  ASSERT_EQ(port.Write({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}), 0);
  EXPECT_EQ(port.Close(), ENOTDIR);
  EXPECT_EQ(port.Finish(), "");
  EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"out"});
}

// A label cut short by a failure or a stop is dropped whole: it takes no place and prints nothing.
TEST_F(SheetFilePortTest, ATemporaryOfARunKilledWhileItRewroteTheFileIsRemoved) {
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  std::string stale = ".labels.pdf." + std::to_string(gone) + "-1";
  std::string live = ".labels.pdf." + std::to_string(getpid()) + "-1";
  folder_.Write(stale, "%PDF half");
  folder_.Write(live, "%PDF being written");
  SheetFilePort port(L7160(), "labels.pdf");
  EXPECT_FALSE(folder_.Exists(stale));
  EXPECT_TRUE(folder_.Exists(live));
}

TEST_F(SheetFilePortTest, AnAbandonedLabelTakesNoPlace) {
  SheetFilePort port(L7160(), "labels.pdf");
  ASSERT_EQ(port.PrintByte('\x1B'), 0);
  ASSERT_EQ(port.Open(), 0);
  std::string_view text = "CUT";
  ASSERT_EQ(port.Write({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}), 0);
  port.Abandon();
  EXPECT_FALSE(fs::exists("labels.pdf"));
  SendLabel(port, "W1AW");
  std::vector<PdfWord> words = WordsOf(ReadWholeFile("labels.pdf"));
  EXPECT_EQ(CallsOf(ReadWholeFile("labels.pdf")), (std::vector<std::string>{"0:W1AW"}));
  ASSERT_FALSE(words.empty());
  EXPECT_LT(words[0].xMin, PlaceCorner(L7160().sheet, 1).x);  // in the first place
}

class SheetCupsPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string reason = PopplerSkipReason(); !reason.empty()) GTEST_SKIP() << reason;
    if (std::string why = CupsTestServer::SkipReason(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(server_.Start(), "");
    ASSERT_TRUE(server_.AddPdfQueue("sheets"));
  }

  // The labels the held file holds: page, place and call of each.
  std::vector<std::string> HeldCalls() {
    std::vector<HeldSheet> sheets;
    EXPECT_EQ(LoadHeldFile(kHeldName, sheets), "");
    std::vector<std::string> calls;
    for (const HeldSheet& sheet : sheets)
      for (const PlacedLabel& placed : sheet.labels) {
        std::string call(placed.label.runs.at(0).text.begin(), placed.label.runs.at(0).text.end());
        calls.push_back(std::to_string(placed.slot.page) + ":" + std::to_string(placed.slot.place) +
                        ":" + call);
      }
    return calls;
  }

  // A label of call as the print job sends it, held at slot.
  static PlacedLabel Held(SheetSlot slot, std::string_view call) {
    std::string bytes = std::string(kInit) + std::string(call) + "\r\nTNX QSO\r\n";
    std::vector<std::uint8_t> escp(bytes.begin(), bytes.end());
    return {slot, InterpretEscp(escp), escp};
  }

  // The held file a run killed with these labels left.
  void WriteHeld(const std::vector<HeldSheet>& earlier, const SheetLayout& layout,
                 const std::vector<PlacedLabel>& labels) {
    ASSERT_EQ(KeepHeldFile(kHeldName, HeldFileText(earlier, layout, labels)), 0);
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
  // The label is out before its page is: it is on disk, with its place.
  EXPECT_EQ(HeldCalls(), (std::vector<std::string>{"0:19:W1AW"}));
  SendLabel(port, "DL1ABC");
  EXPECT_EQ(JobCalls(), (std::vector<std::vector<std::string>>{{"0:W1AW", "0:DL1ABC"}}));
  EXPECT_FALSE(fs::exists(kHeld));  // nothing is held once the page is accepted
  SendLabel(port, "G4XYZ");
  EXPECT_EQ(HeldCalls(), (std::vector<std::string>{"1:0:G4XYZ"}));
  EXPECT_EQ(port.Finish(), "");
  EXPECT_EQ(JobCalls(),
            (std::vector<std::vector<std::string>>{{"0:W1AW", "0:DL1ABC"}, {"0:G4XYZ"}}));
  // The queue's driver handed the last document on unchanged.
  EXPECT_EQ(server_.OutputOf("sheets"), server_.JobDocuments().back());
  EXPECT_EQ(folder_.Entries(), std::vector<std::string>{});
}

TEST_F(SheetCupsPortTest, ARefusedPageIsSentWithTheNextLabelOrKeptInAFile) {
  SheetCupsPort port(L7160(21), "sheets");
  ASSERT_TRUE(server_.Admin("cupsreject", "sheets"));
  EXPECT_EQ(port.Status(), kStatusQueueOffline);
  SendLabel(port, "W1AW");  // fills page 1, which the queue refuses
  EXPECT_TRUE(JobCalls().empty());
  EXPECT_EQ(HeldCalls(), (std::vector<std::string>{"0:20:W1AW"}));
  ASSERT_TRUE(server_.Admin("cupsaccept", "sheets"));
  SendLabel(port, "DL1ABC");  // page 1 goes now; page 2 is not full
  EXPECT_EQ(JobCalls(), (std::vector<std::vector<std::string>>{{"0:W1AW"}}));
  EXPECT_EQ(HeldCalls(), (std::vector<std::string>{"1:0:DL1ABC"}));
  ASSERT_TRUE(server_.Admin("cupsreject", "sheets"));
  EXPECT_EQ(port.Finish(), "torven: page 2, not accepted by cups:sheets, is kept in " +
                               std::string(kUnsentPrefix) + "1.pdf\n");
  EXPECT_EQ(CallsOf(ReadWholeFile("torven-unsent-1.pdf")), (std::vector<std::string>{"0:DL1ABC"}));
  EXPECT_EQ(JobCalls().size(), 1u);
  EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"torven-unsent-1.pdf"});
}

// A label is out only once it is safe: when the held file cannot be written, its Close fails,
// the file keeps the labels before it, and the label is not printed at the end either.
TEST_F(SheetCupsPortTest, ALabelThatCannotBeKeptOnDiskIsNotOut) {
  SheetCupsPort port(L7160(), "sheets");
  SendLabel(port, "W1AW");
  std::string before = ReadWholeFile(kHeld);
  {
    FileSizeLimit full(16);  // far less than the file, as a full disk would
    EXPECT_FALSE(FeedLabel(port, kInit, "DL1ABC\r\n"));
  }
  EXPECT_EQ(ReadWholeFile(kHeld), before);
  SendLabel(port, "G4XYZ");  // in the place the failed label left free
  EXPECT_EQ(HeldCalls(), (std::vector<std::string>{"0:0:W1AW", "0:1:G4XYZ"}));
  EXPECT_EQ(port.Finish(), "");
  EXPECT_EQ(JobCalls(), (std::vector<std::vector<std::string>>{{"0:W1AW", "0:G4XYZ"}}));
  EXPECT_EQ(folder_.Entries(), std::vector<std::string>{});
}

// The held file a killed run left: the same sheet goes on filling the held page, another sheet's
// labels go first on pages of their own, and a run that prints nothing sends them at its end.
TEST_F(SheetCupsPortTest, TheNextRunSendsTheLabelsAKilledRunHeldFirst) {
  SheetLayout other;
  other.sheet = *FindBuiltinSheet("L7163");
  WriteHeld({{other, {Held({0, 0}, "Q1AA"), Held({0, 1}, "Q2BB")}}}, L7160(), {});
  {
    SheetCupsPort port(L7160(20), "sheets");
    EXPECT_EQ(port.Problem(), "");
    SendLabel(port, "W1AW");  // the other sheet's page goes first
    ASSERT_EQ(JobCalls(), (std::vector<std::vector<std::string>>{{"0:Q1AA", "0:Q2BB"}}));
    // Its page as it was laid out: Q2BB in L7163's second column.
    std::vector<PdfWord> words = WordsOf(server_.JobDocuments()[0]);
    auto q2 = std::find_if(words.begin(), words.end(), [](auto& w) { return w.text == "Q2BB"; });
    ASSERT_NE(q2, words.end());
    EXPECT_GT(q2->xMin, PlaceCorner(other.sheet, 1).x);
    EXPECT_EQ(HeldCalls(), (std::vector<std::string>{"0:19:W1AW"}));
  }  // ends as a run does: the held page goes
  EXPECT_EQ(JobCalls().back(), (std::vector<std::string>{"0:W1AW"}));

  WriteHeld({}, L7160(), {Held({0, 18}, "Q3CC"), Held({0, 19}, "Q4DD")});
  {
    SheetCupsPort port(L7160(), "sheets");  // the held page goes on, whatever --start says
    SendLabel(port, "G4XYZ");
    EXPECT_EQ(JobCalls().back(), (std::vector<std::string>{"0:Q3CC", "0:Q4DD", "0:G4XYZ"}));
    EXPECT_FALSE(fs::exists(kHeld));
  }
  WriteHeld({}, L7160(), {Held({0, 3}, "Q5EE")});
  {
    SheetCupsPort port(L7160(), "sheets");
    EXPECT_EQ(port.Finish(), "");
  }
  EXPECT_EQ(JobCalls().back(), (std::vector<std::string>{"0:Q5EE"}));
  EXPECT_EQ(JobCalls().size(), 4u);
  EXPECT_EQ(folder_.Entries(), std::vector<std::string>{});
}

TEST_F(SheetCupsPortTest, AHeldFileThatIsALinkFolderOrDamagedIsRefusedChangingNothing) {
  struct Case {
    std::string what, problem;
  } cases[] = {
      {"link", kHeldName + ": a link, not a file of held labels"},
      {"hard", kHeldName + ": it has another name (a hard link): TORVEN writes only files of its "
                           "own there; move it away"},
      {"folder", kHeldName + ": not a regular file"},
      {"damaged", kHeldName + ": damaged near byte 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder_.Write("kept", "labels of another run\n");
    if (c.what == "link") {
      ASSERT_EQ(symlink("kept", kHeld), 0);
    }
    if (c.what == "hard") {
      ASSERT_EQ(link("kept", kHeld), 0);
    }
    if (c.what == "folder") {
      ASSERT_TRUE(fs::create_directory(kHeld));
    }
    if (c.what == "damaged") folder_.Write(kHeldName, "");
    {
      SheetCupsPort port(L7160(), "sheets");
      EXPECT_EQ(port.Problem(), c.problem +
                                    "; it holds the labels an earlier run on cups:sheets had not "
                                    "sent, and is left as it is");
      EXPECT_EQ(port.Status(), kStatusSheetFailed);
      EXPECT_FALSE(FeedLabel(port, kInit, "W1AW\r\n"));
      EXPECT_EQ(port.Finish(), "");
    }
    EXPECT_TRUE(fs::exists(fs::symlink_status(kHeld)));
    EXPECT_EQ(folder_.Read("kept"), "labels of another run\n");
    fs::remove_all(kHeld);
  }
  EXPECT_TRUE(JobCalls().empty());
}

// A CUPS port whose next label cannot be drawn while it is added, as when cairo runs out of
// memory: the label is made infinitely wide, which shrinks it to nothing and makes cairo refuse
// the page, and is put right after the attempt.
class SpoilingCupsPort : public SheetCupsPort {
 public:
  using SheetCupsPort::SheetCupsPort;
  bool spoilNext = false;

 protected:
  int LabelAdded() override {
    double width = Labels().back().label.width;
    if (std::exchange(spoilNext, false))
      Labels().back().label.width = std::numeric_limits<double>::infinity();
    int err = SheetCupsPort::LabelAdded();
    for (PlacedLabel& placed : Labels())
      if (std::isinf(placed.label.width)) placed.label.width = width;
    return err;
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
