// The clock of the real program: sleeps that really take their time.
#pragma once

#include "devices/clock.h"

namespace torven {

class RealClock : public Clock {
 public:
  // Blocks for ms milliseconds of monotonic time, whatever signals arrive meanwhile; a failing
  // system clock ends the program with a run-time error.
  void Sleep(std::uint32_t ms) override;
};

}  // namespace torven
