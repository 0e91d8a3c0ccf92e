// The names of the program's files: an operator's ".USR" file and its ".QSL" label file share one
// base name of the current folder.
#pragma once

#include <string>
#include <string_view>

namespace torven {

inline constexpr std::string_view kUserSuffix = ".USR";
inline constexpr std::string_view kQslSuffix = ".QSL";
inline constexpr std::string_view kUserExtension = kUserSuffix.substr(1);  // "USR"
inline constexpr std::string_view kUserPattern = "*.USR";                  // every operator file

/// The operator file of base ("HOME" -> "HOME.USR").
inline std::string UserFileNameOf(std::string_view base) {
  return std::string(base) + std::string(kUserSuffix);
}

/// The label file of base ("HOME" -> "HOME.QSL").
inline std::string QslFileNameOf(std::string_view base) {
  return std::string(base) + std::string(kQslSuffix);
}

}  // namespace torven
