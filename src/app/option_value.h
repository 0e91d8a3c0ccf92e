// The value an option of the command line takes: the next argument, which must not be empty.
#pragma once

#include <string>
#include <string_view>

namespace torven {

/// The argument after argv[i], i moved onto it; nullptr with error set to "OPTION needs what"
/// when there is none or it is empty.
inline const char* TakeValue(int argc, const char* const* argv, int& i, std::string& error,
                             std::string_view what = "a value") {
  if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) {
    error = std::string(argv[i]) + " needs " + std::string(what);
    return nullptr;
  }
  return argv[++i];
}

}  // namespace torven
