// The calls printed in this run, numbered from 1.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/contact_entry.h"
#include "text/bounded_string.h"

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

/// "  7. Q1AA": entry n as the F2 view and the LAST PRINTED panel show it, its number right-aligned
/// in three places.
inline std::string NumberedCall(int n, std::string_view call) {
  constexpr std::size_t kNumberWidth = 3;
  std::string number = std::to_string(n);
  if (number.size() < kNumberWidth) number.insert(0, kNumberWidth - number.size(), ' ');
  return number + ". " + std::string(call);
}

}  // namespace torven
