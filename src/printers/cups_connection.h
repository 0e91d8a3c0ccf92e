// A connection of its own to the CUPS server, on which every request is bounded in time and cut
// short by a stop request, so that a hung server is a printer that is not ready within seconds;
// and the requests the CUPS ports make on it.
#pragma once

#include <chrono>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "printers/cups_library.h"
#include "process/socket_cut.h"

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
  http_t* StartRequest();

 private:
  struct Closer {
    void operator()(http_t* http) const;
  };

  // The callback libcups asks while it waits reads when the current request (or the connection)
  // was started.
  std::chrono::steady_clock::time_point started_;
  std::unique_ptr<http_t, Closer> http_;
  // libcups waits up to a second for a server's first answer to each request, deaf to signals and
  // to its callback; a stop, or the end of the time after one, cuts the socket instead.
  std::optional<SocketCut> cut_;
};

/// The queue a request goes to: queue itself, or the user's or server's default destination for
/// ""; "" when there is no default or the server cannot be asked.
std::string ResolveQueue(CupsConnection& connection, const std::string& queue);

/// An IPP message that frees itself.
struct IppDeleter {
  void operator()(ipp_t* ipp) const { Cups().ippDelete(ipp); }
};
using IppPtr = std::unique_ptr<ipp_t, IppDeleter>;

/// Get-Printer-Attributes for the attributes wanted of the queue name through connection: the
/// server's answer, or null when it refused, did not answer in time or knows no such queue
/// (cupsLastError() then says which).
IppPtr AskPrinterAttributes(CupsConnection& connection, const std::string& name,
                            std::initializer_list<const char*> wanted);

/// Whether the server left the last request unanswered within its limit: a question that may go
/// unasked is then not put to it, so that a hung server delays the start only once.
bool CupsServerLeftUnanswered();

/// How a job and its one document are named for the server, and the document's MIME type.
struct CupsJobKind {
  const char* format;  // CUPS_FORMAT_RAW goes to the printer unchanged
  const char* title;
  const char* documentName;
};

/// How a converted document is to be printed; a job without them prints as the queue is set up.
struct CupsJobPaper {
  std::string media;        // the PWG media name of its pages; "" asks for none
  bool actualSize = false;  // never scaled to the queue's paper or cropped (print-scaling none)
};

/// Submits bytes as one job of kind, printed as paper says, on queue ("" the default destination)
/// on a connection of its own; true once the server has accepted the whole document. The job and
/// its document are one request, so that a request cut short (a hung server, a stop) makes no
/// job, neither one printed in part nor one left waiting for its document. A stop request ends
/// its waits; acting on it is left to the caller.
bool SubmitCupsJob(const std::string& queue, const CupsJobKind& kind, std::string_view bytes,
                   const CupsJobPaper& paper = {});

/// How long the requests made once a stop has ended the program may take in all, so that it ends
/// within a second of the stop also while a hung server holds back what is still to be sent.
inline constexpr std::chrono::milliseconds kCupsLimitAfterStop{500};

/// Ends every wait on the server from now on within kCupsLimitAfterStop of this call: for what the
/// program still sends after a stop ended it, when the stop request itself is already forgotten.
void LimitCupsWaitsAfterStop();

}  // namespace torven
