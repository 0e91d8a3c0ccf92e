// Filling closed standard descriptors with /dev/null, so that no file the program opens later
// becomes its input or output by taking the lowest free number.
#include "process/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace torven {

namespace {

constexpr const char* kNullDevice = "/dev/null";
constexpr int kStandardCount = 3;

}  // namespace

bool StandardDescriptorsOpen() {
  for (int fd = 0; fd < kStandardCount; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    int opened;
    do opened = open(kNullDevice, fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    while (opened < 0 && errno == EINTR);
    // The lowest free number is the one closed, as the lower ones are open by now.
    if (opened != fd) return false;
  }
  return true;
}

}  // namespace torven
