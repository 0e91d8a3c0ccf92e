// What the options and the log's codes did to the queue, said in words where the numbers alone
// would leave the operator guessing: fewer contacts a label than asked, an empty queue, calls
// asked for that print nothing.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "adif/qsl_queue.h"
#include "model/label_settings.h"
#include "run/run_options.h"

namespace torven {

/// "size A holds 2 contacts a label: printing 2, not 5" when --qsos-per-label asks for more than a
/// label of label's size holds; "" when it holds them.
std::string CapacityNote(const LogOptions& options, const LabelSettings& label);

/// The queue's notes, each a line in code page 437: why nothing is queued when the log's QSL_SENT N
/// or I left nothing to select (with their count and --adif-all, which prints them anyway), and
/// each call of --call that prints nothing, because no record has it or none of its records is
/// queued.
std::vector<std::string> QueueNotes(const LogOptions& options, const adif::QslQueue& queue);

}  // namespace torven
