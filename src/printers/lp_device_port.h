// A printer port over a Linux printer device node (/dev/lp0, /dev/usb/lp0).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "devices/printer_port.h"

namespace torven {

// The PC status byte of a parallel port's raw status register (LPGETSTATUS of the lp driver).
std::uint8_t ParallelStatus(int raw);
// The PC status byte of a USB printer's port status (LPGETSTATUS of usblp: paper empty, select,
// not error); ready exactly when it is selected, without error and has paper.
std::uint8_t UsbStatus(int raw);

// A printer device node; a missing, unplugged or busy node reports kStatusNoDevice and fails
// Open with its errno, and never ends the program.
class LpDevicePort : public PrinterPort {
 public:
  // A port on the node at path; nothing is opened yet.
  explicit LpDevicePort(std::string_view path);
  // Closes the node if it is still open.
  ~LpDevicePort() override;
  LpDevicePort(const LpDevicePort&) = delete;
  LpDevicePort& operator=(const LpDevicePort&) = delete;

  // The printer's PC status byte, through the open handle or a short opening of its own; keeps
  // why it is not ready.
  std::uint8_t Status() override;
  // Writes byte, through the open handle or else by opening the node for this byte alone.
  int PrintByte(std::uint8_t byte) override;
  // Opens the node for writing, asking the driver to fail writes to a faulty printer rather than
  // wait for it; 0 when it is open already. A node that is missing or busy (printer off,
  // unplugged, in use) is opened at the first write instead, so that binding it never fails.
  int Open() override;
  // Writes all bytes to the opened node; EBADF when it is not open, else the errno of a failed
  // opening or write.
  int Write(std::span<const std::uint8_t> bytes) override;
  // Closes the opened node; EBADF when it is not open.
  int Close() override;
  // The node's path.
  std::string Target() const override { return path_; }
  // The node missing, refused or in use, no printer, or the printer's own status.
  std::string Failure() const override { return failure_; }

 private:
  // Opens the node now; 0 or the errno.
  int OpenNow();

  std::string path_;
  bool opened_ = false;  // Open was called and Close not yet
  int fd_ = -1;          // the node, once it could be opened
  std::string failure_;  // why the last status was not ready
};

}  // namespace torven
