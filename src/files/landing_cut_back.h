// Taking a label cut short by a kill back out of the file it was going into, so that the file
// holds no torn record when the label is written again.
#pragma once

#include <cstdint>
#include <string_view>

#include "files/label_landing.h"

namespace torven {

// What was done with a landing's file.
enum class LandingCut {
  kCut,        // the file ended inside the landing: it ends at the landing's offset now
  kNotThere,   // the file ends at or before the landing's offset: nothing of it to take out
  kGrown,      // more was written after the torn part: left as it is
  kElsewhere,  // the path names another file, a link or a file of several names: left alone
  kBusy,       // another process holds the file's lock: left as it is
  kOpenHere,   // this process has the file open, so mends it itself: left alone
  kFailed,     // a call failed (error tells which): left as it was, or cut with the sync failed
};

struct LandingCutResult {
  LandingCut what = LandingCut::kNotThere;
  int error = 0;  // the errno value, for kFailed
};

/// Cuts landing's file back to the landing's offset when it is still the same regular file of
/// one name (opened without following a link) and ends inside the landing, under the whole-file
/// lock that appends to it take (never waited for). Never for a file this process has open: a
/// close here would give its locks away. Never either when recordStart, the bytes every record
/// of the file begins with, stands in the torn part after its first byte: another run's record,
/// shorter than the rest of the torn label, was appended after it (kGrown); nor when the torn part
/// does not begin with recordStart, in a file of other records (kElsewhere).
LandingCutResult CutBackLanding(const LabelLanding& landing, std::string_view recordStart);

}  // namespace torven
