// The queue's notes: counts and names taken from the queue as built, the options' names from the
// command line's.
#include "run/queue_notes.h"

#include <algorithm>

#include "labels/label_layout.h"
#include "labels/print_job.h"
#include "model/label_sizes.h"

namespace torven {

namespace {

std::string Records(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " record" : " records");
}

// "K1AB, K2CD"
std::string Listed(const std::vector<std::string>& calls) {
  std::string listed;
  for (const std::string& call : calls) listed += (listed.empty() ? "" : ", ") + call;
  return listed;
}

}  // namespace

std::string CapacityNote(const LogOptions& options, const LabelSettings& label) {
  std::size_t holds = LabelCapacity(LabelShapeOf(label));
  // Asking for exactly what the label holds gives no note: with 2 held, 2 stays silent and 3 is
  // told.
  if (options.qsosPerLabel <= holds) return "";
  std::string held = std::to_string(holds);
  return "size " + std::string(1, kLabelSizeLetters[label.LabelSize]) + " holds " + held +
         (holds == 1 ? " contact" : " contacts") + " a label: printing " + held + ", not " +
         std::to_string(options.qsosPerLabel);
}

std::vector<std::string> QueueNotes(const LogOptions& options, const adif::QslQueue& queue) {
  std::vector<std::string> notes;
  // One selected record is enough to drop this note, and so is a log where neither code was
  // counted.
  if (queue.selected == 0 && queue.sentNo + queue.sentIgnored > 0) {
    std::string codes;
    if (queue.sentNo > 0) codes = "N (no card) on " + Records(queue.sentNo);
    if (queue.sentIgnored > 0)
      codes +=
          (codes.empty() ? "" : ", ") + std::string("I (ignore) on ") + Records(queue.sentIgnored);
    notes.push_back("none queued: QSL_SENT " + codes + "; --adif-all prints every record anyway");
  }
  if (!queue.callsNotInLog.empty())
    notes.push_back("--call " + Listed(queue.callsNotInLog) + ": not in the log");
  std::vector<std::string> unqueued;
  // A call missing from the log was told above, so it is passed over here and gets one note, not
  // two.
  for (const std::string& call : options.filter.calls) {
    bool missing = std::find(queue.callsNotInLog.begin(), queue.callsNotInLog.end(), call) !=
                   queue.callsNotInLog.end();
    // The match is exact, so the option's call and HisCall must be spelled alike.
    // QueueRun::LabelQueue erases printed records from contacts, so a call whose cards are all out
    // counts as not queued.
    bool queued =
        std::any_of(queue.contacts.begin(), queue.contacts.end(),
                    [&](const adif::QueuedContact& c) { return c.Entry().HisCall == call; });
    if (!missing && !queued) unqueued.push_back(call);
  }
  if (!unqueued.empty())
    notes.push_back("--call " + Listed(unqueued) + ": in the log, but none of " +
                    (unqueued.size() == 1 ? "its" : "their") + " cards is queued");
  return notes;
}

}  // namespace torven
