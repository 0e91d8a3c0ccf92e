// Recording the calls of the printed labels, and the F2 view that lists them.
#pragma once

#include <string_view>

#include "model/printed_calls.h"

namespace torven {

/// Adds call as the next numbered entry. A full list (kPrintedCallsMax entries) stays as it is,
/// so labels beyond it are printed but not listed.
void RecordPrintedCall(PrintedCalls& printed, std::string_view call);

/// Lists the printed calls in the " PRINTED " window, pausing when the window is full, and
/// closes it after a key. Opens nothing and reads no key while nothing has been printed.
void ShowPrintedCalls(const PrintedCalls& printed);

}  // namespace torven
