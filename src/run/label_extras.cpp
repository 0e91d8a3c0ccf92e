// A queue label's extras from its contacts.
#include "run/label_extras.h"

namespace torven {

LabelExtras ExtrasOfLabel(std::span<const adif::QueuedContact> contacts, bool pseTnx) {
  LabelExtras extras;
  // Returning early keeps subspan(1) and front() below off an empty span, where both are
  // undefined.
  if (contacts.empty()) return extras;
  for (const adif::QueuedContact& other : contacts.subspan(1))
    extras.others.push_back(other.Entry());
  extras.manager = contacts.front().route.Manager();
  // Without pseTnx, request keeps the value LabelExtras starts with.
  if (pseTnx)
    extras.request = contacts.front().cardInLog ? CardRequest::kThanks : CardRequest::kPlease;
  return extras;
}

}  // namespace torven
