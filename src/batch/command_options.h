// What the command line asks for, as the program and its batches take it: the folder to work in,
// printer port bindings and label sheets, the log's queue, --help and --version.
#pragma once

#include <string>

#include "binding/binding_options.h"
#include "model/label_settings.h"
#include "run/run_options.h"

namespace torven {

struct Options {
  std::string folder;  // -C DIR: changed to before anything else; empty: stay
  bool help = false;
  bool version = false;
  LogOptions log;
  BindingOptions binding;                              // the ports' targets and the label sheets
  LineSpacing lineSpacing = LineSpacing::kEighthInch;  // --line-spacing 8|6
};

}  // namespace torven
