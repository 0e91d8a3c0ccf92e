// A printer port that appends every byte it is sent to a capture file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/printer_port.h"

namespace torven {

// Appends to the file at path, which is created when missing and never truncated; always ready.
class CapturePort : public PrinterPort {
 public:
  // A port capturing into path; nothing is opened yet.
  explicit CapturePort(std::string_view path);
  // Closes the capture file if it is still open.
  ~CapturePort() override;
  CapturePort(const CapturePort&) = delete;
  CapturePort& operator=(const CapturePort&) = delete;

  // Always kStatusReady: a file never runs out of paper.
  std::uint8_t Status() override { return kStatusReady; }
  // Appends byte, through the open file or else by opening the file for this byte alone.
  int PrintByte(std::uint8_t byte) override;
  // Opens the file for appending, creating it if missing; 0 when it is open already.
  int Open() override;
  // Appends bytes to the opened file; EBADF when it is not open.
  int Write(std::span<const std::uint8_t> bytes) override;
  // Closes the opened file; EBADF when it is not open.
  int Close() override;
  // The capture file's path.
  std::string Target() const override { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace torven
