// Naming the entities of a queue's cards for the bureau, and counting its bundles.
#include "adif/bureau_bundles.h"

#include <algorithm>
#include <utility>

#include "countries/call_entity.h"

namespace torven::adif {

// Works out where each card of a queue goes, and counts labels per entity. The BureauNames
// constructor walks the queue once to fill the table from DXCC number to name; the other methods
// only read it, and fall back to the destination's call when it holds no entry. BundleLine stands
// apart: it takes names already found, with an empty one for a label outside the bureau.
std::string DestinationOf(const QueuedContact& contact) {
  return contact.route.Manager().empty() ? contact.Entry().HisCall
                                         : std::string(contact.route.Manager());
}

BureauNames::BureauNames(const QslQueue& queue, const countries::CountryFile* countries, char via)
    : countries_(countries), via_(via) {
  // Testing contains before ByCall keeps the first card's name and spares an entity lookup for
  // every further card of the number.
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

bool BureauNames::ByBureau(const QueuedContact& contact) const {
  return Via(contact) == kViaBureau;
}

std::string_view BureauNames::OtherRoute(const QueuedContact& contact) const {
  switch (Via(contact)) {
    case kViaDirect:
      return "direct";
    case kViaManager:
      return "to the manager";
    default:
      return "";
  }
}

char BureauNames::Via(const QueuedContact& contact) const {
  // A named manager plays no part here: a card to a manager with B, or with no letter under a
  // bureau default, still goes by the bureau.
  return contact.route.sentVia != 0 ? contact.route.sentVia : via_;
}

std::string BureauNames::ByCall(const QueuedContact& contact) const {
  return countries::EntityName(countries_, DestinationOf(contact));
}

std::string BundleLine(const std::vector<std::string>& labelEntities) {
  std::vector<std::pair<std::string, std::size_t>> bundles;
  std::size_t elsewhere = 0;
  for (const std::string& entity : labelEntities) {
    if (entity.empty()) {
      ++elsewhere;
      continue;
    }
    // A linear search in a vector keeps the bundles in order of first coming, which a map would
    // lose: DL, G, DL gives "DL 2, G 1".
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
  if (elsewhere > 0)
    line += (line.empty() ? "none" : "") + std::string("; ") + std::to_string(elsewhere) +
            (elsewhere == 1 ? " label" : " labels") + " not by the bureau";
  return line;
}

}  // namespace torven::adif
