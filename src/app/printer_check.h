// The form's signals around a label: the printer checks before one goes to the printer, with their
// error box and tones, and the beep after one went into the ".QSL" file.
#pragma once

#include "devices/printer_port.h"

namespace torven {

// Checks port, the printer bound as BIOS port number (null: none is), up to three times, each
// check followed by a 200 Hz tone of 100 ms, until it is ready; a check that finds it not ready
// shows the " Printer error - " box and waits for ESC. printerError keeps the last answer. A
// printer still not ready after the third check ends the program with "Program terminated -
// printer error !" on the screen, code 1, and why (the port's reason, else its status) on stderr
// once the terminal is restored.
void CheckPrinterOrEnd(PrinterPort* port, int number, bool& printerError);

// Sounds 400 Hz for 200 ms.
void Beep();

}  // namespace torven
