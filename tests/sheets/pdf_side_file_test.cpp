// The side file of a PDF target: what is appended reads back, a last record cut short by a crash
// is ignored and cut off, and a file that is no side file or is damaged is refused.
#include "sheets/pdf_side_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sheets/escp_text.h"
#include "sheets/held_labels.h"
#include "support/temp_folder.h"

namespace torven::testing {
namespace {

constexpr const char* kName = ".labels.pdf.torven";

SheetLayout Layout(const char* name) {
  SheetLayout layout;
  // The name must be a built-in sheet's, since the result is dereferenced at once.
  layout.sheet = *FindBuiltinSheet(name);
  return layout;
}

PlacedLabel Label(SheetSlot slot, std::string_view text) {
  PlacedLabel placed{slot, {}, {text.begin(), text.end()}};
  // Interpreted from the copied bytes, so the label and the bytes the side file stores cannot
  // disagree.
  placed.label = InterpretEscp(placed.escp);
  return placed;
}

class SideFileTest : public ::testing::Test {
 protected:
  // A side file of L7160 with its outline, two labels, a stamp and a label after it.
  void WriteSample() {
    SheetLayout layout = Layout("L7160");
    layout.outline = true;
    layout.offset = {0.5, -1.25};
    SideFile file;
    ASSERT_EQ(file.Start(kName, layout), 0);
    // Place 20 is the last of the 21 on an L7160 page, so the next label opens page 1.
    ASSERT_EQ(file.AppendLabel(Label({0, 20}, "\x1B@W1AW\r\n")), 0);
    ASSERT_EQ(file.AppendLabel(Label({1, 0}, "DL1ABC\r\n\nTNX")), 0);
    ASSERT_EQ(file.AppendStamp(StampOf("%PDF one")), 0);
    ASSERT_EQ(file.AppendPlaced(), 0);
    // Taken after the placed record and before the last label, so cutting the file here removes
    // that label alone.
    lastStart_ = file.Length();
    ASSERT_EQ(file.AppendLabel(Label({1, 3}, "G4XYZ\n")), 0);
    ASSERT_EQ(file.Close(), 0);
  }

  // Returns the reason for a refusal, "" when the file was read. EXPECT is used because ASSERT
  // cannot stand in a function that returns a value.
  std::string Load(SideFileContents& contents) {
    bool exists = false;
    std::string why = LoadSideFile(kName, contents, exists);
    EXPECT_TRUE(exists);
    return why;
  }

  TempCurrentFolder folder_;
  std::size_t lastStart_ = 0;  // where the sample's last record begins
};

TEST(SideFileName, IsTheHiddenNameBesideThePdf) {
  EXPECT_EQ(SideFileName("labels.pdf"), ".labels.pdf.torven");
  EXPECT_EQ(SideFileName("out/run 2.pdf"), "out/.run 2.pdf.torven");
  EXPECT_EQ(SideFileName("/tmp/a.pdf"), "/tmp/.a.pdf.torven");
}

TEST_F(SideFileTest, ReadsBackTheSheetEveryLabelAndStamp) {
  WriteSample();
  SideFileContents contents;
  ASSERT_EQ(Load(contents), "");
  SheetLayout expected = Layout("L7160");
  expected.outline = true;
  expected.offset = {0.5, -1.25};
  EXPECT_TRUE(SameSheet(contents.layout, expected));
  EXPECT_EQ(contents.layout.sheet.name, "L7160");
  ASSERT_EQ(contents.labels.size(), 3U);
  EXPECT_EQ(contents.labels[0].slot, (SheetSlot{0, 20}));
  EXPECT_EQ(contents.labels[1].slot, (SheetSlot{1, 0}));
  EXPECT_EQ(contents.labels[2].slot, (SheetSlot{1, 3}));
  // The sample's text has an empty line between its two words, and that line makes no run: TNX is
  // run 1, not run 2.
  ASSERT_EQ(contents.labels[1].label.runs.size(), 2U);  // read from its bytes
  EXPECT_EQ(contents.labels[1].label.runs[1].text, U"TNX");
  EXPECT_EQ(contents.stamps, std::vector<PdfStamp>{StampOf("%PDF one")});
  // The stamp was appended after two labels, so only the one at page 1, place 3 counts.
  EXPECT_EQ(contents.labelsAfterLastStamp, 1U);
  EXPECT_TRUE(contents.pdfWasPlaced);
  EXPECT_EQ(contents.wholeLength, std::filesystem::file_size(kName));
  // Set to true beforehand, so the false below must come from the loader. A file that is not there
  // is no error: the reason stays empty.
  bool exists = true;
  ASSERT_EQ(LoadSideFile("none.torven", contents, exists), "");
  EXPECT_FALSE(exists);
}

TEST(PdfStamp, ChangesWithAnyByteOrTheLength) {
  EXPECT_EQ(StampOf("%PDF-1.5 x"), StampOf("%PDF-1.5 x"));
  EXPECT_NE(StampOf("%PDF-1.5 x"), StampOf("%PDF-1.5 y"));
  EXPECT_NE(StampOf("%PDF-1.5 x"), StampOf("%PDF-1.5 x "));
}

// A crash can leave the last record cut anywhere: it is no label, and the next append follows
// the records before it.
TEST_F(SideFileTest, ALastRecordCutShortIsIgnoredAndCutOffByTheNextRun) {
  WriteSample();
  std::string whole = folder_.Read(kName);
  std::size_t record = whole.size() - lastStart_;  // "label 1 3 6\nG4XYZ\n\n"
  // The record is 19 bytes: 12 of heading, 6 of label text and the closing newline. The loop keeps
  // 1 to 18 of them, so even a record lacking just that newline counts as cut short.
  for (std::size_t keep = 1; keep < record; ++keep) {
    folder_.Write(kName, whole.substr(0, lastStart_ + keep));
    SideFileContents contents;
    ASSERT_EQ(Load(contents), "") << keep;
    EXPECT_EQ(contents.labels.size(), 2U) << keep;
    EXPECT_EQ(contents.wholeLength, lastStart_) << keep;
    SideFile file;
    // The length of the whole records tells where to go on; appending after the cut bytes instead
    // would leave them in the middle of the file.
    ASSERT_EQ(file.Continue(kName, contents.wholeLength), 0);
    // Place 4 rather than the cut label's 3, so the check below tells the new record from the old
    // one.
    ASSERT_EQ(file.AppendLabel(Label({1, 4}, "K1ZZ\r\n")), 0);
    ASSERT_EQ(file.Close(), 0);
    ASSERT_EQ(Load(contents), "") << keep;
    ASSERT_EQ(contents.labels.size(), 3U) << keep;
    EXPECT_EQ(contents.labels[2].slot, (SheetSlot{1, 4})) << keep;
  }
}

TEST_F(SideFileTest, AFileThatIsNoSideFileOrIsDamagedIsRefused) {
  WriteSample();
  std::string whole = folder_.Read(kName);
  struct Case {
    const char* what;
    std::string text;
    const char* why;
  };
  // The stamp's record gives the length, 8 bytes for "%PDF one", and then the sum. If the text
  // looked for is not in the sample, replace throws instead of testing an undamaged file.
  std::string stamp = "pdf 8 " + std::to_string(StampOf("%PDF one").sum) + "\n";
  std::string labelLine = "label 1 0 12\n";
  const Case cases[] = {
      {"a PDF", "%PDF-1.5\n%\xE2\xE3\n", "not TORVEN's side file"},
      {"a held file of a queue", "TORVEN held labels 1\nend\n", "not TORVEN's side file"},
      {"no sheet", "TORVEN sheet PDF 1\nname L7160\n", "not TORVEN's side file"},
      {"a stamp without its sum",
       [&] {
         std::string text = whole;
         text.replace(text.find(stamp), stamp.size(), "pdf 8\n");
         return text;
       }(),
       "damaged near byte"},
      {"a label's length changed",
       [&] {
         std::string text = whole;
         // The text is 12 bytes: DL1ABC, CR LF, LF and TNX. With 11, the record would have to end
         // where the X still stands.
         text.replace(text.find(labelLine), labelLine.size(), "label 1 0 11\n");
         return text;
       }(),
       "damaged near byte"},
      {"a place going back",
       [&] {
         std::string text = whole;
         // The record stays whole, but page 0, place 3 comes before the label ahead of it at page
         // 1, place 0. It is the last record, yet it is refused, not dropped as cut short.
         text.replace(text.find("label 1 3"), 9, "label 0 3");
         return text;
       }(),
       "damaged near byte"},
  };
  for (const Case& test : cases) {
    folder_.Write(kName, test.text);
    SideFileContents contents;
    std::string why = Load(contents);
    // Searched for within the reason, because the text around it, such as the byte, differs by
    // case.
    EXPECT_NE(why.find(test.why), std::string::npos) << test.what << ": " << why;
    // The labels ahead of the damage are not handed out either.
    EXPECT_TRUE(contents.labels.empty()) << test.what;
    EXPECT_EQ(folder_.Read(kName), test.text) << test.what;  // left as it is
  }
  ASSERT_EQ(std::filesystem::remove(kName), true);
  // The target is a valid side file, so only the link can be the cause of the refusal.
  folder_.Write("elsewhere", whole);
  std::filesystem::create_symlink("elsewhere", kName);
  SideFileContents contents;
  EXPECT_EQ(Load(contents), std::string(kName) + ": a link, not TORVEN's side file");
  // Another name of a whole side file: refused before its labels are read.
  ASSERT_EQ(std::filesystem::remove(kName), true);
  std::filesystem::create_hard_link("elsewhere", kName);
  EXPECT_EQ(Load(contents), std::string(kName) +
                                ": it has another name (a hard link): TORVEN writes only files "
                                "of its own there; move it away");
  EXPECT_TRUE(contents.labels.empty());
  EXPECT_EQ(folder_.Read("elsewhere"), whole);
}

}  // namespace
}  // namespace torven::testing
