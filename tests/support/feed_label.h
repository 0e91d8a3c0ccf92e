// One label handed to a printer port the way the print job hands it, each step's result checked,
// for the tests and benchmarks of the ports.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "devices/printer_port.h"

namespace torven::testing {

// Hands init to port byte by byte, then text through the opened device, and closes it; fails
// naming the first step that failed and its error, leaving the port as that step left it.
inline ::testing::AssertionResult FeedLabel(PrinterPort& port, std::string_view init,
                                            std::string_view text) {
  auto failed = [&](const char* step, int err) {
    return ::testing::AssertionFailure()
           << step << " on " << port.Target() << " failed: " << std::strerror(err);
  };
  for (char byte : init)
    if (int err = port.PrintByte(static_cast<std::uint8_t>(byte)); err != 0)
      return failed("PrintByte", err);
  if (int err = port.Open(); err != 0) return failed("Open", err);
  std::span bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  if (int err = port.Write(bytes); err != 0) return failed("Write", err);
  if (int err = port.Close(); err != 0) return failed("Close", err);
  return ::testing::AssertionSuccess();
}

}  // namespace torven::testing
