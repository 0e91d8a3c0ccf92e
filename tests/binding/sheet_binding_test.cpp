// Which sheet the binding options choose, which ports print on it, and the sheet options refused.
#include "binding/sheet_binding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>
#include <vector>

#include "binding/port_bindings.h"
#include "sheets/held_labels.h"
#include "sheets/sheet_port.h"
#include "support/feed_label.h"
#include "support/scoped_variable.h"
#include "support/temp_folder.h"

namespace torven {
namespace {

// Options with the targets lpt1 and lpt2 and the sheet sheet.
BindingOptions Targets(std::string lpt1, std::string lpt2 = "", std::string sheet = "") {
  BindingOptions options;
  options.ports = {std::move(lpt1), std::move(lpt2)};
  options.portGiven = {true, !options.ports[1].empty()};
  options.sheet = std::move(sheet);
  return options;
}

class SheetBindingTest : public ::testing::Test {
 protected:
  // The layout for options with /etc/papersize holding paper; error set when refused.
  std::optional<SheetLayout> Layout(const BindingOptions& options, std::string_view paper,
                                    std::string& error) {
    folder_.Write("papersize", "# the system's paper\n" + std::string(paper) + "\n");
    // No gLabels templates: the machine's must not decide what a name means.
    return SheetLayoutFor(options, error, "papersize", {});
  }

  // The paper size comes from the file the test writes, not from the machine's.
  testing::ScopedVariable paper_{"PAPERSIZE"};
  testing::TempCurrentFolder folder_;
};

TEST_F(SheetBindingTest, ThePaperSizeChoosesTheSheetOfAPdfTarget) {
  struct Case {
    std::string_view paper;
    std::string_view sheet;
  };
  for (Case c : {Case{"a4", "L7160"}, Case{"letter", "5160"}, Case{"  Letter ", "5160"}}) {
    std::string error;
    std::optional<SheetLayout> layout = Layout(Targets("LPT1.PRN", "out.PDF"), c.paper, error);
    ASSERT_TRUE(layout) << error;
    EXPECT_EQ(layout->sheet.name, c.sheet);
  }
  std::string error;
  EXPECT_FALSE(Layout(Targets("out.pdf"), "a5", error));
  EXPECT_EQ(error, "no built-in sheet for the paper size \"a5\"; choose one with --sheet");
}

TEST_F(SheetBindingTest, SheetStartOffsetAndOutlineTogether) {
  BindingOptions options = Targets("cups:LASER", "", "l7163");
  options.sheetStart = "14";
  options.sheetOffset = "-1.5,0.25";
  options.sheetOutline = true;
  options.sheetScale = SheetScale::kPrinter;
  options.sheetScaleGiven = true;
  std::string error;
  std::optional<SheetLayout> layout = Layout(options, "a4", error);
  ASSERT_TRUE(layout) << error;
  EXPECT_EQ(layout->sheet.name, "L7163");
  EXPECT_EQ(layout->start, 14);
  EXPECT_DOUBLE_EQ(layout->offset.x, -1.5);
  EXPECT_DOUBLE_EQ(layout->offset.y, 0.25);
  EXPECT_TRUE(layout->outline);
  EXPECT_EQ(layout->scale, SheetScale::kPrinter);
  // With --sheet every port prints on it; the queue gets the sheet port, not the raw one.
  PortBindings ports(options, layout, {});
  EXPECT_NE(dynamic_cast<SheetCupsPort*>(ports.SheetsOn(0)), nullptr);
  EXPECT_EQ(ports.Port(0), ports.SheetsOn(0));
}

TEST_F(SheetBindingTest, AMakersProductNamesItsBuiltInSheet) {
  struct Case {
    const char* name;
    std::string_view sheet;
  };
  for (Case c :
       {Case{"Herma 4677", "L7160"}, Case{"zweckform  3490", "3475"}, Case{"8160", "5160"}}) {
    std::string error;
    std::optional<SheetLayout> layout = Layout(Targets("x.pdf", "", c.name), "a4", error);
    ASSERT_TRUE(layout) << c.name << ": " << error;
    EXPECT_EQ(layout->sheet.name, c.sheet);
  }
}

TEST_F(SheetBindingTest, OnlyPdfPathsPrintOnSheetsWithoutSheet) {
  const BindingOptions options = Targets("labels.pdf", "cups:EPSON");
  std::string error;
  std::optional<SheetLayout> layout = Layout(options, "a4", error);
  ASSERT_TRUE(layout) << error;
  EXPECT_EQ(layout->scale, SheetScale::kFit);
  PortBindings ports(options, layout, {});
  EXPECT_NE(dynamic_cast<SheetFilePort*>(ports.SheetsOn(0)), nullptr);
  EXPECT_EQ(ports.SheetsOn(1), nullptr);
  EXPECT_NE(ports.Port(1), nullptr);
  EXPECT_FALSE(PrintsOnSheets("cups:EPSON", options, layout));
  EXPECT_FALSE(Layout(Targets("LPT1.PRN"), "a4", error));
  EXPECT_EQ(error, "");
}

TEST_F(SheetBindingTest, BadSheetOptionsAreRefused) {
  folder_.Write("bad.sheet", "columns = 3\n");
  auto with = [](std::string sheet, std::string start = "", std::string offset = "") {
    BindingOptions options = Targets("LPT1.PRN", "", std::move(sheet));
    options.sheetStart = std::move(start);
    options.sheetOffset = std::move(offset);
    return options;
  };
  BindingOptions scaleAlone = with("");
  scaleAlone.sheetScaleGiven = true;
  struct Case {
    BindingOptions options;
    std::string_view error;
  };
  const Case cases[] = {
      {with("L7161"),
       "--sheet L7161: no built-in sheet, sheet file or gLabels label product of that name (see "
       "--sheet list); gLabels' products need glabels-data"},
      {with("bad.sheet"),
       "--sheet bad.sheet: not a built-in sheet (see --sheet list), and bad.sheet:1: missing key "
       "\"page_width\""},
      {with("5160", "31"), "--start 31: a place from 1 to 30 of sheet 5160"},
      {with("5160", "0"), "--start 0: a place from 1 to 30 of sheet 5160"},
      {with("5160", "2x"), "--start 2x: a place from 1 to 30 of sheet 5160"},
      {with("5160", "", "1"),
       "--offset 1: X,Y in millimetres, each from -50 to 50 (such as 0.5,-1.2)"},
      {with("5160", "", "1,60"),
       "--offset 1,60: X,Y in millimetres, each from -50 to 50 (such as 0.5,-1.2)"},
      {with("", "2"),
       "--start, --offset, --sheet-outline and --sheet-scale need --sheet or a .pdf target"},
      {scaleAlone,
       "--start, --offset, --sheet-outline and --sheet-scale need --sheet or a .pdf target"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Layout(c.options, "a4", error));
    EXPECT_EQ(error, c.error);
  }
  std::string error;
  ASSERT_TRUE(Layout(with("5160", "", "-50,50"), "a4", error)) << error;
}

// A label the file cannot take is not out, so finishing has nothing left to tell of it; a sheet
// queue whose held file cannot be taken is told of before anything is printed.
TEST_F(SheetBindingTest, ALabelNotWrittenIsNotOutAndARefusedHeldFileIsTold) {
  std::filesystem::create_directory("out");
  const BindingOptions options = Targets("out/labels.pdf", "cups:LABELS", "L7160");
  std::string error;
  std::optional<SheetLayout> layout = Layout(options, "a4", error);
  ASSERT_TRUE(layout) << error;
  std::filesystem::create_directory(HeldFileName("LABELS"));  // no file of held labels
  PortBindings ports(options, layout, {});
  EXPECT_EQ(ports.SheetProblems(),
            "torven: .torven-cups-labels.held: not a regular file; it holds the labels an earlier "
            "run on cups:LABELS had not sent, and is left as it is\n");
  ASSERT_TRUE(testing::FeedLabel(*ports.Port(0), "", "Q1AA\r\n"));
  // The folder goes: the second label cannot be added to the file.
  std::filesystem::remove_all("out");
  folder_.Write("out", "a file now\n");
  EXPECT_FALSE(testing::FeedLabel(*ports.Port(0), "", "Q2BBB\r\n"));
  EXPECT_EQ(ports.FinishSheets(), "");
  EXPECT_FALSE(std::filesystem::exists("torven-unsent-1.pdf"));
  EXPECT_TRUE(std::filesystem::is_directory(HeldFileName("LABELS")));
}

// Two ports laying labels into one file would each rewrite it with their own labels alone.
TEST_F(SheetBindingTest, BothPortsOnOneSheetTargetAreRefused) {
  struct Case {
    const char* lpt1;
    const char* lpt2;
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
    const BindingOptions options = Targets(c.lpt1, c.lpt2, "L7160");
    std::string error;
    std::optional<SheetLayout> layout = Layout(options, "a4", error);
    ASSERT_TRUE(layout) << error;
    EXPECT_EQ(PortBindings(options, layout, {}).SheetProblems(), c.problems)
        << c.lpt1 << " " << c.lpt2;
  }
}

}  // namespace
}  // namespace torven
