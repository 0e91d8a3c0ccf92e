// The scratch folder a fuzzer's inputs run in: made once per process and removed at its exit,
// and the current folder only while one input runs, since libFuzzer resolves the corpus and
// artifact paths it was given against the folder it was started in.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace torven::fuzz {

class FuzzScratchFolder {
 public:
  FuzzScratchFolder() {
    static const std::string folder = MakeFolder();
    home_ = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (home_ < 0 || chdir(folder.c_str()) != 0) std::abort();
  }
  ~FuzzScratchFolder() {
    if (fchdir(home_) != 0 || close(home_) != 0) std::abort();
  }
  FuzzScratchFolder(const FuzzScratchFolder&) = delete;
  FuzzScratchFolder& operator=(const FuzzScratchFolder&) = delete;

  // Removes everything an earlier input left in the folder.
  static void Empty() {
    for (const auto& entry : std::filesystem::directory_iterator("."))
      std::filesystem::remove_all(entry.path());
  }

 private:
  static std::string& Made() {
    static std::string path;
    return path;
  }
  static void Remove() {
    std::error_code ignored;
    std::filesystem::remove_all(Made(), ignored);
  }
  static std::string MakeFolder() {
    std::string pattern = "/tmp/torven-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    Made() = pattern;
    std::atexit(Remove);
    return pattern;
  }

  int home_ = -1;
};

// Writes bytes as the whole file name in the current folder, or aborts: an input that cannot even
// be put down tells nothing of the reader.
inline void WriteScratchFile(const std::string& name, std::string_view bytes) {
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
      std::fclose(file) != 0)
    std::abort();
}

}  // namespace torven::fuzz
