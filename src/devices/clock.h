// Time as the program sees it: blocking waits of a number of milliseconds.
#pragma once

#include <cstdint>

namespace torven {

class Clock {
 public:
  virtual ~Clock() = default;
  // Blocks for ms milliseconds.
  virtual void Sleep(std::uint32_t ms) = 0;
};

}  // namespace torven
