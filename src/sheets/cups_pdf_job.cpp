// The PDF job: one document of the sheet's pages, converted by the queue's driver.
#include "sheets/cups_pdf_job.h"

#include "platform/cups_connection.h"

namespace torven {

namespace {

constexpr CupsJobKind kSheetJob{CUPS_FORMAT_PDF, "TORVEN label sheet", "labels.pdf"};

}  // namespace

bool SubmitPdfJob(const std::string& queue, std::string_view pdf) {
  // A connection of its own, so that a server that hangs keeps the page back within seconds.
  return SubmitCupsJob(queue, kSheetJob, pdf);
}

}  // namespace torven
