// The CUPS queue port over libcups: printer attributes for the status, streamed raw jobs.
#include "platform/cups_port.h"

#include <cups/cups.h>

#include <cerrno>
#include <chrono>
#include <iterator>
#include <memory>

#include "platform/signals.h"

namespace torven {

namespace {

constexpr const char* kJobTitle = "TORVEN label";
constexpr const char* kDocumentName = "label";
constexpr const char* kStateAttribute = "printer-state";
constexpr const char* kAcceptingAttribute = "printer-is-accepting-jobs";
constexpr int kLastDocument = 1;        // cupsStartDocument: no document follows this one
constexpr int kSubmitPlainOptions = 0;  // cupsCreateJob: no job options beyond the format

// How long the server may leave a request unanswered before its queue counts as unreachable, and
// how often a wait looks for a stop request meanwhile.
constexpr std::chrono::milliseconds kRequestLimit{4000};
constexpr double kWaitSliceSeconds = 0.25;
constexpr int kConnectMs = 4000;
constexpr int kBlockingConnection = 1;

using SteadyClock = std::chrono::steady_clock;

// The libcups timeout callback: goes on waiting (1) until the limit passes or a stop comes in.
int KeepWaiting(http_t*, void* startedAt) {
  auto started = *static_cast<const SteadyClock::time_point*>(startedAt);
  return !StopRequested() && SteadyClock::now() - started < kRequestLimit ? 1 : 0;
}

struct HttpCloser {
  void operator()(http_t* http) const { httpClose(http); }
};

// A connection of its own to the server, so that every read and write on it is bounded.
class Connection {
 public:
  Connection()
      : started_(SteadyClock::now()),
        http_(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(),
                           kBlockingConnection, kConnectMs, nullptr)) {
    if (http_) httpSetTimeout(http_.get(), kWaitSliceSeconds, KeepWaiting, &started_);
  }
  // Null when the server could not be reached.
  http_t* get() const { return http_.get(); }

 private:
  SteadyClock::time_point started_;
  std::unique_ptr<http_t, HttpCloser> http_;
};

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
bool ResolveQueue(http_t* http, const std::string& queue, std::string& name) {
  if (!queue.empty()) {
    name = queue;
    return true;
  }
  DestPtr dest(cupsGetNamedDest(http, nullptr, nullptr));
  if (!dest || dest->name == nullptr) return false;
  name = dest->name;
  return true;
}

// The server's answer to Get-Printer-Attributes for the two attributes the status needs; null
// when the server cannot be reached or knows no such queue.
IppPtr AskQueueState(http_t* http, const std::string& name) {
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
  IppPtr response(cupsDoRequest(http, request, "/"));  // frees request
  if (!response || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) return nullptr;
  return response;
}

// The job's document: the bytes streamed in one piece, then the server's acceptance.
bool SendDocument(http_t* http, const std::string& name, int job,
                  std::span<const std::uint8_t> bytes) {
  if (cupsStartDocument(http, name.c_str(), job, kDocumentName, CUPS_FORMAT_RAW, kLastDocument) !=
      HTTP_STATUS_CONTINUE) {
    return false;
  }
  bool written = cupsWriteRequestData(http, reinterpret_cast<const char*>(bytes.data()),
                                      bytes.size()) == HTTP_STATUS_CONTINUE;
  // The answer is read even after a failed write, so that the connection can serve again.
  bool accepted = cupsFinishDocument(http, name.c_str()) <= IPP_STATUS_OK_EVENTS_COMPLETE;
  return written && accepted;
}

// Submits bytes as one raw job on name; 0 or EIO. A job that did not get its whole document is
// cancelled, so that no part of a label is printed.
int SubmitRawJob(http_t* http, const std::string& name, std::span<const std::uint8_t> bytes) {
  int job = cupsCreateJob(http, name.c_str(), kJobTitle, kSubmitPlainOptions, nullptr);
  if (job == 0) return EIO;
  if (SendDocument(http, name, job, bytes)) return 0;
  // The job has failed already; a cancellation that fails too leaves nothing more to report.
  (void)cupsCancelJob2(http, name.c_str(), job, 0);
  return EIO;
}

}  // namespace

std::uint8_t QueueStatus(int state, bool accepting) {
  bool running = state == IPP_PSTATE_IDLE || state == IPP_PSTATE_PROCESSING;
  return running && accepting ? kStatusReady : kStatusQueueOffline;
}

CupsPort::CupsPort(std::string_view queue) : queue_(queue) {}

std::uint8_t CupsPort::Status() {
  Connection connection;
  http_t* http = connection.get();
  std::string name;
  bool asked = http != nullptr && ResolveQueue(http, queue_, name);
  IppPtr response = asked ? AskQueueState(http, name) : nullptr;
  HaltIfStopRequested();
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
  Connection connection;
  http_t* http = connection.get();
  std::string name;
  int err =
      http != nullptr && ResolveQueue(http, queue_, name) ? SubmitRawJob(http, name, job) : EIO;
  HaltIfStopRequested();
  return err;
}

std::string CupsPort::Target() const {
  return std::string(kCupsTargetPrefix) + queue_;
}

}  // namespace torven
