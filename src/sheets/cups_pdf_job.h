// Handing one PDF document to a CUPS queue as a job that the queue's driver converts.
#pragma once

#include <string>
#include <string_view>

namespace torven {

// Submits pdf as one application/pdf job on queue ("" the default destination) of the server
// libcups is set to, asking for the paper media (a PWG media name) at actual size; true once the
// server has accepted the whole document. A request cut short makes no job.
bool SubmitPdfJob(const std::string& queue, std::string_view pdf, const std::string& media);

}  // namespace torven
