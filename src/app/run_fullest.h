// The fullest label of the run the command line asks for, by which its sheets size their type.
#pragma once

#include "app/options.h"
#include "sheets/sheet_port.h"

namespace torven {

// The fullest label of the settings each label of the run is printed with: the batch's own, or
// the form's as the operator sets them; empty for a ".QSL" file printed again, whose labels are
// printed as they were made, by no settings of this run.
FullestLabelBytes FullestOfRun(const Options& options);

}  // namespace torven
