// Marking each printed card in the log as soon as its label is out, as the program and the batch
// both do: the write is not cut short by a stop signal, and a mark that no file could take is
// carried to the next one.
#pragma once

#include <cstddef>
#include <vector>

#include "adif/log_file.h"

namespace torven::adif {

class LogMarks {
 public:
  /// Marks for file, which must outlive them; via is QSL_SENT_VIA for a record that has none.
  LogMarks(LogFile& file, char via);

  /// Marks the card of record (an index into file.log.records) sent today (UTC), together with
  /// any carried from before; the outcome of the write as LogWriter::MarkSent gives it.
  WriteResult Mark(std::size_t record);

  /// Whether every mark so far reached the log or the unmarked file.
  bool AllWritten() const { return unwritten_.empty(); }

 private:
  LogWriter writer_;
  char via_;
  std::vector<std::size_t> unwritten_;
};

}  // namespace torven::adif
