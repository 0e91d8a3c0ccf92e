// The real program printing a ".QSL" file in one command: the labels reach the printer byte for
// byte as a print straight to it, the prompt and a stop end it with its summary, and files that
// hold no labels are refused.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "batch_child.h"
#include "started_session.h"
#include "support/pdf_words.h"

namespace torven::e2e {
namespace {

constexpr char kLog[] = "log.adi";
constexpr char kQslFile[] = "HOME.QSL";
const std::string kLogText =
    "<ADIF_VER:5>3.1.6<EOH>\r\n"
    "<CALL:4>Q1AA<QSO_DATE:8>20261220<TIME_ON:4>1405<BAND:3>20M<MODE:3>SSB<RST_SENT:2>59"
    "<QSL_SENT:1>R<EOR>\r\n"
    "<CALL:5>Q2BBB<QSO_DATE:8>20261221<TIME_ON:4>0930<BAND:3>40M<MODE:2>CW<RST_SENT:3>599"
    "<QSL_SENT:1>R<EOR>\r\n";

class PrintFileE2eTest : public ::testing::Test {
 protected:
  PrintFileE2eTest() {
    folder_.Write("HOME.USR", kHomeUserText);
    folder_.Write(kLog, kLogText);
  }

  // Runs a batch with args to its end; its exit status, its stderr in err.
  int Run(const std::vector<std::string>& args, std::string& err) {
    return RunToEnd(folder_.Path(), args, err);
  }

  TempFolder folder_;
};

// Size A writes ESC @ SI, size C ESC @ DC2: the file holds both, and the printer gets each label
// as the queue sent it straight to the printer, without the line end after the initialisation.
TEST_F(PrintFileE2eTest, TheLabelsOfTheFileReachThePrinterAsAPrintStraightToIt) {
  std::string err;
  for (const char* size : {"A", "C"}) {
    ASSERT_EQ(
        Run({"--adif", kLog, "--print-queue", "--no-mark", "--size", size, "--to", "qsl"}, err), 0)
        << err;
    ASSERT_EQ(Run({"--adif", kLog, "--print-queue", "--no-mark", "--size", size, "--lpt1",
                   "straight.prn"},
                  err),
              0)
        << err;
  }
  ASSERT_NE(folder_.Read(kQslFile).find("\x1b@\x1b"
                                        "0\x12\r\n"),
            std::string::npos);
  EXPECT_EQ(Run({"--print-file", kQslFile, "--lpt2", "fromfile.prn", "--to", "lpt2"}, err), 0);
  EXPECT_EQ(err,
            "label 1 of 4  Q1AA\nlabel 2 of 4  Q2BBB\nlabel 3 of 4  Q1AA\nlabel 4 of 4  Q2BBB\n"
            "4 of 4 labels printed\n");
  EXPECT_EQ(folder_.Read("fromfile.prn"), folder_.Read("straight.prn"));
  EXPECT_FALSE(folder_.Exists("LPT1.PRN"));
  EXPECT_EQ(folder_.Read(kLog), kLogText);
}

// A sheet port reads the ESC/P bytes of each record: the labels land in the places and lines a
// print straight to the sheet puts them in, in the same font, the file's labels at one type size:
// the one at which the fullest of them fits, as no settings of the run made them.
TEST_F(PrintFileE2eTest, OnASheetTheLabelsLieWhereAPrintStraightToItPutsThem) {
  if (std::string why = torven::testing::PopplerSkipReason(); !why.empty()) GTEST_SKIP() << why;
  std::string err;
  ASSERT_EQ(Run({"--adif", kLog, "--print-queue", "--no-mark", "--size", "C", "--to", "qsl"}, err),
            0)
      << err;
  ASSERT_EQ(Run({"--adif", kLog, "--print-queue", "--no-mark", "--size", "C", "--sheet", "L7160",
                 "--lpt1", "straight.pdf"},
                err),
            0)
      << err;
  ASSERT_EQ(Run({"--print-file", kQslFile, "--sheet", "L7160", "--lpt1", "fromfile.pdf"}, err), 0)
      << err;
  using torven::testing::PdfWord;
  // Each word with its page, its place's column and its line's rank in the label; and the
  // widths of a character, which differ only as the type size does.
  std::set<long> characterWidths;
  auto words = [&](const char* name) {
    std::vector<std::string> lines;
    std::map<int, std::set<long>> tops;  // each place's line tops, in hundredths of a millimetre
    std::vector<PdfWord> read = torven::testing::WordsOf(folder_.Read(name));
    auto placeOf = [](const PdfWord& word) {
      return word.page * 100 + static_cast<int>((word.xMin - 7.2) / 66.04) +
             3 * static_cast<int>((word.yMin - 15.15) / 38.1);
    };
    for (const PdfWord& word : read) tops[placeOf(word)].insert(std::lround(word.yMin * 100));
    characterWidths.clear();
    for (const PdfWord& word : read) {
      const std::set<long>& place = tops[placeOf(word)];
      auto line = std::distance(place.begin(), place.find(std::lround(word.yMin * 100)));
      lines.push_back(std::to_string(placeOf(word)) + " " + std::to_string(line) + " " + word.text);
      characterWidths.insert(
          std::lround((word.xMax - word.xMin) / static_cast<double>(word.text.size()) * 50));
    }
    return lines;
  };
  std::vector<std::string> straight = words("straight.pdf");
  ASSERT_NE(std::find_if(straight.begin(), straight.end(),
                         [](const std::string& line) { return line.ends_with(" Q2BBB"); }),
            straight.end());
  EXPECT_EQ(words("fromfile.pdf"), straight);
  EXPECT_EQ(characterWidths.size(), 1u);
}

TEST_F(PrintFileE2eTest, AFileWithoutLabelsIsRefusedAndALabelCutShortIsPrintedAsItIs) {
  folder_.Write("EMPTY.QSL", "");
  folder_.Write("log.QSL", kLogText);
  folder_.Write("CUT.QSL", "\x1b@\x0f\r\nTo radio :      Q1AA\r\n  SS");
  struct Case {
    const char* file;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {"NONE.QSL", 2, "torven: NONE.QSL: No such file or directory\n"},
      {"EMPTY.QSL", 2, "torven: EMPTY.QSL is empty: it holds no labels\n"},
      {"log.QSL", 2, "torven: log.QSL is no .QSL file of labels: it does not start with ESC @\n"},
      {"CUT.QSL", 0,
       "torven: CUT.QSL: its last label is cut short; it is printed as it is\n"
       "label 1 of 1  Q1AA\n1 of 1 labels printed\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string err;
    EXPECT_EQ(Run({"--print-file", c.file, "--lpt1", "out.prn"}, err), c.status);
    EXPECT_EQ(err, c.err);
  }
  EXPECT_EQ(folder_.Read("out.prn"), "\x1b@\x0fTo radio :      Q1AA\r\n  SS");
}

// Every size at both line spacings, as TORVEN writes them to the file, goes out without --raw.
TEST_F(PrintFileE2eTest, TorvensOwnLabelsPassTheControlCheck) {
  std::string err;
  for (const char* spacing : {"8", "6"}) {
    for (const char* size : {"A", "B", "C", "D", "E", "F"}) {
      ASSERT_EQ(Run({"--adif", kLog, "--print-queue", "--no-mark", "--size", size, "--line-spacing",
                     spacing, "--to", "qsl"},
                    err),
                0)
          << err;
    }
  }
  ASSERT_EQ(Run({"--adif", kLog, "--print-queue", "--no-mark", "--size", "F", "--font", "condensed",
                 "--to", "qsl"},
                err),
            0)
      << err;
  EXPECT_EQ(Run({"--print-file", kQslFile, "--lpt1", "out.prn"}, err), 0) << err;
  EXPECT_NE(err.find("26 of 26 labels printed\n"), std::string::npos) << err;
}

// Characters that code page 437 has only as the PC's glyphs of control bytes (the arrow is ESC,
// the heart ETX), in a UTF-8 operator file and in the log, print as '?': the label steers no
// printer, and TORVEN's own file of it goes out again without --raw.
TEST_F(PrintFileE2eTest, GlyphsOfControlBytesInTheOperatorFileOrTheLogPrintAsQuestionMarks) {
  folder_.Write("HOME.USR",
                "DL1ABC\r\nIC\xE2\x86\x90"
                "C\r\nGP\r\nAnn \xE2\x99\xA5\r\n");
  folder_.Write(kLog,
                "<ADIF_VER:5>3.1.6<EOH>\r\n"
                "<CALL:4>Q1AA<QSO_DATE:8>20261220<TIME_ON:4>1405<BAND:3>20M<MODE:6>SS\xE2\x86\x90"
                "C<RST_SENT:4>5\xE2\x86\x90<QSL_SENT:1>R<EOR>\r\n");
  std::string err;
  ASSERT_EQ(Run({"--adif", kLog, "--print-queue", "--no-mark", "--size", "A", "--to", "qsl"}, err),
            0)
      << err;
  std::string label = folder_.Read(kQslFile);
  for (const char* text : {"2-way SS?C contact", "RST 5?\r\n", "RIG :  IC?C\r\n", "de Ann ? -"})
    EXPECT_NE(label.find(text), std::string::npos) << text << " in " << label;
  EXPECT_EQ(Run({"--print-file", kQslFile, "--lpt1", "out.prn"}, err), 0) << err;
  EXPECT_NE(err.find("1 of 1 labels printed\n"), std::string::npos) << err;
}

// A record with a control TORVEN never writes is refused before anything goes out, naming its
// label, byte and code; --raw sends the file's bytes as they stand.
TEST_F(PrintFileE2eTest, AForeignPrinterControlIsRefusedUnlessRawAsksForIt) {
  const std::string first = "\x1B@\x0F\r\nTo radio :      Q1AA\r\n";  // 27 bytes
  struct Case {
    const char* code;
    std::string record;
    std::string err;
  };
  const Case cases[] = {
      {"page length",
       "\x1B@\x1B"
       "C\x0B\x12\r\nTo radio :      Q2BBB\r\n",
       "torven: FOREIGN.QSL: label 2 holds ESC C (1Bh 43h) at byte 30, a printer control that "
       "TORVEN does not write; nothing is printed (--raw sends every code)\n"},
      {"bit image", "\x1B@\x12\r\nTo radio :      Q2BBB\r\n\x1B*\x01\x10\x01\r\n",
       "torven: FOREIGN.QSL: label 2 holds ESC * (1Bh 2Ah) at byte 56, a printer control that "
       "TORVEN does not write; nothing is printed (--raw sends every code)\n"},
      {"PJL", "\x1B@\x12\r\n\x1B%-12345X@PJL SET COPIES=99\r\nTo radio :      Q2BBB\r\n",
       "torven: FOREIGN.QSL: label 2 holds ESC % (1Bh 25h) at byte 33, a printer control that "
       "TORVEN does not write; nothing is printed (--raw sends every code)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    folder_.Write("FOREIGN.QSL", first + c.record);
    std::string err;
    EXPECT_EQ(Run({"--print-file", "FOREIGN.QSL", "--lpt1", "refused.prn"}, err), 2);
    EXPECT_EQ(err, c.err);
    EXPECT_FALSE(folder_.Exists("refused.prn"));
    std::string raw = std::string("raw-") + c.code + ".prn";
    EXPECT_EQ(Run({"--print-file", "FOREIGN.QSL", "--raw", "--lpt1", raw}, err), 0) << err;
    // Each record goes out as it is, without the line end after its initialisation.
    std::size_t initEnd = c.record.find("\r\n");
    EXPECT_EQ(folder_.Read(raw), "\x1B@\x0FTo radio :      Q1AA\r\n" + c.record.substr(0, initEnd) +
                                     c.record.substr(initEnd + 2));
  }
}

TEST_F(PrintFileE2eTest, SigtermAtThePrinterPromptEndsItWithItsSummary) {
  folder_.Write(kQslFile, "\x1b@\x0f\r\n  Q1AA\r\n");
  // /dev/null is no printer: its status reads not ready, and the prompt waits on the pipe.
  BatchChild batch(folder_.Path(), {"--print-file", kQslFile, "--lpt1", "/dev/null"},
                   BatchChild::Input::kPipe);
  ASSERT_GT(batch.Pid(), 0);
  ASSERT_TRUE(batch.ReadUntil("q stops: "));
  EXPECT_EQ(kill(batch.Pid(), SIGTERM), 0);
  int status = batch.Wait();
  ASSERT_FALSE(batch.EndedBySignal());
  EXPECT_EQ(status, BatchChild::kSignalBase + SIGTERM);
  EXPECT_EQ(
      batch.Err(),
      "\ntorven: the printer on LPT1 is in error: /dev/null: no printer: its status cannot be "
      "read. Enter tries again, q stops: \n"
      "0 of 1 labels printed\n");
}

}  // namespace
}  // namespace torven::e2e
