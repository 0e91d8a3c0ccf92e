// The operator file HOME that the program-level tests and benchmarks start with.
#pragma once

namespace torven::testing {

// HOME.USR: call, rig, antenna and name, each on a line of its own as the program saves them.
inline constexpr char kHomeUserText[] = "DL1ABC\r\nIC-7300\r\nDIPOLE\r\nAnn\r\n";

}  // namespace torven::testing
