// The form's printer checks before a label, with their box and tones, and the beep after a label
// in the ".QSL" file.
#include "app/printer_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process/halt.h"
#include "support/close_popups.h"
#include "support/expect_halt.h"
#include "support/test_platform.h"

namespace torven::testing {
namespace {

class PrinterCheckTest : public PlatformTest {
 protected:
  ~PrinterCheckTest() override { CloseAllPopups(); }

  FakePrinterPort lpt1;
};

TEST_F(PrinterCheckTest, AReadyPrinterPassesAtTheFirstCheckWithoutABox) {
  const CellGrid before = Video().cells;
  devices.Type("x");
  bool printerError = true;
  CheckPrinterOrEnd(&lpt1, 0, printerError);
  EXPECT_FALSE(printerError);
  EXPECT_EQ(devices.KeysLeft(), 1u);  // no box waited for a key
  EXPECT_TRUE(Video().cells == before);
  EXPECT_EQ(devices.Tones(), (std::vector<ToneRecord>{{200, 0, 100}}));
}

// A printer that is busy at the first check and ready from the second on.
class ComesBackPort : public FakePrinterPort {
 public:
  int checks = 0;
  std::uint8_t Status() override { return ++checks == 1 ? kStatusSelected : kStatusReady; }
};

TEST_F(PrinterCheckTest, APrinterReadyAtTheSecondCheckEndsTheChecks) {
  ComesBackPort port;
  devices.Type("x");
  devices.Press(kEsc);  // closes the error box of the first check; 'x' did not
  bool printerError = true;
  CheckPrinterOrEnd(&port, 0, printerError);
  EXPECT_FALSE(printerError);
  EXPECT_EQ(port.checks, 2);
  EXPECT_EQ(devices.KeysLeft(), 0u);
  ASSERT_EQ(devices.Tones().size(), 2u);
  EXPECT_EQ(devices.Tones()[1], (ToneRecord{200, devices.Tones()[1].startMs, 100}));
}

TEST_F(PrinterCheckTest, APrinterNotReadyThreeTimesEndsTheProgram) {
  lpt1.status = kStatusSelected;
  for (int i = 0; i < 3; ++i) devices.Press(kEsc);
  bool printerError = false;
  ProgramHalt halt = ExpectHalt([&] { CheckPrinterOrEnd(&lpt1, 0, printerError); });
  EXPECT_EQ(halt.code, 1);
  EXPECT_EQ(halt.message, "Program terminated - printer error !");
  EXPECT_EQ(halt.reason, "torven: printer error on LPT1: fake printer: busy");
  EXPECT_TRUE(printerError);
  EXPECT_EQ(devices.Tones().size(), 3u);
  EXPECT_EQ(ScreenText(1, 1, 36), "Program terminated - printer error !");
}

// A port that tells why it is not ready: the line after the end is its reason, and an unbound
// port is said to be one.
class TellingPort : public FakePrinterPort {
 public:
  TellingPort() { status = kStatusNoDevice; }
  std::string Failure() const override {
    return "/dev/usb/lp0 does not exist: unplugged or switched off?";
  }
};

TEST_F(PrinterCheckTest, TheLineAfterTheEndIsThePortsOwnReason) {
  TellingPort port;
  for (int i = 0; i < 6; ++i) devices.Press(kEsc);
  bool printerError = false;
  EXPECT_EQ(ExpectHalt([&] { CheckPrinterOrEnd(&port, 0, printerError); }).reason,
            "torven: printer error on LPT1: /dev/usb/lp0 does not exist: unplugged or switched "
            "off?");
  EXPECT_EQ(ExpectHalt([&] { CheckPrinterOrEnd(nullptr, 1, printerError); }).reason,
            "torven: printer error on LPT2: no printer is bound to it");
}

TEST_F(PrinterCheckTest, TheBeepIs400HzFor200Ms) {
  Beep();
  EXPECT_EQ(devices.Tones(), (std::vector<ToneRecord>{{400, 0, 200}}));
  EXPECT_EQ(devices.Sleeps(), (std::vector<std::uint32_t>{200}));
}

}  // namespace
}  // namespace torven::testing
