// The fullest label of the batch's settings or of the form's.
#include "app/run_fullest.h"

#include "app/state.h"
#include "labels/fullest_label.h"

namespace torven {

FullestLabelBytes FullestOfRun(const Options& options) {
  const LogOptions& log = options.log;
  if (!log.printFile.empty()) return {};
  LabelRoom room{log.adifPath.empty() ? 1 : log.qsosPerLabel, !log.adifPath.empty(), log.pseTnx};
  if (log.printQueue) {
    LabelSettings batch{log.labelSize, log.userRows, log.userFont, options.lineSpacing};
    return [batch, room] { return FullestLabel(batch, room); };
  }
  return [room] { return FullestLabel(State.Label, room); };
}

}  // namespace torven
