// Handing one PDF document to a CUPS queue as a job that the queue's driver converts.
#pragma once

#include <string>
#include <string_view>

namespace torven {

// Submits pdf as one application/pdf job on queue ("" the default destination) of the server
// libcups is set to; true once the server has accepted the whole document. A job that did not
// get it whole is cancelled.
bool SubmitPdfJob(const std::string& queue, std::string_view pdf);

}  // namespace torven
