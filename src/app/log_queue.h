// The log's QSL queue in the program: read before the screen starts, each queued contact put into
// the form in turn, each card noted in the log's journal before its label goes out and marked
// there once it is out, so that no way out of the program leaves a printed label unmarked; the
// log itself is written now and then and when the program ends.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "run/queue_run.h"
#include "run/run_options.h"

namespace torven {

// The queue run as the form takes it, a label at a time.
struct LogQueue {
  std::unique_ptr<QueueRun> run;
  std::size_t next = 0;               // the label the form takes next
  std::optional<std::size_t> inForm;  // the label the form holds (its first contact), if any
  bool correcting = false;            // the operator edits it in the form, not yet asked again
};

/// Reads the log of options.adifPath and, unless marking is off, takes its journal (one run at a
/// time) and applies what an earlier run left; "" or why the program cannot run on it. On success
/// the state holds it (its queue is built once the operator's call is known).
std::string OpenLog(const LogOptions& options);

/// Whether the program runs with a log.
bool HasLog();

/// Builds the queue from the log for the chosen operator's call, without the contacts printed so
/// far, and its labels.
void BuildLogQueue();

/// After another operator with another call is chosen: the queue built again for that call, its
/// report shown and its first contact put into the form.
void RequeueForOperator();

/// The pop-up shown before the first contact of a queue: the records the log holds, how many are
/// queued, and each record left out and each problem of the file with its reason, a page at a
/// time, and the keys that answer for each queued contact; it closes on a key.
void ShowLogReport();

/// Puts the next label of the queue into the form: its first contact, shown in the form's value
/// cells and waiting for the print question, and the rest in State.QueuedExtras; after the last
/// one, an empty contact as without a log. Redraws the SELECTED panel.
void TakeNextQueued();

/// After the label size has changed: the label in the form keeps as many contacts as the size
/// holds, the others go on the label after it.
void FitQueuedLabel();

/// Notes every contact of the label in the form as going out, before the label is printed;
/// false, with a message the operator acknowledges, when the journal cannot take them: the label
/// must not be printed, and no further label of the queue is.
bool NoteQueuedStarting();

/// Marks the card of every contact of the label in the form sent (unless marking is off) and
/// keeps them out of a queue built again. A log that cannot take a mark is reported in a pop-up
/// with what was done instead; a mark that no file could keep stops the queue, with a message.
void MarkQueuedPrinted();

/// Writes the run's marks into the log as the program ends (stopping: after a stop signal);
/// what the operator must read afterwards, or "".
std::string FinishLog(bool stopping);

/// " QUEUE : 41 to print" before the first label, " QUEUE : 3 of 41" while a label of the queue
/// is in the form, " QUEUE : done (41)" after the last, counting labels.
std::string QueueLine();

}  // namespace torven
