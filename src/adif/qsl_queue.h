// The QSL queue of a log: the records whose cards are to be printed, in file order, and the
// records left out of it with the reason for each.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "adif/adif_reader.h"
#include "model/contact_entry.h"

namespace torven::adif {

struct QueueOptions {
  bool all = false;     // every record, whatever its QSL_SENT
  std::string ownCall;  // the operator file's call (code page 437); empty checks no station
};

struct QueuedContact {
  std::size_t record = 0;  // index into AdifLog::records
  ContactEntry entry;
  std::vector<std::size_t> twins;  // other records of the same contact, marked with it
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
};

/// The queue: the records whose QSL_SENT is R or Q; in a log where none is, those without a
/// QSL_SENT field (so a log without QSL fields queues each contact until it is marked sent); with
/// options.all, every record. Of these it leaves out, each with its reason: a card routed
/// electronically (QSL_SENT_VIA E), a record without a usable CALL, QSO_DATE or TIME_ON, one whose
/// STATION_CALLSIGN (else OPERATOR) is not options.ownCall, and a second record of the same
/// contact (call, date, time HHMM, band and mode as the label shows them).
QslQueue BuildQslQueue(const AdifLog& log, const QueueOptions& options);

/// The key of the contact record makes, equal for the records the queue counts as one contact;
/// "" when the record makes no contact.
std::string SameContactKey(std::string_view text, const AdifRecord& record);

/// "line 12  Q1AA: the reason" for a record left out of the queue, in code page 437, the call cut
/// to what the form takes; the program's report and the batch's list both show it.
std::string LeftOutLine(const AdifLog& log, const LeftOutRecord& left);

/// "PATH: 41 records, 3 to print", with path as the caller shows it.
std::string QueueSummary(std::string_view path, const QslQueue& queue);

/// "line 12: what is wrong" for a problem of the file.
std::string ProblemLine(const AdifProblem& problem);

}  // namespace torven::adif
