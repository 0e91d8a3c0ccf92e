// The units of time the program counts in where a duration is split into whole seconds and a
// rest: timespec, itimerspec and millisecond waits.
#pragma once

namespace torven {

inline constexpr long kMillisPerSecond = 1'000;
inline constexpr long kNanosPerMilli = 1'000'000;
inline constexpr long kNanosPerSecond = 1'000'000'000;

}  // namespace torven
