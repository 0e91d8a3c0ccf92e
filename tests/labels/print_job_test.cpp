// The print job's output step: printer status check, initialisation through the BIOS, the label
// through the printer device or appended to the ".QSL" file, the beep, and the failures.
#include "labels/print_job.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "model/label_sizes.h"
#include "process/halt.h"
#include "screen/popup.h"
#include "support/close_popups.h"
#include "support/expect_halt.h"
#include "support/sample_label.h"
#include "support/temp_folder.h"
#include "support/test_platform.h"

namespace torven::testing {
namespace {

namespace fs = std::filesystem;

// The escape \x1B stops at '@' because that is no hex digit; a letter from A to F right after it
// would be read as part of the number.
const std::string kCondensed = "\x1B@\x0F";
const std::string kStandard = "\x1B@\x12";

// A second contact, of another call, band and mode.
const LabelContent kSecond{.HisCall = "G4XYZ",
                           .LabelDate = "13-03-94",
                           .Time = "0930",
                           .Band = "7",
                           .Mode = "CW",
                           .Rst = "579",
                           .Rig = "IC-735",
                           .Antenna = "DIPOLE",
                           .OwnName = "PETER",
                           .OwnCall = "PA3XYZ"};

// A port whose BIOS side fails to take bytes.
class BrokenBiosPort : public FakePrinterPort {
 public:
  // A non-zero errno value is how a port reports that a byte was not taken.
  int PrintByte(std::uint8_t) override { return EIO; }
};

// Both printer ports bound, and a fresh empty folder as the current folder.
class PrintJobTest : public PlatformTest {
 protected:
  PrintJobTest() : PlatformTest(BoundPorts::kLpt1AndLpt2) { before_ = Video().cells; }
  ~PrintJobTest() override { CloseAllPopups(); }

  // Fields go by position: true sends the label to the file, and the port named beside it must
  // then receive nothing.
  static LabelJob ToFile(const LabelContent& content, LabelShape shape, std::string_view init) {
    return LabelJob{content, shape, init, true, 0, "LPT1", "MY.QSL"};
  }
  // The file gets a line end between the initialisation and the label, which the printer does not.
  // The label itself comes from WriteLabel, so these tests check the framing and order of records,
  // not the label's text.
  static std::string Record(const LabelContent& content, LabelShape shape, std::string_view init) {
    return std::string(init) + "\r\n" + WriteLabel(content, shape);
  }

  TempCurrentFolder folder;
  CellGrid before_;
};

TEST_F(PrintJobTest, StatusReadyOnlyAt90h) {
  lpt1.status = 0x90;
  devices.Type("x");
  EXPECT_TRUE(CheckPrinter(0));
  EXPECT_EQ(devices.KeysLeft(), 1u);  // no box waited for a key
  EXPECT_TRUE(Video().cells == before_);
}

// The whole status byte must equal 90h: 0xD0, 0xB0 and 0x98 hold both bits of it plus one more,
// yet count as not ready.
TEST_F(PrintJobTest, EveryOtherStatusShowsTheErrorBoxUntilEsc) {
  for (std::uint8_t status : {0xD0, 0x10, 0xB0, 0x98, 0x01, 0x00, 0xFF}) {
    SCOPED_TRACE(int{status});
    lpt1.status = status;
    devices.Type("x");
    devices.Press(kEsc);
    EXPECT_FALSE(CheckPrinter(0));
    EXPECT_EQ(devices.KeysLeft(), 0u);  // 'x' did not end the box, ESC did
    EXPECT_TRUE(Video().cells == before_);
    EXPECT_FALSE(PopupTop);
  }
}

TEST_F(PrintJobTest, ErrorBoxNamesThePrinter) {
  lpt1.status = 0x10;
  EXPECT_THROW(CheckPrinter(0), KeysExhausted);
  EXPECT_EQ(ScreenText(26, 13, 17), " Printer error - ");
}

// Port 1 is LPT2, so a busy LPT1 must not matter to it. Then LPT1 is ready and port 1 unbound,
// which shows that the check does not fall back on another port.
TEST_F(PrintJobTest, ChecksTheChosenPortAndCountsAnUnboundOneNotReady) {
  lpt1.status = 0x10;
  EXPECT_TRUE(CheckPrinter(1));
  InstallDevices(Devices{&devices, &devices, &devices, {&lpt1, nullptr}});
  lpt1.status = kStatusReady;
  devices.Press(kEsc);
  EXPECT_FALSE(CheckPrinter(1));
  EXPECT_EQ(devices.KeysLeft(), 0u);
}

TEST_F(PrintJobTest, PrinterTargetSendsInitThroughBiosAndLabelThroughDevice) {
  const LabelShape shape{kSizeC, 8};
  for (int port : {0, 1}) {
    SCOPED_TRACE(port);
    FakePrinterPort& used = port == 0 ? lpt1 : lpt2;
    FakePrinterPort& other = port == 0 ? lpt2 : lpt1;
    // The fakes keep the bytes of the pass before, so both are emptied first.
    for (FakePrinterPort* fake : {&lpt1, &lpt2}) fake->biosBytes = fake->deviceBytes = "";
    SendLabel(
        LabelJob{kSampleLabel, shape, kStandard, false, port, port == 0 ? "LPT1" : "LPT2", ""});
    EXPECT_EQ(used.biosBytes, kStandard);
    EXPECT_EQ(used.deviceBytes, WriteLabel(kSampleLabel, shape));
    EXPECT_FALSE(used.open);
    EXPECT_EQ(other.biosBytes + other.deviceBytes, "");
  }
  EXPECT_TRUE(devices.Tones().empty());
  EXPECT_TRUE(fs::is_empty("."));
}

TEST_F(PrintJobTest, FileTargetAppendsOneRecordAndOneBeepPerLabel) {
  // The file has to exist, if only empty, since a missing one ends the program.
  folder.Write("MY.QSL", "");
  SendLabel(ToFile(kSampleLabel, LabelShape{kSizeA, 8}, kCondensed));
  SendLabel(ToFile(kSecond, LabelShape{kSizeC, 8}, kStandard));
  SendLabel(ToFile(kSecond, LabelShape{kSizeF, 11}, kCondensed));
  EXPECT_EQ(folder.Read("MY.QSL"), Record(kSampleLabel, LabelShape{kSizeA, 8}, kCondensed) +
                                       Record(kSecond, LabelShape{kSizeC, 8}, kStandard) +
                                       Record(kSecond, LabelShape{kSizeF, 11}, kCondensed));
  // Each record is frequency, start and length. A beep sleeps through its own 200 ms, so the
  // second one starts at 200 and the third at 400.
  EXPECT_EQ(devices.Tones(),
            (std::vector<ToneRecord>{{400, 0, 200}, {400, 200, 200}, {400, 400, 200}}));
  EXPECT_EQ(lpt1.biosBytes + lpt1.deviceBytes, "");
}

// 0x1A is the DOS end-of-file mark. The run of three after "OLD" has to go before the record is
// appended, or the new label would lie behind a mark at which a DOS reader stops.
TEST_F(PrintJobTest, FileTargetCutsACtrlZTailFirst) {
  folder.Write("MY.QSL", "OLD\r\n\x1A\x1A\x1A");
  SendLabel(ToFile(kSampleLabel, LabelShape{kSizeA, 8}, kCondensed));
  EXPECT_EQ(folder.Read("MY.QSL"),
            "OLD\r\n" + Record(kSampleLabel, LabelShape{kSizeA, 8}, kCondensed));
}

// Appending must not create the file. ExpectHalt hands the ending back as a value, so the test can
// go on to look at the folder and the tones.
TEST_F(PrintJobTest, MissingQslFileEndsWithErrorTwoAndNoBeep) {
  ProgramHalt halt = ExpectHalt([] {
    SendLabel(ToFile(kSampleLabel, LabelShape{kSizeA, 8}, kCondensed));
  });
  EXPECT_EQ(halt.code, kFileNotFound);
  EXPECT_TRUE(halt.toStderr);
  EXPECT_TRUE(fs::is_empty("."));
  EXPECT_TRUE(devices.Tones().empty());
}

// The initialisation goes out before the device is written, so it has arrived although the label
// fails. The port must be closed even on this path.
TEST_F(PrintJobTest, FailedDeviceWriteEndsWithARunTimeError) {
  lpt1.writeError = ENOSPC;
  ProgramHalt halt = ExpectHalt([] {
    SendLabel(LabelJob{kSampleLabel, LabelShape{kSizeA, 8}, kCondensed, false, 0, "LPT1", ""});
  });
  EXPECT_NE(halt.code, 0);
  EXPECT_NE(halt.code, kDidNotHalt);
  EXPECT_TRUE(halt.toStderr);
  EXPECT_NE(halt.message.find("PrintLabel"), std::string::npos) << halt.message;
  EXPECT_EQ(lpt1.biosBytes, kCondensed);
  EXPECT_FALSE(lpt1.open);
}

// Both passes must end in the same way, with the message naming the step that failed, and the
// initialisation must not be sent through the device instead.
TEST_F(PrintJobTest, InitThatCannotBeHandedOverEndsWithARunTimeError) {
  BrokenBiosPort broken;
  InstallDevices(Devices{&devices, &devices, &devices, {&broken, nullptr}});
  for (int port : {0, 1}) {  // a port that refuses bytes, and one not bound at all
    SCOPED_TRACE(port);
    ProgramHalt halt = ExpectHalt([&] { SendPrinterInit(kCondensed, port); });
    EXPECT_NE(halt.code, 0);
    EXPECT_NE(halt.code, kDidNotHalt);
    EXPECT_TRUE(halt.toStderr);
    EXPECT_NE(halt.message.find("SendPrinterInit"), std::string::npos) << halt.message;
  }
  EXPECT_EQ(broken.deviceBytes, "");
}

TEST_F(PrintJobTest, BeepIs400HzFor200Ms) {
  Beep();
  EXPECT_EQ(devices.Tones(), (std::vector<ToneRecord>{{400, 0, 200}}));
  // The sleep is as long as the tone, so Beep returns when the tone is over.
  EXPECT_EQ(devices.Sleeps(), (std::vector<std::uint32_t>{200}));
}

}  // namespace
}  // namespace torven::testing
