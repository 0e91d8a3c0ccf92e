// Changing the current folder, with a reason a person understands when it cannot be done.
#include "files/work_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace torven {

std::string ChangeWorkFolder(const std::string& folder) {
  if (chdir(folder.c_str()) == 0) return "";
  switch (errno) {
    case ENOTDIR:
      return "not a folder";
    case ENOENT:
      return "no such folder";
    default:
      return std::strerror(errno);
  }
}

}  // namespace torven
