// Narrowing the queue to the contacts asked for: some calls, a span of days.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "adif/adif_reader.h"

namespace torven::adif {

struct QueueFilter {
  std::vector<std::string> calls;  // upper case, as a label shows them; empty takes every call
  std::uint32_t since = 0;         // the first day taken, YYYYMMDD; 0 from the first
  std::uint32_t until = 0;         // the last day taken, YYYYMMDD; 0 up to the last

  /// Whether it leaves any contact out.
  bool Narrows() const { return !calls.empty() || since != 0 || until != 0; }
  /// Whether the record of fields is asked for: its call as the label shows it among calls (when
  /// given) and its QSO_DATE within since and until; a record without a usable call or date is
  /// not when a filter asks for either.
  bool Takes(const AdifFields& fields) const;
  /// The options that narrow it, "--call, --since"; "" when none does.
  std::string Described() const;
};

/// The calls of filter that no record of log, read from text, has as a label shows its CALL, in
/// the filter's order; none when the filter names no calls.
std::vector<std::string> CallsNotInLog(std::string_view text, const AdifLog& log,
                                       const QueueFilter& filter);

/// The day of text YYYYMMDD as that number when it is a real day of the calendar; nullopt else.
std::optional<std::uint32_t> DayNumber(std::string_view text);

}  // namespace torven::adif
