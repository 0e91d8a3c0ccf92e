// Choosing the records of the QSL queue and the reasons for leaving records out, with the same
// contact found through a hash of its key per record rather than a copy of every key.
#include "adif/qsl_queue.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>

#include "adif/adif_fields.h"
#include "adif/band_figure.h"
#include "adif/contact_mapping.h"
#include "adif/text_decoding.h"
#include "text/ascii_text.h"

namespace torven::adif {

namespace {

constexpr std::size_t kShownMax = 20;  // characters of a call quoted in a reason
// Between the parts of a contact's key: no call holds it (a control character leaves the record
// out), nor do dates, times and bands; the mode, which might, comes last.
constexpr char kKeySeparator = '\t';

// The record's QSL_SENT code, in upper case; "" without one.
std::string SentCodeOf(std::string_view text, const AdifRecord& record) {
  std::optional<std::string> value = ReadField(text, record, kQslSent);
  return value ? UpperCaseAscii(TrimmedAscii(*value)) : std::string();
}

bool IsQueuedCode(std::string_view code) {
  return code == kSentRequested || code == kSentQueued;
}

// The station the record was made by, when it names one: STATION_CALLSIGN, else OPERATOR.
std::string_view StationOf(const AdifFields& fields) {
  std::string_view station = TrimmedAscii(fields.Value(kStationCallsign));
  return station.empty() ? TrimmedAscii(fields.Value(kOperator)) : station;
}

// Why a selected record makes no label, or "" when it makes one.
std::string ReasonToLeaveOut(const AdifFields& fields, const std::string& ownCall) {
  if (UpperCaseAscii(TrimmedAscii(fields.Value(kQslSentVia))) == kViaElectronic)
    return std::string(kQslSentVia) + " E: the card goes electronically";
  std::string_view station = StationOf(fields);
  if (!ownCall.empty() && !station.empty() && LabelCall(station) != ownCall)
    return "made by " + ShownInReport(station, kShownMax) + ", not by " + ownCall;
  return "";
}

// The band of the same contact is its BAND, else the band its FREQ lies in, so that a copy with
// a frequency and one without are one contact though their labels' figures may differ (80m: 3.5,
// 3.790 MHz: 3.7). A BAND without its unit stays out of it, as journals of earlier runs name
// their contacts by these keys.
std::string BandOf(const AdifFields& fields) {
  if (BandLowerEdge(fields.Value(kBand))) return UpperCaseAscii(TrimmedAscii(fields.Value(kBand)));
  if (std::optional<std::string_view> band = BandOfFrequency(fields.Value(kFreq)))
    return UpperCaseAscii(*band);
  return BandFigure(fields.Value(kFreq));
}

std::string KeyOf(const AdifFields& fields, const ContactEntry& entry) {
  std::string key = entry.HisCall;
  for (const std::string& part : {entry.Date, entry.Time, BandOf(fields), ContactKeyMode(fields)}) {
    key += kKeySeparator;
    key += part;
  }
  return key;
}

std::uint64_t HashOf(std::string_view key) {
  return std::hash<std::string_view>{}(key);
}

// Contacts by the hash of their key in eight bytes a slot: part of the hash beside the value,
// sized once for what it is to take; each hit is checked against the full key by the caller.
class ContactIndex {
 public:
  /// An index for up to expected values, each below expected; a log of more than 2^32 - 2
  /// records (hundreds of gigabytes of text) is beyond it.
  explicit ContactIndex(std::size_t expected) {
    if (expected >= kValueLimit) throw std::length_error("too many records for the contact index");
    slots_.resize(expected * kRoomFor / kTaken + 1);
  }

  void Add(std::uint64_t hash, std::size_t value) {
    std::size_t at = Home(hash);
    while (slots_[at].stored != kEmpty) at = Next(at);
    slots_[at] = {Tag(hash), static_cast<std::uint32_t>(value + 1)};
  }

  // The first value added with this hash that same accepts.
  template <typename Same>
  std::optional<std::size_t> Find(std::uint64_t hash, const Same& same) const {
    for (std::size_t at = Home(hash); slots_[at].stored != kEmpty; at = Next(at))
      if (slots_[at].tag == Tag(hash) && same(slots_[at].stored - 1)) return slots_[at].stored - 1;
    return std::nullopt;
  }

 private:
  static constexpr std::uint32_t kEmpty = 0;  // a slot holds value + 1
  static constexpr std::size_t kValueLimit = std::numeric_limits<std::uint32_t>::max();
  static constexpr int kTagShift = 32;  // the tag is the hash's upper half
  // At most kTaken of every kRoomFor slots are taken, which keeps the searches short, and one
  // always stays free, so that every search ends.
  static constexpr std::size_t kTaken = 3;
  static constexpr std::size_t kRoomFor = 4;

  struct Slot {
    std::uint32_t tag = 0;
    std::uint32_t stored = kEmpty;
  };

  static std::uint32_t Tag(std::uint64_t hash) {
    return static_cast<std::uint32_t>(hash >> kTagShift);
  }
  std::size_t Home(std::uint64_t hash) const {
    return static_cast<std::size_t>(hash % slots_.size());
  }
  std::size_t Next(std::size_t at) const { return at + 1 == slots_.size() ? 0 : at + 1; }

  std::vector<Slot> slots_;
};

// What a first look at every record tells: how many each selection takes, and how many are sent.
struct LogSurvey {
  std::size_t byCode = 0;       // QSL_SENT R or Q
  std::size_t withoutCode = 0;  // no QSL_SENT
  std::size_t sent = 0;         // QSL_SENT Y
};

LogSurvey Survey(std::string_view text, const AdifLog& log) {
  LogSurvey survey;
  for (std::size_t at = 0; at < log.records.size(); ++at) {
    StopCheckAtRecord(at);
    const AdifRecord& record = log.records[at];
    std::optional<std::string> sent = ReadField(text, record, kQslSent);
    std::string code = sent ? UpperCaseAscii(TrimmedAscii(*sent)) : std::string();
    if (IsQueuedCode(code)) ++survey.byCode;
    if (!sent.has_value()) ++survey.withoutCode;
    if (code == kSentYes) ++survey.sent;
  }
  return survey;
}

// The first record of each contact whose card is marked sent.
ContactIndex SentContacts(std::string_view text, const AdifLog& log, std::size_t sent) {
  ContactIndex index(sent);
  if (sent == 0) return index;
  for (std::size_t at = 0; at < log.records.size(); ++at) {
    StopCheckAtRecord(at);
    if (SentCodeOf(text, log.records[at]) != kSentYes) continue;
    AdifFields fields = ReadFields(text, log.records[at]);
    MappedContact mapped = MapToContact(fields);
    if (!mapped.entry) continue;
    std::string key = KeyOf(fields, *mapped.entry);
    std::uint64_t hash = HashOf(key);
    auto same = [&](std::size_t other) { return SameContactKey(text, log.records[other]) == key; };
    if (!index.Find(hash, same)) index.Add(hash, at);
  }
  return index;
}

// The calls, as labels show them, of the records whose QSL_RCVD is Y, sorted; the CALL of a
// record is read only when its card is in, which few are.
std::vector<std::string> CallsWithCardIn(std::string_view text, const AdifLog& log) {
  std::vector<std::string> calls;
  for (std::size_t at = 0; at < log.records.size(); ++at) {
    StopCheckAtRecord(at);
    std::optional<std::string> rcvd = ReadField(text, log.records[at], kQslRcvd);
    if (!rcvd || UpperCaseAscii(TrimmedAscii(*rcvd)) != kRcvdYes) continue;
    std::optional<std::string> call = ReadField(text, log.records[at], kCall);
    if (!call) continue;
    if (std::optional<std::string> shown = LabelCall(*call)) calls.push_back(std::move(*shown));
  }
  std::sort(calls.begin(), calls.end());
  calls.erase(std::unique(calls.begin(), calls.end()), calls.end());
  return calls;
}

void NoteCardsInLog(std::string_view text, const AdifLog& log, QslQueue& queue) {
  std::vector<std::string> calls = CallsWithCardIn(text, log);
  for (QueuedContact& contact : queue.contacts) {
    contact.cardInLog = contact.route.cardReceived ||
                        std::binary_search(calls.begin(), calls.end(), contact.Entry().HisCall);
  }
}

// A record left unselected by its QSL_SENT N or I, counted when the filter takes it.
void CountDeclined(std::string_view text, const AdifRecord& record, std::string_view code,
                   const QueueOptions& options, QslQueue& queue) {
  if (options.filter.Narrows() && !options.filter.Takes(ReadFields(text, record))) return;
  ++(code == kSentNo ? queue.sentNo : queue.sentIgnored);
}

std::string SameAsLine(std::size_t line) {
  return "the same contact as line " + std::to_string(line);
}

}  // namespace

PackedContact::PackedContact(const ContactEntry& entry) {
  const std::array<const std::string*, kFields> fields = {&entry.HisCall, &entry.Date, &entry.Time,
                                                          &entry.Band,    &entry.Mode, &entry.Rst};
  constexpr std::array<std::size_t, kFields> kMax = {kHisCallMax, kDateMax,    kTimeMax,
                                                     kBandMax,    kLogModeMax, kRstMax};
  std::size_t at = 0;
  for (std::size_t i = 0; i < kFields; ++i) {
    std::size_t size = std::min(fields[i]->size(), kMax[i]);
    std::copy_n(fields[i]->begin(), size, bytes_.begin() + static_cast<std::ptrdiff_t>(at));
    sizes_[i] = static_cast<std::uint8_t>(size);
    at += size;
  }
}

ContactEntry PackedContact::Unpacked() const {
  ContactEntry entry;
  const std::array<std::string*, kFields> fields = {&entry.HisCall, &entry.Date, &entry.Time,
                                                    &entry.Band,    &entry.Mode, &entry.Rst};
  std::size_t at = 0;
  for (std::size_t i = 0; i < kFields; ++i) {
    fields[i]->assign(bytes_.data() + at, sizes_[i]);
    at += sizes_[i];
  }
  return entry;
}

QslQueue BuildQslQueue(std::string_view text, const AdifLog& log, const QueueOptions& options) {
  QslQueue queue;
  queue.records = log.records.size();
  queue.narrowedBy = options.filter.Described();
  LogSurvey survey = Survey(text, log);
  bool byCode = survey.byCode > 0;
  std::size_t selected = options.all ? log.records.size()
                         : byCode    ? survey.byCode
                                     : survey.withoutCode;
  queue.contacts.reserve(selected);
  std::string ownCall = UpperCaseAscii(TrimmedAscii(options.ownCall));
  ContactIndex sent = SentContacts(text, log, survey.sent);
  ContactIndex queued(selected);  // positions in queue.contacts
  for (std::size_t index = 0; index < log.records.size(); ++index) {
    StopCheckAtRecord(index);
    const AdifRecord& record = log.records[index];
    std::optional<std::string> sentValue = ReadField(text, record, kQslSent);
    std::string code = sentValue ? UpperCaseAscii(TrimmedAscii(*sentValue)) : std::string();
    bool isSelected = options.all ? true : byCode ? IsQueuedCode(code) : !sentValue.has_value();
    if (!isSelected) {
      if (code == kSentNo || code == kSentIgnored)
        CountDeclined(text, record, code, options, queue);
      continue;
    }
    AdifFields fields = ReadFields(text, record);
    if (!options.filter.Takes(fields)) continue;
    ++queue.selected;
    std::string reason = ReasonToLeaveOut(fields, ownCall);
    MappedContact mapped;
    if (reason.empty()) {
      mapped = MapToContact(fields);
      reason = mapped.entry ? UnsendableReason(fields, *mapped.entry) : mapped.problem;
    }
    if (reason.empty()) {
      std::string key = KeyOf(fields, *mapped.entry);
      std::uint64_t hash = HashOf(key);
      // A card sent for this contact already: the logger holds it as sent, whichever came first.
      std::optional<std::size_t> sentTwin;
      if (code != kSentYes)
        sentTwin = sent.Find(hash, [&](std::size_t other) {
          return SameContactKey(text, log.records[other]) == key;
        });
      std::optional<std::size_t> queuedTwin;
      if (!sentTwin)
        queuedTwin = queued.Find(hash, [&](std::size_t position) {
          return SameContactKey(text, log.records[queue.contacts[position].record]) == key;
        });
      if (sentTwin) {
        reason = SameAsLine(log.records[*sentTwin].line) + ", whose card is marked sent";
      } else if (queuedTwin) {
        QueuedContact& first = queue.contacts[*queuedTwin];
        first.twins.push_back(index);
        reason = SameAsLine(log.records[first.record].line) + ", marked sent with it";
      } else {
        queued.Add(hash, queue.contacts.size());
        queue.contacts.push_back(
            {index, {}, PackedContact(*mapped.entry), CardRouteOf(fields), false});
      }
    }
    if (!reason.empty()) queue.leftOut.push_back({index, record.line, std::move(reason)});
  }
  if (options.cardsInLog) NoteCardsInLog(text, log, queue);
  queue.callsNotInLog = CallsNotInLog(text, log, options.filter);
  return queue;
}

std::string SameContactKey(std::string_view text, const AdifRecord& record) {
  AdifFields fields = ReadFields(text, record);
  MappedContact mapped = MapToContact(fields);
  return mapped.entry ? KeyOf(fields, *mapped.entry) : std::string();
}

std::string LeftOutLine(std::string_view text, const AdifLog& log, const LeftOutRecord& left) {
  AdifFields fields = ReadFields(text, log.records[left.record]);
  return "line " + std::to_string(left.line) + "  " +
         ShownInReport(fields.Value(kCall), kHisCallMax) + ": " + left.reason;
}

std::string NarrowedNote(const QslQueue& queue) {
  return queue.narrowedBy.empty() ? "" : " (narrowed by " + queue.narrowedBy + ")";
}

std::string QueueSummary(std::string_view path, const QslQueue& queue) {
  return std::string(path) + ": " + std::to_string(queue.records) + " records, " +
         std::to_string(queue.contacts.size()) + " to print" + NarrowedNote(queue);
}

std::string ProblemLine(const AdifProblem& problem) {
  return "line " + std::to_string(problem.line) + ": " + problem.text;
}

}  // namespace torven::adif
