// The real program with a log: the queue's labels printed from the print question, passed by and
// corrected there, in one command and in a dry run, byte for byte as the same contacts typed by
// hand, and the log changed only by the marks, also when a stop signal ends the program; a
// printer that fails ends saying why.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "adif/qsl_marking.h"
#include "batch_child.h"
#include "labels/label_layout.h"
#include "model/label_settings.h"
#include "started_session.h"
#include "vterm_session.h"
#include "xterm_keys.h"

namespace torven::e2e {
namespace {

constexpr char kInitCondensed[] =
    "\x1b@\x1b"
    "0\x0f";  // size A
constexpr char kLog[] = "log.adi";
constexpr ScreenPos kQueueLine{2, 21};  // the SELECTED panel's first row
constexpr int kFormColumn = 43;         // the call field's first cell
constexpr int kFormRow = 13;
constexpr ScreenPos kPreviewCall{17, 7};  // the preview's row of the call, inside its frame
constexpr ScreenPos kQuestion{27, 23};
const std::string kToRadio = "   To radio :      ";

// Five records: three queued (R, Q, R), one made by another station, one sent already.
constexpr const char* kRecords[] = {
    "<CALL:4>Q1AA<QSO_DATE:8>20261220<TIME_ON:6>140500<FREQ:9>14.075500<MODE:4>MFSK"
    "<SUBMODE:3>FT4<RST_SENT:3>-08<STATION_CALLSIGN:6>DL1ABC<QSL_SENT:1>R<EOR>\r\n",
    "<call:5>Q2BBB <qso_date:8>20261221 <time_on:4>0930 <band:3>40m <mode:3>USB "
    "<rst_sent:2>59 <qsl_sent:1>Q <qsl_sent_via:1>D <eor>\r\n",
    "<CALL:4>G4XY<QSO_DATE:8>20261221<TIME_ON:4>1000<BAND:3>20M<MODE:2>CW<RST_SENT:3>599"
    "<STATION_CALLSIGN:5>G4XYZ<QSL_SENT:1>R<EOR>\r\n",
    "<CALL:4>Q4DD<QSO_DATE:8>20261222<TIME_ON:4>1100<FREQ:5>3.790<MODE:3>SSB<RST_SENT:2>57"
    "<QSL_SENT:1>Y<QSLSDATE:8>20261201<EOR>\r\n",
    "<CALL:4>Q5EE<QSO_DATE:8>20261223<TIME_ON:4>1200<FREQ:7>144.174<MODE:2>CW<RST_SENT:3>599"
    "<QSL_SENT:1>R<EOR>\r\n",
};
// What every batch on the log says of the record it leaves out.
constexpr char kLeftOut[] = "left out, line 5  G4XY: made by G4XYZ, not by DL1ABC\n";
const std::string kHeader = "Exported by hand\r\n<ADIF_VER:5>3.1.6<EOH>\r\n";

std::string Log() {
  std::string log = kHeader;
  for (const char* record : kRecords) log += record;
  return log;
}

// The log after the three queued cards were printed today (the first one passed by, unless
// firstMarked): only their marks are new.
std::string MarkedLog(bool firstMarked = true) {
  std::string date = adif::AdifDateUtc(std::time(nullptr));
  std::string r1 = kRecords[0], r2 = kRecords[1], r5 = kRecords[4];
  if (firstMarked)
    r1.replace(r1.find("<QSL_SENT:1>R<EOR>"), 18,
               "<QSL_SENT:1>Y<QSLSDATE:8>" + date + "<QSL_SENT_VIA:1>B<EOR>");
  r2.replace(r2.find("<qsl_sent:1>Q <qsl_sent_via:1>D <eor>"), 37,
             "<qsl_sent:1>Y <qsl_sent_via:1>D <qslsdate:8>" + date + " <eor>");
  r5.replace(r5.find("<QSL_SENT:1>R<EOR>"), 18,
             "<QSL_SENT:1>Y<QSLSDATE:8>" + date + "<QSL_SENT_VIA:1>B<EOR>");
  return kHeader + r1 + r2 + kRecords[2] + kRecords[3] + r5;
}

// The queued contacts as the operator would type them into the form.
struct Typed {
  std::string call, date, time, band, mode, rst;
};
const Typed kQueued[] = {{"Q1AA", "201226", "1405", "14", "FT4", "-08"},
                         {"Q2BBB", "211226", "0930", "7", "SSB", "59"},
                         {"Q5EE", "231226", "1200", "144", "CW", "599"}};

// The label of size A, as WriteLabel makes it for the typed contact.
std::string LabelOf(const Typed& t) {
  std::string date = DashedDate(t.date);
  LabelContent content{t.call, date,      t.time,   t.band, t.mode,
                       t.rst,  "IC-7300", "DIPOLE", "Ann",  "DL1ABC"};
  return WriteLabel(content, LabelShape{kSizeA, kDefaultUserRows});
}

// The three labels of size A, as WriteLabel makes them for the typed contacts.
std::vector<std::string> Labels() {
  std::vector<std::string> labels;
  for (const Typed& t : kQueued) {
    std::string date = DashedDate(t.date);
    LabelContent content{t.call, date,      t.time,   t.band, t.mode,
                         t.rst,  "IC-7300", "DIPOLE", "Ann",  "DL1ABC"};
    labels.push_back(WriteLabel(content, LabelShape{kSizeA, kDefaultUserRows}));
  }
  return labels;
}

// What the capture printer receives: the initialisation, then the label.
std::string PrinterBytes(const std::string& init = kInitCondensed) {
  std::string bytes;
  for (const std::string& label : Labels()) bytes += init + label;
  return bytes;
}

// What the ".QSL" file holds: each label after the initialisation as a line of its own.
std::string QslRecords(const std::string& init = kInitCondensed) {
  std::string records;
  for (const std::string& label : Labels()) records += init + "\r\n" + label;
  return records;
}

// Every file of the folder with its bytes.
std::map<std::string, std::string> Files(const TempFolder& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    files[entry.path().filename()] = folder.Read(entry.path().filename());
  return files;
}

// Runs torven without a terminal in folder; gives its exit status, with stdout and stderr kept in
// the files "out" and "err" of a folder of their own.
int RunBatch(const TempFolder& folder, const std::string& args, const TempFolder& outputs) {
  std::string command = "cd '" + folder.Path().string() + "' && '" + TorvenBinary() + "' " + args +
                        " </dev/null >'" + (outputs.Path() / "out").string() + "' 2>'" +
                        (outputs.Path() / "err").string() + "'";
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class LogQueueE2eTest : public ::testing::Test {
 protected:
  LogQueueE2eTest() {
    folder_.Write("HOME.USR", kHomeUserText);
    folder_.Write(kLog, Log());
  }

  TempFolder folder_;
  TempFolder outputs_;
};

TEST_F(LogQueueE2eTest, TheFormPrintsTheQueueAsTypedByHandAndTheLogGetsOnlyTheMarks) {
  std::optional<VtermSession> session;
  session.emplace(
      folder_.Path(),
      std::vector<std::string>{"--lpt1", (folder_.Path() / "LPT1.PRN").string(), "--adif", kLog});
  ASSERT_TRUE(session->WaitForText("NEW FILE...", kStartMs));
  session->SendKeys("B\r");
  ASSERT_TRUE(session->WaitForText("log.adi: 5 records, 3 to print", kStartMs));
  EXPECT_TRUE(session->WaitForText("line 5  G4XY: made by G4XYZ, not by DL1ABC"));
  EXPECT_TRUE(session->WaitForText(kQueueLine, " QUEUE : 3 to print"));
  session->SendKeys(" ");
  for (int n = 0; n < 3; ++n) {
    const Typed& t = kQueued[n];
    SCOPED_TRACE(t.call);
    // Each comes up as its label with the question; the form below holds it too.
    ASSERT_TRUE(session->WaitForText(kPreviewCall, kToRadio + t.call + " "));
    ASSERT_TRUE(session->WaitForText(kQuestion, "Print this label ?"));
    ASSERT_TRUE(session->WaitForText(kQueueLine, " QUEUE : " + std::to_string(n + 1) + " of 3"));
    EXPECT_EQ(session->TextAt(kFormColumn, kFormRow + 2, 4), t.time);
    EXPECT_EQ(session->TextAt(kFormColumn, kFormRow + 5, static_cast<int>(t.rst.size())), t.rst);
    session->SendKeys("Y");
    ASSERT_TRUE(session->WaitForText({61, 17 + n}, "  " + std::to_string(n + 1) + ". " + t.call));
  }
  ASSERT_TRUE(session->WaitForText(kQueueLine, " QUEUE : done (3)"));
  ASSERT_TRUE(session->WaitForCursor({kFormColumn, kFormRow}));
  // The first mark is in the log at once; the others wait in the journal for the end of the run.
  EXPECT_TRUE(folder_.Exists(".log.adi.journal"));
  EXPECT_EQ(folder_.Read("log.adi.bak"), Log());
  session->SendKeys("\x1b");
  ASSERT_TRUE(session->WaitForText("Do you really want to quit ?"));
  session->SendKeys("Y");
  EXPECT_EQ(session->WaitForExit(kWaitMs), 0);
  EXPECT_EQ(folder_.Read(kLog), MarkedLog());
  EXPECT_FALSE(folder_.Exists(".log.adi.journal"));

  // The same contacts typed by hand into the program without a log; the form takes no "-", so
  // the digital report of the first one comes only from the log.
  TempFolder byHand;
  byHand.Write("HOME.USR", kHomeUserText);
  std::optional<VtermSession> typed;
  ASSERT_TRUE(StartWithHomeUser(typed, byHand));
  const std::string kErase(13, '\x7f');
  for (const Typed& t : {kQueued[1], kQueued[2]}) {
    for (const std::string& field : {t.call, t.date, t.time, t.band, t.mode, t.rst})
      typed->SendKeys(kErase + field + "\r");
    ASSERT_TRUE(typed->WaitForText("Print this label ?"));
    typed->SendKeys("Y");
    ASSERT_TRUE(typed->WaitForText(t.call));
    ASSERT_TRUE(typed->WaitForCursor(kCallField));
  }
  EXPECT_EQ(folder_.Read("LPT1.PRN"), PrinterBytes());
  EXPECT_EQ(kInitCondensed + Labels()[0] + byHand.Read("LPT1.PRN"), folder_.Read("LPT1.PRN"));
}

// A stop signal and the exit status it gives at the form's key wait (SIGINT is Ctrl+Break there).
struct ProgramStop {
  const char* name;
  int signo;
  int exitCode;
};

class LogQueueStopE2eTest : public LogQueueE2eTest,
                            public ::testing::WithParamInterface<ProgramStop> {};

// The first mark is in the log at once, the others only in the journal when the signal comes:
// the program writes them into the log on its way out, none beside it.
TEST_P(LogQueueStopE2eTest, AStopAfterTheQueueWritesEveryMarkIntoTheLog) {
  std::optional<VtermSession> session;
  session.emplace(
      folder_.Path(),
      std::vector<std::string>{"--lpt1", (folder_.Path() / "LPT1.PRN").string(), "--adif", kLog});
  ASSERT_TRUE(session->WaitForText("NEW FILE...", kStartMs));
  session->SendKeys("B\r");
  ASSERT_TRUE(session->WaitForText(kQueueLine, " QUEUE : 3 to print", kStartMs));
  session->SendKeys(" ");
  for (int n = 0; n < 3; ++n) {
    ASSERT_TRUE(session->WaitForText(kQuestion, "Print this label ?"));
    ASSERT_TRUE(session->WaitForText(kQueueLine, " QUEUE : " + std::to_string(n + 1) + " of 3"));
    session->SendKeys("Y");
    ASSERT_TRUE(
        session->WaitForText({61, 17 + n}, "  " + std::to_string(n + 1) + ". " + kQueued[n].call));
  }
  ASSERT_TRUE(session->WaitForText(kQueueLine, " QUEUE : done (3)"));
  ASSERT_TRUE(session->WaitForCursor({kFormColumn, kFormRow}));
  ASSERT_TRUE(folder_.Exists(".log.adi.journal"));
  session->SendSignal(GetParam().signo);
  EXPECT_EQ(session->WaitForExit(kWaitMs), GetParam().exitCode) << session->ScreenText();
  EXPECT_EQ(folder_.Read(kLog), MarkedLog());
  EXPECT_FALSE(folder_.Exists(".log.adi.journal"));
  EXPECT_FALSE(folder_.Exists("log.adi.unmarked.adi"));
  EXPECT_EQ(folder_.Read("LPT1.PRN"), PrinterBytes());
}

INSTANTIATE_TEST_SUITE_P(Signals, LogQueueStopE2eTest,
                         ::testing::Values(ProgramStop{"Interrupt", SIGINT, 255},
                                           ProgramStop{"Terminate", SIGTERM, 128 + SIGTERM},
                                           ProgramStop{"HangUp", SIGHUP, 128 + SIGHUP}),
                         [](const ::testing::TestParamInfo<ProgramStop>& stop) {
                           return std::string(stop.param.name);
                         });

// The queue's keys: N passes Q1AA by, ESC declined brings the question back, Up opens Q2BBB in
// the form to correct its call, E opens Q5EE. No key of the queue reaches a field, and each mark
// goes on the record its label came from. --user takes HOME.USR without the menu.
TEST_F(LogQueueE2eTest, TheQueuesKeysPassCorrectAndPrintEachOnItsRecord) {
  VtermSession session(folder_.Path(), {"--lpt1", (folder_.Path() / "LPT1.PRN").string(), "--adif",
                                        kLog, "--user", "home"});
  ASSERT_TRUE(session.WaitForText("log.adi: 5 records, 3 to print", kStartMs));
  EXPECT_TRUE(
      session.WaitForText("Y/Enter prints each label, N passes it by, E/Up corrects it; any key"));
  session.SendKeys(" ");
  ASSERT_TRUE(session.WaitForText(kPreviewCall, kToRadio + "Q1AA "));
  session.SendKeys("N");
  ASSERT_TRUE(session.WaitForText(kPreviewCall, kToRadio + "Q2BBB"));
  ASSERT_TRUE(session.WaitForText(kQueueLine, " QUEUE : 2 of 3"));
  session.SendKeys(kEsc);
  ASSERT_TRUE(session.WaitForText("Do you really want to quit ?"));
  session.SendKeys("N");
  ASSERT_TRUE(session.WaitForText(kQuestion, "Print this label ?"));
  EXPECT_EQ(session.TextAt(kPreviewCall.column, kPreviewCall.row, 24), kToRadio + "Q2BBB");

  session.SendKeys(kUp);  // the cursor after the call, as the field editor shows it
  ASSERT_TRUE(session.WaitForCursor({kFormColumn + 5, kFormRow}));
  EXPECT_EQ(session.TextAt(kFormColumn, kFormRow, 5), "Q2BBB");
  session.SendKeys(std::string(5, '\x7f') + "Q2BBC\r\r\r\r\r\r");
  ASSERT_TRUE(session.WaitForText(kPreviewCall, kToRadio + "Q2BBC"));
  ASSERT_TRUE(session.WaitForText(kQuestion, "Print this label ?"));
  EXPECT_EQ(session.TextAt(kQueueLine.column, kQueueLine.row, 15), " QUEUE : 2 of 3");
  session.SendKeys("Y");
  ASSERT_TRUE(session.WaitForText({61, 17}, "  1. Q2BBC"));

  ASSERT_TRUE(session.WaitForText(kPreviewCall, kToRadio + "Q5EE "));
  session.SendKeys("E");
  ASSERT_TRUE(session.WaitForCursor({kFormColumn + 4, kFormRow}));
  session.SendKeys("\r\r\r\r\r\r");
  ASSERT_TRUE(session.WaitForText(kQuestion, "Print this label ?"));
  session.SendKeys("Y");
  ASSERT_TRUE(session.WaitForText({61, 18}, "  2. Q5EE"));
  ASSERT_TRUE(session.WaitForText(kQueueLine, " QUEUE : done (3)"));
  session.SendKeys(kEsc);
  ASSERT_TRUE(session.WaitForText("Do you really want to quit ?"));
  session.SendKeys("Y");
  EXPECT_EQ(session.WaitForExit(kWaitMs), 0);

  Typed corrected = kQueued[1];
  corrected.call = "Q2BBC";
  EXPECT_EQ(folder_.Read("LPT1.PRN"),
            kInitCondensed + LabelOf(corrected) + kInitCondensed + LabelOf(kQueued[2]));
  EXPECT_EQ(folder_.Read(kLog), MarkedLog(false));
}

// A printer that fails: the end says why once the terminal is given back, with exit status 1,
// and the contact stays queued, never noted in the journal as started.
TEST_F(LogQueueE2eTest, APrinterThatFailsEndsSayingWhyAndTheContactStaysQueued) {
  constexpr char kMissing[] = "/dev/torven-no-such-printer";
  VtermSession session(folder_.Path(), {"--lpt1", kMissing, "--adif", kLog, "--user", "HOME"});
  ASSERT_TRUE(session.WaitForText("log.adi: 5 records, 3 to print", kStartMs));
  session.SendKeys(" ");
  ASSERT_TRUE(session.WaitForText(kPreviewCall, kToRadio + "Q1AA "));
  session.SendKeys("Y");
  for (int check = 1; check <= 3; ++check) {
    ASSERT_TRUE(session.WaitUntil(
        "the printer error box",
        [&] { return session.ScreenText().find(" Printer error - ") != std::string::npos; }))
        << "check " << check;
    // The check comes before the journal hears of the card: a kill now leaves nothing to doubt.
    if (check == 1) {
      ASSERT_TRUE(folder_.Exists(".log.adi.journal"));
      EXPECT_EQ(folder_.Read(".log.adi.journal").find("Q1AA"), std::string::npos);
    }
    session.SendKeys(kEsc);
    static_cast<void>(session.WaitUntil(
        "the error box closed",
        [&] { return session.ScreenText().find(" Printer error - ") == std::string::npos; }, 300));
  }
  EXPECT_EQ(session.WaitForExit(kWaitMs), 1) << session.ScreenText();
  std::string rows;
  for (int row = 1; row <= VtermSession::kRows; ++row) rows += session.Row(row);
  EXPECT_NE(rows.find("torven: printer error on LPT1: " + std::string(kMissing) +
                      " does not exist: unplugged or switched off?"),
            std::string::npos)
      << session.ScreenText();
  EXPECT_EQ(folder_.Read(kLog), Log());
}

TEST_F(LogQueueE2eTest, ABatchPrintsTheQueueToTheQslFileAndToThePrinter) {
  EXPECT_EQ(RunBatch(folder_, "--adif log.adi --print-queue --to qsl", outputs_), 0)
      << outputs_.Read("err");
  EXPECT_EQ(folder_.Read("HOME.QSL"), QslRecords());
  EXPECT_EQ(folder_.Read(kLog), MarkedLog());
  EXPECT_EQ(outputs_.Read("err"),
            std::string(kLeftOut) +
                "label 1 of 3  Q1AA\nlabel 2 of 3  Q2BBB\nlabel 3 of 3  Q5EE\n"
                "3 of 3 labels printed, marked sent in the log\n");

  // The queue is empty now; with the old log back, the printer gets the same labels.
  folder_.Write(kLog, Log());
  EXPECT_EQ(RunBatch(folder_, "--adif log.adi --print-queue --lpt1 LPT1.PRN", outputs_), 0)
      << outputs_.Read("err");
  EXPECT_EQ(folder_.Read("LPT1.PRN"), PrinterBytes());
}

TEST_F(LogQueueE2eTest, ABatchStopsAtAPrinterNotReadyAndLeavesTheLogUnmarked) {
  // /dev/null is no printer: its status reads not ready. The end of the input answers the prompt.
  EXPECT_EQ(RunBatch(folder_, "--adif log.adi --print-queue --lpt1 /dev/null", outputs_), 1);
  EXPECT_EQ(
      outputs_.Read("err"),
      std::string(kLeftOut) +
          "\ntorven: the printer on LPT1 is in error: /dev/null: no printer: its status cannot be "
          "read. Enter tries again, q stops: \n"
          "0 of 3 labels printed, the log is left as it is\n");
  EXPECT_EQ(folder_.Read(kLog), Log());
  EXPECT_FALSE(folder_.Exists("log.adi.bak"));
}

// The signal comes the moment the prompt shows, before the batch may have begun to wait for the
// answer: a stop that came before the wait must end it all the same.
TEST_F(LogQueueE2eTest, SigtermAtThePrinterPromptEndsTheBatchWithItsSummary) {
  // The prompt waits on a pipe that nobody writes to.
  BatchChild batch(folder_.Path(), {"--adif", kLog, "--print-queue", "--lpt1", "/dev/null"},
                   BatchChild::Input::kPipe);
  ASSERT_GT(batch.Pid(), 0);
  EXPECT_TRUE(batch.ReadUntil("q stops: "));
  EXPECT_EQ(kill(batch.Pid(), SIGTERM), 0);
  // A stop the batch misses leaves it at its prompt for good: the wait ends it then, and fails.
  int status = batch.Wait();
  ASSERT_FALSE(batch.EndedBySignal())
      << "a signal ended the batch, not its own exit with the summary";
  EXPECT_EQ(status, BatchChild::kSignalBase + SIGTERM);
  const std::string& err = batch.Err();
  ASSERT_NE(err.find("q stops: "), std::string::npos) << err;
  EXPECT_EQ(err.substr(err.find("q stops: ") + 9),
            "\n0 of 3 labels printed, the log is left as it is\n");
  EXPECT_EQ(folder_.Read(kLog), Log());
}

TEST_F(LogQueueE2eTest, ABatchWithNoMarkPrintsAndLeavesTheLogAsItIs) {
  EXPECT_EQ(RunBatch(folder_, "--adif log.adi --print-queue --no-mark", outputs_), 0);
  EXPECT_EQ(folder_.Read("LPT1.PRN"), PrinterBytes());
  EXPECT_EQ(folder_.Read(kLog), Log());
  EXPECT_FALSE(folder_.Exists("log.adi.bak"));
}

TEST_F(LogQueueE2eTest, ABatchAtSixLinesPerInchSendsTheResetAndTheFontAlone) {
  const std::string sixthInchInit = "\x1b@\x0f";
  EXPECT_EQ(RunBatch(folder_, "--adif log.adi --print-queue --no-mark --line-spacing 6", outputs_),
            0)
      << outputs_.Read("err");
  EXPECT_EQ(folder_.Read("LPT1.PRN"), PrinterBytes(sixthInchInit));
  EXPECT_EQ(RunBatch(folder_, "--adif log.adi --print-queue --no-mark --to qsl --line-spacing 6",
                     outputs_),
            0)
      << outputs_.Read("err");
  EXPECT_EQ(folder_.Read("HOME.QSL"), QslRecords(sixthInchInit));
  EXPECT_EQ(folder_.Read(kLog), Log());
}

TEST_F(LogQueueE2eTest, ADryRunListsTheQueueAndChangesNothing) {
  std::map<std::string, std::string> before = Files(folder_);
  EXPECT_EQ(RunBatch(folder_, "--adif log.adi --print-queue --to qsl --dry-run", outputs_), 0);
  EXPECT_EQ(Files(folder_), before);
  std::string out = outputs_.Read("out");
  EXPECT_NE(out.find("log.adi: 5 records, 3 to print"), std::string::npos) << out;
  for (const Typed& t : kQueued) EXPECT_NE(out.find(t.call), std::string::npos) << out;
  EXPECT_NE(out.find("G4XY: made by G4XYZ, not by DL1ABC"), std::string::npos) << out;
}

TEST_F(LogQueueE2eTest, ABatchWithoutAnOperatorFileOrALogSaysWhy) {
  folder_.Write("SECOND.USR", "G4XYZ\r\nFT-817\r\nWIRE\r\nBob\r\n");
  EXPECT_EQ(RunBatch(folder_, "--adif log.adi --print-queue", outputs_), 2);
  EXPECT_EQ(outputs_.Read("err"),
            "torven: several operator files here (HOME, SECOND): choose one with --user NAME\n");
  EXPECT_EQ(RunBatch(folder_, "--adif missing.adi --print-queue", outputs_), 2);
  EXPECT_NE(outputs_.Read("err").find("missing.adi"), std::string::npos) << outputs_.Read("err");
  EXPECT_EQ(folder_.Read(kLog), Log());
}

}  // namespace
}  // namespace torven::e2e
