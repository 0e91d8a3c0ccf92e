// The calls printed in this run, numbered from 1.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/contact_entry.h"
#include "platform/bounded_string.h"

namespace torven {

inline constexpr int kPrintedCallsMax = 1500;

struct PrintedCalls {
  std::array<BoundedString<kHisCallMax>, kPrintedCallsMax> Calls;  // entry k is Calls[k - 1]
  std::int16_t PrintedCount = 0;
};

/// Adds call as the next numbered entry. A full list (kPrintedCallsMax entries) stays as it is,
/// so labels beyond it are printed but not listed.
inline void RecordPrintedCall(PrintedCalls& printed, std::string_view call) {
  if (printed.PrintedCount >= kPrintedCallsMax) return;
  ++printed.PrintedCount;
  printed.Calls[static_cast<std::size_t>(printed.PrintedCount - 1)] = call;
}

}  // namespace torven
