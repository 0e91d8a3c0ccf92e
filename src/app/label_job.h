// The application's side of a label: the print job and the preview asked for with the state's
// contact, operator, settings and target.
#pragma once

#include "labels/label_preview.h"
#include "labels/print_job.h"

namespace torven {

// The print source of the current contact, operator, label settings and target, with the extras
// of the queue's label in the form.
PrintSource CurrentPrintSource();

// The preview of the current label, with the date the form made when the date field was left.
void ShowCurrentPreview(PreviewMode mode);

// Prints the current label to the output target, updating the label date and printed calls.
void PrintLabel();

// Prints the current contact with extras in place of the queue's, as PrintLabel does.
void PrintLabel(const LabelExtras& extras);

}  // namespace torven
