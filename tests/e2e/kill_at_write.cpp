// Preloaded into the program under test: kills it with SIGKILL at a chosen write to a chosen
// file, after the whole write or after half of it, so that a test can stop a run with a label
// exactly in flight. Set by the environment of the program:
//   TORVEN_KILL_FILE   text in the name (without its folder) of the files whose writes count:
//                      a file written under a temporary name before it is linked into place
//                      counts with it
//   TORVEN_KILL_WRITE  which write to it, from 1
//   TORVEN_KILL_HALF   set: only the first half of that write's bytes go out before the kill
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using WriteFunction = ssize_t (*)(int, const void*, size_t);

// The name of the file open on fd, without its folder (with " (deleted)" once that name is
// gone); "" when /proc cannot tell.
std::string NameOf(int fd) {
  char path[4096];
  std::string link = "/proc/self/fd/" + std::to_string(fd);
  ssize_t length = readlink(link.c_str(), path, sizeof path - 1);
  if (length <= 0) return "";
  path[length] = '\0';
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

int writesSeen = 0;

}  // namespace

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name): glibc names them __fd...
extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
  static auto real = reinterpret_cast<WriteFunction>(dlsym(RTLD_NEXT, "write"));
  const char* file = std::getenv("TORVEN_KILL_FILE");
  const char* at = std::getenv("TORVEN_KILL_WRITE");
  if (file == nullptr || at == nullptr || count == 0 ||
      NameOf(fd).find(file) == std::string::npos || ++writesSeen != std::atoi(at))
    return real(fd, bytes, count);
  size_t sent = std::getenv("TORVEN_KILL_HALF") != nullptr ? count / 2 : count;
  ssize_t done = real(fd, bytes, sent);
  raise(SIGKILL);
  return done;
}
