// Each mark at once, not cut short, none lost.
#include "adif/log_marks.h"

#include <ctime>

#include "adif/qsl_marking.h"
#include "platform/signals.h"

namespace torven::adif {

LogMarks::LogMarks(LogFile& file, char via) : writer_(file), via_(via) {}

WriteResult LogMarks::Mark(std::size_t record) {
  unwritten_.push_back(record);
  WriteResult result;
  {
    StopsDeferred untilMarked;  // the label is out: its mark must not be cut short
    result = writer_.MarkSent(unwritten_, MarkSettings{AdifDateUtc(std::time(nullptr)), via_});
  }
  if (result.outcome != WriteOutcome::kNotWritten) unwritten_.clear();
  return result;
}

}  // namespace torven::adif
