// A printer port that appends every byte it is sent to a capture file (or hands it to a FIFO or
// device the operator named).
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "devices/printer_port.h"
#include "files/fd_write.h"

namespace torven {

// Where a capture target came from: the program's own default in the current folder, or a path
// the operator gave, which is used as given.
enum class CaptureOrigin { kOwnFolder, kOperator };

// Appends to the file at path, which is created when missing and never truncated. The bytes of a
// regular file are held and reach it whole at the next Close (PrintByte's bytes with the job that
// follows them, or at destruction), or not at all, under the whole-file lock: jobs of other runs
// into the same file land before or after, never inside. A FIFO or device is written at every write
// instead; one without a reader, or whose writes stall for stallLimit, is a printer that is not
// ready. Opening never waits.
class CapturePort : public PrinterPort {
 public:
  // A port capturing into path; nothing is opened yet. Of the folder's own target, links
  // (symbolic: ELOOP, hard: kOtherName) and anything but a regular file (kNotRegularFile) are
  // refused.
  explicit CapturePort(std::string_view path, CaptureOrigin origin = CaptureOrigin::kOperator,
                       std::chrono::milliseconds stallLimit = kStallLimit);
  // Writes what is still held, as far as it can, and closes the capture file.
  ~CapturePort() override;
  CapturePort(const CapturePort&) = delete;
  CapturePort& operator=(const CapturePort&) = delete;

  // kStatusReady, but kStatusNoDevice for a FIFO without a reader or one whose reader takes
  // nothing, keeping why.
  std::uint8_t Status() override;
  // Appends byte: held for the next job on a regular file (which is opened to check it can be),
  // written at once to anything else.
  int PrintByte(std::uint8_t byte) override;
  // Opens the file for appending, creating it if missing; 0 when it is open already.
  int Open() override;
  // Appends bytes to the opened file; EBADF when it is not open.
  int Write(std::span<const std::uint8_t> bytes) override;
  // Writes what is held and closes the file; on failure the file is cut back to its length found
  // under the lock. EBADF when it is not open.
  int Close() override;
  // Closes the file without writing what is held.
  void Abandon() override;
  // The capture file's path.
  std::string Target() const override { return path_; }
  // A FIFO nobody reads, or one whose reader takes nothing.
  std::string Failure() const override { return failure_; }

 private:
  // Opens the capture file into fd; regular says whether it is a regular file. 0 or the errno.
  int OpenFile(int& fd, bool& regular) const;
  int Commit();

  std::string path_;
  CaptureOrigin origin_;
  std::chrono::milliseconds stallLimit_;
  int fd_ = -1;
  bool regular_ = false;            // the open file is a regular file: bytes are held
  bool waitingForReader_ = false;   // opened while the FIFO had no reader: tried again at a write
  std::vector<std::uint8_t> held_;  // the job's bytes, for a regular file
  std::string failure_;             // why the last status was not ready
};

}  // namespace torven
