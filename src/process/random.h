// The run time's pseudo-random generator. It is never seeded, so every run draws the same sequence.
#pragma once

#include <cstdint>

namespace torven {

// A pseudo-random integer r with 0 <= r < n (0 when n is 0).
std::uint16_t Random(std::uint16_t n);

// Back to the state at program start.
void ResetRandom();

}  // namespace torven
