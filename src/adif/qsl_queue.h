// The QSL queue of a log: the records whose cards are to be printed, in file order, and the
// records left out of it with the reason for each.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "adif/adif_reader.h"
#include "adif/card_route.h"
#include "adif/queue_filter.h"
#include "model/contact_entry.h"

namespace torven::adif {

struct QueueOptions {
  bool all = false;         // every record, whatever its QSL_SENT
  std::string ownCall;      // the operator file's call (code page 437); empty checks no station
  QueueFilter filter;       // the contacts asked for; records it does not take are not selected
  bool cardsInLog = false;  // find for each queued contact whether any record has its card in
};

// A contact as the form holds it, packed into the few bytes its six short fields take, so that a
// long queue costs little beside the log.
class PackedContact {
 public:
  PackedContact() = default;
  /// The entry packed, each field cut to the form's maximum, the mode to a log's.
  explicit PackedContact(const ContactEntry& entry);
  /// The entry as it was packed.
  ContactEntry Unpacked() const;

 private:
  static constexpr std::size_t kFields = 6;
  static constexpr std::size_t kBytes =
      kHisCallMax + kDateMax + kTimeMax + kBandMax + kLogModeMax + kRstMax;
  std::array<char, kBytes> bytes_{};
  std::array<std::uint8_t, kFields> sizes_{};
};

struct QueuedContact {
  std::size_t record = 0;          // index into AdifLog::records
  std::vector<std::size_t> twins;  // later records of the same contact, marked sent with it
  PackedContact packed;
  CardRoute route;         // manager, station, time, card received, entity
  bool cardInLog = false;  // with QueueOptions::cardsInLog: a record of its call has QSL_RCVD Y

  /// The contact as the form holds it.
  ContactEntry Entry() const { return packed.Unpacked(); }
};

struct LeftOutRecord {
  std::size_t record = 0;  // index into AdifLog::records
  std::size_t line = 0;    // the record's first line
  std::string reason;      // code page 437
};

struct QslQueue {
  std::size_t records = 0;  // records in the log
  std::vector<QueuedContact> contacts;
  std::vector<LeftOutRecord> leftOut;  // in file order
  std::string narrowedBy;              // the options that narrowed it ("--call"); "" for none
  std::size_t selected = 0;  // records selected and taken by the filter: queued or left out
  // Records not selected because their QSL_SENT says no card (N) or ignore (I), of those the
  // filter takes: what an empty selection owes to them.
  std::size_t sentNo = 0;
  std::size_t sentIgnored = 0;
  std::vector<std::string> callsNotInLog;  // the filter's calls that no record of the log has
};

/// The queue of log, read from text: the records whose QSL_SENT is R or Q; in a log where none
/// is, those without a QSL_SENT field (so a log without QSL fields queues each contact until it is
/// marked sent); with options.all, every record. Of these it leaves out, each with its reason: a
/// card routed electronically (QSL_SENT_VIA E), a record without a usable CALL, QSO_DATE or
/// TIME_ON, one that cannot go on a card to be sent (UnsendableReason: no call sign, no band, no
/// mode), one whose STATION_CALLSIGN (else OPERATOR) is not options.ownCall, one of the same
/// contact as a record marked sent (QSL_SENT Y), and a later record of the same contact as a
/// queued one, which becomes that one's twin. A record that options.filter does not take is not
/// selected at all. With options.cardsInLog, each contact's cardInLog tells whether any record of
/// the log with its call has QSL_RCVD Y.
QslQueue BuildQslQueue(std::string_view text, const AdifLog& log, const QueueOptions& options);

/// What makes a record of text the contact it is, as one string: call, date, time HHMM, band as
/// the label shows it and mode as KeyMode gives it; "" when the record makes no contact. Equal for
/// exactly the records BuildQslQueue counts as the same contact, so that a contact is found again
/// in a log that has changed since.
std::string SameContactKey(std::string_view text, const AdifRecord& record);

/// "line 12  Q1AA: the reason" for a record of text left out of the queue, in code page 437, the
/// call cut to what the form takes; the program's report and the batch's list both show it.
std::string LeftOutLine(std::string_view text, const AdifLog& log, const LeftOutRecord& left);

/// " (narrowed by --call, --since)" for a queue that options narrowed; "" for one they did not.
std::string NarrowedNote(const QslQueue& queue);

/// "PATH: 41 records, 3 to print", with path as the caller shows it, and NarrowedNote.
std::string QueueSummary(std::string_view path, const QslQueue& queue);

/// "line 12: what is wrong" for a problem of the file.
std::string ProblemLine(const AdifProblem& problem);

}  // namespace torven::adif
