// The printer checks and tones of the form.
#include "app/printer_check.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "devices/lpt_ports.h"
#include "model/screen_panels.h"
#include "process/exit_codes.h"
#include "process/halt.h"
#include "process/voice.h"
#include "screen/error_box.h"

namespace torven {

namespace {

constexpr std::string_view kPrinterErrorMessage = " Printer error - ";
constexpr std::uint16_t kBeepHz = 400;
constexpr std::uint32_t kBeepMs = 200;
constexpr std::uint16_t kCheckToneHz = 200;
constexpr std::uint32_t kCheckToneMs = 100;
constexpr int kPrinterChecks = 3;
constexpr char kPrinterFailure[] = "Program terminated - printer error !";

// Whether port (none when not bound) is ready; its status byte in status.
bool PortReady(PrinterPort* port, std::uint8_t& status) {
  status = port != nullptr ? port->Status() : kStatusNoDevice;
  return status == kStatusReady;
}

// Why port, bound as number, is not ready, with status its last status byte: the port's own
// reason when it has one.
std::string NotReadyLine(const PrinterPort* port, int number, std::uint8_t status) {
  std::string line = "printer error on " + std::string(kPrinterDeviceNames[number]) + ": ";
  if (port == nullptr) return line + "no printer is bound to it";
  std::string failure = port->Failure();
  return line +
         (failure.empty() ? port->Target() + ": " + std::string(NotReadyText(status)) : failure);
}

}  // namespace

void CheckPrinterOrEnd(PrinterPort* port, int number, bool& printerError) {
  std::uint8_t status = 0;
  for (int check = 0; check < kPrinterChecks; ++check) {
    printerError = !PortReady(port, status);
    if (printerError) ShowError(kPrinterErrorMessage);
    Tone(kCheckToneHz);
    Pause(kCheckToneMs);
    ToneOff();
    if (!printerError) return;
  }
  SetWindow(kWholeScreen);
  ResetAttr();
  ClearWindow();
  WriteText(kPrinterFailure);
  WriteLineEnd();
  // The screen is gone with the terminal: the reason stays after it, and the caller's script
  // learns that the label is not out.
  HaltWithReason(kExitFailure, kPrinterFailure, Voiced(NotReadyLine(port, number, status)));
}

void Beep() {
  Tone(kBeepHz);
  Pause(kBeepMs);
  ToneOff();
}

}  // namespace torven
