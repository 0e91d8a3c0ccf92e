// The capture-file printer port: bytes appended in order across opens, never truncated.
#include "printers/capture_port.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "printers/port_binding.h"
#include "support/temp_folder.h"

namespace torven::testing {
namespace {

// A fresh empty folder that is the current folder for the test.
class CapturePortTest : public ::testing::Test {
 protected:
  TempCurrentFolder folder;
};

// The span only borrows the text, so whatever owns the characters must last until the port call
// returns. A string literal or a temporary inside the same expression does.
std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST_F(CapturePortTest, AppendsEveryByteInOrderAcrossOpens) {
  folder.Write("LPT1.PRN", "KEPT");
  CapturePort port("LPT1.PRN");
  EXPECT_EQ(port.PrintByte('1'), 0);  // not open: appended on its own
  ASSERT_EQ(port.Open(), 0);
  EXPECT_EQ(port.Write(Bytes("23")), 0);
  // A byte sent while the port is open must keep its place between the writes around it: "23",
  // then "4", then "5".
  EXPECT_EQ(port.PrintByte('4'), 0);
  EXPECT_EQ(port.Write(Bytes("5")), 0);
  EXPECT_EQ(port.Close(), 0);
  ASSERT_EQ(port.Open(), 0);
  EXPECT_EQ(port.Write(Bytes("6\x1B")), 0);
  EXPECT_EQ(port.Close(), 0);
  EXPECT_EQ(folder.Read("LPT1.PRN"), "KEPT123456\x1B");
}

TEST_F(CapturePortTest, IsAlwaysReadyAndReportsFailuresAsErrno) {
  CapturePort port("no-such-folder/LPT1.PRN");
  EXPECT_EQ(port.Status(), kStatusReady);
  EXPECT_EQ(port.Target(), "no-such-folder/LPT1.PRN");
  EXPECT_EQ(port.Open(), ENOENT);
  EXPECT_EQ(port.PrintByte('x'), ENOENT);
  // The failed Open leaves the port closed, so Write and Close answer EBADF rather than repeat
  // ENOENT.
  EXPECT_EQ(port.Write(Bytes("x")), EBADF);
  EXPECT_EQ(port.Close(), EBADF);
}

TEST_F(CapturePortTest, BoundToAFileNameItReceivesEveryLabelAfterTheLast) {
  std::unique_ptr<PrinterPort> port = MakePrinterPort("capture.prn");
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->Target(), "capture.prn");
  for (std::string_view label : {"FIRST\r\n", "SECOND\r\n"}) {
    // Nothing has made the file yet, so the first single byte has to create it.
    EXPECT_EQ(port->PrintByte('\x1B'), 0);
    ASSERT_EQ(port->Open(), 0);
    EXPECT_EQ(port->Write(Bytes(label)), 0);
    EXPECT_EQ(port->Close(), 0);
  }
  // The literal is split after the escape because F is a hexadecimal digit: "\x1BFIRST" would read
  // 1BF as one character code.
  EXPECT_EQ(folder.Read("capture.prn"),
            "\x1B"
            "FIRST\r\n\x1B"
            "SECOND\r\n");
  // An empty name binds no port at all, which callers see as null.
  EXPECT_EQ(MakePrinterPort(""), nullptr);
}

}  // namespace
}  // namespace torven::testing
