// The command line's options of the log's QSL queue: each read into the run's options, checked
// together, and told in --help.
#pragma once

#include <string>
#include <string_view>

#include "run/run_options.h"

namespace torven {

/// Takes the log option at argv[i] (and its value, moving i past it) into log; false when argv[i]
/// is no log option. A bad value sets error.
bool ParseLogOption(int argc, const char* const* argv, int& i, LogOptions& log, std::string& error);

/// Why the log options cannot go together ("" when they can): the queue's options (--via,
/// --no-mark, --qsos-per-label, --pse-tnx among them) need --adif, the batch's need --print-queue,
/// --rows and --font need --size F, --print-file takes --to lpt1|lpt2 and --raw alone (and --raw
/// needs it), --country-file needs
/// --sort bureau, --since may not be after --until.
std::string CheckLogOptions(const LogOptions& log);

/// The lines --help shows for the log options.
std::string LogUsageText();

}  // namespace torven
