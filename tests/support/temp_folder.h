// Temporary folders for tests: a fresh folder removed with all it holds, and one that is also the
// current folder, for code that opens files by their bare names.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace torven::testing {

// The bytes of the file at path ("" when it does not exist or cannot be read).
inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes the file at path with exactly these bytes; throws std::runtime_error when it cannot.
inline void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

class TempFolder {
 public:
  // Makes a fresh, empty folder under the system's temporary folder; throws
  // std::filesystem::filesystem_error when it cannot.
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "torven-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
      throw std::filesystem::filesystem_error("mkdtemp", pattern,
                                              std::error_code(errno, std::generic_category()));
    path_ = pattern;
  }
  // Removes the folder with all it holds; one left behind in the temporary folder harms no test.
  virtual ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder's absolute path.
  const std::filesystem::path& Path() const { return path_; }

  // Writes a file of the folder with exactly these bytes; throws std::runtime_error when it cannot.
  void Write(const std::string& name, std::string_view bytes) const {
    WriteWholeFile(path_ / name, bytes);
  }
  // The bytes of a file of the folder ("" when it does not exist).
  std::string Read(const std::string& name) const { return ReadWholeFile(path_ / name); }
  // Whether the name exists in the folder, as a file or anything else.
  bool Exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }
  // Every name in the folder, sorted, hidden ones included, so a left-over temporary shows.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path path_;
};

// A temporary folder that is the current folder for the life of the object.
class TempCurrentFolder : public TempFolder {
 public:
  // Throws std::filesystem::filesystem_error when the folder cannot become the current one.
  TempCurrentFolder() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(Path());
  }
  // Goes back to the folder that was current before, then the folder is removed.
  ~TempCurrentFolder() override {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
  }
  TempCurrentFolder(const TempCurrentFolder&) = delete;
  TempCurrentFolder& operator=(const TempCurrentFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace torven::testing
