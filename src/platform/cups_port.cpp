// The CUPS queue port over libcups: printer attributes for the status, streamed raw jobs.
#include "platform/cups_port.h"

#include "platform/cups_connection.h"
#include "platform/cups_library.h"

#include <cerrno>
#include <iterator>
#include <memory>

#include "platform/signals.h"

namespace torven {

namespace {

constexpr const char* kJobTitle = "TORVEN label";
constexpr const char* kDocumentName = "label";
constexpr const char* kStateAttribute = "printer-state";
constexpr const char* kAcceptingAttribute = "printer-is-accepting-jobs";
constexpr int kLastDocument = 1;  // cupsStartDocument: no document follows this one

struct IppDeleter {
  void operator()(ipp_t* ipp) const { Cups().ippDelete(ipp); }
};
using IppPtr = std::unique_ptr<ipp_t, IppDeleter>;

struct DestDeleter {
  void operator()(cups_dest_t* dest) const { Cups().cupsFreeDests(1, dest); }
};
using DestPtr = std::unique_ptr<cups_dest_t, DestDeleter>;

// The queue a job or status request goes to: queue itself, or the user's or server's default
// destination for ""; false when there is no default or the server cannot be asked.
bool ResolveQueue(CupsConnection& connection, const std::string& queue, std::string& name) {
  if (!queue.empty()) {
    name = queue;
    return true;
  }
  DestPtr dest(Cups().cupsGetNamedDest(connection.StartRequest(), nullptr, nullptr));
  if (!dest || dest->name == nullptr) return false;
  name = dest->name;
  return true;
}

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
    Cups().ippDelete(request);
    return nullptr;
  }
  IppPtr response(Cups().cupsDoRequest(connection.StartRequest(), request, "/"));  // frees request
  if (!response || Cups().cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) return nullptr;
  return response;
}

// The job's document: the bytes streamed in one piece, then the server's acceptance.
bool SendDocument(CupsConnection& connection, const std::string& name, int job,
                  std::span<const std::uint8_t> bytes) {
  if (Cups().cupsStartDocument(connection.StartRequest(), name.c_str(), job, kDocumentName,
                               CUPS_FORMAT_RAW, kLastDocument) != HTTP_STATUS_CONTINUE) {
    return false;
  }
  bool written = Cups().cupsWriteRequestData(connection.StartRequest(),
                                             reinterpret_cast<const char*>(bytes.data()),
                                             bytes.size()) == HTTP_STATUS_CONTINUE;
  // The answer is read even after a failed write, so that the connection can serve again.
  bool accepted = Cups().cupsFinishDocument(connection.StartRequest(), name.c_str()) <=
                  IPP_STATUS_OK_EVENTS_COMPLETE;
  return written && accepted;
}

// Submits bytes as one raw job on name; 0 or EIO. A job that did not get its whole document is
// cancelled, so that no part of a label is printed.
int SubmitRawJob(CupsConnection& connection, const std::string& name,
                 std::span<const std::uint8_t> bytes) {
  int job = CreateCupsJob(connection, name, kJobTitle);
  if (job == 0) return EIO;
  if (SendDocument(connection, name, job, bytes)) return 0;
  // The job has failed already; a cancellation that fails too leaves nothing more to report.
  (void)Cups().cupsCancelJob2(connection.StartRequest(), name.c_str(), job, 0);
  return EIO;
}

}  // namespace

std::uint8_t QueueStatus(int state, bool accepting) {
  bool running = state == IPP_PSTATE_IDLE || state == IPP_PSTATE_PROCESSING;
  return running && accepting ? kStatusReady : kStatusQueueOffline;
}

CupsPort::CupsPort(std::string_view queue) : queue_(queue) {}

std::uint8_t CupsPort::Status() {
  CupsConnection connection;
  std::string name;
  bool asked = connection.get() != nullptr && ResolveQueue(connection, queue_, name);
  IppPtr response = asked ? AskQueueState(connection, name) : nullptr;
  HaltIfStopRequested();
  if (!response) return kStatusQueueUnreachable;
  ipp_attribute_t* state = Cups().ippFindAttribute(response.get(), kStateAttribute, IPP_TAG_ENUM);
  ipp_attribute_t* accepting =
      Cups().ippFindAttribute(response.get(), kAcceptingAttribute, IPP_TAG_BOOLEAN);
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
  if (pending_.empty()) return 0;
  std::vector<std::uint8_t> job;
  job.swap(pending_);
  CupsConnection connection;
  std::string name;
  int err = connection.get() != nullptr && ResolveQueue(connection, queue_, name)
                ? SubmitRawJob(connection, name, job)
                : EIO;
  HaltIfStopRequested();
  return err;
}

std::string CupsPort::Target() const {
  return std::string(kCupsTargetPrefix) + queue_;
}

}  // namespace torven
