// What the one-command prints without the screen share: devices nobody sees or hears, the
// printer check with its prompt on the terminal, and the progress line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "devices/clock.h"
#include "devices/printer_port.h"
#include "devices/speaker.h"
#include "devices/terminal.h"
#include "model/label_settings.h"
#include "process/exit_codes.h"
#include "run/run_options.h"

namespace torven {

// The exit status of a batch: every label out, stopped at the printer, a setting or file refused.
inline constexpr int kAllDone = kExitSuccess;
inline constexpr int kStopped = kExitFailure;
inline constexpr int kBadSetting = kExitRefused;

// Nobody sees or hears a batch: the screen, the tones and the pauses of the print job go nowhere.
class NoScreen : public Terminal, public Clock, public Speaker {
 public:
  void Show(const CellGrid&, const CursorState&) override {}
  KeyEvent ReadKey() override { return {}; }
  bool KeyReady() override { return false; }
  void Sleep(std::uint32_t) override {}
  void Tone(std::uint16_t) override {}
  void ToneOff() override {}
};

/// The target of the labels from the batch's options (--to); nullopt, with the reason told on
/// stderr, when its port is not bound.
std::optional<OutputTarget> OutputOf(const LogOptions& log);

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
