// A wait for a program that has done all it was given: its screen no longer changes. For tests
// whose keys leave the screen in no state they can name, such as random keys.
#pragma once

#include <gtest/gtest.h>

#include <chrono>

#include "vterm_session.h"

namespace torven::e2e {

// Reads the program's output until its screen stayed the same for stillMs (or the program
// ended); fails when it kept changing for timeoutMs.
inline ::testing::AssertionResult WaitForStillScreen(VtermSession& session, int stillMs,
                                                     int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    ScreenShot before = session.Shot();
    ScreenPos cursor = session.Cursor();
    bool changed = session.WaitUntil(
        "a change on the screen",
        [&] { return session.Exited() || session.Shot() != before || session.Cursor() != cursor; },
        stillMs);
    if (!changed || session.Exited()) return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "the screen kept changing for " << timeoutMs << " ms\n"
                                       << session.ScreenText();
}

}  // namespace torven::e2e
