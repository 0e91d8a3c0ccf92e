// The steady time that paces rewrites and bounds waits: the system's steady clock in the program,
// a clock of a test's own in the tests.
#pragma once

#include <chrono>
#include <functional>

namespace torven {

using SteadyTime = std::function<std::chrono::steady_clock::time_point()>;

}  // namespace torven
