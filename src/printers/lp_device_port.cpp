// The printer device node port: the lp and usblp drivers' status ioctl and writes bounded by the
// stall limit.
#include "printers/lp_device_port.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>

#include "files/fd_write.h"

namespace torven {

namespace {

// The parallel status register carries busy inverted by the hardware; the PC status byte also
// inverts acknowledge and error, and drops the three unused low bits.
constexpr int kRegisterStatusBits = 0xF8;
constexpr int kRegisterInverted = LP_PACK | LP_PERRORP;

// usblp reports the IEEE 1284 port status: paper empty, selected, not error.
constexpr int kUsbPaperEmpty = 0x20;
constexpr int kUsbSelected = 0x10;
constexpr int kUsbNotError = 0x08;

constexpr unsigned kUsbLpMajor = 180;  // usblp; the parallel lp driver is major 6

// A printer that is switched off, unplugged or in use by another program: not ready now, but no
// fault of the binding, so opening waits for the first byte to be written.
bool AbsentForNow(int err) {
  return err == ENOENT || err == ENODEV || err == ENXIO || err == EBUSY;
}

bool IsUsbPrinter(int fd) {
  struct stat info {};
  return fstat(fd, &info) == 0 && S_ISCHR(info.st_mode) && major(info.st_rdev) == kUsbLpMajor;
}

// The status of the printer behind fd; kStatusNoDevice, with why, when fd is no printer.
std::uint8_t StatusOf(int fd, std::string& why) {
  int raw = 0;
  if (ioctl(fd, LPGETSTATUS, &raw) != 0) {
    why = "no printer: its status cannot be read";
    return kStatusNoDevice;
  }
  std::uint8_t status = IsUsbPrinter(fd) ? UsbStatus(raw) : ParallelStatus(raw);
  if (status != kStatusReady) why = NotReadyText(status);
  return status;
}

// Why a node cannot be opened, as the operator would look for the cause.
std::string OpeningFailure(const std::string& path, int err) {
  switch (err) {
    case ENOENT:
      return path + " does not exist: unplugged or switched off?";
    case ENODEV:
    case ENXIO:
      return path + ": no printer answers: unplugged or switched off?";
    case EBUSY:
      return path + ": in use by another program (CUPS?)";
    case EACCES:
    case EPERM:
      return path + ": not allowed to write to it (are you in the group lp?)";
    default:
      return path + ": " + PortErrorText(err);
  }
}

}  // namespace

std::uint8_t ParallelStatus(int raw) {
  return static_cast<std::uint8_t>((raw & kRegisterStatusBits) ^ kRegisterInverted);
}

std::uint8_t UsbStatus(int raw) {
  std::uint8_t status = kStatusNotBusy;
  if (raw & kUsbPaperEmpty) status |= kStatusPaperOut;
  if (raw & kUsbSelected) status |= kStatusSelected;
  if (!(raw & kUsbNotError)) status |= kStatusIoError;
  return status;
}

LpDevicePort::LpDevicePort(std::string_view path) : path_(path) {}

LpDevicePort::~LpDevicePort() {
  if (fd_ >= 0) close(fd_);
}

std::uint8_t LpDevicePort::Status() {
  failure_.clear();
  std::string why;
  std::uint8_t status = kStatusNoDevice;
  // The drivers allow one opening at a time, so an open handle has to answer for itself.
  if (fd_ >= 0) {
    status = StatusOf(fd_, why);
  } else {
    int fd = -1;
    // Without waiting, so that a driver told to refuse openings of a faulty printer still answers.
    if (int err = OpenWithoutWaiting(path_, O_WRONLY, fd); err != 0) {
      failure_ = OpeningFailure(path_, err);
      return kStatusNoDevice;
    }
    status = StatusOf(fd, why);
    if (int err = CloseChecked(fd); err != 0) {
      why = PortErrorText(err);
      status = kStatusNoDevice;
    }
  }
  if (status != kStatusReady) failure_ = path_ + ": " + why;
  return status;
}

int LpDevicePort::PrintByte(std::uint8_t byte) {
  std::span<const std::uint8_t> one(&byte, 1);
  if (opened_) return Write(one);
  if (int err = Open(); err != 0) return err;
  int err = Write(one);
  int closed = Close();
  return err != 0 ? err : closed;
}

int LpDevicePort::Open() {
  if (opened_) return 0;
  int err = OpenNow();
  if (err != 0 && !AbsentForNow(err)) return err;
  opened_ = true;
  return 0;
}

int LpDevicePort::OpenNow() {
  if (int err = OpenWithoutWaiting(path_, O_WRONLY, fd_); err != 0) return err;
  // Without this the lp drivers retry a write to an offline printer for ever. Nodes that are no
  // printer refuse the request and still take writes, so its result does not matter.
  (void)ioctl(fd_, LPABORT, 1);
  return 0;
}

int LpDevicePort::Write(std::span<const std::uint8_t> bytes) {
  if (!opened_) return EBADF;
  if (fd_ < 0) {
    if (int err = OpenNow(); err != 0) return err;
  }
  return WriteAll(fd_, bytes);
}

int LpDevicePort::Close() {
  if (!opened_) return EBADF;
  opened_ = false;
  return fd_ < 0 ? 0 : CloseAndClear(fd_);
}

}  // namespace torven
