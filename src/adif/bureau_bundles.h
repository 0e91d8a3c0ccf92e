// The bureau's view of a queue: the entity each card goes to, whether it goes by the bureau at
// all, and the bundles of labels per entity.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "adif/adif_fields.h"
#include "adif/qsl_queue.h"
#include "countries/country_file.h"

namespace torven::adif {

/// The call a contact's card is addressed to: its manager's, else the worked call.
std::string DestinationOf(const QueuedContact& contact);

// Names the entity of each card of a queue by its primary prefix. The record's DXCC number
// decides which cards share an entity, the country file (or, without one, the prefix rule) gives
// the name: every card of one DXCC number takes the name found for the first of them in the
// queue, so that K1ABC and W1XYZ of entity 291 make one bundle even where the prefix rule alone
// would say K and W; cards without a number, and cards to a manager (the number is the worked
// station's entity, not the manager's), take the name of their destination's call, and cards of
// one name are one entity.
class BureauNames {
 public:
  /// The names for queue's cards; countries may be nullptr for the prefix rule. A card whose
  /// record has no QSL_SENT_VIA goes by via (kViaBureau or kViaDirect), as it is marked.
  BureauNames(const QslQueue& queue, const countries::CountryFile* countries,
              char via = kViaBureau);
  /// The name of the entity contact's card goes to ("DL", "G", "JA").
  std::string Of(const QueuedContact& contact) const;
  /// Whether contact's card goes by the bureau, not direct or to the manager.
  bool ByBureau(const QueuedContact& contact) const;
  /// How a card that does not go by the bureau goes ("direct", "to the manager"); "" for one that
  /// does.
  std::string_view OtherRoute(const QueuedContact& contact) const;

 private:
  std::string ByCall(const QueuedContact& contact) const;
  char Via(const QueuedContact& contact) const;

  const countries::CountryFile* countries_;
  char via_;
  std::unordered_map<std::uint16_t, std::string> byDxcc_;
};

/// "DL 12, G 4, JA 7": given the entity of each printed label in order, the labels counted per
/// entity, one bundle per entity in the order each first comes; labels given as "" go by no
/// bureau and are counted last ("DL 12; 3 labels not by the bureau", "none; 1 label not by the
/// bureau"); "" for no label.
std::string BundleLine(const std::vector<std::string>& labelEntities);

}  // namespace torven::adif
