// The real program killed with a label in flight into a file (a .QSL file, a capture file, a
// PDF's side file), then run again: a label the file holds whole is marked and not printed again,
// one cut short stays queued, is cut back out of its file and prints once.
#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "batch_child.h"
#include "labels/label_layout.h"
#include "model/label_settings.h"
#include "process/exit_codes.h"
#include "started_session.h"
#include "support/pdf_words.h"
#include "support/scoped_variable.h"

namespace torven::e2e {
namespace {

using torven::testing::ScopedVariable;

constexpr int kQueued = 3;
constexpr int kKilledAt = 2;  // the label in flight
constexpr char kInitLine[] =
    "\x1b@\x1b"
    "0\x0f\r\n";
constexpr char kUnsent[] = "<QSL_SENT:1>R<EOR>";
constexpr char kSent[] = "<QSL_SENT:1>Y";
const std::string kHeader = "by hand\r\n<EOH>\r\n";

// Five-letter calls, none part of another: K1AAB, K1AAC, ...
std::string CallOf(int n) {
  return "K1AA" + std::string(1, static_cast<char>('A' + n));
}

std::string LogOf(int count) {
  std::string log = kHeader;
  for (int n = 1; n <= count; ++n)
    log += "<CALL:5>" + CallOf(n) +
           "<QSO_DATE:8>20261221<TIME_ON:4>1000<BAND:3>20M<MODE:2>CW<RST_SENT:3>599" + kUnsent +
           "\r\n";
  return log;
}

// What the .QSL file or the capture file gets for the contact of call: the capture file has no
// line end after the initialisation.
std::string LabelOf(const std::string& call, bool qslFile) {
  LabelContent content{call,  "21-12-26", "1000",   "14",  "CW",
                       "599", "IC-7300",  "DIPOLE", "Ann", "DL1ABC"};
  std::string init = kInitLine;
  if (!qslFile) init.resize(init.size() - 2);
  return init + WriteLabel(content, LabelShape{kSizeA, kDefaultUserRows});
}

int Occurrences(const std::string& text, const std::string& piece) {
  int count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++count;
  return count;
}

struct Target {
  const char* what;
  std::vector<std::string> args;
  const char* file;  // the file the label lands in, named as the shim matches it
  int write;         // the write to it that carries label kKilledAt
  const char* output;
};

// The side file gets its head, then the first label, the first PDF's stamp and its placing
// note, then the second label.
const std::vector<Target> kTargets = {
    {".QSL file", {"--to", "qsl"}, "HOME.QSL", kKilledAt, "HOME.QSL"},
    {"capture file", {"--lpt1", "LPT1.PRN"}, "LPT1.PRN", kKilledAt, "LPT1.PRN"},
    {"PDF", {"--lpt1", "labels.pdf", "--sheet", "L7160"}, ".labels.pdf.torven", 5, "labels.pdf"},
};

class LabelInFlightE2eTest : public ::testing::TestWithParam<bool> {
 protected:
  std::vector<std::string> Args(const Target& target) const {
    std::vector<std::string> args{"--adif", "log.adi", "--print-queue"};
    args.insert(args.end(), target.args.begin(), target.args.end());
    return args;
  }
};

TEST_P(LabelInFlightE2eTest, TheNextRunLooksInTheFileAndPrintsEachContactOnce) {
  const bool whole = GetParam();
  const std::string pdfSkip = testing::PopplerSkipReason();
  for (const Target& target : kTargets) {
    SCOPED_TRACE(target.what);
    bool pdf = std::string(target.output).ends_with(".pdf");
    if (pdf && !pdfSkip.empty()) continue;
    TempFolder folder;
    folder.Write("HOME.USR", testing::kHomeUserText);
    folder.Write("log.adi", LogOf(kQueued));
    {
      ScopedVariable preload("LD_PRELOAD", TORVEN_KILL_AT_WRITE);
      ScopedVariable asan("ASAN_OPTIONS", "verify_asan_link_order=0");
      ScopedVariable file("TORVEN_KILL_FILE", target.file);
      ScopedVariable at("TORVEN_KILL_WRITE", std::to_string(target.write));
      std::optional<ScopedVariable> half;
      if (!whole) half.emplace("TORVEN_KILL_HALF", "1");
      BatchChild killed(folder.Path(), Args(target));
      EXPECT_EQ(killed.Wait(), BatchChild::kSignalBase + SIGKILL) << killed.Err();
    }
    BatchChild next(folder.Path(), Args(target));
    ASSERT_EQ(next.Wait(), kExitSuccess) << next.Err();
    const std::string said = whole ? "printed whole into " : "not printed whole into ";
    EXPECT_NE(next.Err().find(said + (folder.Path() / target.file).string()), std::string::npos)
        << next.Err();
    EXPECT_EQ(next.Err().find("may have printed"), std::string::npos) << next.Err();
    EXPECT_NE(
        next.Err().find(std::to_string(kQueued - (whole ? kKilledAt : kKilledAt - 1)) + " of " +
                        std::to_string(kQueued - (whole ? kKilledAt : kKilledAt - 1)) +
                        " labels printed"),
        std::string::npos)
        << next.Err();

    const std::string out = folder.Read(target.output);
    if (!pdf) {
      // Byte for byte what a run never killed writes: every label once and whole, no torn one.
      TempFolder clean;
      clean.Write("HOME.USR", testing::kHomeUserText);
      clean.Write("log.adi", LogOf(kQueued));
      BatchChild cleanRun(clean.Path(), Args(target));
      ASSERT_EQ(cleanRun.Wait(), kExitSuccess) << cleanRun.Err();
      EXPECT_EQ(out, clean.Read(target.output));
      EXPECT_EQ(next.Err().find(" cut back to ") != std::string::npos, !whole) << next.Err();
    }
    for (int n = 1; n <= kQueued; ++n) {
      SCOPED_TRACE(CallOf(n));
      if (pdf) {
        int words = 0;
        for (const testing::PdfWord& word : testing::WordsOf(out)) words += word.text == CallOf(n);
        EXPECT_EQ(words, 1);
      } else {
        EXPECT_EQ(Occurrences(out, LabelOf(CallOf(n), target.output == std::string("HOME.QSL"))),
                  1);
      }
    }
    const std::string log = folder.Read("log.adi");
    EXPECT_EQ(Occurrences(log, kSent), kQueued) << log;
    EXPECT_EQ(Occurrences(log, kUnsent), 0) << log;
    EXPECT_FALSE(folder.Exists(".log.adi.journal"));
  }
}

INSTANTIATE_TEST_SUITE_P(, LabelInFlightE2eTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "KilledWithTheLabelWhole" : "KilledHalfWay";
                         });

}  // namespace
}  // namespace torven::e2e
