// The print job asked for with plain values, as a batch without the command loop asks for it: the
// label's date, the printed call, the bytes on each target, and the three printer checks.
#include <gtest/gtest.h>

#include <string>

#include "labels/last_printed.h"
#include "labels/print_job.h"
#include "process/halt.h"
#include "support/close_popups.h"
#include "support/expect_halt.h"
#include "support/temp_folder.h"
#include "support/test_platform.h"

namespace torven::testing {
namespace {

const std::string kCondensed = "\x1B@\x0F";

// The size A label of the fixture's contact and operator, line by line as it must come out.
constexpr char kDl1abcLabel[] =
    "To radio :      DL1ABC\r                DL1ABC\r                DL1ABC\r\n"
    "Confirming 2-way SSB contact\r\n"
    "12-03-94 at 1405Z on 14Mc  RST 59\r\n"
    "RIG :  IC-735\r\n"
    "ANT :  DIPOLE\r\n"
    "Vy 73 & GL de PETER - PA3XYZ\r\n"
    "\r\n"
    "\r\n";
// The same label for G4XYZ, dated as the label before it.
constexpr char kG4xyzLabel[] =
    "To radio :      G4XYZ\r                G4XYZ\r                G4XYZ\r\n"
    "Confirming 2-way SSB contact\r\n"
    "12-03-94 at 1405Z on 14Mc  RST 59\r\n"
    "RIG :  IC-735\r\n"
    "ANT :  DIPOLE\r\n"
    "Vy 73 & GL de PETER - PA3XYZ\r\n"
    "\r\n"
    "\r\n";

class PrintRequestTest : public PlatformTest {
 protected:
  PrintRequestTest() {
    contact = ContactEntry{"DL1ABC", "120394", "1405", "14", "SSB", "59"};
    profile.OwnCall = "PA3XYZ";
    profile.Rig = "IC-735";
    profile.Antenna = "DIPOLE";
    profile.OwnName = "PETER";
    label.LabelSize = kSizeA;
    label.UserRows = kDefaultUserRows;
    label.Spacing = LineSpacing::kSixthInch;  // so that size A starts with kCondensed
    SelectPort(output, 0);
  }
  ~PrintRequestTest() override { CloseAllPopups(); }

  void Print() {
    PrintLabel(PrintSource{contact, profile, label, output, "MY.QSL"},
               PrintRecord{labelDate, printed});
  }

  TempCurrentFolder folder;
  ContactEntry contact;
  UserProfile profile;
  LabelSettings label;
  OutputTarget output;
  BoundedString<8> labelDate;
  PrintedCalls printed;
};

TEST_F(PrintRequestTest, FileRecordsCarryTheDashedDateAndAnEmptyDateKeepsTheOneBefore) {
  output.OutputKind = kToFile;
  folder.Write("MY.QSL", "");
  Print();
  contact.HisCall = "G4XYZ";
  contact.Date.clear();
  Print();
  EXPECT_EQ(labelDate.str(), "12-03-94");
  EXPECT_EQ(folder.Read("MY.QSL"),
            kCondensed + "\r\n" + kDl1abcLabel + kCondensed + "\r\n" + kG4xyzLabel);
  ASSERT_EQ(printed.PrintedCount, 2);
  EXPECT_EQ(printed.Calls[0].str(), "DL1ABC");
  EXPECT_EQ(printed.Calls[1].str(), "G4XYZ");
  EXPECT_TRUE(lpt1.biosBytes.empty() && lpt1.deviceBytes.empty());
}

TEST_F(PrintRequestTest, PrinterGetsTheInitialisationThroughTheBiosAndTheLabelThroughTheDevice) {
  Print();
  EXPECT_EQ(lpt1.biosBytes, kCondensed);
  EXPECT_EQ(lpt1.deviceBytes, kDl1abcLabel);
  EXPECT_EQ(printed.PrintedCount, 1);
}

// A printer that is busy at the first check and ready from the second on.
class ComesBackPort : public FakePrinterPort {
 public:
  int checks = 0;
  std::uint8_t Status() override { return ++checks == 1 ? kStatusSelected : kStatusReady; }
};

TEST_F(PrintRequestTest, APrinterReadyAtTheSecondCheckEndsTheChecks) {
  ComesBackPort port;
  InstallDevices(Devices{&devices, &devices, &devices, {&port, nullptr}});
  devices.Press(kEsc);  // closes the error box of the first check
  bool printerError = true;
  CheckPrinterOrEnd(0, printerError);
  EXPECT_FALSE(printerError);
  EXPECT_EQ(port.checks, 2);
  ASSERT_EQ(devices.Tones().size(), 2u);
  EXPECT_EQ(devices.Tones()[1], (ToneRecord{200, devices.Tones()[1].startMs, 100}));
}

TEST_F(PrintRequestTest, APrinterNotReadyThreeTimesEndsTheProgram) {
  lpt1.status = kStatusSelected;
  for (int i = 0; i < 3; ++i) devices.Press(kEsc);
  bool printerError = false;
  ProgramHalt halt = ExpectHalt([&] { CheckPrinterOrEnd(0, printerError); });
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

TEST_F(PrintRequestTest, TheLineAfterTheEndIsThePortsOwnReason) {
  TellingPort port;
  InstallDevices(Devices{&devices, &devices, &devices, {&port, nullptr}});
  for (int i = 0; i < 6; ++i) devices.Press(kEsc);
  bool printerError = false;
  EXPECT_EQ(ExpectHalt([&] { CheckPrinterOrEnd(0, printerError); }).reason,
            "torven: printer error on LPT1: /dev/usb/lp0 does not exist: unplugged or switched "
            "off?");
  EXPECT_EQ(ExpectHalt([&] { CheckPrinterOrEnd(1, printerError); }).reason,
            "torven: printer error on LPT2: no printer is bound to it");
}

TEST_F(PrintRequestTest, LastPrintedLinesAreNumberedAndScrollOnceThePanelIsFull) {
  std::uint8_t rows = 0;
  for (int n = 1; n <= 9; ++n) AddLastPrintedLine(rows, n, "Q" + std::to_string(n) + "AA");
  EXPECT_EQ(rows, 8);
  EXPECT_EQ(ScreenText(61, 17, 18), "  2. Q2AA         ");
  EXPECT_EQ(ScreenText(61, 24, 18), "  9. Q9AA         ");
}

}  // namespace
}  // namespace torven::testing
