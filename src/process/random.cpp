// A 32-bit linear congruential generator; the high half of seed x n gives the result.
#include "process/random.h"

namespace torven {

namespace {
constexpr std::uint32_t kMultiplier = 134775813;
std::uint32_t seed = 0;
}  // namespace

std::uint16_t Random(std::uint16_t n) {
  seed = seed * kMultiplier + 1;
  return static_cast<std::uint16_t>((static_cast<std::uint64_t>(seed) * n) >> 32);
}

void ResetRandom() {
  seed = 0;
}

}  // namespace torven
