// A parallel printer port: the BIOS side (status, one byte at a time) and the DOS device file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace torven {

// PC printer status bits as INT 17h AH=02h returns them.
inline constexpr std::uint8_t kStatusTimeOut = 0x01;
inline constexpr std::uint8_t kStatusIoError = 0x08;
inline constexpr std::uint8_t kStatusSelected = 0x10;
inline constexpr std::uint8_t kStatusPaperOut = 0x20;
inline constexpr std::uint8_t kStatusAcknowledge = 0x40;
inline constexpr std::uint8_t kStatusNotBusy = 0x80;
// Not busy and selected, nothing else: the one status that counts as ready.
inline constexpr std::uint8_t kStatusReady = kStatusNotBusy | kStatusSelected;

// A printer that cannot be reached (switched off, no reader, no answer): time-out and I/O error.
inline constexpr std::uint8_t kStatusNoDevice = kStatusTimeOut | kStatusIoError;

// What a status byte that is not kStatusReady says of the printer, in words for the operator.
inline std::string_view NotReadyText(std::uint8_t status) {
  if ((status & kStatusPaperOut) != 0) return "out of paper";
  if ((status & kStatusIoError) != 0) return "in error";
  if ((status & kStatusSelected) == 0) return "off line or switched off";
  if ((status & kStatusTimeOut) != 0) return "not answering";
  return "busy";
}

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // The status byte of INT 17h AH=02h.
  virtual std::uint8_t Status() = 0;
  // INT 17h AH=00h: hands one byte to the printer; returns 0 or an errno value.
  virtual int PrintByte(std::uint8_t byte) = 0;
  // Opens the device file for writing; returns 0 or an errno value. Never truncates a capture.
  virtual int Open() = 0;
  // Writes bytes to the opened device file; returns 0 or an errno value.
  virtual int Write(std::span<const std::uint8_t> bytes) = 0;
  // Closes the device file; returns 0 or an errno value.
  virtual int Close() = 0;
  // Closes the device file after a failure or a stop: what a port holds back for the job is
  // dropped, so that no part of it is printed; what went out already stays out.
  virtual void Abandon() { static_cast<void>(Close()); }
  // What the port is bound to, for error reports ("LPT1.PRN", "/dev/usb/lp0").
  virtual std::string Target() const = 0;
  // Why the last Status was not ready, in one line that names the target ("/dev/usb/lp0 does not
  // exist: unplugged or switched off?"); "" after a ready status or when the port cannot tell.
  virtual std::string Failure() const { return ""; }
  // Where the next label lands inside the target ("5/21", the place on a sheet of 21); "" when
  // the target has no places.
  virtual std::string NextPlace() const { return ""; }
};

}  // namespace torven
