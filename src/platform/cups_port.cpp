// The CUPS queue port over libcups: printer attributes for the status, streamed raw jobs.
#include "platform/cups_port.h"

#include "platform/cups_connection.h"
#include "platform/cups_library.h"

#include <cerrno>
#include <iterator>

#include "platform/signals.h"

namespace torven {

namespace {

// Status asks the server about the queue on a new connection each time, while printing only
// gathers bytes in pending_ until Close hands them over as one raw job. Write and Close need a
// prior Open, but PrintByte does not, so its bytes wait for the next Close that follows an Open.
constexpr CupsJobKind kLabelJob{CUPS_FORMAT_RAW, "TORVEN label", "label"};
constexpr const char* kStateAttribute = "printer-state";
constexpr const char* kAcceptingAttribute = "printer-is-accepting-jobs";

// The server's answer to Get-Printer-Attributes for the two attributes the status needs; null
// when the server cannot be reached or knows no such queue.
IppPtr AskQueueState(CupsConnection& connection, const std::string& name) {
  std::string uri = QueueUri(name);
  if (uri.empty()) return nullptr;
  ipp_t* request = Cups().ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  if (request == nullptr) return nullptr;
  static const char* const kWanted[] = {kStateAttribute, kAcceptingAttribute};
  if (Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                          uri.c_str()) == nullptr ||
      Cups().ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                           std::size(kWanted), nullptr, kWanted) == nullptr) {
    // cupsDoRequest would free the request, but this path never reaches it.
    Cups().ippDelete(request);
    return nullptr;
  }
  IppPtr response(Cups().cupsDoRequest(connection.StartRequest(), request, "/"));  // frees request
  // An answer can arrive and still be a refusal: only codes up to this one mean success.
  if (!response || Cups().cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) return nullptr;
  return response;
}

}  // namespace

std::uint8_t QueueStatus(int state, bool accepting) {
  // A queue that is idle but rejects jobs is offline too, as is a stopped one that accepts them.
  bool running = state == IPP_PSTATE_IDLE || state == IPP_PSTATE_PROCESSING;
  return running && accepting ? kStatusReady : kStatusQueueOffline;
}

CupsPort::CupsPort(std::string_view queue) : queue_(queue) {}

std::uint8_t CupsPort::Status() {
  CupsConnection connection;
  std::string name = connection.get() != nullptr ? ResolveQueue(connection, queue_) : "";
  IppPtr response = !name.empty() ? AskQueueState(connection, name) : nullptr;
  // Comes before the null check because a stop request also cuts the wait short, which would
  // otherwise pass for an unreachable queue.
  HaltIfStopRequested();
  if (!response) return kStatusQueueUnreachable;
  ipp_attribute_t* state = Cups().ippFindAttribute(response.get(), kStateAttribute, IPP_TAG_ENUM);
  ipp_attribute_t* accepting =
      Cups().ippFindAttribute(response.get(), kAcceptingAttribute, IPP_TAG_BOOLEAN);
  // Without both attributes the state is unknown, which counts as unreachable, not offline.
  if (state == nullptr || accepting == nullptr) return kStatusQueueUnreachable;
  return QueueStatus(Cups().ippGetInteger(state, 0), Cups().ippGetBoolean(accepting, 0) != 0);
}

int CupsPort::PrintByte(std::uint8_t byte) {
  pending_.push_back(byte);
  return 0;
}

int CupsPort::Open() {
  open_ = true;
  return 0;
}

int CupsPort::Write(std::span<const std::uint8_t> bytes) {
  if (!open_) return EBADF;
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  return 0;
}

int CupsPort::Close() {
  if (!open_) return EBADF;
  open_ = false;
  // Opening and closing with nothing written creates no job.
  if (pending_.empty()) return 0;
  std::vector<std::uint8_t> job;
  // Empties pending_ before the submission, so a failed job's bytes are not sent again ahead of
  // the next label.
  job.swap(pending_);
  int err =
      SubmitCupsJob(queue_, kLabelJob, {reinterpret_cast<const char*>(job.data()), job.size()})
          ? 0
          : EIO;
  HaltIfStopRequested();
  return err;
}

std::string CupsPort::Target() const {
  return std::string(kCupsTargetPrefix) + queue_;
}

}  // namespace torven
