// The CUPS queue port over libcups: printer attributes for the status, streamed raw jobs.
#include "printers/cups_port.h"

#include "printers/cups_connection.h"

#include <cerrno>

#include "process/signals.h"

namespace torven {

namespace {

constexpr CupsJobKind kLabelJob{CUPS_FORMAT_RAW, "TORVEN label", "label"};
constexpr const char* kStateAttribute = "printer-state";
constexpr const char* kAcceptingAttribute = "printer-is-accepting-jobs";

}  // namespace

// Both answers have to be good: an idle queue that refuses jobs is as offline as a stopped one
// that accepts them.
std::uint8_t QueueStatus(int state, bool accepting) {
  bool running = state == IPP_PSTATE_IDLE || state == IPP_PSTATE_PROCESSING;
  return running && accepting ? kStatusReady : kStatusQueueOffline;
}

CupsPort::CupsPort(std::string_view queue) : queue_(queue) {}

std::uint8_t CupsPort::Status() {
  // The reason is built up from this prefix: each return that is not ready appends its cause, and
  // a ready queue clears the whole text.
  failure_ = Target() + ": ";
  CupsConnection connection;
  if (connection.get() == nullptr) {
    HaltIfStopRequested();  // a stop may be what cut the connection short
    failure_ += "the CUPS server cannot be reached";
    return kStatusQueueUnreachable;
  }
  // Without a name no request is made, and the null response leads into the same failure branch as
  // a refused one.
  std::string name = ResolveQueue(connection, queue_);
  IppPtr response =
      !name.empty() ? AskPrinterAttributes(connection, name, {kStateAttribute, kAcceptingAttribute})
                    : nullptr;
  // A stop cuts these requests short too, so it is looked for before a null response is blamed on
  // the server.
  HaltIfStopRequested();
  if (!response) {
    bool unknown = name.empty() || Cups().cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND;
    failure_ += queue_.empty() && name.empty() ? std::string(kNoDefaultDestination)
                : unknown                      ? "the CUPS server has no such queue"
                                               : "the CUPS server does not answer";
    return kStatusQueueUnreachable;
  }
  ipp_attribute_t* state = Cups().ippFindAttribute(response.get(), kStateAttribute, IPP_TAG_ENUM);
  ipp_attribute_t* accepting =
      Cups().ippFindAttribute(response.get(), kAcceptingAttribute, IPP_TAG_BOOLEAN);
  if (state == nullptr || accepting == nullptr) {
    failure_ += "the CUPS server does not tell the queue's state";
    return kStatusQueueUnreachable;
  }
  std::uint8_t status =
      QueueStatus(Cups().ippGetInteger(state, 0), Cups().ippGetBoolean(accepting, 0) != 0);
  if (status == kStatusReady)
    failure_.clear();
  else
    failure_ += "the queue is stopped or refuses jobs";
  return status;
}

// Needs no open port: the byte waits in pending_ and leads the next job. One byte here, then Open,
// a Write of two and Close make one job of three bytes.
int CupsPort::PrintByte(std::uint8_t byte) {
  pending_.push_back(byte);
  return 0;
}

// Asks nothing of the server; one that cannot be reached shows only in Status or when Close
// submits the job.
int CupsPort::Open() {
  open_ = true;
  return 0;
}

int CupsPort::Write(std::span<const std::uint8_t> bytes) {
  if (!open_) return EBADF;
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  return 0;
}

// The port is marked closed and pending_ emptied before the job is submitted, so a failed job is
// not sent again by a later Close, and a halt leaves nothing half done. With no bytes pending, no
// job is made and the result is 0.
int CupsPort::Close() {
  if (!open_) return EBADF;
  open_ = false;
  if (pending_.empty()) return 0;
  std::vector<std::uint8_t> job;
  job.swap(pending_);
  int err =
      SubmitCupsJob(queue_, kLabelJob, {reinterpret_cast<const char*>(job.data()), job.size()})
          ? 0
          : EIO;
  // A job the server accepted is printed, stop or not, and its caller records it; a stop is what
  // cut a failed one short.
  if (err != 0) HaltIfStopRequested();
  return err;
}

// Gives back the form MakePrinterPort takes apart; the default destination is the bare prefix.
std::string CupsPort::Target() const {
  return std::string(kCupsTargetPrefix) + queue_;
}

}  // namespace torven
