// A label appended to the operator's ".QSL" file, as the file batch sends it again later.
#pragma once

#include <string>
#include <string_view>

#include "labels/label_output.h"

namespace torven {

class QslFileOutput : public LabelOutput {
 public:
  // The output into qslFileName, an existing ".QSL" file of the current folder.
  explicit QslFileOutput(std::string_view qslFileName) : name_(qslFileName) {}

  // One record at the file's end, whole or not at all: the initialisation on its own line, then
  // the text.
  void Send(std::string_view printerInit, std::string_view text) override;

 private:
  std::string name_;
};

}  // namespace torven
