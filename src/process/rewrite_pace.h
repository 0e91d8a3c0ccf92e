// How often a long run rewrites a whole file that grows with each label (the log, a sheet PDF), so
// that a reader sees the progress while rewriting takes a bounded share of the run.
#pragma once

#include <chrono>
#include <utility>

#include "process/steady_time.h"

namespace torven {

// A file is rewritten at once the first time, then no sooner than kRewriteEvery after its last
// rewrite, nor sooner than kRewriteShareMax times that rewrite's time after it: never more than
// a fifth of the run goes on rewriting.
class RewritePace {
 public:
  static constexpr std::chrono::seconds kRewriteEvery{5};
  static constexpr int kRewriteShareMax = 4;

  explicit RewritePace(SteadyTime now = std::chrono::steady_clock::now) : now_(std::move(now)) {}

  /// The time now, by the clock the pace reads.
  std::chrono::steady_clock::time_point Now() const { return now_(); }
  /// Whether a rewrite is due now: none was noted yet, or the pause after the last is over.
  bool Due() const;
  /// Notes a rewrite that has just ended and took took.
  void Rewritten(std::chrono::steady_clock::duration took);

 private:
  SteadyTime now_;
  bool rewritten_ = false;
  std::chrono::steady_clock::time_point last_{};  // when the last rewrite ended
  std::chrono::steady_clock::duration took_{};    // how long it took
};

}  // namespace torven
