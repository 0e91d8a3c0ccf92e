// A periodic wake-up for blocking calls, so that a write that makes no progress can be given up
// and a stop request seen even when its signal came just before the call blocked.
#pragma once

#include <chrono>

namespace torven {

// The real-time signal the ticker interrupts blocking calls with; it ends nothing.
int TickSignal();

// While it lives, a blocking system call of this process returns EINTR (or a partial count) at
// least every tick. Nests: an inner ticker leaves the outer one's timer running.
class StallTicker {
 public:
  // Starts ticking; a ticker that cannot be started leaves calls unbounded but correct.
  StallTicker();
  // Stops the ticks this ticker started.
  ~StallTicker();
  StallTicker(const StallTicker&) = delete;
  StallTicker& operator=(const StallTicker&) = delete;

  static constexpr std::chrono::milliseconds kTick{250};
};

}  // namespace torven
