// The CUPS queue port over libcups: printer attributes for the status, streamed raw jobs.
#include "platform/cups_port.h"

#include <cups/cups.h>

#include <cerrno>
#include <iterator>
#include <memory>

namespace torven {

namespace {

constexpr const char* kJobTitle = "TORVEN label";
constexpr const char* kDocumentName = "label";
constexpr const char* kStateAttribute = "printer-state";
constexpr const char* kAcceptingAttribute = "printer-is-accepting-jobs";
constexpr int kLastDocument = 1;        // cupsStartDocument: no document follows this one
constexpr int kSubmitPlainOptions = 0;  // cupsCreateJob: no job options beyond the format

struct IppDeleter {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using IppPtr = std::unique_ptr<ipp_t, IppDeleter>;

struct DestDeleter {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using DestPtr = std::unique_ptr<cups_dest_t, DestDeleter>;

// The queue a job or status request goes to: queue itself, or the user's or server's default
// destination for ""; false when there is no default or the server cannot be asked.
bool ResolveQueue(const std::string& queue, std::string& name) {
  if (!queue.empty()) {
    name = queue;
    return true;
  }
  DestPtr dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr));
  if (!dest || dest->name == nullptr) return false;
  name = dest->name;
  return true;
}

// The server's answer to Get-Printer-Attributes for the two attributes the status needs; null
// when the server cannot be reached or knows no such queue.
IppPtr AskQueueState(const std::string& name) {
  char uri[HTTP_MAX_URI];
  if (httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                       "/printers/%s", name.c_str()) != HTTP_URI_STATUS_OK) {
    return nullptr;
  }
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  if (request == nullptr) return nullptr;
  static const char* const kWanted[] = {kStateAttribute, kAcceptingAttribute};
  if (ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri) ==
          nullptr ||
      ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                    std::size(kWanted), nullptr, kWanted) == nullptr) {
    ippDelete(request);
    return nullptr;
  }
  IppPtr response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));  // frees request
  if (!response || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) return nullptr;
  return response;
}

// The job's document: the bytes streamed in one piece, then the server's acceptance.
bool SendDocument(const std::string& name, int job, std::span<const std::uint8_t> bytes) {
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.c_str(), job, kDocumentName, CUPS_FORMAT_RAW,
                        kLastDocument) != HTTP_STATUS_CONTINUE) {
    return false;
  }
  bool written =
      cupsWriteRequestData(CUPS_HTTP_DEFAULT, reinterpret_cast<const char*>(bytes.data()),
                           bytes.size()) == HTTP_STATUS_CONTINUE;
  // The answer is read even after a failed write, so that the connection can serve again.
  bool accepted =
      cupsFinishDocument(CUPS_HTTP_DEFAULT, name.c_str()) <= IPP_STATUS_OK_EVENTS_COMPLETE;
  return written && accepted;
}

// Submits bytes as one raw job on name; 0 or EIO. A job that did not get its whole document is
// cancelled, so that no part of a label is printed.
int SubmitRawJob(const std::string& name, std::span<const std::uint8_t> bytes) {
  int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.c_str(), kJobTitle, kSubmitPlainOptions, nullptr);
  if (job == 0) return EIO;
  if (SendDocument(name, job, bytes)) return 0;
  // The job has failed already; a cancellation that fails too leaves nothing more to report.
  (void)cupsCancelJob2(CUPS_HTTP_DEFAULT, name.c_str(), job, 0);
  return EIO;
}

}  // namespace

std::uint8_t QueueStatus(int state, bool accepting) {
  bool running = state == IPP_PSTATE_IDLE || state == IPP_PSTATE_PROCESSING;
  return running && accepting ? kStatusReady : kStatusQueueOffline;
}

CupsPort::CupsPort(std::string_view queue) : queue_(queue) {}

std::uint8_t CupsPort::Status() {
  std::string name;
  if (!ResolveQueue(queue_, name)) return kStatusQueueUnreachable;
  IppPtr response = AskQueueState(name);
  if (!response) return kStatusQueueUnreachable;
  ipp_attribute_t* state = ippFindAttribute(response.get(), kStateAttribute, IPP_TAG_ENUM);
  ipp_attribute_t* accepting =
      ippFindAttribute(response.get(), kAcceptingAttribute, IPP_TAG_BOOLEAN);
  if (state == nullptr || accepting == nullptr) return kStatusQueueUnreachable;
  return QueueStatus(ippGetInteger(state, 0), ippGetBoolean(accepting, 0) != 0);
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
  std::string name;
  if (!ResolveQueue(queue_, name)) return EIO;
  return SubmitRawJob(name, job);
}

std::string CupsPort::Target() const {
  return std::string(kCupsTargetPrefix) + queue_;
}

}  // namespace torven
