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
  /// The connection for one more request, or null: the request's time limit starts now.
  http_t* StartRequest() {
    started_ = std::chrono::steady_clock::now();
    return get();
  }

 private:
  struct Closer {
    void operator()(http_t* http) const;
  };

  // The callback libcups asks while it waits reads when the current request (or the connection)
  // was started.
  std::chrono::steady_clock::time_point started_;
  std::unique_ptr<http_t, Closer> http_;
};

/// Creates a job titled title on the queue name through connection; its id, or 0 when the server
/// refused or did not answer in time. Unlike cupsCreateJob, it asks nothing on libcups' default
/// connection, whose waits are not bounded.
int CreateCupsJob(CupsConnection& connection, const std::string& name, const char* title);

}  // namespace torven
