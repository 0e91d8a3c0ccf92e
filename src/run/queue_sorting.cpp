// Reading the country file only for the bureau order, and falling back to the prefix rule
// without it.
#include "run/queue_sorting.h"

#include <utility>
#include <vector>

#include "adif/queue_order.h"

namespace torven {

QueueSorting::QueueSorting(const LogOptions& log) : order_(log.sort), via_(log.via) {
  if (order_ != adif::QueueOrder::kByBureau) return;
  countries::CountryLoad load = countries::LoadCountryFile(log.countryFile);
  if (load.refused) {
    refusal_ = load.error;
  } else if (!load.file && log.countryFileGiven) {
    // A file the operator named is wanted: a missing one is a mistyped name, not a fallback.
    refusal_ = "--country-file " + load.error;
  } else if (!load.file) {
    note_ = "no country file (" + load.error +
            "; the package hamradio-files has it): the entities are named by the calls' "
            "prefixes";
  }
  countries_ = std::move(load.file);
}

void QueueSorting::Order(adif::QslQueue& queue) {
  names_.reset();
  if (order_ == adif::QueueOrder::kByBureau)
    names_.emplace(queue, countries_ ? &*countries_ : nullptr, via_);
  adif::OrderQueue(queue, order_, names_ ? &*names_ : nullptr);
}

std::string QueueSorting::Bundles(const std::vector<const adif::QueuedContact*>& labels) const {
  if (!names_) return "";
  std::vector<std::string> entities;
  entities.reserve(labels.size());
  for (const adif::QueuedContact* first : labels)
    entities.push_back(names_->ByBureau(*first) ? names_->Of(*first) : "");
  return adif::BundleLine(entities);
}

std::string QueueSorting::RouteMark(const adif::QueuedContact& first) const {
  if (!names_ || names_->ByBureau(first)) return "";
  return "  " + std::string(names_->OtherRoute(first)) + ", in no bundle";
}

}  // namespace torven
