// The log's queue in the command loop: each queued contact brought up with the print question
// and what every key there does, a corrected contact printed and its record marked, F1 leaving
// the queued contact in the form, each printed card marked in the log at once, and the queue
// built again for an operator with another call.
#include "app/log_queue.h"

#include <signal.h>

#include <filesystem>
#include <string>

#include "adif/log_marks.h"
#include "adif/qsl_queue.h"
#include "app/command_loop.h"
#include "app/startup.h"
#include "app/state.h"
#include "process/halt.h"
#include "process/signals.h"
#include "records/qsl_file.h"
#include "support/key_script.h"
#include "support/log_program_fixture.h"
#include "support/write_failure.h"

namespace torven::testing {
namespace {

constexpr char kLog[] =
    "<CALL:4>Q1AA<QSO_DATE:8>20261220<TIME_ON:4>1405<BAND:3>20m<MODE:3>SSB<RST_SENT:2>59"
    "<QSL_SENT:1>R<EOR>\n"
    "<CALL:5>Q2BBB<QSO_DATE:8>20261221<TIME_ON:4>0930<BAND:3>40m<MODE:2>CW<RST_SENT:3>579"
    "<QSL_SENT:1>Q<EOR>\n";

class LogQueueTest : public LogProgramTest {
 protected:
  void SetUp() override { Start(kLog); }

  std::string FormCall() const { return ScreenText(43, 13, 13); }
  std::string Log() const { return folder.Read("log.adi"); }
};

TEST_F(LogQueueTest, TheFirstQueuedContactComesUpAsItsLabelWithThePrintQuestion) {
  RunLoop();  // the keys run out at the question
  EXPECT_EQ(State.Contact, (ContactEntry{"Q1AA", "201226", "1405", "14", "SSB", "59"}));
  EXPECT_EQ(ScreenText(17, 7, 23), "   To radio :      Q1AA");
  EXPECT_EQ(ScreenText(27, 23, 18), "Print this label ?");
  EXPECT_EQ(ScreenText(43, 18, 3), "59\xB0");  // the form below holds it too
  EXPECT_EQ(QueueLine(), " QUEUE : 1 of 2 ");
  EXPECT_EQ(State.PreviewDate.str(), "20-12-26");
}

// What each key at the question does with the first queued contact: printed, passed by, opened
// in the form or asked about again; never typed into a field.
TEST_F(LogProgramTest, EachKeyAtTheQueuesQuestion) {
  enum class Then { kPrinted, kPassedBy, kInTheForm, kAskedAgain };
  struct Case {
    const char* name;
    KeyScript keys;
    Then then;
  };
  const Case cases[] = {
      {"Y", Keys("Y"), Then::kPrinted},
      {"y", Keys("y"), Then::kPrinted},
      {"Enter", Keys(kEnter), Then::kPrinted},
      {"N", Keys("N"), Then::kPassedBy},
      {"n", Keys("n"), Then::kPassedBy},
      {"E", Keys("E"), Then::kInTheForm},
      {"e", Keys("e"), Then::kInTheForm},
      {"Up", Keys(kUp), Then::kInTheForm},
      {"F2, dropped", Keys(kF2), Then::kInTheForm},
      {"Ctrl+Left, dropped", Keys(kCtrlLeft), Then::kInTheForm},
      {"another letter", Keys("Q"), Then::kAskedAgain},
      {"a digit", Keys("7"), Then::kAskedAgain},
      {"ESC, quitting declined", Keys(kEsc, "N"), Then::kAskedAgain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetState();  // and a fresh folder, without the journal of the case before
    State.Ports = &ports;
    CloseAllPopups();
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
      std::filesystem::remove(entry.path());
    lpt1.deviceBytes.clear();
    Start(kLog);
    devices.Press(c.keys);
    RunLoop();
    bool printed = lpt1.deviceBytes.find("Q1AA") != std::string::npos;
    EXPECT_EQ(printed, c.then == Then::kPrinted);
    EXPECT_EQ(folder.Read("log.adi") != kLog, c.then == Then::kPrinted);
    bool second = c.then == Then::kPrinted || c.then == Then::kPassedBy;
    EXPECT_EQ(State.Contact.HisCall, second ? "Q2BBB" : "Q1AA");
    EXPECT_EQ(QueueLine(), second ? " QUEUE : 2 of 2 " : " QUEUE : 1 of 2 ");
    bool asked = ScreenText(27, 23, 18) == "Print this label ?";
    EXPECT_EQ(asked, c.then != Then::kInTheForm);
    if (c.then == Then::kInTheForm) {
      EXPECT_EQ(ScreenText(43, 13, 5), "Q1AA\xB0");  // the call field, waiting for its keys
      EXPECT_EQ(devices.ShownCursor().row + 1, 13);
    }
  }
}

// The first queued contact opened in the form, its call corrected and every field left.
const KeyScript kCorrected =
    Keys("E", KeyScript(4, kBackspace), "Q1AB", kEnter, kEnter, kEnter, kEnter, kEnter, kEnter);

TEST_F(LogQueueTest, ACorrectedContactIsAskedAboutAgain) {
  devices.Press(kCorrected);
  RunLoop();
  EXPECT_EQ(ScreenText(27, 23, 18), "Print this label ?");
  EXPECT_EQ(ScreenText(17, 7, 23), "   To radio :      Q1AB");
  EXPECT_EQ(QueueLine(), " QUEUE : 1 of 2 ");
  EXPECT_TRUE(lpt1.deviceBytes.empty());
}

// Its label goes out as corrected, and the mark goes on the record it came from.
TEST_F(LogQueueTest, ACorrectedContactIsPrintedAsCorrectedAndItsRecordMarked) {
  devices.Press(Keys(kCorrected, "Y"));
  RunLoop();
  EXPECT_NE(lpt1.deviceBytes.find("Q1AB"), std::string::npos);
  EXPECT_EQ(lpt1.deviceBytes.find("Q1AA"), std::string::npos);
  std::string log = Log();
  EXPECT_LT(log.find("<QSL_SENT:1>Y"), log.find("Q2BBB")) << log;
  EXPECT_NE(log.find("<QSL_SENT:1>Q"), std::string::npos) << log;
  EXPECT_EQ(State.Contact.HisCall, "Q2BBB");
  EXPECT_EQ(QueueLine(), " QUEUE : 2 of 2 ");
}

TEST_F(LogProgramTest, TheReportEndsWithTheKeysOfTheQueue) {
  StartToReport(kLog);
  EXPECT_EQ(ScreenText(4, 5, 71),
            "Y/Enter prints each label, N passes it by, E/Up corrects it; any key...");
}

// The report names what makes no card with its line and reason, and says what cut the labels.
TEST_F(LogProgramTest, TheReportNamesTheRecordsThatMakeNoCardAndTheCapacityCut) {
  LogOptions options;
  options.qsosPerLabel = 5;
  StartToReport(
      "<CALL:4>Q1AA<QSO_DATE:8>20261220<TIME_ON:4>1405<BAND:3>20m<MODE:3>SSB<QSL_SENT:1>R<EOR>\n"
      "<CALL:3>DL2<QSO_DATE:8>20261220<TIME_ON:4>1405<BAND:3>20m<MODE:3>SSB<QSL_SENT:1>R<EOR>\n"
      "<CALL:4>Q3CC<QSO_DATE:8>20261220<TIME_ON:4>1405<MODE:3>SSB<QSL_SENT:1>R<EOR>\n",
      options);
  std::string report;
  for (int row = 4; row <= 9; ++row) report += ScreenText(4, row, 74) + "\n";
  EXPECT_NE(report.find("log.adi: 3 records, 1 to print"), std::string::npos) << report;
  EXPECT_NE(report.find("size A holds 2 contacts a label: printing 2, not 5"), std::string::npos)
      << report;
  EXPECT_NE(report.find("line 2  DL2: CALL \"DL2\" is no call sign"), std::string::npos) << report;
  EXPECT_NE(report.find("line 3  Q3CC: no BAND or FREQ"), std::string::npos) << report;
}

TEST_F(LogQueueTest, NoPassesTheContactByUnprintedAndYesPrintsAndMarksIt) {
  devices.Press(Keys("N"));
  RunLoop();
  EXPECT_EQ(State.Contact.HisCall, "Q2BBB");
  EXPECT_EQ(QueueLine(), " QUEUE : 2 of 2 ");
  EXPECT_EQ(State.Printed.PrintedCount, 0);
  EXPECT_EQ(Log(), kLog);

  devices.Press(Keys("Y"));
  RunLoop();
  EXPECT_EQ(State.Printed.PrintedCount, 1);
  EXPECT_NE(lpt1.deviceBytes.find("Q2BBB"), std::string::npos);
  std::string log = Log();
  EXPECT_EQ(log.find("<QSL_SENT:1>Y", log.find("Q2BBB")) != std::string::npos, true) << log;
  EXPECT_EQ(log.find("<QSL_SENT:1>R"), std::string(kLog).find("<QSL_SENT:1>R")) << log;
  EXPECT_EQ(State.Contact, ContactEntry{});  // after the last one, the form is empty
  EXPECT_EQ(QueueLine(), " QUEUE : done (2");
}

TEST_F(LogQueueTest, RepeatingTheLastPrintKeepsTheQueuedContactInTheForm) {
  devices.Press(Keys("Y"));
  RunLoop();
  ASSERT_EQ(State.Contact.HisCall, "Q2BBB");
  lpt1.deviceBytes.clear();
  devices.Press(Keys(kF1, kF1));  // the first one at the question opens the form
  RunLoop();
  EXPECT_NE(lpt1.deviceBytes.find("Q1AA"), std::string::npos);
  EXPECT_EQ(State.Contact.HisCall, "Q2BBB");
  EXPECT_EQ(FormCall().substr(0, 5), "Q2BBB");
  EXPECT_EQ(State.Printed.PrintedCount, 2);
}

// A log deep in folders, changed on disk by another program before its first mark: the message
// names the path three times, far more than the box can hold on the screen.
TEST_F(LogProgramTest, ALongModeAndAGigahertzBandShowWholeAndEditInTheForm) {
  Start(
      "<CALL:4>Q1AA<QSO_DATE:8>20261220<TIME_ON:4>1405<FREQ:7>10368.1<MODE:6>MSK144"
      "<QSL_SENT:1>R<EOR>\n");
  RunLoop();
  EXPECT_EQ(State.Contact.Mode, "MSK144");
  EXPECT_EQ(ScreenText(43, 16, 3), "10G");
  EXPECT_EQ(ScreenText(43, 17, 6), "MSK144");
  // The mode field, which takes four typed characters, edits the six it was given.
  devices.Press(Keys("E", kDown, kDown, kDown, kDown, kBackspace, kEnter));
  RunLoop();
  EXPECT_EQ(State.Contact.Mode, "MSK14");
  EXPECT_EQ(ScreenText(43, 17, 7), "MSK14  ");
  // The loop starts again at the first field; leaving the last one asks again.
  devices.Press(Keys(kEnter, kEnter, kEnter, kEnter, kEnter, kEnter, "Y"));
  RunLoop();
  EXPECT_NE(lpt1.deviceBytes.find("Confirming 2-way MSK14 contact\r\n"), std::string::npos);
  EXPECT_NE(lpt1.deviceBytes.find("20-12-26 at 1405Z on 10GHz  RST \r\n"), std::string::npos);
}

TEST_F(LogProgramTest, TheMessageOfAMarkNotWrittenStaysOnTheScreen) {
  std::string deep;
  for (int level = 0; level < 12; ++level) deep += std::string(40, 'd') + "/";
  std::filesystem::create_directories(folder.Path() / deep);
  WriteUserFile("HOME.USR", "DL1ABC", "IC-7300", "DIPOLE", "Ann");
  folder.Write(deep + "log.adi", kLog);
  LogOptions options;
  options.adifPath = deep + "log.adi";
  ASSERT_EQ(OpenLog(options), "");
  devices.Type("B\r");
  devices.Press(kEnter);  // closes the report
  StartUp();
  std::string edited = kLog;
  edited.replace(edited.find("Q2BBB"), 5, "Q2XYZ");
  folder.Write(deep + "log.adi", edited);
  devices.Press(Keys("Y"));
  RunLoop();                                // the keys run out while the message waits
  EXPECT_EQ(ScreenText(3, 9, 1), "\xC9");   // its frame, from row 9
  EXPECT_EQ(ScreenText(3, 25, 1), "\xC8");  // to the last row of the screen
  EXPECT_NE(ScreenText(4, 23, 76).find("...more"), std::string::npos) << ScreenText(4, 23, 76);
}

// A stop that comes while the tone of a label just added to the ".QSL" file sounds: its pause
// sees the stop request, as the real clock's does when the signal cuts it short.
class StopDuringTheTone : public FakeDevices {
 public:
  void Sleep(std::uint32_t ms) override {
    FakeDevices::Sleep(ms);
    std::error_code ignored;
    if (!raised_ && std::filesystem::file_size("HOME.QSL", ignored) > 0) {
      raised_ = raise(SIGTERM) == 0;
      HaltIfStopRequested();
    }
  }

 private:
  bool raised_ = false;
};

TEST_F(LogQueueTest, AStopDuringTheToneOfALabelInTheQslFileStillMarksIt) {
  StopDuringTheTone stopping;
  InstallSignalHandlers(nullptr);
  State.Output.OutputKind = kToFile;  // as the device menu leaves it
  EnsureQslFile(State.Users.QslFileName);
  stopping.Press(Keys("Y"));
  bool endedAtTheTone = false;
  try {
    CommandLoop();
  } catch (const KeysExhausted&) {
  } catch (const ProgramHalt&) {
    endedAtTheTone = true;
  }
  // The tone comes once the label is marked: the stop may end the program at once.
  EXPECT_TRUE(endedAtTheTone);
  RemoveSignalHandlers();
  EXPECT_NE(folder.Read("HOME.QSL").find("Q1AA"), std::string::npos);
  // The mark is in the journal; the way out writes it into the log, as the program's end does.
  EXPECT_NE(folder.Read(".log.adi.journal").find("M "), std::string::npos);
  EXPECT_EQ(FinishLog(true), "");
  std::string log = Log();
  EXPECT_NE(log.find("<QSL_SENT:1>Y"), std::string::npos) << log;
  EXPECT_LT(log.find("<QSL_SENT:1>Y"), log.find("Q2BBB")) << log;
}

// A run killed with its second label going out: the next run's report tells what it marked from
// the journal and which card may have printed; that one stays queued.
TEST_F(LogProgramTest, TheReportTellsOfAnEarlierRunThatWasKilled) {
  folder.Write("log.adi", kLog);
  {
    adif::LogLoad load = adif::LoadLogFile("log.adi");
    ASSERT_TRUE(load.file.has_value());
    std::string error;
    std::unique_ptr<adif::LogMarks> killed = adif::LogMarks::Begin(*load.file, 'B', error);
    ASSERT_NE(killed, nullptr) << error;
    adif::QslQueue queue = adif::BuildQslQueue(load.file->text, load.file->log, {});
    ASSERT_TRUE(killed->Starting(queue.contacts, error)) << error;
    EXPECT_TRUE(killed->Mark(queue.contacts[0]).kept);
  }
  std::string afterKill = folder.Read("log.adi");
  StartToReport(kLog);  // and the first mark lost with the log put back
  std::string report;
  for (int row = 4; row <= 8; ++row) report += ScreenText(4, row, 74) + "\n";
  EXPECT_NE(report.find("marked now from its journal"), std::string::npos) << report;
  EXPECT_NE(report.find("may have printed: Q2BBB"), std::string::npos) << report;
  EXPECT_NE(afterKill, kLog);
}

// A journal that cannot note the next card (its disk is full): the label is not printed, the
// operator is told, and the queue gives no further contact.
class FullJournalTest : public LogQueueTest {
 protected:
  void SetUp() override {
    LogQueueTest::SetUp();
    std::error_code ignored;
    journal_ = std::filesystem::file_size(".log.adi.journal", ignored);
    ASSERT_GT(journal_, 0u);
  }
  std::uintmax_t journal_ = 0;
};

TEST_F(FullJournalTest, TheCardIsNotPrintedAndTheOperatorIsTold) {
  FileSizeLimit full(journal_);
  devices.Press(Keys("Y"));
  RunLoop();  // the keys run out while the message waits
  EXPECT_EQ(lpt1.deviceBytes.find("Q1AA"), std::string::npos);
  EXPECT_NE(ScreenText(4, 10, 74).find("cannot note the next card"), std::string::npos)
      << ScreenText(4, 10, 74);
}

TEST_F(FullJournalTest, NoFurtherContactOfTheQueueComes) {
  FileSizeLimit full(journal_);
  devices.Press(Keys("Y", kEnter));
  RunLoop();
  EXPECT_EQ(State.Printed.PrintedCount, 0);
  EXPECT_EQ(State.Contact, ContactEntry{});
  EXPECT_EQ(Log(), kLog);
}

// Two stations in one log, and an operator file for each: B is HOME (DL1ABC), C is PORT (DL2XYZ).
constexpr char kTwoStationsLog[] =
    "<CALL:4>Q1AA<QSO_DATE:8>20261220<TIME_ON:4>1405<BAND:3>20m<MODE:3>SSB<RST_SENT:2>59"
    "<STATION_CALLSIGN:6>DL1ABC<QSL_SENT:1>R<EOR>\n"
    "<CALL:5>Q2BBB<QSO_DATE:8>20261221<TIME_ON:4>0930<BAND:3>40m<MODE:2>CW<RST_SENT:3>579"
    "<STATION_CALLSIGN:6>DL1ABC<QSL_SENT:1>R<EOR>\n"
    "<CALL:4>Q3CC<QSO_DATE:8>20261222<TIME_ON:4>1800<BAND:2>2m<MODE:2>FM<RST_SENT:2>59"
    "<STATION_CALLSIGN:6>DL2XYZ<QSL_SENT:1>R<EOR>\n";

class OperatorChangeTest : public LogProgramTest {
 protected:
  void SetUp() override { WriteUserFile("PORT.USR", "DL2XYZ", "FT-818", "WHIP", "Ann"); }
};

const KeyScript kPrintIt = Keys("Y");
// The first F3 at the question opens the form; Enter closes the new queue's report.
const KeyScript kToPort = Keys(kF3, kF3, "C\r", kEnter);
const KeyScript kToHome = Keys(kF3, kF3, "B\r", kEnter);

TEST_F(OperatorChangeTest, AnotherCallShowsTheReportOfItsQueue) {
  Start(kTwoStationsLog);
  devices.Press(Keys(kF3, kF3, "C\r"));
  RunLoop();  // the keys run out while the report waits for its key
  EXPECT_EQ(ScreenText(4, 4, 30), "log.adi: 3 records, 1 to print");
}

TEST_F(OperatorChangeTest, AnotherCallTakesItsOwnStationsQueue) {
  Start(kTwoStationsLog);
  devices.Press(kToPort);
  RunLoop();
  EXPECT_EQ(State.Contact.HisCall, "Q3CC");
  EXPECT_EQ(ScreenText(17, 7, 23), "   To radio :      Q3CC");
  EXPECT_EQ(QueueLine(), " QUEUE : 1 of 1 ");

  devices.Press(kPrintIt);
  RunLoop();
  EXPECT_NE(lpt1.deviceBytes.find("Q3CC"), std::string::npos);
  EXPECT_NE(lpt1.deviceBytes.find("DL2XYZ"), std::string::npos);
  EXPECT_EQ(QueueLine(), " QUEUE : done (1");
}

TEST_F(OperatorChangeTest, AContactPrintedBeforeIsNotQueuedAgainEvenUnmarked) {
  LogOptions unmarked;
  unmarked.mark = false;
  Start(kTwoStationsLog, unmarked);
  devices.Press(kPrintIt);  // Q1AA
  RunLoop();
  ASSERT_EQ(State.Contact.HisCall, "Q2BBB");
  devices.Press(Keys(kToPort, kToHome));
  RunLoop();
  EXPECT_EQ(State.Contact.HisCall, "Q2BBB");
  EXPECT_EQ(QueueLine(), " QUEUE : 1 of 1 ");
  EXPECT_EQ(folder.Read("log.adi"), kTwoStationsLog);
}

TEST_F(OperatorChangeTest, TheSameCallKeepsTheQueueWhereItWas) {
  Start(kTwoStationsLog);
  devices.Press(Keys("N", "E", kF3, "B\r"));
  RunLoop();
  EXPECT_EQ(State.Contact.HisCall, "Q2BBB");
  EXPECT_EQ(QueueLine(), " QUEUE : 2 of 2 ");
}

}  // namespace
}  // namespace torven::testing
