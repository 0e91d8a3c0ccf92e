// The capture-file printer port: bytes appended in order across opens, never truncated.
#include "platform/capture_port.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/port_binding.h"
#include "platform/text_file.h"
#include "support/fake_devices.h"

namespace torven::testing {
namespace {

namespace fs = std::filesystem;

// A fresh empty folder that is the current folder for the test.
class CapturePortTest : public ::testing::Test {
 protected:
  // mkdtemp writes the chosen name over the XXXXXX, so it needs a writable buffer. The current
  // folder belongs to the whole process, which is why home_ is read before it changes.
  CapturePortTest() : home_(fs::current_path()) {
    std::string pattern = (fs::temp_directory_path() / "torven-capture-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    fs::current_path(folder_);
  }
  // Going home comes first, or the process would be left in a removed folder.
  ~CapturePortTest() override {
    fs::current_path(home_);
    fs::remove_all(folder_);
  }

  // Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty
  // string.
  static std::string Get(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

 private:
  fs::path home_;
  fs::path folder_;
};

// The span only points into text, so the characters must outlive its use; literals do.
std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST_F(CapturePortTest, AppendsEveryByteInOrderAcrossOpens) {
  std::ofstream("LPT1.PRN") << "KEPT";
  CapturePort port("LPT1.PRN");
  EXPECT_EQ(port.PrintByte('1'), 0);  // not open: appended on its own
  ASSERT_EQ(port.Open(), 0);
  EXPECT_EQ(port.Write(Bytes("23")), 0);
  // A single byte sent while the port is open must land between the two writes.
  EXPECT_EQ(port.PrintByte('4'), 0);
  EXPECT_EQ(port.Write(Bytes("5")), 0);
  EXPECT_EQ(port.Close(), 0);
  ASSERT_EQ(port.Open(), 0);
  EXPECT_EQ(port.Write(Bytes("6\x1B")), 0);
  EXPECT_EQ(port.Close(), 0);
  EXPECT_EQ(Get("LPT1.PRN"), "KEPT123456\x1B");
}

// PrintByte opens the file for itself and so meets the missing folder, while Write and Close need
// an Open that succeeded, hence EBADF.
TEST_F(CapturePortTest, IsAlwaysReadyAndReportsFailuresAsErrno) {
  CapturePort port("no-such-folder/LPT1.PRN");
  EXPECT_EQ(port.Status(), kStatusReady);
  EXPECT_EQ(port.Target(), "no-such-folder/LPT1.PRN");
  EXPECT_EQ(port.Open(), ENOENT);
  EXPECT_EQ(port.PrintByte('x'), ENOENT);
  EXPECT_EQ(port.Write(Bytes("x")), EBADF);
  EXPECT_EQ(port.Close(), EBADF);
}

TEST_F(CapturePortTest, BoundAsLpt1ItReceivesTheTextFileOutput) {
  std::unique_ptr<PrinterPort> port = MakePrinterPort("capture.prn");
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->Target(), "capture.prn");
  // Declared after port and so destroyed before it, as it is given only a raw pointer.
  FakeDevices devices{port.get()};
  for (const char* label : {"FIRST", "SECOND"}) {
    port->PrintByte('\x1B');
    TextFile file("PrintLabel");
    file.Bind("LPT1");
    file.Append();
    file.WriteLine(label);
    file.Close();
  }
  // The literal is split because F is a hex digit and would otherwise be read as part of the
  // escape.
  EXPECT_EQ(Get("capture.prn"),
            "\x1B"
            "FIRST\r\n\x1B"
            "SECOND\r\n");
  EXPECT_EQ(MakePrinterPort(""), nullptr);
}

}  // namespace
}  // namespace torven::testing
