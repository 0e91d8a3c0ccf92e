// The printer status check, the printer initialisation, the beep and the output of one label.
#pragma once

#include <string_view>

#include "labels/label_layout.h"

namespace torven {

// Everything the output step of one label needs; the views must outlive the SendLabel call.
struct LabelJob {
  LabelContent content;
  LabelShape shape;
  std::string_view printerInit;    // ESC @ SI or ESC @ DC2
  bool toFile;                     // the ".QSL" file, else the printer
  int biosPort;                    // 0 LPT1, 1 LPT2; pairs with printerDevice
  std::string_view printerDevice;  // "LPT1" or "LPT2"
  std::string_view qslFileName;    // an existing ".QSL" file of the current folder
};

// Whether the printer on biosPort is ready: status 90h exactly. When it is not, shows the
// " Printer error - " box and waits for ESC before returning false.
bool CheckPrinter(int biosPort);

// Hands each byte of printerInit to the printer on biosPort; the status it reports is not looked
// at, but a byte that cannot be handed over at all ends the program with a run-time error.
void SendPrinterInit(std::string_view printerInit, int biosPort);

// Sounds 400 Hz for 200 ms.
void Beep();

// Sends the label of job to its target: the printer gets the initialisation through the BIOS and
// the label through the DOS device; the file gets the initialisation line and the label appended,
// then a beep. A failed open, write or close ends the program with a run-time error.
void SendLabel(const LabelJob& job);

}  // namespace torven
