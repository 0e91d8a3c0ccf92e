// The PDF job over libcups: create the job, stream the document, read the server's answer.
#include "sheets/cups_pdf_job.h"

#include "platform/cups_connection.h"
#include "platform/cups_library.h"

#include <memory>

namespace torven {

namespace {

constexpr const char* kJobTitle = "TORVEN label sheet";
constexpr const char* kDocumentName = "labels.pdf";
constexpr int kLastDocument = 1;  // cupsStartDocument: no document follows this one

struct DestDeleter {
  void operator()(cups_dest_t* dest) const { Cups().cupsFreeDests(1, dest); }
};

// queue itself, or the default destination's name for ""; "" when there is none.
std::string QueueName(CupsConnection& connection, const std::string& queue) {
  if (!queue.empty()) return queue;
  std::unique_ptr<cups_dest_t, DestDeleter> dest(
      Cups().cupsGetNamedDest(connection.StartRequest(), nullptr, nullptr));
  return dest && dest->name != nullptr ? dest->name : "";
}

}  // namespace

bool SubmitPdfJob(const std::string& queue, std::string_view pdf) {
  // A connection of its own, so that a server that hangs keeps the page back within seconds.
  CupsConnection connection;
  if (connection.get() == nullptr) return false;
  std::string name = QueueName(connection, queue);
  if (name.empty()) return false;
  int job = CreateCupsJob(connection, name, kJobTitle);
  if (job == 0) return false;
  if (Cups().cupsStartDocument(connection.StartRequest(), name.c_str(), job, kDocumentName,
                               CUPS_FORMAT_PDF, kLastDocument) == HTTP_STATUS_CONTINUE) {
    bool written = Cups().cupsWriteRequestData(connection.StartRequest(), pdf.data(), pdf.size()) ==
                   HTTP_STATUS_CONTINUE;
    // The answer is read even after a failed write, so that the connection can serve again.
    bool accepted = Cups().cupsFinishDocument(connection.StartRequest(), name.c_str()) <=
                    IPP_STATUS_OK_EVENTS_COMPLETE;
    if (written && accepted) return true;
  }
  // The job has failed already; a cancellation that fails too leaves nothing more to report.
  (void)Cups().cupsCancelJob2(connection.StartRequest(), name.c_str(), job, 0);
  return false;
}

}  // namespace torven
