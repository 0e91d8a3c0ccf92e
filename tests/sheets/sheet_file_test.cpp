// Sheet files: a whole file read into its geometry, and each kind of mistake reported with the
// line it is on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "sheets/sheet_file.h"
#include "support/temp_folder.h"

namespace torven {
namespace {

// Avery 5163 as one of its templates gives it, with a comment and a blank line.
constexpr std::string_view kAvery5163 =
    "# Avery 5163, Letter\n"
    "page_width = 215.9\n"
    "page_height = 279.4\n"
    "\n"
    "columns = 2\n"
    "rows = 5\n"
    "label_width = 101.6\n"
    "label_height = 50.8\n"
    "top_margin = 12.7\n"
    "left_margin = 3.96   # some templates say 4.76\n"
    "horizontal_pitch = 106.36\n"
    "vertical_pitch = 50.8\n";

std::string WithLine(int line, std::string_view replacement) {
  std::string text(kAvery5163);
  std::size_t start = 0;
  for (int i = 1; i < line; ++i) start = text.find('\n', start) + 1;
  std::size_t end = text.find('\n', start);
  return text.replace(start, end - start, replacement);
}

TEST(SheetFile, ReadsEveryFigure) {
  testing::TempCurrentFolder folder;
  folder.Write("5163.sheet", kAvery5163);
  std::string error;
  std::optional<SheetGeometry> sheet = ReadSheetFile("5163.sheet", error);
  ASSERT_TRUE(sheet) << error;
  EXPECT_EQ(sheet->name, "5163.sheet");
  EXPECT_EQ(sheet->columns, 2);
  EXPECT_EQ(sheet->rows, 5);
  EXPECT_DOUBLE_EQ(sheet->pageWidth, 215.9);
  EXPECT_DOUBLE_EQ(sheet->pageHeight, 279.4);
  EXPECT_DOUBLE_EQ(sheet->labelWidth, 101.6);
  EXPECT_DOUBLE_EQ(sheet->labelHeight, 50.8);
  EXPECT_DOUBLE_EQ(sheet->top, 12.7);
  EXPECT_DOUBLE_EQ(sheet->left, 3.96);
  EXPECT_DOUBLE_EQ(sheet->pitchAcross, 106.36);
  EXPECT_DOUBLE_EQ(sheet->pitchDown, 50.8);
  EXPECT_EQ(PlaceCorner(*sheet, 9).x, 3.96 + 106.36);
  EXPECT_EQ(PlaceCorner(*sheet, 9).y, 12.7 + 4 * 50.8);
}

// As editors save it: a byte-order mark ahead, and lines ended by CR LF, by CR alone, or mixed;
// a mistake is still told on its line.
TEST(SheetFile, AByteOrderMarkAndEveryLineEndAreRead) {
  auto ended = [](std::string_view end) {
    std::string text;
    for (char ch : kAvery5163) ch == '\n' ? text += end : text += ch;
    return text;
  };
  std::string mixed = ended("\r\n");
  mixed.replace(mixed.find("\r\nrows"), 2, "\r");
  mixed.replace(mixed.find("\r\ntop_margin"), 2, "\n");
  const std::string texts[] = {"\xEF\xBB\xBF" + std::string(kAvery5163), ended("\r\n"),
                               "\xEF\xBB\xBF" + ended("\r"), mixed};
  for (const std::string& text : texts) {
    std::string error;
    std::optional<SheetGeometry> sheet = ParseSheetText(text, "my.sheet", error);
    ASSERT_TRUE(sheet) << error << "\n" << text;
    EXPECT_EQ(sheet->rows, 5);
    EXPECT_DOUBLE_EQ(sheet->pitchDown, 50.8);
    std::string wrong = text;
    wrong.replace(wrong.find("rows = 5"), 8, "rows = x");
    EXPECT_FALSE(ParseSheetText(wrong, "my.sheet", error));
    EXPECT_EQ(error, "my.sheet:6: rows: \"x\" is not a number") << text;
  }
  // A mark anywhere but at the start is no blank.
  std::string error;
  EXPECT_FALSE(ParseSheetText("\n\xEF\xBB\xBF" + std::string(kAvery5163), "my.sheet", error));
  EXPECT_EQ(error, "my.sheet:2: expected \"key = value\"");
}

// A file of more than 64 KiB is no sheet file: refused with its size, unread, even when it is
// far larger than memory would hold. One of exactly 64 KiB is read.
TEST(SheetFile, AFileOverTheLimitIsRefusedWithItsSize) {
  testing::TempCurrentFolder folder;
  std::string padded(kAvery5163);
  padded += std::string(kMaxSheetFileBytes - padded.size() - 1, '#') + "\n";
  folder.Write("limit.sheet", padded);
  std::string error;
  EXPECT_TRUE(ReadSheetFile("limit.sheet", error)) << error;
  folder.Write("over.sheet", padded + "\n");
  EXPECT_FALSE(ReadSheetFile("over.sheet", error));
  EXPECT_EQ(error, "over.sheet: 65537 bytes, more than the 65536 a sheet file may hold");
  // Sparse: 1 TiB that takes no room on disk, and would take it in memory if read whole.
  constexpr off_t kHuge = off_t{1} << 40;
  folder.Write("huge.sheet", kAvery5163);
  ASSERT_EQ(truncate("huge.sheet", kHuge), 0) << std::strerror(errno);
  EXPECT_FALSE(ReadSheetFile("huge.sheet", error));
  EXPECT_EQ(error, "huge.sheet: 1099511627776 bytes, more than the 65536 a sheet file may hold");
}

TEST(SheetFile, AFileThatCannotBeReadIsReported) {
  testing::TempCurrentFolder folder;
  std::string error;
  EXPECT_FALSE(ReadSheetFile("none.sheet", error));
  EXPECT_EQ(error, "none.sheet: No such file or directory");
  // Neither may end the program or keep it waiting for a writer.
  ASSERT_EQ(mkdir("folder.sheet", 0755), 0);
  EXPECT_FALSE(ReadSheetFile("folder.sheet", error));
  EXPECT_EQ(error, "folder.sheet: not a regular file");
  ASSERT_EQ(mkfifo("fifo.sheet", 0644), 0);
  EXPECT_FALSE(ReadSheetFile("fifo.sheet", error));
  EXPECT_EQ(error, "fifo.sheet: not a regular file");
}

TEST(SheetFile, EveryMistakeNamesItsLine) {
  struct Case {
    int line;
    std::string_view replacement;
    std::string_view error;
  };
  const Case cases[] = {
      {5, "colums = 2", "my.sheet:5: unknown key \"colums\""},
      {5, "columns 2", "my.sheet:5: expected \"key = value\""},
      {5, "columns = two", "my.sheet:5: columns: \"two\" is not a number"},
      {5, "columns = 2.5", "my.sheet:5: columns must be a whole number from 1 to 50"},
      // from_chars reads these, but no figure of a sheet can be one.
      {7, "label_width = nan", "my.sheet:7: label_width: \"nan\" is not a number"},
      {5, "columns = inf", "my.sheet:5: columns: \"inf\" is not a number"},
      {6, "rows = 0", "my.sheet:6: rows must be a whole number from 1 to 50"},
      // Far beyond any int: refused by its range before anything is made of it.
      {5, "columns = 1e300", "my.sheet:5: columns must be a whole number from 1 to 50"},
      {6, "rows = -1e300", "my.sheet:6: rows must be a whole number from 1 to 50"},
      {6, "rows = 50.5", "my.sheet:6: rows must be a whole number from 1 to 50"},
      {8, "label_height = 1e300",
       "my.sheet:8: label_height must be more than 0 and at most 1000 mm"},
      {7, "label_width = 0", "my.sheet:7: label_width must be more than 0 and at most 1000 mm"},
      // A label with no room inside its margins would print nothing at all.
      {7, "label_width = 4",
       "my.sheet:7: label_width must be more than 4.00 mm, the margins around the text"},
      {9, "top_margin = -1", "my.sheet:9: top_margin must be from 0 to 1000 mm"},
      {9, "rows = 5", "my.sheet:9: rows is given again (first on line 6)"},
      {9, "", "my.sheet:12: missing key \"top_margin\""},
      {11, "horizontal_pitch = 100",
       "my.sheet:11: horizontal_pitch is less than label_width: "
       "the labels would overlap"},
      {6, "rows = 6",
       "my.sheet:6: the last of 6 rows ends at 317.50 mm, beyond page_height "
       "279.40 mm"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseSheetText(WithLine(c.line, c.replacement), "my.sheet", error))
        << c.replacement;
    EXPECT_EQ(error, c.error) << c.replacement;
  }
}

}  // namespace
}  // namespace torven
