// Sorting the queue on keys worked out once per contact, then moving the contacts into place.
#include "adif/queue_order.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <tuple>
#include <vector>

#include "countries/call_entity.h"

namespace torven::adif {

namespace {

// The bureau sorts the cards of an entity by call area, then by call.
struct OrderKey {
  bool notByBureau = false;  // the cards no bureau takes come after all bundles
  std::string entity;        // "" but for kByBureau
  char area = '\0';          // the destination's call area, for kByBureau
  std::string destination;
  std::uint64_t when = 0;

  bool operator<(const OrderKey& other) const {
    return std::tie(notByBureau, entity, area, destination, when) <
           std::tie(other.notByBureau, other.entity, other.area, other.destination, other.when);
  }
};

OrderKey KeyOf(const QueuedContact& contact, QueueOrder order, const BureauNames* names) {
  OrderKey key;
  key.destination = DestinationOf(contact);
  key.when = contact.route.when;
  if (order != QueueOrder::kByBureau || names == nullptr) return key;
  key.notByBureau = !names->ByBureau(contact);
  if (!key.notByBureau) {
    key.entity = names->Of(contact);
    key.area = countries::CallArea(key.destination);
  }
  return key;
}

}  // namespace

void OrderQueue(QslQueue& queue, QueueOrder order, const BureauNames* names) {
  if (order == QueueOrder::kLog) return;
  std::vector<OrderKey> keys;
  keys.reserve(queue.contacts.size());
  for (const QueuedContact& contact : queue.contacts) keys.push_back(KeyOf(contact, order, names));
  std::vector<std::size_t> positions(queue.contacts.size());
  std::iota(positions.begin(), positions.end(), std::size_t{0});
  std::stable_sort(positions.begin(), positions.end(),
                   [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  std::vector<QueuedContact> ordered;
  ordered.reserve(queue.contacts.size());
  for (std::size_t position : positions) ordered.push_back(std::move(queue.contacts[position]));
  queue.contacts = std::move(ordered);
}

}  // namespace torven::adif
