// The application's side of a label: what goes on it, taken from the state, and the print job.
#pragma once

#include <string_view>

#include "labels/label_layout.h"
#include "labels/label_preview.h"

namespace torven {

// The label contents of the current contact and operator, with date as the label's date.
LabelContent CurrentLabelContent(std::string_view date);
// The size and rows of the current label settings.
LabelShape CurrentLabelShape();

// The preview of the current label, with the date the form made when the date field was left.
void ShowCurrentPreview(PreviewMode mode);

// Prints the current contact to the output target: label date, printed-calls entry, output.
void PrintLabel();

}  // namespace torven
