// The real program on a gLabels product: a template of the user's own read, listed by
// --sheet list=TEXT, printed where the built-in sheet of the same figures prints, and an unknown
// name refused.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "batch_child.h"
#include "process/exit_codes.h"
#include "started_session.h"
#include "support/pdf_words.h"
#include "support/scoped_variable.h"

namespace torven::e2e {
namespace {

using torven::testing::ScopedVariable;

constexpr char kLog[] = "log.adi";
// Both contacts carry QSL_SENT R, so they are queued; the refusal test also compares the log with
// this text byte for byte.
const std::string kLogText =
    "<ADIF_VER:5>3.1.6<EOH>\r\n"
    "<CALL:4>Q1AA<QSO_DATE:8>20261220<TIME_ON:4>1405<BAND:3>20M<MODE:3>SSB<RST_SENT:2>59"
    "<QSL_SENT:1>R<EOR>\r\n"
    "<CALL:5>Q2BBB<QSO_DATE:8>20261221<TIME_ON:4>0930<BAND:3>40M<MODE:2>CW<RST_SENT:3>599"
    "<QSL_SENT:1>R<EOR>\r\n";
// L7160's figures in inches, points and millimetres, as gLabels' own files mix them.
constexpr char kOwnTemplate[] = R"(<?xml version="1.0"?>
<Glabels-templates>
  <Template brand="Qslmaker" part="QM-21" size="A4" _description="Own labels">
    <Label-rectangle id="0" width="2.5in" height="108pt" round="0">
      <Layout nx="3" ny="7" x0="7.2mm" y0="1.515cm" dx="2.6in" dy="1.5in"/>
    </Label-rectangle>
  </Template>
</Glabels-templates>
)";

class LabelProductsE2eTest : public ::testing::Test {
 protected:
  LabelProductsE2eTest() {
    folder_.Write("HOME.USR", kHomeUserText);
    folder_.Write(kLog, kLogText);
    std::filesystem::create_directory(folder_.Path() / ".glabels");
    folder_.Write(".glabels/own.template", kOwnTemplate);
  }

  int Run(const std::vector<std::string>& args, std::string& err) {
    return RunToEnd(folder_.Path(), args, err);
  }

  // Must stay declared before home_, whose initialiser calls folder_.Path(): members are built in
  // declaration order.
  TempFolder folder_;
  // The templates of the user's own: ~/.glabels in the test's folder.
  ScopedVariable home_{"HOME", folder_.Path().string()};
  ScopedVariable config_{"XDG_CONFIG_HOME"};
};

TEST_F(LabelProductsE2eTest, TheListNarrowedToAMakerShowsTheUsersOwnProduct) {
  std::string command =
      "cd '" + folder_.Path().string() + "' && '" + TorvenBinary() + "' --sheet list=QSLMAKER";
  // The child inherits HOME from home_, which is how it finds the template. Standard error is
  // merged in, so a stray warning would also fail the exact comparison below.
  std::FILE* pipe = popen((command + " </dev/null 2>&1").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  std::array<char, 4096> chunk{};
  // Reads until fread returns 0, so the child can't block on a full pipe before pclose waits for
  // it.
  while (std::size_t got = std::fread(chunk.data(), 1, chunk.size(), pipe))
    out.append(chunk.data(), got);
  EXPECT_EQ(pclose(pipe), 0);
  // The template's mixed units come out in millimetres: 2.5in is 63.50, 108pt is 1.5in or 38.10,
  // 1.515cm is 15.15 and dx 2.6in is 66.04. QSLMAKER finds Qslmaker, so case is ignored, and the
  // first table keeps its heading though no row of it matches.
  EXPECT_EQ(out,
            "Sheet  Page (mm)      Places  Label (mm)     Top    Left   Pitch across/down  Makers\n"
            "\n"
            "gLabels' label products (--sheet \"MAKER PART\", or PART alone):\n"
            "Page (mm)      Places  Label (mm)     Top    Left   Pitch across/down  Product\n"
            "210.0 x 297.0  3 x 7    63.50 x 38.10  15.15   7.20   66.04 / 38.10    Qslmaker "
            "QM-21: Own labels (A4)\n");
}

TEST_F(LabelProductsE2eTest, AProductPrintsWhereTheBuiltInSheetOfItsFiguresPrints) {
  if (std::string why = torven::testing::PopplerSkipReason(); !why.empty()) GTEST_SKIP() << why;
  std::string err;
  for (auto [sheet, pdf] : {std::pair{"L7160", "builtin.pdf"}, {"qslmaker  qm-21", "own.pdf"}}) {
    // --no-mark leaves both contacts queued, so the second run prints the same labels as the
    // first. Starting at place 5 brings the pitch into the positions as well as the margins. The
    // second name, in lower case with two spaces, must still find the product.
    ASSERT_EQ(Run({"--adif", kLog, "--print-queue", "--no-mark", "--sheet", sheet, "--start", "5",
                   "--lpt1", pdf},
                  err),
              0)
        << sheet << ": " << err;
  }
  // Turns a PDF into one line per word with its page, text and top left corner. Two decimals
  // absorb tiny rounding differences between the converted units and the built-in figures.
  auto words = [&](const char* name) {
    std::vector<std::string> lines;
    for (const torven::testing::PdfWord& word : torven::testing::WordsOf(folder_.Read(name))) {
      char line[200];
      std::snprintf(line, sizeof line, "%d %s %.2f %.2f", word.page, word.text.c_str(), word.xMin,
                    word.yMin);
      lines.emplace_back(line);
    }
    return lines;
  };
  std::vector<std::string> builtin = words("builtin.pdf");
  // Two PDFs without words would compare equal, so an empty list has to fail first.
  ASSERT_FALSE(builtin.empty());
  EXPECT_EQ(words("own.pdf"), builtin);
}

TEST_F(LabelProductsE2eTest, AnUnknownNameIsRefusedBeforeAnythingIsPrinted) {
  std::string err;
  EXPECT_EQ(
      Run({"--adif", kLog, "--print-queue", "--sheet", "Qslmaker QM-99", "--lpt1", "x.pdf"}, err),
      kExitRefused);
  EXPECT_EQ(
      err,
      "torven: --sheet Qslmaker QM-99: no built-in sheet, sheet file or gLabels label product "
      "of that name (see --sheet list)\n");
  EXPECT_FALSE(folder_.Exists("x.pdf"));
  // --no-mark is absent here, so printing would have marked the contacts sent; an unchanged log
  // shows the run stopped before that.
  EXPECT_EQ(folder_.Read(kLog), kLogText);
}

}  // namespace
}  // namespace torven::e2e
