// Choosing the records of the QSL queue and the reasons for leaving records out.
#include "adif/qsl_queue.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "adif/adif_fields.h"
#include "adif/band_figure.h"
#include "adif/contact_mapping.h"
#include "adif/text_decoding.h"
#include "platform/ascii_text.h"

namespace torven::adif {

namespace {

constexpr std::size_t kShownMax = 20;  // characters of a call quoted in a reason

bool IsQueuedCode(std::string_view sent) {
  std::string code = UpperCaseAscii(TrimmedAscii(sent));
  return code == kSentRequested || code == kSentQueued;
}

bool Selected(const AdifRecord& record, const QueueOptions& options, bool byCode) {
  if (options.all) return true;
  if (byCode) return IsQueuedCode(record.Value(kQslSent));
  return record.Find(kQslSent) == nullptr;
}

// The station the record was made by, when it names one: STATION_CALLSIGN, else OPERATOR.
std::string_view StationOf(const AdifRecord& record) {
  std::string_view station = TrimmedAscii(record.Value(kStationCallsign));
  return station.empty() ? TrimmedAscii(record.Value(kOperator)) : station;
}

// Why a selected record makes no label, or "" when it makes one.
std::string ReasonToLeaveOut(const AdifRecord& record, const std::string& ownCall) {
  if (UpperCaseAscii(TrimmedAscii(record.Value(kQslSentVia))) == kViaElectronic)
    return std::string(kQslSentVia) + " E: the card goes electronically";
  std::string_view station = StationOf(record);
  if (!ownCall.empty() && !station.empty() && LabelCall(station) != ownCall)
    return "made by " + ShownInReport(station, kShownMax) + ", not by " + ownCall;
  return "";
}

using ContactKey = std::tuple<std::string, std::string, std::string, std::string, std::string>;

// The band of the same contact is its BAND, else the band its FREQ lies in, so that a copy with
// a frequency and one without are one contact though their labels' figures may differ (80m: 3.5,
// 3.790 MHz: 3.7).
std::string BandOf(const AdifRecord& record, const ContactEntry& entry) {
  if (BandLowerEdge(record.Value(kBand))) return UpperCaseAscii(TrimmedAscii(record.Value(kBand)));
  if (std::optional<std::string_view> band = BandOfFrequency(record.Value(kFreq)))
    return UpperCaseAscii(*band);
  return entry.Band;
}

ContactKey KeyOf(const AdifRecord& record, const ContactEntry& entry) {
  return {entry.HisCall, entry.Date, entry.Time, BandOf(record, entry), entry.Mode};
}

}  // namespace

QslQueue BuildQslQueue(const AdifLog& log, const QueueOptions& options) {
  QslQueue queue;
  queue.records = log.records.size();
  bool byCode = std::any_of(log.records.begin(), log.records.end(), [](const AdifRecord& record) {
    return IsQueuedCode(record.Value(kQslSent));
  });
  std::string ownCall = UpperCaseAscii(TrimmedAscii(options.ownCall));
  std::set<ContactKey> seen;
  for (std::size_t index = 0; index < log.records.size(); ++index) {
    const AdifRecord& record = log.records[index];
    if (!Selected(record, options, byCode)) continue;
    std::string reason = ReasonToLeaveOut(record, ownCall);
    MappedContact mapped;
    if (reason.empty()) {
      mapped = MapToContact(record);
      reason = mapped.problem;
    }
    if (reason.empty() && !seen.insert(KeyOf(record, *mapped.entry)).second)
      reason = "the same contact as an earlier record";
    if (reason.empty())
      queue.contacts.push_back({index, *mapped.entry, {}});
    else
      queue.leftOut.push_back({index, record.line, std::move(reason)});
  }
  return queue;
}

std::string SameContactKey(std::string_view, const AdifRecord& record) {
  MappedContact mapped = MapToContact(record);
  if (!mapped.entry) return "";
  auto [call, date, time, band, mode] = KeyOf(record, *mapped.entry);
  return call + "|" + date + "|" + time + "|" + band + "|" + mode;
}

std::string LeftOutLine(const AdifLog& log, const LeftOutRecord& left) {
  std::string_view call = log.records[left.record].Value(kCall);
  return "line " + std::to_string(left.line) + "  " + ShownInReport(call, kHisCallMax) + ": " +
         left.reason;
}

std::string QueueSummary(std::string_view path, const QslQueue& queue) {
  return std::string(path) + ": " + std::to_string(queue.records) + " records, " +
         std::to_string(queue.contacts.size()) + " to print";
}

std::string ProblemLine(const AdifProblem& problem) {
  return "line " + std::to_string(problem.line) + ": " + problem.text;
}

}  // namespace torven::adif
