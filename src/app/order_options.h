// The command-line options that choose the order of the log's queue and narrow it: --sort,
// --country-file, --call, --since and --until.
#pragma once

#include <string>
#include <string_view>

#include "run/run_options.h"

namespace torven {

// Takes an option's value into the options; false with error set for a bad value.
using LogValueParser = bool (*)(std::string_view value, LogOptions& log, std::string& error);

/// The parser of the order or narrowing option arg; nullptr when arg is none of them.
LogValueParser OrderOptionParser(std::string_view arg);

/// Why the order and narrowing options cannot go together ("" when they can): they need --adif,
/// --country-file needs --sort bureau, and --since may not be after --until.
std::string CheckOrderOptions(const LogOptions& log);

}  // namespace torven
