// The program's version, as the title panel and the farewell show it.
#pragma once

#include <string>

namespace torven {

inline constexpr char kVersion[] = TORVEN_VERSION;  // the project version, set by CMake

/// The program with its version ("TORVEN ver 2.1"), as --version, the screen saver and the
/// farewell give it.
inline std::string VersionLine() {
  return std::string("TORVEN ver ") + kVersion;
}

}  // namespace torven
