// The F2 view that lists the calls of the printed labels.
#pragma once

#include <string_view>

#include "model/printed_calls.h"

namespace torven {

/// Lists the printed calls in the " PRINTED " window, pausing when the window is full, and
/// closes it after a key. Opens nothing and reads no key while nothing has been printed.
void ShowPrintedCalls(const PrintedCalls& printed);

}  // namespace torven
