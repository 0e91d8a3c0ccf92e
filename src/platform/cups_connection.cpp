// The bounded connection: libcups' own timeout callback ends every wait on the server.
#include "platform/cups_connection.h"

#include "platform/signals.h"

namespace torven {

namespace {

using SteadyClock = std::chrono::steady_clock;

// How long the server may take to take the connection, or leave one request unanswered, before
// its queue counts as unreachable, and how often a wait looks for a stop request meanwhile.
constexpr std::chrono::milliseconds kRequestLimit{4000};
constexpr double kWaitSliceSeconds = 0.25;
constexpr int kBlockingConnection = 1;

// The libcups timeout callback: goes on waiting (1) until the limit passes or a stop comes in.
int KeepWaiting(http_t*, void* startedAt) {
  auto started = *static_cast<const SteadyClock::time_point*>(startedAt);
  return !StopRequested() && SteadyClock::now() - started < kRequestLimit ? 1 : 0;
}

}  // namespace

int CreateCupsJob(CupsConnection& connection, const std::string& name, const char* title) {
  const CupsLibrary& cups = Cups();
  std::string uri = QueueUri(name);
  if (connection.get() == nullptr || uri.empty()) return 0;
  ipp_t* request = cups.ippNewRequest(IPP_OP_CREATE_JOB);
  if (request == nullptr) return 0;
  if (cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                        uri.c_str()) == nullptr ||
      cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                        cups.cupsUser()) == nullptr ||
      cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title) ==
          nullptr) {
    cups.ippDelete(request);
    return 0;
  }
  std::string resource = "/printers/" + name;
  ipp_t* response =
      cups.cupsDoRequest(connection.StartRequest(), request, resource.c_str());  // frees request
  int job = 0;
  if (response != nullptr && cups.cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE) {
    if (ipp_attribute_t* id = cups.ippFindAttribute(response, "job-id", IPP_TAG_INTEGER))
      job = cups.ippGetInteger(id, 0);
  }
  if (response != nullptr) cups.ippDelete(response);
  return job;
}

void CupsConnection::Closer::operator()(http_t* http) const {
  Cups().httpClose(http);
}

CupsConnection::CupsConnection() : started_(SteadyClock::now()) {
  if (!Cups().Loaded()) return;
  http_.reset(Cups().httpConnect2(Cups().cupsServer(), Cups().ippPort(), nullptr, AF_UNSPEC,
                                  Cups().cupsEncryption(), kBlockingConnection,
                                  static_cast<int>(kRequestLimit.count()), nullptr));
  if (http_) Cups().httpSetTimeout(http_.get(), kWaitSliceSeconds, KeepWaiting, &started_);
}

}  // namespace torven
