// The PDF job over libcups: create the job, stream the document, read the server's answer.
#include "sheets/cups_pdf_job.h"

#include <cups/cups.h>

#include <memory>

namespace torven {

namespace {

constexpr const char* kJobTitle = "TORVEN label sheet";
constexpr const char* kDocumentName = "labels.pdf";
constexpr int kLastDocument = 1;  // cupsStartDocument: no document follows this one

struct DestDeleter {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};

// queue itself, or the default destination's name for ""; "" when there is none.
std::string QueueName(const std::string& queue) {
  if (!queue.empty()) return queue;
  std::unique_ptr<cups_dest_t, DestDeleter> dest(
      cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr));
  return dest && dest->name != nullptr ? dest->name : "";
}

}  // namespace

bool SubmitPdfJob(const std::string& queue, std::string_view pdf) {
  std::string name = QueueName(queue);
  if (name.empty()) return false;
  int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.c_str(), kJobTitle, 0, nullptr);
  if (job == 0) return false;
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.c_str(), job, kDocumentName, CUPS_FORMAT_PDF,
                        kLastDocument) == HTTP_STATUS_CONTINUE) {
    bool written =
        cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.data(), pdf.size()) == HTTP_STATUS_CONTINUE;
    // The answer is read even after a failed write, so that the connection can serve again.
    bool accepted =
        cupsFinishDocument(CUPS_HTTP_DEFAULT, name.c_str()) <= IPP_STATUS_OK_EVENTS_COMPLETE;
    if (written && accepted) return true;
  }
  // The job has failed already; a cancellation that fails too leaves nothing more to report.
  (void)cupsCancelJob2(CUPS_HTTP_DEFAULT, name.c_str(), job, 0);
  return false;
}

}  // namespace torven
