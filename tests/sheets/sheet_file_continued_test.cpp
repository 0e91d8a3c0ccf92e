// A PDF target across runs: a later run fills the next free places, a run killed before the end
// is completed by the next, and a PDF that TORVEN did not write there is refused unless replaced.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "sheets/sheet_port.h"
#include "support/feed_label.h"
#include "support/pdf_words.h"
#include "support/temp_folder.h"
#include "support/write_failure.h"

namespace torven::testing {
namespace {

constexpr const char* kPdf = "labels.pdf";
constexpr const char* kSide = ".labels.pdf.torven";

SheetLayout Layout(const char* name = "L7160", int start = 1) {
  SheetLayout layout;
  layout.sheet = *FindBuiltinSheet(name);
  layout.start = start;
  return layout;
}

void SendLabel(PrinterPort& port, std::string_view call) {
  ASSERT_TRUE(FeedLabel(port, "\x1B@", std::string(call) + "\r\n"));
}

// The calls of the PDF as page:place, from where each word lies.
std::vector<std::string> PlacesOf(const SheetLayout& layout, const std::string& pdf) {
  std::vector<std::string> placed;
  for (const PdfWord& word : WordsOf(pdf)) {
    int place = 0;
    for (int p = 0; p < PlacesPerPage(layout.sheet); ++p) {
      SheetPoint corner = PlaceCorner(layout.sheet, p);
      if (word.xMin >= corner.x && word.yMin >= corner.y) place = p;
    }
    placed.push_back(std::to_string(word.page) + ":" + std::to_string(place) + ":" + word.text);
  }
  return placed;
}

class SheetFileContinuedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string reason = PopplerSkipReason(); !reason.empty()) GTEST_SKIP() << reason;
  }
  TempCurrentFolder folder_;
};

TEST_F(SheetFileContinuedTest, ALaterRunFillsTheNextPlacesAndKeepsEveryLabel) {
  {
    SheetFilePort port(Layout("L7160", 20), kPdf);
    SendLabel(port, "W1AW");
    SendLabel(port, "DL1ABC");
    EXPECT_EQ(port.Finish(), "");
  }
  SheetFilePort port(Layout("L7160", 5), kPdf);  // --start is for a new file
  EXPECT_EQ(port.Problem(), "");
  EXPECT_EQ(port.Status(), kStatusReady);
  EXPECT_EQ(port.NextPlace(), "1/21");
  SendLabel(port, "G4XYZ");
  SendLabel(port, "K1ZZ");
  EXPECT_EQ(port.Finish(), "");
  EXPECT_EQ(PlacesOf(Layout(), ReadWholeFile(kPdf)),
            (std::vector<std::string>{"0:19:W1AW", "0:20:DL1ABC", "1:0:G4XYZ", "1:1:K1ZZ"}));
}

// The child stands for a run killed after its labels were out but before the PDF had them all.
TEST_F(SheetFileContinuedTest, TheNextRunCompletesTheFileOfARunKilledBeforeItsEnd) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::chrono::steady_clock::time_point now{};
    auto* port = new SheetFilePort(Layout(), kPdf, false, [&] { return now; });
    for (const char* call : {"W1AW", "DL1ABC", "G4XYZ"})
      if (!FeedLabel(*port, "", std::string(call) + "\r\n")) _exit(1);
    _exit(0);  // no Finish: the PDF has the first label only
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(PlacesOf(Layout(), ReadWholeFile(kPdf)), std::vector<std::string>{"0:0:W1AW"});
  {
    SheetFilePort port(Layout(), kPdf);
    EXPECT_EQ(port.Problem(), "");
    EXPECT_EQ(port.NextPlace(), "4/21");
    EXPECT_EQ(port.Finish(), "");  // with no label of its own
  }
  EXPECT_EQ(PlacesOf(Layout(), ReadWholeFile(kPdf)),
            (std::vector<std::string>{"0:0:W1AW", "0:1:DL1ABC", "0:2:G4XYZ"}));
}

// One run a PDF: a second one would rewrite the file with its own labels only.
TEST_F(SheetFileContinuedTest, APdfARunPrintsIntoIsRefusedToAnotherEvenWithReplace) {
  std::array<int, 2> ready{}, done{};
  ASSERT_EQ(pipe(ready.data()), 0);
  ASSERT_EQ(pipe(done.data()), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto* port = new SheetFilePort(Layout(), kPdf);
    char byte = FeedLabel(*port, "", "W1AW\r\n") ? 'y' : 'n';
    if (write(ready[1], &byte, 1) != 1 || read(done[0], &byte, 1) < 0) _exit(1);
    _exit(0);  // still printing until then
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');
  const std::string held =
      "labels.pdf: another TORVEN (process " + std::to_string(child) + ") is printing into it";
  for (bool replace : {false, true}) {
    SheetFilePort port(Layout(), kPdf, replace);
    EXPECT_EQ(port.Problem(), held) << replace;
    EXPECT_EQ(port.Status(), kStatusSheetFailed) << replace;
  }
  ASSERT_EQ(write(done[1], "x", 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_EQ(status, 0);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
  {
    SheetFilePort port(Layout(), kPdf);  // the run has ended: the file is taken over
    EXPECT_EQ(port.Problem(), "");
    SendLabel(port, "DL1ABC");
    EXPECT_EQ(port.Finish(), "");
  }
  EXPECT_EQ(PlacesOf(Layout(), ReadWholeFile(kPdf)),
            (std::vector<std::string>{"0:0:W1AW", "0:1:DL1ABC"}));
}

TEST_F(SheetFileContinuedTest, APdfNotAsTorvenLeftItIsRefusedUnlessReplaced) {
  {
    SheetFilePort port(Layout(), kPdf);
    SendLabel(port, "W1AW");
  }
  std::string written = ReadWholeFile(kPdf);
  std::string side = ReadWholeFile(kSide);
  struct Case {
    const char* what;
    SheetLayout layout;
    std::string pdf;  // "" the one written
    bool sideFile;    // the side file left beside it
    std::string_view why;
    bool hardLinked = false;  // the PDF has another name
  };
  SheetLayout offset = Layout();
  offset.offset = {0.5, 0};
  SheetLayout outline = Layout();
  outline.outline = true;
  SheetLayout printerSize = Layout();
  printerSize.scale = SheetScale::kPrinter;
  const Case cases[] = {
      {"another PDF", Layout(), "%PDF-1.4 someone else's\n", false,
       "labels.pdf: not made by TORVEN (there is no .labels.pdf.torven beside it)"},
      {"a PDF changed", Layout(), written + "% more\n", true,
       "labels.pdf: changed since TORVEN last wrote it"},
      {"another sheet", Layout("L7163"), "", true,
       "labels.pdf: laid out as --sheet L7160; give those to continue it"},
      {"another offset", offset, "", true, "labels.pdf: laid out as --sheet L7160; give those"},
      {"with outlines", outline, "", true, "labels.pdf: laid out as --sheet L7160; give those"},
      {"at the printer's size", printerSize, "", true,
       "labels.pdf: laid out as --sheet L7160; give those"},
      {"with another name", Layout(), "", true,
       "labels.pdf: a file with another name (a hard link), not a PDF TORVEN can continue", true},
  };
  for (const Case& test : cases) {
    std::string pdf = test.pdf.empty() ? written : test.pdf;
    folder_.Write(kPdf, pdf);
    if (test.sideFile)
      folder_.Write(kSide, side);
    else
      std::filesystem::remove(kSide);
    if (test.hardLinked) std::filesystem::create_hard_link(kPdf, "other.pdf");
    {
      SheetFilePort port(test.layout, kPdf);
      EXPECT_TRUE(port.Problem().starts_with(test.why)) << test.what << ": " << port.Problem();
      EXPECT_TRUE(port.Problem().ends_with("; --replace starts it afresh")) << test.what;
      EXPECT_EQ(port.Status(), kStatusSheetFailed) << test.what;
      EXPECT_FALSE(FeedLabel(port, "", "DL1ABC\r\n")) << test.what;
      EXPECT_EQ(port.Finish(), "") << test.what;
    }
    EXPECT_EQ(ReadWholeFile(kPdf), pdf) << test.what;  // left as it is
    {
      SheetFilePort port(test.layout, kPdf, true);
      EXPECT_EQ(port.Problem(), "") << test.what;
      EXPECT_EQ(ReadWholeFile(kPdf), pdf) << test.what;  // until the first label
      SendLabel(port, "G4XYZ");
    }
    EXPECT_EQ(PlacesOf(test.layout, ReadWholeFile(kPdf)), std::vector<std::string>{"0:0:G4XYZ"})
        << test.what;
    if (test.hardLinked) {
      EXPECT_EQ(ReadWholeFile("other.pdf"), pdf);  // replaced beside it, never written through
      std::filesystem::remove("other.pdf");
    }
  }
}

// A run killed between a rewrite's stamp and its rename left the PDF before it, which is taken.
TEST_F(SheetFileContinuedTest, APdfOneStampBehindIsTakenAndBroughtUpToDate) {
  {
    SheetFilePort port(Layout(), kPdf);
    SendLabel(port, "W1AW");
  }
  WriteWholeFile(kSide, ReadWholeFile(kSide) + "label 0 1 8\nDL1ABC\r\n\npdf 9 12345\n");
  {
    SheetFilePort port(Layout(), kPdf);
    EXPECT_EQ(port.Problem(), "");
    EXPECT_EQ(port.NextPlace(), "3/21");
  }
  EXPECT_EQ(PlacesOf(Layout(), ReadWholeFile(kPdf)),
            (std::vector<std::string>{"0:0:W1AW", "0:1:DL1ABC"}));
}

// Removing the PDF takes its labels away: the next run starts a new file at its start.
TEST_F(SheetFileContinuedTest, APdfRemovedStartsAfresh) {
  {
    SheetFilePort port(Layout(), kPdf);
    SendLabel(port, "W1AW");
  }
  std::filesystem::remove(kPdf);
  SheetFilePort port(Layout("L7160", 3), kPdf);
  EXPECT_EQ(port.NextPlace(), "3/21");
  SendLabel(port, "G4XYZ");
  EXPECT_EQ(port.Finish(), "");
  EXPECT_EQ(PlacesOf(Layout(), ReadWholeFile(kPdf)), std::vector<std::string>{"0:2:G4XYZ"});
}

// A label whose PDF cannot be written is not out: the side file does not keep it either, so the
// next run does not lay it.
TEST_F(SheetFileContinuedTest, ALabelWhosePdfFailsIsTakenBackFromTheSideFile) {
  {
    SheetFilePort port(Layout(), kPdf);
    {
      FileSizeLimit full(1024);  // room for the side file's records, not for a PDF
      EXPECT_FALSE(FeedLabel(port, "", "W1AW\r\n"));
    }
    EXPECT_FALSE(std::filesystem::exists(kPdf));
    SendLabel(port, "G4XYZ");
  }
  SheetFilePort port(Layout(), kPdf);
  EXPECT_EQ(port.NextPlace(), "2/21");
  EXPECT_EQ(port.Finish(), "");
  EXPECT_EQ(PlacesOf(Layout(), ReadWholeFile(kPdf)), std::vector<std::string>{"0:0:G4XYZ"});
}

// The side file is held from the start of the run; a later run's label whose PDF cannot be
// written is taken back from it alone, and the earlier run's labels stay for the next.
TEST_F(SheetFileContinuedTest, ALaterRunsLabelWhosePdfFailsTakesBackNoEarlierLabel) {
  {
    SheetFilePort port(Layout(), kPdf);
    SendLabel(port, "W1AW");
    SendLabel(port, "DL1ABC");
    EXPECT_EQ(port.Finish(), "");
  }
  const std::string side = ReadWholeFile(kSide);
  {
    SheetFilePort port(Layout(), kPdf);
    {
      FileSizeLimit full(4096);  // room for the side file's records, not for a PDF
      EXPECT_FALSE(FeedLabel(port, "", "G4XYZ\r\n"));
    }
    EXPECT_EQ(port.Finish(), "");
  }
  EXPECT_TRUE(ReadWholeFile(kSide).starts_with(side));
  SheetFilePort port(Layout(), kPdf);
  EXPECT_EQ(port.Problem(), "");
  EXPECT_EQ(port.NextPlace(), "3/21");
  SendLabel(port, "K1ZZ");
  EXPECT_EQ(port.Finish(), "");
  EXPECT_EQ(PlacesOf(Layout(), ReadWholeFile(kPdf)),
            (std::vector<std::string>{"0:0:W1AW", "0:1:DL1ABC", "0:2:K1ZZ"}));
}

}  // namespace
}  // namespace torven::testing
