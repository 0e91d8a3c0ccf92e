// The held file of a sheet queue: its name for each queue, its text read back exactly, and every
// file that is not a whole one refused with the file left as it is.
#include "sheets/held_labels.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "sheets/sheet_geometry.h"
#include "support/temp_folder.h"

namespace torven::testing {
namespace {

// Line ends, a line of the file's own words and a zero byte inside a label's bytes.
constexpr char kOdd[] =
    "\x1B@\x0F"
    "A\r\nend\n\0label 1 2 3\n";

PlacedLabel Placed(SheetSlot slot, std::string_view bytes) {
  std::vector<std::uint8_t> escp(bytes.begin(), bytes.end());
  return {slot, InterpretEscp(escp), escp};
}

SheetLayout Layout(std::string_view sheet) {
  SheetLayout layout;
  layout.sheet = *FindBuiltinSheet(sheet);
  return layout;
}

TEST(HeldFileName, IsHiddenOneForEverySpellingAndHoldsNoPathOrOddByte) {
  struct Case {
    std::string_view queue, name;
  } cases[] = {
      {"LABELS", ".torven-cups-labels.held"},
      {"labels", ".torven-cups-labels.held"},
      {"", ".torven-cups.held"},
      {"Laser_2.a-b", ".torven-cups-laser_2.a-b.held"},
      {"LASER/sheet", ".torven-cups-laser%2Fsheet.held"},
      {"a%2F", ".torven-cups-a%252f.held"},  // the escape mark is escaped itself
      {"..", ".torven-cups-...held"},
  };
  for (const Case& c : cases) EXPECT_EQ(HeldFileName(c.queue), c.name) << c.queue;
}

TEST(SameSheet, TakesEveryFigureOffsetOutlineAndScaleButNotTheStartOrName) {
  SheetLayout a = Layout("L7160");
  SheetLayout b = a;
  b.start = 5;
  b.sheet.name = "own.sheet";
  EXPECT_TRUE(SameSheet(a, b));
  b.sheet.pitchDown += 0.01;
  EXPECT_FALSE(SameSheet(a, b));
  b = a;
  b.offset.y = 0.5;
  EXPECT_FALSE(SameSheet(a, b));
  b = a;
  b.outline = true;
  EXPECT_FALSE(SameSheet(a, b));
  b = a;
  b.scale = SheetScale::kPrinter;
  EXPECT_FALSE(SameSheet(a, b));
  EXPECT_FALSE(SameSheet(a, Layout("L7163")));
}

class HeldFileTest : public ::testing::Test {
 protected:
  // Two sheets: an odd one with every byte a label may hold, then L7160 on two pages.
  std::string Text() {
    SheetLayout odd = Layout("L7163");
    odd.offset = {0.1, -1.3};
    odd.outline = true;
    odd.scale = SheetScale::kPrinter;
    odd.sheet.top = 1.0 / 3;  // no short decimal form
    std::vector<HeldSheet> earlier{{odd, {Placed({0, 3}, std::string(kOdd, sizeof kOdd - 1))}}};
    std::vector<PlacedLabel> labels{Placed({0, 20}, "\x1B@W1AW\r\n"),
                                    Placed({1, 0}, "\x1B@DL1ABC\r\n")};
    return HeldFileText(earlier, Layout("L7160"), labels);
  }
  TempCurrentFolder folder_;
};

TEST_F(HeldFileTest, ReadsBackEverySheetPlaceAndByte) {
  std::string text = Text();
  ASSERT_EQ(KeepHeldFile("held", text), 0);
  std::vector<HeldSheet> sheets;
  ASSERT_EQ(LoadHeldFile("held", sheets), "");
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_TRUE(sheets[0].layout.outline);
  EXPECT_EQ(sheets[0].layout.scale, SheetScale::kPrinter);
  EXPECT_EQ(sheets[0].layout.sheet.top, 1.0 / 3);
  EXPECT_EQ(sheets[0].layout.offset.y, -1.3);
  ASSERT_EQ(sheets[0].labels.size(), 1u);
  EXPECT_EQ(sheets[0].labels[0].slot, (SheetSlot{0, 3}));
  EXPECT_EQ(sheets[0].labels[0].escp, std::vector<std::uint8_t>(kOdd, kOdd + sizeof kOdd - 1));
  EXPECT_TRUE(SameSheet(sheets[1].layout, Layout("L7160")));
  ASSERT_EQ(sheets[1].labels.size(), 2u);
  EXPECT_EQ(sheets[1].labels[1].slot, (SheetSlot{1, 0}));
  std::string call(sheets[1].labels[1].label.runs.at(0).text.begin(),
                   sheets[1].labels[1].label.runs.at(0).text.end());
  EXPECT_EQ(call, "DL1ABC");
  // Written again from what was read, it is the same file.
  EXPECT_EQ(HeldFileText({sheets.begin(), 1}, sheets[1].layout, sheets[1].labels), text);
  EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"held"});
  EXPECT_EQ(RemoveHeldFile("held"), 0);
  EXPECT_EQ(RemoveHeldFile("held"), 0);  // gone already
  EXPECT_EQ(LoadHeldFile("held", sheets), "");
  EXPECT_TRUE(sheets.empty());
}

// A file kept before labels were fitted to their places has no scale on its sheet lines: its
// labels were laid at the printer's size and are sent so.
TEST_F(HeldFileTest, AnEarlierFileWithoutTheScaleIsReadAtThePrintersSize) {
  std::string text = Text();
  for (std::string_view scale : {" 1\nlabel 0 3", " 0\nlabel 0 20"}) {
    std::size_t at = text.find(scale);
    ASSERT_NE(at, std::string::npos) << scale;
    text.erase(at, 2);
  }
  folder_.Write("held", text);
  std::vector<HeldSheet> sheets;
  ASSERT_EQ(LoadHeldFile("held", sheets), "");
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_EQ(sheets[0].layout.scale, SheetScale::kPrinter);
  EXPECT_EQ(sheets[1].layout.scale, SheetScale::kPrinter);
  EXPECT_EQ(sheets[1].labels.size(), 2u);
  folder_.Write("held", Text().replace(Text().find(" 0\nlabel 0 20"), 2, " 2"));
  EXPECT_NE(LoadHeldFile("held", sheets).find("damaged"), std::string::npos);  // no such scale
}

TEST_F(HeldFileTest, EveryCutOrChangedFileIsRefusedAndLeftAsItIs) {
  std::string text = Text();
  std::vector<std::string> damaged;
  for (std::size_t length = 0; length < text.size(); ++length)
    damaged.push_back(text.substr(0, length));
  damaged.push_back(text + "x");
  std::string outOfPlace = text;
  outOfPlace.replace(outOfPlace.find("label 1 0"), 9, "label 0 0");  // before the label above it
  damaged.push_back(outOfPlace);
  std::string noPlace = text;
  noPlace.replace(noPlace.find("label 0 20"), 10, "label 0 21");  // L7160 has 21 places
  damaged.push_back(noPlace);
  for (const std::string& bad : damaged) {
    folder_.Write("held", bad);
    std::vector<HeldSheet> sheets;
    EXPECT_NE(LoadHeldFile("held", sheets).find("held: damaged near byte"), std::string::npos)
        << bad.size();
    EXPECT_TRUE(sheets.empty());
    EXPECT_EQ(folder_.Read("held"), bad);
  }
}

TEST_F(HeldFileTest, ALinkOfEitherKindOrAnythingButARegularFileIsRefused) {
  folder_.Write("real", Text());
  ASSERT_EQ(symlink("real", "link"), 0);
  ASSERT_EQ(link("real", "hard"), 0);
  ASSERT_EQ(mkdir("folder", 0755), 0);
  ASSERT_EQ(mkfifo("fifo", 0644), 0);
  struct Case {
    std::string name, why;
  } cases[] = {{"link", "link: a link, not a file of held labels"},
               {"hard",
                "hard: it has another name (a hard link): TORVEN writes only files of its "
                "own there; move it away"},
               {"folder", "folder: not a regular file"},
               {"fifo", "fifo: not a regular file"}};  // and no wait for a writer
  for (const Case& c : cases) {
    std::vector<HeldSheet> sheets;
    EXPECT_EQ(LoadHeldFile(c.name, sheets), c.why);
    EXPECT_TRUE(sheets.empty());
  }
  EXPECT_TRUE(std::filesystem::is_symlink("link"));
  EXPECT_EQ(folder_.Read("real"), Text());
}

}  // namespace
}  // namespace torven::testing
