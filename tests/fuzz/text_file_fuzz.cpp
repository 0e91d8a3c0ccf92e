// Reads arbitrary file contents line by line, as operator files are read: every line must keep
// within its maximum and hold neither a CR nor a Ctrl+Z, and reading must come to an end.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/halt.h"
#include "platform/text_file.h"

namespace {

constexpr char kName[] = "FUZZ.USR";
constexpr char kCr = '\r';
constexpr char kCtrlZ = 0x1A;

char folder[] = "/tmp/torven-fuzz-XXXXXX";

void RemoveScratchFolder() {
  std::string file = std::string(folder) + "/" + kName;
  unlink(file.c_str());
  rmdir(folder);
}

// The scratch folder is the current folder only while one input runs: libFuzzer resolves the
// corpus and artifact paths it was given against the folder it was started in.
class InScratchFolder {
 public:
  InScratchFolder() {
    static bool made = false;
    if (!made) {
      if (mkdtemp(folder) == nullptr) std::abort();
      std::atexit(RemoveScratchFolder);
      made = true;
    }
    home_ = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (home_ < 0 || chdir(folder) != 0) std::abort();
  }
  ~InScratchFolder() {
    if (fchdir(home_) != 0 || close(home_) != 0) std::abort();
  }
  InScratchFolder(const InScratchFolder&) = delete;
  InScratchFolder& operator=(const InScratchFolder&) = delete;

 private:
  int home_ = -1;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InScratchFolder scratch;
  std::ofstream(kName, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  torven::TextFile file("fuzz");
  file.Bind(kName);
  file.Reset();
  std::size_t max = size == 0 ? 1 : data[0] % 20 + 1;
  for (std::size_t lines = 0; !file.AtEof(); ++lines) {
    std::string line = file.ReadLine(max);
    if (line.size() > max || line.find(kCr) != std::string::npos ||
        line.find(kCtrlZ) != std::string::npos || lines > size)
      std::abort();
  }
  file.Close();
  return 0;
}
