// Opening the DOS printer device once, so that a port that cannot be written ends the program when
// it is chosen rather than at the first label.
#pragma once

#include <string_view>

namespace torven {

/// Opens and closes device ("LPT1" or "LPT2"); a failure ends the program with a run-time error
/// that names where.
void ProbePrinterDevice(std::string_view device, std::string_view where);

}  // namespace torven
