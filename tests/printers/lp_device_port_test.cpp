// The printer device node port: status conversions, nodes that are no printer, failed writes.
#include "printers/lp_device_port.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "support/temp_folder.h"

namespace torven::testing {
namespace {

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

struct StatusCase {
  int raw;
  std::uint8_t status;
  const char* what;
};

TEST(ParallelStatusTest, RegisterTurnsIntoThePcStatusByte) {
  const StatusCase cases[] = {
      {0xD8, 0x90, "idle printer: ready"},
      {0xDF, 0x90, "unused low bits dropped"},
      {0x58, 0x10, "busy"},
      {0xF8, 0xB0, "paper out"},
      {0xD0, 0x98, "error"},
      {0xC8, 0x80, "offline (not selected)"},
      {0x98, 0xD0, "acknowledge"},
      {0x78, 0x30, "busy, out of paper: nothing attached"},
  };
  for (const StatusCase& c : cases) {
    EXPECT_EQ(ParallelStatus(c.raw), c.status) << c.what;
  }
}

TEST(UsbStatusTest, ReadyOnlyWhenSelectedWithoutErrorAndWithPaper) {
  const StatusCase cases[] = {
      {0x18, 0x90, "selected, no error: ready"},
      {0xDF, 0x90, "other bits ignored"},
      {0x38, 0xB0, "paper empty"},
      {0x10, 0x98, "error"},
      {0x08, 0x80, "not selected"},
      {0x00, 0x88, "nothing set"},
  };
  for (const StatusCase& c : cases) {
    EXPECT_EQ(UsbStatus(c.raw), c.status) << c.what;
  }
}

// A printer switched off or unplugged: the port can be bound and opened (start-up does that),
// is not ready, and only a byte actually sent to it fails.
TEST(LpDevicePortTest, MissingNodeIsNotReadyAndFailsOnlyWhenWrittenTo) {
  LpDevicePort port("/dev/no-such-printer-node");
  EXPECT_EQ(port.Target(), "/dev/no-such-printer-node");
  EXPECT_EQ(port.Status(), kStatusNoDevice);
  EXPECT_EQ(port.Failure(), "/dev/no-such-printer-node does not exist: unplugged or switched off?");
  EXPECT_EQ(port.Write(Bytes("x")), EBADF);
  ASSERT_EQ(port.Open(), 0);
  // Opened as start-up opens it, the port still looks for the node, which is not there.
  EXPECT_EQ(port.Status(), kStatusNoDevice);
  EXPECT_EQ(port.Failure(), "/dev/no-such-printer-node does not exist: unplugged or switched off?");
  EXPECT_EQ(port.Close(), 0);
  EXPECT_EQ(port.Close(), EBADF);
  EXPECT_EQ(port.PrintByte('x'), ENOENT);
  ASSERT_EQ(port.Open(), 0);
  EXPECT_EQ(port.Write(Bytes("x")), ENOENT);
  EXPECT_EQ(port.Close(), 0);
}

TEST(LpDevicePortTest, NodeThatCannotBeWrittenFailsAtOnce) {
  LpDevicePort port("/dev");  // there, but a folder: not even root can open it for writing
  EXPECT_EQ(port.Open(), EISDIR);
  EXPECT_EQ(port.Close(), EBADF);
}

TEST(LpDevicePortTest, NodeThatIsNoPrinterIsNotReadyButTakesWrites) {
  LpDevicePort port("/dev/null");
  EXPECT_EQ(port.Status(), kStatusNoDevice);
  EXPECT_EQ(port.Failure(), "/dev/null: no printer: its status cannot be read");
  ASSERT_EQ(port.Open(), 0);
  EXPECT_EQ(port.Status(), kStatusNoDevice);  // through the open handle
  EXPECT_EQ(port.Failure(), "/dev/null: no printer: its status cannot be read");
  EXPECT_EQ(port.Write(Bytes("label\r\n")), 0);
  EXPECT_EQ(port.PrintByte('x'), 0);
  EXPECT_EQ(port.Close(), 0);
  EXPECT_EQ(port.PrintByte('x'), 0);
}

TEST(LpDevicePortTest, FailedWriteReturnsItsErrno) {
  LpDevicePort port("/dev/full");
  EXPECT_EQ(port.PrintByte('x'), ENOSPC);
  ASSERT_EQ(port.Open(), 0);
  EXPECT_EQ(port.Write(Bytes("label\r\n")), ENOSPC);
  EXPECT_EQ(port.Close(), 0);
}

TEST(LpDevicePortTest, RegularFileIsWrittenInPlaceNeverTruncated) {
  TempFolder folder;
  folder.Write("lp0", "KEPT");
  std::string file = (folder.Path() / "lp0").string();
  {
    LpDevicePort port(file);
    EXPECT_EQ(port.Status(), kStatusNoDevice);
    ASSERT_EQ(port.Open(), 0);
    EXPECT_EQ(port.Write(Bytes("AB")), 0);
    EXPECT_EQ(port.Close(), 0);
  }
  EXPECT_EQ(folder.Read("lp0"), "ABPT");
}

}  // namespace
}  // namespace torven::testing
