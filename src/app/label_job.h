// The application's side of a label: the print job and the preview asked for with the state's
// contact, operator, settings and target.
#pragma once

#include <string_view>

#include "devices/printer_port.h"
#include "labels/label_preview.h"
#include "labels/print_job.h"

namespace torven {

// The preview of the current label, with the date the form made when the date field was left.
void ShowCurrentPreview(PreviewMode mode);

// Prints the form's label, its contact with the extras of the queue's label in the form, on the
// operator's target, updating the label date and printed calls.
void PrintFormLabel();

// Prints the form's contact with extras in place of the queue's, as PrintFormLabel does.
void PrintFormContactWith(const LabelExtras& extras);

// The printer bound to the port row the operator chose, or null.
PrinterPort* ChosenPort();

// Opens and closes the chosen printer once, as ProbePort does; a failure ends the program with a
// run-time error that names where.
void ProbeChosenPort(std::string_view where);

}  // namespace torven
