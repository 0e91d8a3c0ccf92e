// Fixture for the program on a log: HOME.USR (DL1ABC), the first operator file of the list, the
// log opened from log.adi, the start-up's report closed, and the command loop run on the keys.
#pragma once

#include <string>

#include "app/command_loop.h"
#include "app/log_queue.h"
#include "app/startup.h"
#include "support/app_fixture.h"
#include "support/key_script.h"

namespace torven::testing {

class LogProgramTest : public AppTest {
 protected:
  // Starts the program on log, opened with options (their log path is log.adi's).
  void Start(const char* log, LogOptions options = {}) {
    Open(log, options);
    devices.Press(kEnter);  // closes the report
    StartUp();
  }

  // Starts the program on log as Start does, up to the start-up's report, which waits for a key.
  void StartToReport(const char* log, LogOptions options = {}) {
    Open(log, options);
    try {
      StartUp();
    } catch (const KeysExhausted&) {
    }
  }

  // Runs the loop until it waits for a key that the script does not have.
  static void RunLoop() {
    try {
      CommandLoop();
    } catch (const KeysExhausted&) {
    }
  }

  // The SELECTED panel's queue row.
  static std::string QueueLine() { return ScreenText(2, 21, 16); }

 private:
  void Open(const char* log, LogOptions& options) {
    WriteUserFile("HOME.USR", "DL1ABC", "IC-7300", "DIPOLE", "Ann");
    folder.Write("log.adi", log);
    options.adifPath = "log.adi";
    ASSERT_EQ(OpenLog(options), "");
    devices.Type("B\r");  // HOME.USR, the first of the list
  }
};

}  // namespace torven::testing
