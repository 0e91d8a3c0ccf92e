// A printer port that sends each label to a CUPS queue as one raw job.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "devices/printer_port.h"

namespace torven {

// The prefix of a port target that names a CUPS queue ("cups:EPSON"; "cups:" the default one).
inline constexpr std::string_view kCupsTargetPrefix = "cups:";

// Why "cups:" cannot print on a server that names no default destination, and how to name one.
inline constexpr std::string_view kNoDefaultDestination =
    "the CUPS server has no default destination: set one with 'lpoptions -d QUEUE' or name the "
    "queue as cups:QUEUE";

// A queue that is stopped or refuses jobs: not selected, like a printer switched off line.
inline constexpr std::uint8_t kStatusQueueOffline = kStatusNotBusy;
// A queue or server that cannot be reached: a printer that cannot be reached.
inline constexpr std::uint8_t kStatusQueueUnreachable = kStatusNoDevice;

// The PC status byte of a queue in IPP printer-state state that does or does not accept jobs:
// ready exactly when it is idle or processing and accepts jobs.
std::uint8_t QueueStatus(int state, bool accepting);

// A CUPS queue of the server libcups is set to (CUPS_SERVER, client.conf). The bytes handed to
// PrintByte and Write are held until Close, which submits them all as one raw job (never
// converted) and nothing when there are none. A queue that cannot be reached, or a server that
// leaves a request unanswered for a few seconds, is not ready and fails Close with EIO; it never
// ends the program. A stop request (SIGTERM, SIGHUP, SIGINT) ends a wait on the server at once.
class CupsPort : public PrinterPort {
 public:
  // A port on queue; "" stands for the default destination. Nothing is asked of the server yet.
  explicit CupsPort(std::string_view queue);
  // Bytes still held are dropped: no job was asked for them.
  ~CupsPort() override = default;
  CupsPort(const CupsPort&) = delete;
  CupsPort& operator=(const CupsPort&) = delete;

  // kStatusReady, kStatusQueueOffline or kStatusQueueUnreachable, asked of the server each time;
  // keeps why it is not ready.
  std::uint8_t Status() override;
  // Holds byte for the next job; always 0.
  int PrintByte(std::uint8_t byte) override;
  // Starts taking bytes for a job; 0, also when it is open already.
  int Open() override;
  // Holds bytes for the job; EBADF when the port is not open.
  int Write(std::span<const std::uint8_t> bytes) override;
  // Submits the held bytes as one raw job, none when there are none; EBADF when the port is not
  // open, EIO when the job cannot be submitted whole (a request cut short makes no job).
  int Close() override;
  // Drops the held bytes without a job.
  void Abandon() override {
    pending_.clear();
    open_ = false;
  }
  // The target as bound: "cups:" and the queue's name.
  std::string Target() const override;
  // The server not reached or not answering, no such queue, or the queue stopped.
  std::string Failure() const override { return failure_; }

 private:
  std::string queue_;
  bool open_ = false;
  std::vector<std::uint8_t> pending_;
  std::string failure_;  // why the last status was not ready
};

}  // namespace torven
