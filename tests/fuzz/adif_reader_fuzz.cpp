// Reads arbitrary bytes as an ADIF log: every place the reader gives must lie inside the text in
// order, every problem must have a line of the text, the queue must hold only labels that fit
// the form and twins of its own contacts, and marking every record must give a text that reads as
// the same records, all sent. The format check must not fail on any bytes either.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "adif/adif_fields.h"
#include "adif/adif_reader.h"
#include "adif/log_format.h"
#include "adif/qsl_marking.h"
#include "adif/qsl_queue.h"
#include "model/contact_entry.h"

namespace {

using torven::adif::AdifFields;
using torven::adif::AdifLog;
using torven::adif::AdifRecord;

void Check(bool holds) {
  if (!holds) std::abort();
}

void CheckPlaces(const AdifLog& log, std::string_view text) {
  std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  std::size_t previousEnd = 0;
  for (const AdifRecord& record : log.records) {
    AdifFields fields = torven::adif::ReadFields(text, record);
    Check(!fields.fields.empty() && record.begin >= previousEnd && record.line >= 1 &&
          record.line <= lines && record.begin < record.eor && record.eor < record.end &&
          record.end <= text.size());
    Check(record.begin == fields.fields.front().tag);
    std::size_t after = record.begin;
    for (const torven::adif::AdifField& field : fields.fields) {
      Check(field.tag >= after && field.tag < field.data && field.data <= field.end &&
            field.end <= record.eor && text[field.tag] == '<' && text[field.data - 1] == '>');
      after = field.end;
    }
    previousEnd = record.end;
  }
  for (const torven::adif::AdifProblem& problem : log.problems)
    Check(problem.line >= 1 && problem.line <= lines && !problem.text.empty());
}

void CheckQueue(const AdifLog& log, std::string_view text) {
  torven::adif::QslQueue queue =
      torven::adif::BuildQslQueue(text, log, {.all = true, .ownCall = "X1X"});
  Check(queue.contacts.size() + queue.leftOut.size() == log.records.size());
  for (const torven::adif::QueuedContact& contact : queue.contacts) {
    std::string key = torven::adif::SameContactKey(text, log.records[contact.record]);
    Check(!key.empty());
    for (std::size_t twin : contact.twins)
      Check(twin > contact.record && twin < log.records.size() &&
            torven::adif::SameContactKey(text, log.records[twin]) == key);
    const torven::ContactEntry entry = contact.Entry();
    Check(!entry.HisCall.empty() && entry.HisCall.size() <= torven::kHisCallMax &&
          entry.Date.size() == torven::kDateMax && entry.Time.size() == torven::kTimeMax &&
          entry.Band.size() <= torven::kBandMax && entry.Mode.size() <= torven::kLogModeMax &&
          entry.Rst.size() <= torven::kRstMax);
  }
}

void CheckMarks(const AdifLog& log, std::string_view text) {
  std::vector<std::size_t> all(log.records.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  std::string marked = torven::adif::MarkedLogText(text, log, all, {"20241224", 'B'});
  AdifLog again = torven::adif::ReadAdif(marked);
  Check(again.records.size() == log.records.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    AdifFields record = torven::adif::ReadFields(marked, again.records[i]);
    Check(record.Value(torven::adif::kQslSent) == torven::adif::kSentYes &&
          record.Value(torven::adif::kQslSentDate) == "20241224" &&
          record.Value(torven::adif::kCall) ==
              torven::adif::ReadFields(text, log.records[i]).Value(torven::adif::kCall));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  AdifLog log = torven::adif::ReadAdif(text);
  static_cast<void>(torven::adif::NotAdiReason(text));
  CheckPlaces(log, text);
  CheckQueue(log, text);
  CheckMarks(log, text);
  return 0;
}
