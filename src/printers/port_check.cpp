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

// Whether the server answers and has no default destination; false when it cannot be asked.
bool ServerHasNoDefault() {
  CupsConnection connection;
  if (connection.get() == nullptr) return false;
  if (!ResolveQueue(connection, "").empty()) return false;
  // A server that did not answer says nothing about its destinations.
  ipp_status_t error = Cups().cupsLastError();
  return error <= IPP_STATUS_OK_EVENTS_COMPLETE || error == IPP_STATUS_ERROR_NOT_FOUND;
}

// Why the system can never open a file by the name path (too long, a component that is a file, a
// loop of links); nullopt when the name itself can be taken.
std::optional<std::string> UntakableName(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) return std::nullopt;
  if (errno == ENAMETOOLONG || errno == ENOTDIR || errno == ELOOP)
    return "the name cannot be used: " + std::string(std::strerror(errno));
  return std::nullopt;
}

std::optional<std::string> CaptureFileProblem(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0)
    return S_ISDIR(info.st_mode) ? std::optional<std::string>("it is a folder") : std::nullopt;
  if (std::optional<std::string> untakable = UntakableName(path)) return untakable;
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
      return std::nullopt;
    case TargetKind::kDeviceNode:
      // A device that is not there yet is a printer switched off; a name that can never be is not.
      return UntakableName(std::string(target));
    case TargetKind::kCupsQueue: {
      if (!Cups().Loaded()) return Cups().Problem();
      std::string queue(target.substr(kCupsTargetPrefix.size()));
      if (queue.empty())
        return ServerHasNoDefault() ? std::optional<std::string>(kNoDefaultDestination)
                                    : std::nullopt;
      if (!ServerKnowsNoQueue(queue)) return std::nullopt;
      return "the CUPS server has no queue named " + queue;
    }
    case TargetKind::kCaptureFile:
      break;
  }
  return CaptureFileProblem(std::string(target));
}

}  // namespace torven
