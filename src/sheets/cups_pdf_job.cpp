// The PDF job: one document of the sheet's pages, converted by the queue's driver.
#include "sheets/cups_pdf_job.h"

#include "printers/cups_connection.h"

namespace torven {

namespace {

constexpr CupsJobKind kSheetJob{CUPS_FORMAT_PDF, "TORVEN label sheet", "labels.pdf"};

}  // namespace

bool SubmitPdfJob(const std::string& queue, std::string_view pdf, const std::string& media) {
  // A connection of its own, so that a server that hangs keeps the page back within seconds. A
  // page scaled to another paper, or to the printable area, would miss its labels.
  return SubmitCupsJob(queue, kSheetJob, pdf, CupsJobPaper{media, true});
}

}  // namespace torven
