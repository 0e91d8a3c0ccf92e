// The real batch on logs whose records cannot all make a card: those without a call sign, a band,
// a mode, a date or a time are named with their lines and reasons, never printed nor marked, and
// the good ones print; what cut or emptied the queue is said in words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch_child.h"
#include "support/home_user.h"
#include "support/temp_folder.h"

namespace torven::e2e {
namespace {

using torven::testing::kHomeUserText;
using torven::testing::TempFolder;

constexpr char kLog[] = "log.adi";
constexpr char kPrinter[] = "printer.prn";
constexpr std::string_view kMarked = "<QSL_SENT:1>Y";
const std::string kHeader = "Exported by hand\r\n<ADIF_VER:5>3.1.6<EOH>\r\n";  // lines 1 and 2

// A queued record of call with the fields given, on one line.
std::string Record(const std::string& call, const std::string& fields) {
  return "<CALL:" + std::to_string(call.size()) + ">" + call + fields + "<QSL_SENT:1>R<EOR>\r\n";
}

constexpr char kWhenWhere[] = "<QSO_DATE:8>20261220<TIME_ON:4>1735<BAND:3>20m<MODE:2>CW";

std::size_t Count(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

class QueueReasonsE2eTest : public ::testing::Test {
 protected:
  QueueReasonsE2eTest() { folder_.Write("HOME.USR", kHomeUserText); }

  // Runs the batch on log with extra arguments, its labels captured in the printer's file; gives
  // its exit status.
  int Run(const std::string& log, std::vector<std::string> extra = {}) {
    folder_.Write(kLog, log);
    std::vector<std::string> args = {"--adif", kLog, "--print-queue", "--lpt1", kPrinter};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunToEnd(folder_.Path(), args, err_);
  }

  TempFolder folder_;
  std::string err_;
};

TEST_F(QueueReasonsE2eTest, RecordsThatMakeNoCardAreNamedAndNeitherPrintedNorMarked) {
  const std::vector<std::string> bad = {
      Record("W", kWhenWhere),
      Record("DL2", kWhenWhere),
      Record("K1ZZ", "<QSO_DATE:8>20261220<TIME_ON:4>1735<MODE:2>CW"),
      Record("G4XY", "<QSO_DATE:8>20261220<TIME_ON:4>1735<BAND:3>20m"),
      Record("F5AB", "<QSO_DATE:8>20261220<BAND:3>20m<MODE:2>CW"),
      Record("EA3XX", "<TIME_ON:4>1735<BAND:3>20m<MODE:2>CW"),
  };
  std::string log = kHeader + Record("DL1AB", kWhenWhere);
  for (const std::string& record : bad) log += record;
  log += Record("4U1A", "<QSO_DATE:8>20261221<TIME_ON:4>0900<BAND:3>160<MODE:3>SSB");

  ASSERT_EQ(Run(log), 0) << err_;
  EXPECT_EQ(err_,
            "left out, line 4  W: CALL \"W\" is no call sign\n"
            "left out, line 5  DL2: CALL \"DL2\" is no call sign\n"
            "left out, line 6  K1ZZ: no BAND or FREQ\n"
            "left out, line 7  G4XY: no MODE\n"
            "left out, line 8  F5AB: no TIME_ON\n"
            "left out, line 9  EA3XX: no QSO_DATE\n"
            "label 1 of 2  DL1AB\nlabel 2 of 2  4U1A\n"
            "2 of 2 labels printed, marked sent in the log\n");
  std::string printed = folder_.Read(kPrinter);
  // Two labels, one each for the good records, 4U1A's BAND 160 read as 160m.
  EXPECT_EQ(Count(printed, "To radio :"), 2u) << printed;
  EXPECT_EQ(Count(printed, "To radio :      DL1AB"), 1u) << printed;
  EXPECT_EQ(Count(printed, "To radio :      4U1A"), 1u) << printed;
  EXPECT_NE(printed.find("at 0900Z on 1.8Mc"), std::string::npos) << printed;
  std::string after = folder_.Read(kLog);
  EXPECT_EQ(Count(after, kMarked), 2u) << after;
  for (const std::string& record : bad) EXPECT_NE(after.find(record), std::string::npos) << record;

  // The next run finds them left out again and prints nothing.
  ASSERT_EQ(Run(after), 0) << err_;
  EXPECT_NE(err_.find("left out, line 4  W: CALL \"W\" is no call sign\n"), std::string::npos);
  EXPECT_NE(err_.find("0 of 0 labels printed"), std::string::npos) << err_;
}

// Each note the batch owes the operator, said once, on standard error before the labels.
TEST_F(QueueReasonsE2eTest, WhatCutOrEmptiedTheQueueIsSaid) {
  // A log of one record for each QSL_SENT code of codes, as Cloudlog and Log4OM export them.
  auto noCard = [](std::string_view codes) {
    std::string log = kHeader;
    for (std::size_t n = 0; n < codes.size(); ++n)
      log += "<CALL:4>K" + std::to_string(n) + "AB" + kWhenWhere + "<QSL_SENT:1>" + codes[n] +
             "<EOR>\r\n";
    return log;
  };
  const std::string threeOfOneCall = kHeader + Record("DL1AB", kWhenWhere) +
                                     Record("DL1AB",
                                            "<QSO_DATE:8>20261221<TIME_ON:4>1735"
                                            "<BAND:3>20m<MODE:2>CW") +
                                     Record("DL1AB",
                                            "<QSO_DATE:8>20261222<TIME_ON:4>1735"
                                            "<BAND:3>20m<MODE:2>CW");
  const std::string oneSent =
      kHeader + Record("G4XY", kWhenWhere) +
      "<CALL:5>DL1AB<QSO_DATE:8>20261220<TIME_ON:4>1000<BAND:3>40m<MODE:2>CW<QSL_SENT:1>Y<EOR>\r\n";
  struct Case {
    const char* name;
    std::string log;
    std::vector<std::string> args;
    std::string said;     // once, on a line of its own
    std::string counted;  // the closing line's start
  };
  const Case cases[] = {
      {"more contacts a label than size A holds",
       threeOfOneCall,
       {"--qsos-per-label", "5"},
       "torven: size A holds 2 contacts a label: printing 2, not 5\n",
       "2 of 2 labels printed (3 of 3 contacts)"},
      {"as many as size E holds",
       threeOfOneCall,
       {"--qsos-per-label", "3", "--size", "E"},
       "",
       "1 of 1 labels printed (3 of 3 contacts)"},
      {"a log whose every record wants no card",
       noCard("NNNNNNNNN"),
       {},
       "torven: none queued: QSL_SENT N (no card) on 9 records; --adif-all prints every record "
       "anyway\n",
       "0 of 0 labels printed"},
      {"and one whose records are ignored or want none",
       noCard("INNNNNIIN"),
       {},
       "torven: none queued: QSL_SENT N (no card) on 6 records, I (ignore) on 3 records; "
       "--adif-all prints every record anyway\n",
       "0 of 0 labels printed"},
      {"but not one whose queue its records left out emptied",
       noCard("NN") + Record("W", kWhenWhere),
       {},
       "",
       "0 of 0 labels printed"},
      {"which --adif-all prints", noCard("INNNNNIIN"), {"--adif-all"}, "", "9 of 9 labels printed"},
      {"calls that print nothing",
       oneSent,
       {"--call", "g4xy,DL1AB,K9ZZ"},
       "torven: --call K9ZZ: not in the log\n"
       "torven: --call DL1AB: in the log, but none of its cards is queued\n",
       "1 of 1 labels printed (narrowed by --call)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Run(c.log, c.args), 0) << err_;
    if (!c.said.empty()) {
      EXPECT_EQ(Count(err_, c.said), 1u) << err_;
      EXPECT_TRUE(err_.starts_with(c.said)) << err_;
    } else {
      EXPECT_EQ(err_.find("torven: "), std::string::npos) << err_;
    }
    EXPECT_NE(err_.find("\n" + c.counted), std::string::npos) << err_;
  }
}

}  // namespace
}  // namespace torven::e2e
