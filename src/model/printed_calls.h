// The calls printed in this run, numbered from 1.
#pragma once

#include <array>
#include <cstdint>

#include "platform/bounded_string.h"

namespace torven {

inline constexpr int kPrintedCallsMax = 1500;

struct PrintedCalls {
  std::array<BoundedString<13>, kPrintedCallsMax> Calls;  // entry k is Calls[k - 1]
  std::int16_t PrintedCount = 0;
};

}  // namespace torven
