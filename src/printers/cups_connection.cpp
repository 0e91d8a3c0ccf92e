// The bounded connection: libcups' own timeout callback ends every wait on the server; the
// requests for a job and for a queue's attributes, which ask nothing on libcups' default
// connection.
#include "printers/cups_connection.h"

#include <algorithm>
#include <memory>

#include "process/signals.h"

namespace torven {

namespace {

using SteadyClock = std::chrono::steady_clock;

// How long the server may take to take the connection, or leave one request unanswered, before
// its queue counts as unreachable, and how often a wait looks for a stop request meanwhile.
constexpr std::chrono::milliseconds kRequestLimit{4000};
constexpr double kWaitSliceSeconds = 0.25;
constexpr int kBlockingConnection = 1;
constexpr char kPrintScalingNone[] = "none";

// The moment no wait on the server may pass, once a stop has ended the program.
SteadyClock::time_point lastMoment = SteadyClock::time_point::max();
bool leftUnanswered = false;  // the last request was given up for the server's silence

struct DestDeleter {
  void operator()(cups_dest_t* dest) const { Cups().cupsFreeDests(1, dest); }
};

// The libcups timeout callback: goes on waiting (1) until the request's limit or the time after a
// stop passes or a stop comes in, noting a request given up for the server's silence.
int KeepWaiting(http_t*, void* startedAt) {
  auto started = *static_cast<const SteadyClock::time_point*>(startedAt);
  auto now = SteadyClock::now();
  if (StopRequested() || now >= lastMoment) return 0;
  leftUnanswered = now - started >= kRequestLimit;
  return leftUnanswered ? 0 : 1;
}

// The job template attributes of paper, added to request; false when one cannot be added.
bool AddJobPaper(ipp_t* request, const CupsJobPaper& paper) {
  const CupsLibrary& cups = Cups();
  if (!paper.media.empty() && cups.ippAddString(request, IPP_TAG_JOB, IPP_TAG_KEYWORD, "media",
                                                nullptr, paper.media.c_str()) == nullptr)
    return false;
  if (!paper.actualSize) return true;
  // Filters older than print-scaling know only fit-to-page, and some default it to true.
  return cups.ippAddString(request, IPP_TAG_JOB, IPP_TAG_KEYWORD, "print-scaling", nullptr,
                           kPrintScalingNone) != nullptr &&
         cups.ippAddBoolean(request, IPP_TAG_JOB, "fit-to-page", 0) != nullptr;
}

// Prints bytes as one job titled title on the queue name, the job and its document in one
// request: a server that hangs, or a stop, before the request is whole never makes a job that
// waits for a document that will not come. Whether the server accepted it in time. Unlike
// cupsPrintFile, it asks nothing on libcups' default connection.
bool PrintCupsJob(CupsConnection& connection, const std::string& name, const CupsJobKind& kind,
                  std::string_view bytes, const CupsJobPaper& paper) {
  const CupsLibrary& cups = Cups();
  std::string uri = QueueUri(name);
  if (uri.empty()) return false;
  ipp_t* request = cups.ippNewRequest(IPP_OP_PRINT_JOB);
  if (request == nullptr) return false;
  std::unique_ptr<ipp_t, void (*)(ipp_t*)> owned(request, Cups().ippDelete);
  if (cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                        uri.c_str()) == nullptr ||
      cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                        cups.cupsUser()) == nullptr ||
      cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr,
                        kind.title) == nullptr ||
      cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "document-name", nullptr,
                        kind.documentName) == nullptr ||
      cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
                        kind.format) == nullptr ||
      !AddJobPaper(request, paper))
    return false;
  std::string resource = "/printers/" + name;
  http_t* http = connection.StartRequest();
  bool written =
      // The length the request's HTTP body has: the IPP message and the document after it.
      cups.cupsSendRequest(http, request, resource.c_str(),
                           cups.ippLength(request) + bytes.size()) == HTTP_STATUS_CONTINUE &&
      cups.cupsWriteRequestData(http, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE;
  // The answer is read even after a failed write, so that the connection can serve again.
  IppPtr response(cups.cupsGetResponse(http, resource.c_str()));
  return written && response && cups.cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

}  // namespace

void CupsConnection::Closer::operator()(http_t* http) const {
  Cups().httpClose(http);
}

CupsConnection::CupsConnection() : started_(SteadyClock::now()) {
  if (!Cups().Loaded()) return;
  auto limit = std::min<SteadyClock::duration>(kRequestLimit, lastMoment - started_);
  auto limitMs = std::chrono::duration_cast<std::chrono::milliseconds>(limit).count();
  if (limitMs <= 0) return;  // the time after a stop is up
  http_.reset(Cups().httpConnect2(Cups().cupsServer(), Cups().ippPort(), nullptr, AF_UNSPEC,
                                  Cups().cupsEncryption(), kBlockingConnection,
                                  static_cast<int>(limitMs), nullptr));
  if (!http_) return;
  Cups().httpSetTimeout(http_.get(), kWaitSliceSeconds, KeepWaiting, &started_);
  cut_.emplace(Cups().httpGetFd(http_.get()), lastMoment);
}

http_t* CupsConnection::StartRequest() {
  started_ = SteadyClock::now();
  leftUnanswered = false;
  return get();
}

std::string ResolveQueue(CupsConnection& connection, const std::string& queue) {
  if (!queue.empty()) return queue;
  std::unique_ptr<cups_dest_t, DestDeleter> dest(
      Cups().cupsGetNamedDest(connection.StartRequest(), nullptr, nullptr));
  return dest && dest->name != nullptr ? dest->name : "";
}

IppPtr AskPrinterAttributes(CupsConnection& connection, const std::string& name,
                            std::initializer_list<const char*> wanted) {
  const CupsLibrary& cups = Cups();
  std::string uri = QueueUri(name);
  if (uri.empty()) return nullptr;
  ipp_t* request = cups.ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  if (request == nullptr) return nullptr;
  if (cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                        uri.c_str()) == nullptr ||
      cups.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                         static_cast<int>(wanted.size()), nullptr, wanted.begin()) == nullptr) {
    cups.ippDelete(request);
    return nullptr;
  }
  IppPtr response(cups.cupsDoRequest(connection.StartRequest(), request, "/"));  // frees request
  if (!response || cups.cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) return nullptr;
  return response;
}

bool CupsServerLeftUnanswered() {
  return leftUnanswered;
}

bool SubmitCupsJob(const std::string& queue, const CupsJobKind& kind, std::string_view bytes,
                   const CupsJobPaper& paper) {
  CupsConnection connection;
  if (connection.get() == nullptr) return false;
  std::string name = ResolveQueue(connection, queue);
  if (name.empty()) return false;
  return PrintCupsJob(connection, name, kind, bytes, paper);
}

void LimitCupsWaitsAfterStop() {
  lastMoment = SteadyClock::now() + kCupsLimitAfterStop;
}

}  // namespace torven
