// Which records the narrowing options ask for, on the call and the day the label shows.
#include "adif/queue_filter.h"

#include <algorithm>
#include <chrono>

#include "adif/adif_fields.h"
#include "adif/contact_mapping.h"
#include "text/ascii_text.h"
#include "text/number_text.h"

namespace torven::adif {

namespace {

// Compares log records with the narrowing options after bringing both to one form: a call passes
// through LabelCall and a date through DayNumber. Takes judges a single record from its fields,
// while CallsNotInLog goes through the log's CALL fields alone, so a call whose contacts all fall
// outside the days asked for still counts as found.
constexpr std::size_t kDayDigits = 8;
constexpr std::uint32_t kYearUnit = 10000;
constexpr std::uint32_t kMonthUnit = 100;

}  // namespace

std::optional<std::uint32_t> DayNumber(std::string_view text) {
  if (text.size() != kDayDigits || !AllAsciiDigits(text)) return std::nullopt;
  std::optional<std::uint32_t> number = NumberFromText<std::uint32_t>(text);
  if (!number) return std::nullopt;
  // 20240230 splits into 2024, 2 and 30, which ok() refuses because February has no 30th.
  std::chrono::year_month_day day{std::chrono::year(static_cast<int>(*number / kYearUnit)),
                                  std::chrono::month(*number / kMonthUnit % kMonthUnit),
                                  std::chrono::day(*number % kMonthUnit)};
  if (!day.ok()) return std::nullopt;
  return number;
}

bool QueueFilter::Takes(const AdifFields& fields) const {
  if (!calls.empty()) {
    std::optional<std::string> call = LabelCall(TrimmedAscii(fields.Value(kCall)));
    if (!call || std::find(calls.begin(), calls.end(), *call) == calls.end()) return false;
  }
  // Without a bound the date is not read at all, so a record with an unusable QSO_DATE still
  // passes.
  if (since == 0 && until == 0) return true;
  std::optional<std::uint32_t> day = DayNumber(TrimmedAscii(fields.Value(kQsoDate)));
  // YYYYMMDD numbers rise with the days. A since of 0 lies below them all and needs no test, but
  // an until of 0 would refuse each day.
  return day && *day >= since && (until == 0 || *day <= until);
}

std::vector<std::string> CallsNotInLog(std::string_view text, const AdifLog& log,
                                       const QueueFilter& filter) {
  std::vector<std::string> missing = filter.calls;
  // Ends early once every call has been found.
  for (std::size_t at = 0; at < log.records.size() && !missing.empty(); ++at) {
    StopCheckAtRecord(at);
    std::optional<std::string> value = ReadField(text, log.records[at], kCall);
    if (!value) continue;
    if (std::optional<std::string> call = LabelCall(TrimmedAscii(*value)))
      std::erase(missing, *call);
  }
  return missing;
}

std::string QueueFilter::Described() const {
  std::string described;
  auto add = [&](bool given, std::string_view option) {
    if (given) described += (described.empty() ? "" : ", ") + std::string(option);
  };
  add(!calls.empty(), "--call");
  add(since != 0, "--since");
  add(until != 0, "--until");
  return described;
}

}  // namespace torven::adif
