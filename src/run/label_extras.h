// What a label of the log's queue prints beyond its first contact, as the program and the batch
// both print it.
#pragma once

#include <span>

#include "adif/qsl_queue.h"
#include "labels/print_job.h"

namespace torven {

/// The extras of the label of contacts (its first contact first): the others' entries, the first
/// one's manager, and with pseTnx TNX QSL when the log has the station's card, else PSE QSL.
LabelExtras ExtrasOfLabel(std::span<const adif::QueuedContact> contacts, bool pseTnx);

}  // namespace torven
