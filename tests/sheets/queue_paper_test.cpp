// A queue's media against a sheet's page: the sizes it names, its custom range, the ranges of
// media-size-supported, a queue that tells nothing, the refusal that names what it takes, and a
// server that left the last question unanswered is not asked again.
#include <gtest/gtest.h>

#include "printers/cups_port.h"
#include "sheets/queue_paper.h"
#include "support/cups_test_server.h"

namespace torven {
namespace {

constexpr PaperSize kA4{210, 297};
constexpr PaperSize kLetter{215.9, 279.4};
constexpr PaperSize kPostcard{100, 148};

// The page of sheet 5160; its places do not matter here.
SheetGeometry LetterSheet() {
  SheetGeometry sheet;
  sheet.name = "5160";
  sheet.pageWidth = kLetter.width;
  sheet.pageHeight = kLetter.height;
  return sheet;
}

TEST(QueuePaper, TakesWhatItNamesOrCoversAndWhatNothingRulesOut) {
  const QueueMedia a4Only{{"iso_a4_210x297mm"}, {}};
  const QueueMedia customRange{{"iso_a4_210x297mm", "custom_min_3x5in", "custom_max_8.5x14in"}, {}};
  const QueueMedia onlyLeast{{"iso_a4_210x297mm", "custom_min_3x5in"}, {}};
  const QueueMedia sizeRange{{}, {{{76.2, 127}, {215.9, 355.6}}}};
  const QueueMedia fixedSizes{{}, {{kA4, kA4}}};
  const QueueMedia legacyNames{{"iso-a4", "na-letter"}, {}};
  struct Case {
    const QueueMedia* media;
    PaperSize page;
    bool taken;
  };
  const Case cases[] = {
      {&a4Only, kA4, true},
      {&a4Only, {297, 210}, true},
      {&a4Only, kLetter, false},
      {&customRange, kLetter, true},
      {&customRange, kPostcard, true},
      {&customRange, {100, 120}, false},  // shorter than 5 inches either way up
      {&customRange, {297, 420}, false},
      {&onlyLeast, kLetter, false},  // a range needs both ends
      {&sizeRange, {148, 100}, true},
      {&sizeRange, {60, 100}, false},
      {&fixedSizes, kA4, true},
      {&fixedSizes, kLetter, false},
      {&legacyNames, kLetter, true},  // no size to be read: nothing says it cannot
  };
  for (const Case& c : cases)
    EXPECT_EQ(TakesPaper(*c.media, c.page), c.taken)
        << c.media->names.size() << " names, " << c.page.width << " x " << c.page.height;
  EXPECT_TRUE(TakesPaper(QueueMedia{}, kLetter));
}

TEST(QueuePaper, ARefusalNamesTheSheetsPaperAndWhatTheQueueTakes) {
  const SheetGeometry letterSheet = LetterSheet();
  EXPECT_EQ(
      PaperRefusal({{"iso_a4_210x297mm", "iso_a5_148x210mm"}, {}}, letterSheet, "cups:LABELS"),
      "cups:LABELS cannot take the paper of sheet 5160 (na_letter_8.5x11in): it takes "
      "iso_a4_210x297mm, iso_a5_148x210mm");
  EXPECT_EQ(PaperRefusal({{"na_letter_8.5x11in"}, {}}, letterSheet, "cups:LABELS"), "");
  QueueMedia many;
  for (int width = 100; width < 110; ++width)
    many.names.push_back("custom_" + std::to_string(width) + "x150mm_" + std::to_string(width) +
                         "x150mm");
  std::string refusal = PaperRefusal(many, letterSheet, "cups:");
  EXPECT_TRUE(refusal.ends_with("custom_107x150mm_107x150mm and 2 more")) << refusal;
  EXPECT_EQ(PaperRefusal({{}, {{kA4, kA4}}}, letterSheet, "cups:"),
            "cups: cannot take the paper of sheet 5160 (na_letter_8.5x11in): it takes other sizes "
            "only");
}

TEST(QueuePaper, AServerThatLeftTheLastQuestionUnansweredIsNotAskedUntilItAnswersAgain) {
  using testing::CupsTestServer;
  if (std::string why = CupsTestServer::SkipReason(); !why.empty()) GTEST_SKIP() << why;
  CupsTestServer server;
  ASSERT_EQ(server.Start(), "");
  ASSERT_TRUE(server.AddPdfQueue("a4", CupsTestServer::PdfPapers::kA4Only));
  const SheetGeometry letterSheet = LetterSheet();
  const std::string refusal =
      "cups:a4 cannot take the paper of sheet 5160 (na_letter_8.5x11in): it takes "
      "iso_a4_210x297mm";
  EXPECT_EQ(QueuePaperProblem("a4", letterSheet, "cups:a4"), refusal);
  CupsPort state("a4");
  ASSERT_TRUE(server.Freeze(true));
  EXPECT_EQ(state.Status(), kStatusQueueUnreachable);
  ASSERT_TRUE(server.Freeze(false));
  // The server answers again, but the start does not wait on it a second time.
  EXPECT_EQ(QueuePaperProblem("a4", letterSheet, "cups:a4"), "");
  EXPECT_EQ(state.Status(), kStatusReady);
  EXPECT_EQ(QueuePaperProblem("a4", letterSheet, "cups:a4"), refusal);
}

}  // namespace
}  // namespace torven
