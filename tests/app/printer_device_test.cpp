// A label printed on a real device node whose write fails ends the program with the run-time
// error of the write.
#include <string>

#include "app/label_job.h"
#include "printers/lp_device_port.h"
#include "process/halt.h"
#include "support/app_fixture.h"
#include "support/expect_halt.h"

namespace torven::testing {
namespace {

TEST_F(AppTest, FailedWriteToThePrinterDeviceEndsWithTheRunTimeError) {
  LpDevicePort full("/dev/full");
  ports.Lend(0, full);
  State.Output.PrinterDevice = "LPT1";
  State.Contact.HisCall = "Q1AA";
  ProgramHalt halt = ExpectHalt([] { PrintFormLabel(); });
  EXPECT_EQ(halt.code, kDiskWriteError);
  EXPECT_TRUE(halt.toStderr);
  EXPECT_NE(halt.message.find("/dev/full"), std::string::npos) << halt.message;
  EXPECT_EQ(State.Printed.PrintedCount, 1);
}

}  // namespace
}  // namespace torven::testing
