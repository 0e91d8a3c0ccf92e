// The units of the timespec and itimerspec values the clock and the stall timer are set with.
#pragma once

namespace torven {

inline constexpr long kNanosPerMilli = 1'000'000;
inline constexpr long kNanosPerSecond = 1'000'000'000;

}  // namespace torven
