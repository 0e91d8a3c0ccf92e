// The fullest label a run can print at its settings, by which a sheet sizes the type of them all.
#pragma once

#include <cstddef>
#include <string>

#include "model/label_settings.h"

namespace torven {

// What the labels of a run may hold beyond the form's own fields.
struct LabelRoom {
  std::size_t contacts = 1;  // the most contacts a label confirms
  bool fromLog = false;      // a log's labels: its longer modes and a manager after the call
  bool request = false;      // the greeting asks for a card or thanks for one
};

// The bytes the print job sends for the label of label's settings whose every field is at its
// room, with room's contacts, manager and request: no label of the run is wider or has more lines.
std::string FullestLabel(const LabelSettings& label, const LabelRoom& room);

}  // namespace torven
