// The label outputs: the initialisation through the port's BIOS side and the label through its
// device file, or one record appended to the ".QSL" file, and the failures of each; and the probe
// of a chosen port.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "labels/label_layout.h"
#include "labels/port_output.h"
#include "labels/qsl_file_output.h"
#include "model/label_sizes.h"
#include "process/halt.h"
#include "support/expect_halt.h"
#include "support/fake_devices.h"
#include "support/sample_label.h"
#include "support/temp_folder.h"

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

// A port whose device file takes the label but cannot be closed.
class FailingClosePort : public FakePrinterPort {
 public:
  int Close() override {
    FakePrinterPort::Close();
    return EIO;
  }
};

// A port that a stop interrupts while the label is written.
class StoppedWritePort : public FakePrinterPort {
 public:
  int Write(std::span<const std::uint8_t>) override { Halt(143); }
};

std::string Label(const LabelContent& content, LabelShape shape) {
  return WriteLabel(content, shape);
}

// No screen, no terminal: the outputs need nothing but their port or their folder.
class LabelOutputTest : public ::testing::Test {
 protected:
  static std::string Record(const LabelContent& content, LabelShape shape, std::string_view init) {
    return std::string(init) + "\r\n" + Label(content, shape);
  }

  TempCurrentFolder folder;
  FakePrinterPort port;
};

TEST_F(LabelOutputTest, APortGetsTheInitThroughTheBiosAndTheLabelThroughItsDevice) {
  const std::string text = Label(kSampleLabel, LabelShape{kSizeC, 8});
  for (int number : {0, 1}) {
    SCOPED_TRACE(number);
    port.biosBytes = port.deviceBytes = "";
    PortOutput(&port, number).Send(kStandard, text);
    EXPECT_EQ(port.biosBytes, kStandard);
    EXPECT_EQ(port.deviceBytes, text);
    EXPECT_FALSE(port.open);
  }
  EXPECT_EQ(port.opens, 2);
  EXPECT_EQ(port.abandons, 0);
  EXPECT_TRUE(fs::is_empty("."));
}

TEST_F(LabelOutputTest, TheFileTakesOneWholeRecordPerLabelAfterACtrlZTailIsCut) {
  folder.Write("MY.QSL", "OLD\r\n\x1A\x1A\x1A");
  QslFileOutput file("MY.QSL");
  file.Send(kCondensed, Label(kSampleLabel, LabelShape{kSizeA, 8}));
  file.Send(kStandard, Label(kSecond, LabelShape{kSizeC, 8}));
  file.Send(kCondensed, Label(kSecond, LabelShape{kSizeF, 11}));
  EXPECT_EQ(folder.Read("MY.QSL"), "OLD\r\n" +
                                       Record(kSampleLabel, LabelShape{kSizeA, 8}, kCondensed) +
                                       Record(kSecond, LabelShape{kSizeC, 8}, kStandard) +
                                       Record(kSecond, LabelShape{kSizeF, 11}, kCondensed));
}

TEST_F(LabelOutputTest, AMissingQslFileEndsWithErrorTwoAndIsNotMade) {
  ProgramHalt halt = ExpectHalt([] { QslFileOutput("MY.QSL").Send(kCondensed, "Q1AA\r\n"); });
  EXPECT_EQ(halt.code, kFileNotFound);
  EXPECT_TRUE(halt.toStderr);
  EXPECT_NE(halt.message.find("PrintLabel"), std::string::npos) << halt.message;
  EXPECT_TRUE(fs::is_empty("."));
}

// Each failure of the device file names the port as the DOS device and its target; only a
// failed write leaves a job to give up.
TEST_F(LabelOutputTest, AFailedOpenWriteOrCloseEndsWithTheRunTimeErrorOfThePort) {
  FakePrinterPort refusing;
  refusing.openError = EACCES;
  FakePrinterPort full;
  full.writeError = ENOSPC;
  FailingClosePort unclosable;
  struct Case {
    FakePrinterPort* port;
    int number;
    std::string message;
    int abandons;
  } const cases[] = {
      {&refusing, 0, "Runtime error 5 at PrintLabel: LPT1 (fake printer): Permission denied", 0},
      {&full, 1, "Runtime error 101 at PrintLabel: LPT2 (fake printer): No space left on device",
       1},
      {&unclosable, 0, "Runtime error 101 at PrintLabel: LPT1 (fake printer): Input/output error",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ProgramHalt halt = ExpectHalt([&] { PortOutput(c.port, c.number).Send(kCondensed, "Q1AA"); });
    EXPECT_EQ(halt.message, c.message);
    EXPECT_TRUE(halt.toStderr);
    EXPECT_EQ(c.port->biosBytes, kCondensed);  // the initialisation went before
    EXPECT_EQ(c.port->abandons, c.abandons);
    EXPECT_FALSE(c.port->open);
  }
}

TEST_F(LabelOutputTest, AStopDuringTheWriteGivesUpTheJob) {
  StoppedWritePort stopped;
  EXPECT_EQ(ExpectHalt([&] { PortOutput(&stopped, 0).Send(kCondensed, "Q1AA"); }).code, 143);
  EXPECT_EQ(stopped.abandons, 1);
  EXPECT_FALSE(stopped.open);
}

TEST_F(LabelOutputTest, AnInitThatCannotBeHandedOverEndsBeforeTheLabel) {
  BrokenBiosPort broken;
  struct Case {
    FakePrinterPort* port;  // null: bound to nothing
    int number;
    std::string message;
  } const cases[] = {
      {&broken, 0, "Runtime error 101 at SendPrinterInit: fake printer: Input/output error"},
      {nullptr, 1, "Runtime error 162 at SendPrinterInit: LPT2: No such device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ProgramHalt halt = ExpectHalt([&] { PortOutput(c.port, c.number).Send(kCondensed, "Q1AA"); });
    EXPECT_EQ(halt.message, c.message);
    EXPECT_TRUE(halt.toStderr);
  }
  EXPECT_EQ(broken.opens, 0);
  EXPECT_EQ(broken.deviceBytes, "");
}

TEST_F(LabelOutputTest, TheProbeOpensAndClosesAGoodPortOnceAndSendsNothing) {
  for (int number : {0, 1}) ProbePort(&port, number, "StartUp");
  EXPECT_EQ(port.opens, 2);
  EXPECT_FALSE(port.open);
  EXPECT_EQ(port.biosBytes + port.deviceBytes, "");
  EXPECT_EQ(port.abandons, 0);
}

// The probe's errors name its caller and the port as a label's errors do; nothing is left open.
TEST_F(LabelOutputTest, TheProbeOfAPortThatCannotTakeALabelEndsTheProgram) {
  FakePrinterPort refusing;
  refusing.openError = EACCES;
  FailingClosePort unclosable;
  struct Case {
    FakePrinterPort* port;  // null: bound to nothing
    int number;
    const char* where;
    std::string message;
  } const cases[] = {
      {nullptr, 1, "StartUp", "Runtime error 162 at StartUp: LPT2: No such device"},
      {&refusing, 0, "ChoosePrintingDevice",
       "Runtime error 5 at ChoosePrintingDevice: LPT1 (fake printer): Permission denied"},
      {&unclosable, 1, "StartUp",
       "Runtime error 101 at StartUp: LPT2 (fake printer): Input/output error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ProgramHalt halt = ExpectHalt([&] { ProbePort(c.port, c.number, c.where); });
    EXPECT_EQ(halt.message, c.message);
    EXPECT_TRUE(halt.toStderr);
    if (c.port == nullptr) continue;
    EXPECT_FALSE(c.port->open);
    EXPECT_EQ(c.port->biosBytes + c.port->deviceBytes, "");
  }
  EXPECT_EQ(refusing.abandons + unclosable.abandons, 0);
}

}  // namespace
}  // namespace torven::testing
