// A wait for what the program did outside its screen (a server's socket, a pipe): the state is
// looked at again every few milliseconds while the program's output is read.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string_view>

#include "vterm_session.h"

namespace torven::e2e {

// How often a state outside the screen is looked at; the screen does not wake the wait for it.
inline constexpr int kOutsidePollMs = 20;

// Reads the program's output until predicate holds, looking at it at least every
// kOutsidePollMs; fails after timeoutMs, or once the program has ended, with what and the screen.
inline ::testing::AssertionResult WaitForOutside(VtermSession& session, std::string_view what,
                                                 const std::function<bool()>& predicate,
                                                 int timeoutMs = kWaitMs) {
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    int slice = static_cast<int>(std::clamp<long long>(left, 0, kOutsidePollMs));
    ::testing::AssertionResult seen = session.WaitUntil(what, predicate, slice);
    if (seen || session.Exited()) return seen;
    if (left <= kOutsidePollMs) break;
  }
  return ::testing::AssertionFailure()
         << "waited " << timeoutMs << " ms in vain for " << what << "\nthe screen:\n"
         << session.ScreenText();
}

}  // namespace torven::e2e
