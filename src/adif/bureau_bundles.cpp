// Naming the entities of a queue's cards for the bureau, and counting its bundles.
#include "adif/bureau_bundles.h"

#include <algorithm>
#include <utility>

#include "countries/call_entity.h"

namespace torven::adif {

// Works out which call a card is addressed to, turns that call into an entity name and tallies
// labels per name. BureauNames fills its DXCC table once from the queue; Of then reads that table
// and falls back to the destination's call, while BundleLine works from the resulting names alone.
std::string DestinationOf(const QueuedContact& contact) {
  return contact.route.Manager().empty() ? contact.Entry().HisCall
                                         : std::string(contact.route.Manager());
}

BureauNames::BureauNames(const QslQueue& queue, const countries::CountryFile* countries)
    : countries_(countries) {
  // Queue order matters here: the first contact without a manager fixes the name for its DXCC
  // number, and the contains check spares later ones the name lookup.
  for (const QueuedContact& contact : queue.contacts)
    if (contact.route.dxcc != 0 && contact.route.Manager().empty() &&
        !byDxcc_.contains(contact.route.dxcc))
      byDxcc_.emplace(contact.route.dxcc, ByCall(contact));
}

std::string BureauNames::Of(const QueuedContact& contact) const {
  if (contact.route.dxcc != 0 && contact.route.Manager().empty())
    if (auto found = byDxcc_.find(contact.route.dxcc); found != byDxcc_.end()) return found->second;
  return ByCall(contact);
}

std::string BureauNames::ByCall(const QueuedContact& contact) const {
  return countries::EntityName(countries_, DestinationOf(contact));
}

std::string BundleLine(const std::vector<std::string>& labelEntities) {
  std::vector<std::pair<std::string, std::size_t>> bundles;
  for (const std::string& entity : labelEntities) {
    // Searching a vector in sequence keeps first-come order: DL, G, DL becomes "DL 2, G 1".
    auto bundle = std::find_if(bundles.begin(), bundles.end(),
                               [&](const auto& counted) { return counted.first == entity; });
    if (bundle == bundles.end()) {
      bundles.emplace_back(entity, 1);
    } else {
      ++bundle->second;
    }
  }
  std::string line;
  for (const auto& [entity, labels] : bundles)
    line += (line.empty() ? "" : ", ") + entity + " " + std::to_string(labels);
  return line;
}

}  // namespace torven::adif
