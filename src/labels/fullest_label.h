// The fullest label a run can print at its settings, by which a sheet sizes the type of them all.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "model/label_settings.h"
#include "model/user_profile.h"

namespace torven {

// What the labels of a run may hold beyond the form's own fields.
struct LabelRoom {
  LabelRoom(std::size_t most = 1, bool log = false, bool asks = false)
      : contacts(most), fromLog(log), request(asks) {}

  std::size_t contacts = 1;  // the most contacts a label confirms
  bool fromLog = false;      // a log's labels: its longer modes and a manager after the call
  bool request = false;      // the greeting asks for a card or thanks for one
  // The longest call, manager and mode the run prints, where it knows them before its first label
  // (a batch does); nullopt where any may come, a field's whole room.
  std::optional<std::size_t> call, manager, mode;
  std::optional<UserProfile> profile;  // the operator's own fields as printed; nullopt: any
};

// The bytes the print job sends for the label of label's settings whose every field is at its
// room, with room's contacts, manager and request: no label of the run is wider or has more lines.
std::string FullestLabel(const LabelSettings& label, const LabelRoom& room);

}  // namespace torven
