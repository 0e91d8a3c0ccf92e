// Fixture for the application: the test platform, the program's state at its zero value, and a
// temporary current folder for the files the program reads and writes.
#pragma once

#include "app/state.h"
#include "binding/port_bindings.h"
#include "support/close_popups.h"
#include "support/temp_folder.h"
#include "support/test_platform.h"

namespace torven::testing {

class AppTest : public PlatformTest {
 protected:
  AppTest() {
    ResetState();
    ports.Lend(0, lpt1);
    State.Ports = &ports;
  }
  ~AppTest() override { CloseAllPopups(); }

  // An operator file in the folder, four CR LF lines.
  void WriteUserFile(const std::string& name, const std::string& call, const std::string& rig,
                     const std::string& antenna, const std::string& ownName) {
    folder.Write(name, call + "\r\n" + rig + "\r\n" + antenna + "\r\n" + ownName + "\r\n");
  }

  TempCurrentFolder folder;
  FakePrinterPort lpt1;
  FakePrinterPort lpt2;  // bound only by a test that lends it to ports as LPT2: Lend(1, lpt2)
  PortBindings ports;    // the form's: LPT1 bound to lpt1, LPT2 to nothing
};

}  // namespace torven::testing
