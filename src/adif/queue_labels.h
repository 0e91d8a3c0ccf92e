// The labels of a QSL queue: the contacts to one call, through one manager and made by one
// station, put a few to a label in the order of their times.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "adif/qsl_queue.h"

namespace torven::adif {

// One label: indexes into QslQueue::contacts, in the order the label lists them.
using QueueLabel = std::vector<std::size_t>;

/// The labels of the queue's contacts at indexes, up to perLabel (taken as at least 1) on a
/// label: contacts with the same call, manager and station go together in the order of their
/// times (route.when; equal times as indexes has them), more than perLabel continued on the
/// labels right after; each group's labels come in the order of its first contact in indexes.
std::vector<QueueLabel> GroupIntoLabels(const QslQueue& queue, std::span<const std::size_t> indexes,
                                        std::size_t perLabel);

/// The labels of all the queue's contacts, as GroupIntoLabels gives them.
std::vector<QueueLabel> QueueLabels(const QslQueue& queue, std::size_t perLabel);

/// label as labels of at most perLabel (at least 1) contacts each, in its order.
std::vector<QueueLabel> SplitLabel(const QueueLabel& label, std::size_t perLabel);

}  // namespace torven::adif
