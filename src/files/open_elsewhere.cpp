// Looking through /proc/PID/fd of every process for a descriptor of one file opened to write.
#include "files/open_elsewhere.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "files/whole_file.h"
#include "text/number_text.h"

namespace torven {

namespace {

constexpr const char* kProcesses = "/proc";
constexpr const char* kDescriptors = "/fd";
constexpr const char* kDescriptorInfo = "/fdinfo/";
constexpr std::string_view kFlagsField = "flags:";
constexpr int kOctal = 8;

// Whether the descriptor that info describes was opened to write: its flags, in octal, on the
// line "flags:" of /proc/PID/fdinfo/N.
bool OpenedToWrite(const std::string& info) {
  std::string text;
  struct stat ignored {};
  if (ReadWholeFile(info, text, ignored) != 0) return true;  // gone meanwhile, or unreadable
  std::size_t at = text.find(kFlagsField);
  if (at == std::string::npos) return true;
  unsigned long flags = std::strtoul(text.c_str() + at + kFlagsField.size(), nullptr, kOctal);
  return (flags & O_ACCMODE) != O_RDONLY;
}

// Closes a directory stream when it goes.
struct Folder {
  DIR* dir;
  explicit Folder(const std::string& path) : dir(opendir(path.c_str())) {}
  ~Folder() {
    if (dir != nullptr) static_cast<void>(closedir(dir));
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
};

bool HoldsOpen(const std::string& process, dev_t dev, ino_t ino) {
  std::string descriptors = process + kDescriptors;
  Folder folder(descriptors);
  if (folder.dir == nullptr) return false;  // gone, or not ours to see
  while (const dirent* entry = readdir(folder.dir)) {
    if (entry->d_name[0] == '.') continue;
    struct stat info {};
    if (stat((descriptors + "/" + entry->d_name).c_str(), &info) == 0 && info.st_dev == dev &&
        info.st_ino == ino && OpenedToWrite(process + kDescriptorInfo + entry->d_name))
      return true;
  }
  return false;
}

}  // namespace

bool OpenElsewhereForWriting(dev_t dev, ino_t ino) {
  Folder processes(kProcesses);
  if (processes.dir == nullptr) return false;
  std::string self = std::to_string(getpid());
  while (const dirent* entry = readdir(processes.dir)) {
    std::string name = entry->d_name;
    if (name == self || !NumberFromText<long>(name)) continue;
    if (HoldsOpen(std::string(kProcesses) + "/" + name, dev, ino)) return true;
  }
  return false;
}

}  // namespace torven
