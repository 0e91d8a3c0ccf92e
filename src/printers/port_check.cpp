// The checks of a port target before start-up: the capture file's place, and the CUPS queue's
// existence as the server reports it.
#include "printers/port_check.h"

#include <sys/stat.h>
#include "printers/cups_connection.h"
#include "printers/cups_library.h"

#include <cerrno>
#include <cstring>

#include "printers/cups_port.h"
#include "printers/port_binding.h"

namespace torven {

namespace {

constexpr const char* kQueueNameAttribute = "printer-name";

// Whether the server says it has no queue name; false when it cannot be asked, or does not
// answer within the bounded connection's limit.
bool ServerKnowsNoQueue(const std::string& name) {
  CupsConnection connection;
  if (connection.get() == nullptr) return false;
  return !AskPrinterAttributes(connection, name, {kQueueNameAttribute}) &&
         Cups().cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND;
}

std::optional<std::string> CaptureFileProblem(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0)
    return S_ISDIR(info.st_mode) ? std::optional<std::string>("it is a folder") : std::nullopt;
  if (errno != ENOENT) return std::nullopt;  // a file there may still be made to work
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return std::nullopt;  // in the current folder, which is there
  std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  if (stat(folder.c_str(), &info) != 0)
    return "the folder " + folder + " cannot be used: " + std::strerror(errno);
  if (!S_ISDIR(info.st_mode)) return folder + " is not a folder";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> PortTargetProblem(std::string_view target) {
  switch (KindOfTarget(target)) {
    case TargetKind::kNone:
    case TargetKind::kDeviceNode:
      return std::nullopt;
    case TargetKind::kCupsQueue: {
      if (!Cups().Loaded()) return Cups().Problem();
      std::string queue(target.substr(kCupsTargetPrefix.size()));
      if (queue.empty() || !ServerKnowsNoQueue(queue)) return std::nullopt;
      return "the CUPS server has no queue named " + queue;
    }
    case TargetKind::kCaptureFile:
      break;
  }
  return CaptureFileProblem(std::string(target));
}

}  // namespace torven
