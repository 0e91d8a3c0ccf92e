// Where the print job puts a label: a printer port or the operator's ".QSL" file.
#pragma once

#include <string_view>

namespace torven {

// The place one label goes out to, whole: its printer initialisation first, then its text.
class LabelOutput {
 public:
  virtual ~LabelOutput() = default;
  // Sends the label of printerInit and text; a failed open, write or close ends the program with
  // a run-time error.
  virtual void Send(std::string_view printerInit, std::string_view text) = 0;
};

// The name every report of a failed label names as its operation.
inline constexpr std::string_view kLabelOutputWhere = "PrintLabel";

}  // namespace torven
