// Which shared libraries a running program has mapped, as /proc tells.
#pragma once

#include <sys/types.h>

#include <fstream>
#include <string>

namespace torven::e2e {

// Whether process pid maps a file whose path contains name; false when /proc cannot tell.
inline bool MapsLibrary(pid_t pid, const std::string& name) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find(name) != std::string::npos) return true;
  return false;
}

}  // namespace torven::e2e
