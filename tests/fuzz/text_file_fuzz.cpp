// Reads arbitrary file contents line by line, as operator files are read: every line must keep
// within its maximum and hold neither a CR nor a Ctrl+Z, and reading must come to an end.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "files/text_file.h"
#include "fuzz_scratch_folder.h"
#include "process/halt.h"

namespace {

constexpr char kName[] = "FUZZ.USR";
constexpr char kCr = '\r';
constexpr char kCtrlZ = 0x1A;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  torven::fuzz::FuzzScratchFolder scratch;
  std::ofstream(kName, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  torven::TextFile file("fuzz");
  file.Bind(kName);
  file.Reset();
  std::size_t max = size == 0 ? 1 : data[0] % 20 + 1;
  // Every read before the end takes at least one byte: size reads take them all, and a line after
  // them that still holds any means a read that took none.
  for (std::size_t lines = 0; lines <= size; ++lines) {
    std::string line = file.ReadLine(max);
    if (line.size() > max || line.find(kCr) != std::string::npos ||
        line.find(kCtrlZ) != std::string::npos || (lines == size && !line.empty()))
      std::abort();
  }
  file.Close();
  return 0;
}
