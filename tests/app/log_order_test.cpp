// The log's queue in the program in another order and narrowed: the form takes the contacts in
// the order asked for, and the report says how the queue was chosen.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/log_queue.h"
#include "app/startup.h"
#include "app/state.h"
#include "support/app_fixture.h"
#include "support/country_fixture.h"
#include "support/key_script.h"

namespace torven::testing {
namespace {

// Five queued cards: W1AA, G4XYZ, DL1ABC (to a manager in Japan), DL2XYZ, 2E0ABC (England).
constexpr char kLog[] =
    "<CALL:4>W1AA<QSO_DATE:8>20261220<TIME_ON:4>1405<BAND:3>20m<MODE:3>SSB<QSL_SENT:1>R<EOR>\n"
    "<CALL:5>G4XYZ<QSO_DATE:8>20261221<TIME_ON:4>0930<BAND:3>40m<MODE:2>CW<QSL_SENT:1>R<EOR>\n"
    "<CALL:6>DL1ABC<QSO_DATE:8>20261222<TIME_ON:4>1000<BAND:3>40m<MODE:2>CW<QSL_VIA:6>JA1XYZ"
    "<QSL_SENT:1>R<EOR>\n"
    "<CALL:6>DL2XYZ<QSO_DATE:8>20261223<TIME_ON:4>1100<BAND:3>40m<MODE:2>CW<QSL_SENT:1>R<EOR>\n"
    "<CALL:6>2E0ABC<QSO_DATE:8>20261223<TIME_ON:4>1200<BAND:3>40m<MODE:2>CW<QSL_SENT:1>R<EOR>\n";

class LogOrderTest : public AppTest {
 protected:
  // Starts the program on the log with options; the report's rows as text, read while it waits
  // for its key.
  std::string StartShowingReport(LogOptions options) {
    OpenOn(std::move(options));
    try {
      StartUp();
    } catch (const KeysExhausted&) {
    }
    std::string report;
    for (int row = 4; row <= 6; ++row) report += ScreenText(4, row, 74) + "\n";
    return report;
  }

  // Opens the log with options and chooses HOME.USR at start-up.
  void OpenOn(LogOptions options) {
    WriteUserFile("HOME.USR", "DL1ABC", "IC-7300", "DIPOLE", "Ann");
    folder.Write("log.adi", kLog);
    options.adifPath = "log.adi";
    EXPECT_EQ(OpenLog(options), "");
    devices.Type("B\r");
  }

  // The calls of the queue in the order the form takes them.
  static std::vector<std::string> QueuedCalls() {
    std::vector<std::string> calls;
    for (const adif::QueuedContact& contact : State.Log->run->Queue().contacts)
      calls.push_back(contact.Entry().HisCall);
    return calls;
  }
};

TEST_F(LogOrderTest, TheBureauOrderWithoutACountryFileSaysSoAndNamesByPrefix) {
  LogOptions options;
  options.sort = adif::QueueOrder::kByBureau;
  options.countryFile = "missing.dat";
  std::string report = StartShowingReport(options);
  EXPECT_NE(report.find("no country file (missing.dat: No such file or directory; the package"),
            std::string::npos)
      << report;
  EXPECT_EQ(QueuedCalls(),
            (std::vector<std::string>{"2E0ABC", "DL2XYZ", "G4XYZ", "DL1ABC", "W1AA"}));
}

TEST_F(LogOrderTest, ACountryFileNamedButMissingIsRefusedBeforeTheLogOpens) {
  folder.Write("log.adi", kLog);
  LogOptions options;
  options.adifPath = "log.adi";
  options.sort = adif::QueueOrder::kByBureau;
  options.countryFile = "missing.dat";
  options.countryFileGiven = true;
  EXPECT_EQ(OpenLog(options), "--country-file missing.dat: No such file or directory");
  EXPECT_FALSE(HasLog());
  EXPECT_FALSE(folder.Exists(".log.adi.journal"));
}

TEST_F(LogOrderTest, TheFormTakesTheContactsInTheBureausOrderOfTheCountryFile) {
  folder.Write("cty.dat", kCountryFixture);
  LogOptions options;
  options.sort = adif::QueueOrder::kByBureau;
  options.countryFile = "cty.dat";
  OpenOn(options);
  devices.Press(kEnter);  // closes the report
  StartUp();
  EXPECT_EQ(ScreenText(43, 13, 6), "DL2XYZ");  // the form's call field
  EXPECT_EQ(QueuedCalls(),
            (std::vector<std::string>{"DL2XYZ", "2E0ABC", "G4XYZ", "DL1ABC", "W1AA"}));
}

TEST_F(LogOrderTest, ANarrowedQueueIsSaidSoInTheReport) {
  LogOptions options;
  options.filter = {.calls = {"G4XYZ", "W1AA"}, .since = 20261221, .until = 0};
  options.sort = adif::QueueOrder::kByCall;
  std::string report = StartShowingReport(options);
  EXPECT_NE(report.find("log.adi: 5 records, 1 to print (narrowed by --call, --since)"),
            std::string::npos)
      << report;
  EXPECT_EQ(QueuedCalls(), (std::vector<std::string>{"G4XYZ"}));
}

}  // namespace
}  // namespace torven::testing
