// A connection of its own to the CUPS server, on which every request is bounded in time and cut
// short by a stop request, so that a hung server is a printer that is not ready within seconds.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/cups_library.h"

namespace torven {

class CupsConnection {
 public:
  /// Connects to the server libcups is set to (CUPS_SERVER, client.conf); get() is null when
  /// libcups is missing or the server cannot be reached in a few seconds.
  CupsConnection();
  CupsConnection(const CupsConnection&) = delete;
  CupsConnection& operator=(const CupsConnection&) = delete;

  /// The connection for libcups' calls, or null.
  http_t* get() const { return http_.get(); }

 private:
  struct Closer {
    void operator()(http_t* http) const;
  };

  // The callback libcups asks while it waits, reading the time the connection was made.
  std::chrono::steady_clock::time_point started_;
  std::unique_ptr<http_t, Closer> http_;
};

/// Creates a job titled title on the queue name through http; its id, or 0 when the server refused
/// or did not answer in time. Unlike cupsCreateJob, it asks nothing on libcups' default
/// connection, whose waits are not bounded.
int CreateCupsJob(http_t* http, const std::string& name, const char* title);

}  // namespace torven
