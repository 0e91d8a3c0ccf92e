// What the one-command prints without the screen share: the target, the printer check with its
// prompt on the terminal, and the progress line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "binding/port_bindings.h"
#include "devices/printer_port.h"
#include "model/label_settings.h"
#include "process/exit_codes.h"
#include "run/run_options.h"

namespace torven {

// The exit status of a batch: every label out, stopped at the printer, a setting or file refused.
inline constexpr int kAllDone = kExitSuccess;
inline constexpr int kStopped = kExitFailure;
inline constexpr int kBadSetting = kExitRefused;

/// The target of the labels from the batch's options (--to); nullopt, with the reason told on
/// stderr, when its port is not bound among ports.
std::optional<OutputTarget> OutputOf(const LogOptions& log, const PortBindings& ports);

/// The printer check before a label: waits, asking the operator on stderr, until the printer of
/// port (LPT1 or LPT2, named device) is ready; false when the operator stops (q, the end of the
/// input, a failed read or a stop signal).
bool WaitForPrinter(PrinterPort& port, std::string_view device);

// The line "label N of TOTAL  CALL" on stderr: kept in place on a terminal, one a label else.
class Progress {
 public:
  Progress();
  // Shows that label n of total, for call, is out; one that confirms several contacts says so.
  void Show(std::size_t n, std::size_t total, std::string_view call, std::size_t contacts = 1);
  // Ends a line left open in place, so that what follows starts on a line of its own.
  void EndLine();

 private:
  bool inPlace_;
  bool open_ = false;
};

}  // namespace torven
