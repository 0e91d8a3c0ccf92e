// The queue's labels of several contacts in the program: the preview and the print of the whole
// label, every contact of it marked, a correction in the form, and a size that holds fewer.
#include <string>

#include "app/command_loop.h"
#include "app/log_queue.h"
#include "app/startup.h"
#include "app/state.h"
#include "support/key_script.h"
#include "support/log_program_fixture.h"

namespace torven::testing {
namespace {

// Q1AA three times, not in time order, and Q2BBB between them.
constexpr char kLog[] =
    "<CALL:4>Q1AA<QSO_DATE:8>20261220<TIME_ON:4>1405<BAND:3>20m<MODE:3>SSB<RST_SENT:2>59"
    "<QSL_SENT:1>R<EOR>\n"
    "<CALL:5>Q2BBB<QSO_DATE:8>20261221<TIME_ON:4>0930<BAND:3>40m<MODE:2>CW<RST_SENT:3>579"
    "<QSL_SENT:1>R<QSL_RCVD:1>Y<EOR>\n"
    "<CALL:4>Q1AA<QSO_DATE:8>20261219<TIME_ON:4>0800<BAND:3>40m<MODE:2>CW<RST_SENT:3>599"
    "<QSL_SENT:1>R<EOR>\n"
    "<CALL:4>Q1AA<QSO_DATE:8>20261222<TIME_ON:4>1000<BAND:3>20m<MODE:3>SSB<RST_SENT:2>57"
    "<QSL_SENT:1>R<EOR>\n";

class GroupedQueueTest : public LogProgramTest {
 protected:
  void SetUp() override {
    LogOptions options;
    options.qsosPerLabel = 4;  // size A, the start's, holds two
    options.pseTnx = true;
    Start(kLog, options);
  }

  // How many records of the log are marked sent, once the program's end has written the marks.
  std::size_t MarkedRecords() const {
    EXPECT_EQ(FinishLog(false), "");
    std::string log = folder.Read("log.adi");
    std::size_t count = 0;
    for (std::size_t at = log.find("<QSL_SENT:1>Y"); at != std::string::npos;
         at = log.find("<QSL_SENT:1>Y", at + 1))
      ++count;
    return count;
  }
};

TEST_F(GroupedQueueTest, TheLabelInTheFormIsPreviewedAndPrintedWholeAndEachContactMarked) {
  RunLoop();
  // The earliest of Q1AA in the form, the label's preview under the question.
  EXPECT_EQ(State.Contact, (ContactEntry{"Q1AA", "191226", "0800", "7", "CW", "599"}));
  EXPECT_EQ(QueueLine(), " QUEUE : 1 of 3 ");
  EXPECT_EQ(ScreenText(17, 7, 34), "   Confirming 2-way contacts      ");
  EXPECT_EQ(ScreenText(17, 8, 34), "   19-12-26  0800Z  7Mc   CW   599");
  EXPECT_EQ(ScreenText(17, 9, 34), "   20-12-26  1405Z  14Mc  SSB  59 ");

  devices.Type("Y");
  RunLoop();
  EXPECT_EQ(lpt1.deviceBytes,
            "To radio :      Q1AA\r                Q1AA\r                Q1AA\r\n"
            "Confirming 2-way contacts\r\n"
            "19-12-26  0800Z  7Mc   CW   599\r\n"
            "20-12-26  1405Z  14Mc  SSB  59\r\n"
            "RIG :  IC-7300\r\nANT :  DIPOLE\r\n"
            "Vy 73 & GL de Ann - DL1ABC PSE QSL\r\n\r\n");
  EXPECT_EQ(State.Printed.PrintedCount, 1);  // the call once a label
  // Q1AA's third contact, which the label could not hold, comes next, before Q2BBB.
  const ContactEntry third{"Q1AA", "221226", "1000", "14", "SSB", "57"};
  EXPECT_EQ(State.Contact, third);
  EXPECT_EQ(QueueLine(), " QUEUE : 2 of 3 ");

  // F1 in the form repeats the whole label, while the third stays there; the first F1 opens the
  // form.
  lpt1.deviceBytes.clear();
  devices.Press(kF1);
  devices.Press(kF1);
  RunLoop();
  EXPECT_NE(lpt1.deviceBytes.find("20-12-26  1405Z  14Mc  SSB  59"), std::string::npos);
  EXPECT_EQ(State.Contact, third);
  EXPECT_EQ(MarkedRecords(), 2u);
}

TEST_F(GroupedQueueTest, ACorrectionInTheFormChangesItsContactsLineAndTheOthersStay) {
  devices.Press(Keys("E\r\r\r\r\r", kBackspace, kBackspace, kBackspace, "589\rY"));
  RunLoop();
  EXPECT_NE(lpt1.deviceBytes.find("19-12-26  0800Z  7Mc   CW   589\r\n"
                                  "20-12-26  1405Z  14Mc  SSB  59\r\n"),
            std::string::npos)
      << lpt1.deviceBytes;
  EXPECT_EQ(MarkedRecords(), 2u);
}

TEST_F(GroupedQueueTest, ASizeThatHoldsOneLeavesTheOthersToTheNextLabel) {
  RunLoop();
  State.Label.LabelSize = kSizeF;
  State.Label.UserRows = 5;
  FitQueuedLabel();
  EXPECT_TRUE(State.QueuedExtras.others.empty());
  EXPECT_EQ(QueueLine(), " QUEUE : 1 of 4 ");
  devices.Type("Y");
  RunLoop();
  EXPECT_EQ(MarkedRecords(), 1u);
  // The label's other contact comes next, before Q2BBB.
  EXPECT_EQ(State.Contact, (ContactEntry{"Q1AA", "201226", "1405", "14", "SSB", "59"}));
}

}  // namespace
}  // namespace torven::testing
