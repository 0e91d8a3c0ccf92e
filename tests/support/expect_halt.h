// Expecting the program to end: what Halt or RunError would hand to main, caught in the test.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "process/halt.h"
#include "support/fake_devices.h"

namespace torven::testing {

// The code ExpectHalt gives when the program did not end, which no ending uses.
inline constexpr int kDidNotHalt = -1;

// Runs action and gives the ProgramHalt it ends the program with. When it returns, or waits for
// a key the script does not have, the test fails and the code is kDidNotHalt.
inline ProgramHalt ExpectHalt(const std::function<void()>& action) {
  try {
    action();
    ADD_FAILURE() << "the program went on where it should have ended";
  } catch (const ProgramHalt& halt) {
    return halt;
  } catch (const KeysExhausted&) {
    ADD_FAILURE() << "the program waited for another key where it should have ended";
  }
  return ProgramHalt{kDidNotHalt, {}, false, {}};
}

}  // namespace torven::testing
