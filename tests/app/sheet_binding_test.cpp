// Which sheet the command line chooses, which ports print on it, and the sheet options refused.
#include "app/sheet_binding.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "app/options.h"
#include "sheets/held_labels.h"
#include "sheets/sheet_port.h"
#include "support/feed_label.h"
#include "support/scoped_variable.h"
#include "support/temp_folder.h"

namespace torven {
namespace {

// Checks the path from command-line arguments to printer ports that lay labels on sheets. Parse
// turns the arguments into Options, the fixture's Layout adds a paper size and asks SheetLayoutFor
// for the sheet, and MakeBoundPort builds a port from both results. An absent layout has two
// meanings: with an error text the options were refused, with an empty one no sheet is needed. The
// later tests hand finished ports to SheetPortProblems before printing and to FinishSheetPorts
// afterwards.
std::optional<Options> Parse(std::vector<const char*> args, std::string& error) {
  // ParseOptions expects the program name in front, as main receives it. The vector is a copy, so
  // the caller's arguments stay unchanged.
  args.insert(args.begin(), "torven");
  return ParseOptions(static_cast<int>(args.size()), args.data(), error);
}

// Runs in a temporary current folder, so the relative names in the tests refer to files made
// there. Layout must run before a test uses options_, which MakeBoundPort needs along with the
// layout.
class SheetBindingTest : public ::testing::Test {
 protected:
  // The layout for args with /etc/papersize holding paper; error set when refused.
  std::optional<SheetLayout> Layout(std::vector<const char*> args, std::string_view paper,
                                    std::string& error) {
    // The leading comment line makes each test also depend on the reader skipping lines that start
    // with #.
    folder_.Write("papersize", "# the system's paper\n" + std::string(paper) + "\n");
    std::optional<Options> options = Parse(std::move(args), error);
    EXPECT_TRUE(options) << error;
    // EXPECT_TRUE only records a failure and carries on, so this return keeps the empty optional
    // from being dereferenced below.
    if (!options) return std::nullopt;
    options_ = *options;
    // No gLabels templates: the machine's must not decide what a name means.
    return SheetLayoutFor(*options, error, "papersize", {});
  }

  // The paper size comes from the file the test writes, not from the machine's.
  testing::ScopedVariable paper_{"PAPERSIZE"};
  testing::TempCurrentFolder folder_;
  Options options_;
};

TEST_F(SheetBindingTest, ThePaperSizeChoosesTheSheetOfAPdfTarget) {
  struct Case {
    std::string_view paper;
    std::string_view sheet;
  };
  // The third case shows that blanks and capitals around the paper name do not matter, and out.PDF
  // that the extension may be in capitals.
  for (Case c : {Case{"a4", "L7160"}, Case{"letter", "5160"}, Case{"  Letter ", "5160"}}) {
    std::string error;
    std::optional<SheetLayout> layout = Layout({"--lpt2", "out.PDF"}, c.paper, error);
    ASSERT_TRUE(layout) << error;
    EXPECT_EQ(layout->sheet.name, c.sheet);
  }
  std::string error;
  // A paper size without a built-in sheet is refused with advice and is not replaced by a default.
  EXPECT_FALSE(Layout({"--lpt1", "out.pdf"}, "a5", error));
  EXPECT_EQ(error, "no built-in sheet for the paper size \"a5\"; choose one with --sheet");
}

TEST_F(SheetBindingTest, SheetStartOffsetAndOutlineTogether) {
  std::string error;
  std::optional<SheetLayout> layout =
      Layout({"--sheet", "l7163", "--start", "14", "--offset", "-1.5,0.25", "--sheet-outline",
              "--sheet-scale", "printer", "--lpt1", "cups:LASER"},
             "a4", error);
  ASSERT_TRUE(layout) << error;
  EXPECT_EQ(layout->sheet.name, "L7163");
  EXPECT_EQ(layout->start, 14);
  EXPECT_DOUBLE_EQ(layout->offset.x, -1.5);
  EXPECT_DOUBLE_EQ(layout->offset.y, 0.25);
  EXPECT_TRUE(layout->outline);
  EXPECT_EQ(layout->scale, SheetScale::kPrinter);
  // With --sheet every port prints on it; the queue gets the sheet port, not the raw one.
  EXPECT_NE(dynamic_cast<SheetCupsPort*>(MakeBoundPort(options_.ports[0], options_, layout).get()),
            nullptr);
}

TEST_F(SheetBindingTest, AMakersProductNamesItsBuiltInSheet) {
  struct Case {
    const char* name;
    std::string_view sheet;
  };
  // The paper is a4 throughout, yet 8160 yields 5160, the sheet that letter paper chose above: a
  // named sheet outranks the paper size. Capitals and doubled blanks in the maker's name are
  // accepted too.
  for (Case c :
       {Case{"Herma 4677", "L7160"}, Case{"zweckform  3490", "3475"}, Case{"8160", "5160"}}) {
    std::string error;
    std::optional<SheetLayout> layout = Layout({"--sheet", c.name, "--lpt1", "x.pdf"}, "a4", error);
    ASSERT_TRUE(layout) << c.name << ": " << error;
    EXPECT_EQ(layout->sheet.name, c.sheet);
  }
}

TEST_F(SheetBindingTest, OnlyPdfPathsPrintOnSheetsWithoutSheet) {
  std::string error;
  std::optional<SheetLayout> layout =
      Layout({"--lpt1", "labels.pdf", "--lpt2", "cups:EPSON"}, "a4", error);
  ASSERT_TRUE(layout) << error;
  EXPECT_EQ(layout->scale, SheetScale::kFit);
  EXPECT_NE(dynamic_cast<SheetFilePort*>(MakeBoundPort(options_.ports[0], options_, layout).get()),
            nullptr);
  // A null cast result means the port is not a sheet port. The queue prints directly here because
  // no --sheet was given, although a layout exists for the PDF on the other port.
  EXPECT_EQ(dynamic_cast<SheetPort*>(MakeBoundPort(options_.ports[1], options_, layout).get()),
            nullptr);
  EXPECT_FALSE(Layout({"--lpt1", "LPT1.PRN"}, "a4", error));
  // The empty error separates this from a refusal: a plain file target simply needs no sheet.
  EXPECT_EQ(error, "");
}

TEST_F(SheetBindingTest, BadSheetOptionsAreRefused) {
  folder_.Write("bad.sheet", "columns = 3\n");
  struct Case {
    std::vector<const char*> args;
    std::string_view error;
  };
  // Places are tried just outside both ends, 0 and 31 on a sheet of 30, and with a trailing
  // letter. The offsets lack a Y or go past 50. The last two cases give sheet options with nothing
  // that prints on a sheet.
  const Case cases[] = {
      {{"--sheet", "L7161"},
       "--sheet L7161: no built-in sheet, sheet file or gLabels label product of that name (see "
       "--sheet list); gLabels' products need glabels-data"},
      {{"--sheet", "bad.sheet"},
       "--sheet bad.sheet: not a built-in sheet (see --sheet list), and bad.sheet:1: missing key "
       "\"page_width\""},
      {{"--sheet", "5160", "--start", "31"}, "--start 31: a place from 1 to 30 of sheet 5160"},
      {{"--sheet", "5160", "--start", "0"}, "--start 0: a place from 1 to 30 of sheet 5160"},
      {{"--sheet", "5160", "--start", "2x"}, "--start 2x: a place from 1 to 30 of sheet 5160"},
      {{"--sheet", "5160", "--offset", "1"},
       "--offset 1: X,Y in millimetres, each from -50 to 50 (such as 0.5,-1.2)"},
      {{"--sheet", "5160", "--offset", "1,60"},
       "--offset 1,60: X,Y in millimetres, each from -50 to 50 (such as 0.5,-1.2)"},
      {{"--start", "2"},
       "--start, --offset, --sheet-outline and --sheet-scale need --sheet or a .pdf target"},
      {{"--sheet-scale", "printer"},
       "--start, --offset, --sheet-outline and --sheet-scale need --sheet or a .pdf target"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Layout(c.args, "a4", error));
    EXPECT_EQ(error, c.error);
  }
  std::string error;
  // These two are refused while parsing, before a layout is looked for. Parse is called directly
  // because Layout records a test failure when parsing fails.
  EXPECT_FALSE(Parse({"--sheet"}, error));
  EXPECT_EQ(error, "--sheet needs a value");
  EXPECT_FALSE(Parse({"--sheet", "5160", "--sheet-scale", "large"}, error));
  EXPECT_EQ(error, "--sheet-scale takes fit or printer");
}

// A label the file cannot take is not out, so finishing has nothing left to tell of it; a sheet
// queue whose held file cannot be taken is told of before anything is printed.
TEST_F(SheetBindingTest, ALabelNotWrittenIsNotOutAndARefusedHeldFileIsTold) {
  std::filesystem::create_directory("out");
  std::string error;
  std::optional<SheetLayout> layout = Layout(
      {"--sheet", "L7160", "--lpt1", "out/labels.pdf", "--lpt2", "cups:LABELS"}, "a4", error);
  ASSERT_TRUE(layout) << error;
  // A directory under that name cannot be read as a file of held labels, which brings out the
  // problem text below.
  std::filesystem::create_directory(HeldFileName("LABELS"));  // no file of held labels
  std::array<std::unique_ptr<PrinterPort>, 2> ports{
      MakeBoundPort(options_.ports[0], options_, layout),
      MakeBoundPort(options_.ports[1], options_, layout)};
  EXPECT_EQ(SheetPortProblems(ports),
            "torven: .torven-cups-labels.held: not a regular file; it holds the labels an earlier "
            "run on cups:LABELS had not sent, and is left as it is\n");
  // The first label must succeed, so that the port already has one label out when the second
  // fails.
  ASSERT_TRUE(testing::FeedLabel(*ports[0], "", "Q1AA\r\n"));
  // The folder goes: the second label cannot be added to the file.
  std::filesystem::remove_all("out");
  // With a plain file in the folder's place, out/labels.pdf cannot be written, nor can the folder
  // be made again under that name.
  folder_.Write("out", "a file now\n");
  EXPECT_FALSE(testing::FeedLabel(*ports[0], "", "Q2BBB\r\n"));
  // The failed label was already reported by FeedLabel returning false, so finishing stays silent
  // and leaves no file of unsent labels.
  EXPECT_EQ(FinishSheetPorts(ports), "");
  EXPECT_FALSE(std::filesystem::exists("torven-unsent-1.pdf"));
  // The directory in the way of the held file has survived, as the message promised.
  EXPECT_TRUE(std::filesystem::is_directory(HeldFileName("LABELS")));
}

// Two ports laying labels into one file would each rewrite it with their own labels alone.
TEST_F(SheetBindingTest, BothPortsOnOneSheetTargetAreRefused) {
  struct Case {
    const char* lpt1;
    const char* lpt2;
    // The first pair differs as text but names one file, so comparing the spellings would not be
    // enough. The message uses the second port's spelling. Two different files give no message.
    std::string_view problems;
  } const cases[] = {
      {"labels.pdf", "./labels.pdf",
       "torven: ./labels.pdf: both printer ports lay their labels into it; bind it to one of "
       "them\n"},
      {"cups:LABELS", "cups:LABELS",
       "torven: cups:LABELS: both printer ports lay their labels into it; bind it to one of "
       "them\n"},
      {"labels.pdf", "other.pdf", ""},
  };
  for (const Case& c : cases) {
    std::string error;
    std::optional<SheetLayout> layout =
        Layout({"--sheet", "L7160", "--lpt1", c.lpt1, "--lpt2", c.lpt2}, "a4", error);
    ASSERT_TRUE(layout) << error;
    std::array<std::unique_ptr<PrinterPort>, 2> ports{
        MakeBoundPort(options_.ports[0], options_, layout),
        MakeBoundPort(options_.ports[1], options_, layout)};
    EXPECT_EQ(SheetPortProblems(ports), c.problems) << c.lpt1 << " " << c.lpt2;
  }
}

}  // namespace
}  // namespace torven
