// The choice of printer port by target: CUPS queues, device nodes, capture files.
#include "printers/port_binding.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "printers/capture_port.h"
#include "printers/cups_port.h"
#include "printers/lp_device_port.h"

namespace torven::testing {
namespace {

// Checks which class of port MakePrinterPort picks for a target text, and that the port returns
// that text unchanged. Each row pairs a target with a kind, and IsKind tests the run-time class
// behind the base pointer.
enum class Kind { kCups, kDevice, kCapture };

struct BindingCase {
  const char* target;
  Kind kind;
};

bool IsKind(const PrinterPort* port, Kind kind) {
  switch (kind) {
    case Kind::kCups:
      return dynamic_cast<const CupsPort*>(port) != nullptr;
    case Kind::kDevice:
      return dynamic_cast<const LpDevicePort*>(port) != nullptr;
    case Kind::kCapture:
      return dynamic_cast<const CapturePort*>(port) != nullptr;
  }
  return false;
}

TEST(PortBindingTest, TargetChoosesTheKindOfPortAndIsKeptForErrorReports) {
  // The prefixes must match exactly and at the start: "cups" lacks the colon, "CUPS:Q" has the
  // wrong case and "/tmp/dev/x.prn" has /dev/ further in, so all three are capture files.
  const BindingCase cases[] = {
      {"cups:Q", Kind::kCups},
      {"cups:", Kind::kCups},
      {"/dev/usb/lp0", Kind::kDevice},
      {"/dev/lp0", Kind::kDevice},
      {"x.prn", Kind::kCapture},
      {"LPT1.PRN", Kind::kCapture},
      {"/tmp/dev/x.prn", Kind::kCapture},
      {"cups", Kind::kCapture},
      {"CUPS:Q", Kind::kCapture},
  };
  for (const BindingCase& c : cases) {
    std::unique_ptr<PrinterPort> port = MakePrinterPort(c.target);
    // Stops the test on null, because Target is called through the pointer below.
    ASSERT_NE(port, nullptr) << c.target;
    EXPECT_TRUE(IsKind(port.get(), c.kind)) << c.target;
    EXPECT_EQ(port->Target(), c.target);
  }
}

TEST(PortBindingTest, EmptyTargetBindsNoPort) {
  EXPECT_EQ(MakePrinterPort(""), nullptr);
}

}  // namespace
}  // namespace torven::testing
