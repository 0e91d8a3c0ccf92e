// The order the command line asks of the log's queue, with the country file that names the
// bureau's entities, and the bundles counted at the end of a batch.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "adif/bureau_bundles.h"
#include "adif/qsl_queue.h"
#include "countries/country_file.h"
#include "run/run_options.h"

namespace torven {

class QueueSorting {
 public:
  /// For --sort bureau reads the country file of log.countryFile; a malformed one gives Refusal,
  /// and so does one named by --country-file that cannot be read; the default one missing gives
  /// a Note, and the entities are then named by the prefix rule.
  explicit QueueSorting(const LogOptions& log);
  QueueSorting(const QueueSorting&) = delete;
  QueueSorting& operator=(const QueueSorting&) = delete;

  /// Why the country file is refused; "" when it is not.
  const std::string& Refusal() const { return refusal_; }
  /// What the operator should know of the country file ("" for nothing): why the prefix rule
  /// names the entities.
  const std::string& Note() const { return note_; }
  /// Orders queue as --sort says, naming its entities for Bundles.
  void Order(adif::QslQueue& queue);
  /// "DL 12, G 4, JA 7" for labels printed, each given by the contact that names its destination,
  /// of the queue last ordered, with the labels no bureau takes counted apart ("DL 12; 2 labels
  /// not by the bureau"); "" without --sort bureau or before Order.
  std::string Bundles(const std::vector<const adif::QueuedContact*>& labels) const;
  /// What a listing adds to a label that no bureau takes ("  direct, in no bundle"), given by its
  /// first contact; "" for one that goes by the bureau and without --sort bureau.
  std::string RouteMark(const adif::QueuedContact& first) const;

 private:
  adif::QueueOrder order_;
  char via_;  // QSL_SENT_VIA for a record that has none
  std::optional<countries::CountryFile> countries_;
  std::optional<adif::BureauNames> names_;
  std::string refusal_, note_;
};

}  // namespace torven
