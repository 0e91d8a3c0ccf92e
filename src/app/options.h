// The command line: the folder to work in, printer port bindings, the log's queue, label
// sheets, --help and --version.
#pragma once

#include <optional>
#include <string>

#include "app/log_options.h"
#include "binding/binding_options.h"
#include "model/label_settings.h"

namespace torven {

struct Options {
  std::string folder;  // -C DIR: changed to before anything else; empty: stay
  bool help = false;
  bool version = false;
  LogOptions log;
  BindingOptions binding;                              // the ports' targets and the label sheets
  LineSpacing lineSpacing = LineSpacing::kEighthInch;  // --line-spacing 8|6
};

inline constexpr char kDefaultLpt1[] = "LPT1.PRN";

// Parses argv; on a bad command line gives nullopt and puts the reason in error.
std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error);

// The text --help prints.
std::string UsageText();

}  // namespace torven
