// Reading an ADIF (.adi) log as real programs write it: where each record stands, every problem
// met, each once with its line, and a record's fields read again from the text when asked for.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torven::adif {

// One field of a record. Offsets are byte offsets into the text read.
struct AdifField {
  std::string name;      // upper case
  std::string value;     // UTF-8 (data that is not valid UTF-8 is read as Windows-1252)
  std::size_t tag = 0;   // the '<' of the field's tag
  std::size_t data = 0;  // the first byte of the data, just after the tag's '>'
  std::size_t end = 0;   // just after the last byte of the data
};

// The fields of one record in file order (a name given twice keeps only its first field).
struct AdifFields {
  std::vector<AdifField> fields;

  /// The field of that upper-case name, or nullptr.
  const AdifField* Find(std::string_view name) const;
  /// The value of the field of that upper-case name, or "" when there is none.
  std::string_view Value(std::string_view name) const;
};

// One record: only where it stands in the text, so that a log costs little beside its text; its
// fields are read from there by ReadFields.
struct AdifRecord {
  std::size_t line = 0;   // 1-based line of the first field's tag
  std::size_t begin = 0;  // the first field's '<'
  std::size_t eor = 0;    // the '<' of the record's <EOR>
  std::size_t end = 0;    // just after the <EOR>
};

// A problem in the file; the records it touches are left out unless the text says otherwise.
struct AdifProblem {
  std::size_t line = 0;  // 1-based
  std::string text;
};

struct AdifLog {
  std::vector<AdifRecord> records;  // every good record, in file order
  std::vector<AdifProblem> problems;
};

/// Reads every record of an .adi text, checking each whole. It never fails: what it cannot read
/// is reported in problems, and every good record is kept.
AdifLog ReadAdif(std::string_view text);

/// The fields of record, a record ReadAdif found in this same text, read from the text again.
AdifFields ReadFields(std::string_view text, const AdifRecord& record);

/// The value of record's field of that upper-case name, as ReadFields gives it, read without the
/// other fields; nullopt when there is none.
std::optional<std::string> ReadField(std::string_view text, const AdifRecord& record,
                                     std::string_view name);

/// Ends the program (ProgramHalt) when a stop signal came in, looked at every few thousand
/// records, so that a pass over a large log ends within a second of SIGTERM.
void StopCheckAtRecord(std::size_t index);

}  // namespace torven::adif
