// The print job asked for with plain values, as a batch without the command loop asks for it: the
// label's date, the printed call and the bytes on each output, with no screen at all.
#include <gtest/gtest.h>

#include <string>

#include "labels/port_output.h"
#include "labels/print_job.h"
#include "labels/qsl_file_output.h"
#include "support/fake_devices.h"
#include "support/temp_folder.h"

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

class PrintRequestTest : public ::testing::Test {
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
  }

  void Print(LabelOutput& output) {
    PrintLabelOn(output, PrintSource{contact, profile, label}, PrintRecord{labelDate, printed});
  }

  TempCurrentFolder folder;
  ContactEntry contact;
  UserProfile profile;
  LabelSettings label;
  FakePrinterPort lpt1;
  BoundedString<8> labelDate;
  PrintedCalls printed;
};

TEST_F(PrintRequestTest, FileRecordsCarryTheDashedDateAndAnEmptyDateKeepsTheOneBefore) {
  folder.Write("MY.QSL", "");
  QslFileOutput file("MY.QSL");
  Print(file);
  contact.HisCall = "G4XYZ";
  contact.Date.clear();
  Print(file);
  EXPECT_EQ(labelDate.str(), "12-03-94");
  EXPECT_EQ(folder.Read("MY.QSL"),
            kCondensed + "\r\n" + kDl1abcLabel + kCondensed + "\r\n" + kG4xyzLabel);
  ASSERT_EQ(printed.PrintedCount, 2);
  EXPECT_EQ(printed.Calls[0].str(), "DL1ABC");
  EXPECT_EQ(printed.Calls[1].str(), "G4XYZ");
  EXPECT_TRUE(lpt1.biosBytes.empty() && lpt1.deviceBytes.empty());
}

TEST_F(PrintRequestTest, PrinterGetsTheInitialisationThroughTheBiosAndTheLabelThroughTheDevice) {
  PortOutput port(&lpt1, 0);
  Print(port);
  EXPECT_EQ(lpt1.biosBytes, kCondensed);
  EXPECT_EQ(lpt1.deviceBytes, kDl1abcLabel);
  EXPECT_EQ(printed.PrintedCount, 1);
}

}  // namespace
}  // namespace torven::testing
