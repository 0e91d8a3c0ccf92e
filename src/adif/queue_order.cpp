// Sorting the queue on keys worked out once per contact, then moving the contacts into place.
#include "adif/queue_order.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <tuple>
#include <vector>

namespace torven::adif {

namespace {

// Compared field by field: destination counts only between equal entities, and when only between
// equal destinations. An empty entity throughout thus leaves the order by call.
struct OrderKey {
  std::string entity;  // "" but for kByBureau
  std::string destination;
  std::uint64_t when = 0;

  bool operator<(const OrderKey& other) const {
    return std::tie(entity, destination, when) <
           std::tie(other.entity, other.destination, other.when);
  }
};

}  // namespace

void OrderQueue(QslQueue& queue, QueueOrder order, const BureauNames* names) {
  if (order == QueueOrder::kLog) return;
  std::vector<OrderKey> keys;
  keys.reserve(queue.contacts.size());
  // Keys are built before anything moves, so keys[i] belongs to the contact at i. kByBureau
  // without names gets empty entities and sorts as kByCall does.
  for (const QueuedContact& contact : queue.contacts)
    keys.push_back({order == QueueOrder::kByBureau && names != nullptr ? names->Of(contact) : "",
                    DestinationOf(contact), contact.route.when});
  std::vector<std::size_t> positions(queue.contacts.size());
  std::iota(positions.begin(), positions.end(), std::size_t{0});
  // Sorting positions leaves the contacts where the keys expect them; stability keeps ties in
  // their earlier order.
  std::stable_sort(positions.begin(), positions.end(),
                   [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  std::vector<QueuedContact> ordered;
  ordered.reserve(queue.contacts.size());
  // Each position occurs once, so no contact is moved from twice. Indexes into queue.contacts
  // taken before this call no longer fit afterwards.
  for (std::size_t position : positions) ordered.push_back(std::move(queue.contacts[position]));
  queue.contacts = std::move(ordered);
}

}  // namespace torven::adif
