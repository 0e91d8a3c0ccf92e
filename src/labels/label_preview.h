// The on-screen preview of a label in a framed pop-up window shaped like the label.
#pragma once

#include <cstdint>

#include "labels/label_layout.h"

namespace torven {

// Whether the preview closes itself after a key or stays open under the print question.
enum class PreviewMode : std::uint8_t {
  WaitForKey,  // waits for a key, discards it and every other waiting key, closes the window
  KeepOpen,    // returns at once with the window open on top, for the caller to close
};

// Opens the preview of the label of shape (userFont 1 widens size F) with content, whose
// LabelDate is the form's preview date, and writes its lines in CurrentAttr.
void ShowLabelPreview(PreviewMode mode, const LabelContent& content, const LabelShape& shape,
                      std::uint8_t userFont);

}  // namespace torven
