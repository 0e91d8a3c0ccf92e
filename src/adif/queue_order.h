// The order a queue's labels are printed in: the log's, by call, or by the bureau's entities.
#pragma once

#include <cstdint>

#include "adif/bureau_bundles.h"
#include "adif/qsl_queue.h"

namespace torven::adif {

enum class QueueOrder : std::uint8_t {
  kLog,       // the file's order
  kByCall,    // by destination call, then date and time
  kByBureau,  // by the entity's name, the call area, then as kByCall; cards no bureau takes last
};

/// Reorders queue.contacts stably (contacts equal in the order keep the file's order): as order
/// says, the entities of kByBureau named by names, which kLog and kByCall do not need (nullptr).
void OrderQueue(QslQueue& queue, QueueOrder order, const BureauNames* names);

}  // namespace torven::adif
