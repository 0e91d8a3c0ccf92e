// One print run on the log's QSL queue, as the form and the batch both make it: the log read, the
// queue and its labels, and the promise that a mark is never lost nor ahead of its label: the
// journal notes a label's contacts before it goes out, marks them once it is out, and the run's
// end writes the marks into the log, after a stop too.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adif/log_file.h"
#include "adif/log_marks.h"
#include "adif/qsl_queue.h"
#include "adif/queue_labels.h"
#include "labels/print_job.h"
#include "model/label_settings.h"
#include "run/queue_sorting.h"
#include "run/run_options.h"

namespace torven {

// The mark of one card of a label printed.
struct ContactMark {
  adif::QueuedContact contact;
  adif::MarkResult result;
};

// The marks of a label printed, in its order; none when the run marks nothing.
struct LabelMarks {
  std::vector<ContactMark> cards;
  bool lost = false;  // a printed card's mark no file could keep: the run gives no further label
};

// What the end of a run that marks left to say, and where its marks are.
struct FinishedMarks {
  std::string told;  // the log's last write, when the operator must hear of it; else ""
  bool kept = true;  // false: the marks wait in the journal for the next run
  adif::MarksPlace place;
};

class QueueRun {
 public:
  /// Reads the log of options.adifPath; nullptr with error set when it cannot be read.
  /// notedAhead is how many contacts the journal notes as starting with one sync, in whole
  /// labels and at least the label going out: the fewer, the fewer a power cut can leave in
  /// doubt; the more, the fewer syncs a long run waits for.
  static std::unique_ptr<QueueRun> Open(const LogOptions& options, std::size_t notedAhead,
                                        std::string& error);
  QueueRun(const QueueRun&) = delete;
  QueueRun& operator=(const QueueRun&) = delete;

  /// Takes the log's journal (one run at a time), applying what an earlier run left, unless
  /// marking is off or the run is dry: then the journal is only read, an earlier run's marks stay
  /// in it, and only a dry run keeps the records they mark out of the queue; a dry run does not
  /// ask whether another run holds the log either. "" or why the run cannot go on. Asked after
  /// everything else that can refuse the run, since the journal it makes would be left.
  std::string Begin();

  /// Builds the queue from the log for the operator's call, as the options narrow it.
  void BuildQueue(const std::string& ownCall);
  /// Leaves out of the queue the records printed so far by this run and those an earlier run's
  /// journal marks, orders it, and puts its contacts on labels as label's size holds them.
  void LabelQueue(const LabelSettings& label);
  /// The label at position at keeps what label's size holds; the rest follow it as labels. Only
  /// for a label not yet started.
  void FitLabel(std::size_t at, const LabelSettings& label);

  /// The contacts a label of label's size confirms, and no more than the options allow.
  std::size_t ContactsPerLabel(const LabelSettings& label) const;

  /// Before the label at position n goes out: the journal notes its contacts (with those ahead,
  /// unless already noted) and that it is printed next. False with why when the journal cannot
  /// take them: the label must not be printed, and the run is stopped.
  bool Start(std::size_t n, std::string& why);
  /// After the label at position n is out: its cards marked sent (unless marking is off) and its
  /// records kept out of a queue built again. A mark that no file could keep stops the run.
  LabelMarks Printed(std::size_t n);
  /// Writes the run's marks into the log (stopping: after a stop signal, only when that is
  /// quick); nullopt when the run marks nothing.
  std::optional<FinishedMarks> Finish(bool stopping);

  const LogOptions& Options() const { return options_; }
  const adif::LogFile& File() const { return file_; }
  const adif::QslQueue& Queue() const { return queue_; }
  const std::vector<adif::QueueLabel>& Labels() const { return labels_; }
  /// Copies of the contacts of the label at position n, its first contact first.
  std::vector<adif::QueuedContact> ContactsOf(std::size_t n) const;
  /// What the label at position n prints beyond its first contact.
  LabelExtras ExtrasOf(std::size_t n) const;
  const QueueSorting& Sorting() const { return *sorting_; }
  /// The bundles for the bureau of the first labels of the queue as ordered.
  std::string Bundles(std::size_t labels) const;

  /// What an earlier run left in the journal.
  const adif::EarlierRun& Earlier() const { return earlier_; }
  /// What Begin had to say of the log's first write and of the journal's notes.
  const std::vector<std::string>& Opening() const { return opening_; }
  /// The cards an earlier run printed that wait in the journal for a run that marks, when this
  /// one does not; "" for none.
  const std::string& Waiting() const { return waiting_; }
  /// The notes of the queue as labelled at label's size: fewer contacts a label than asked, then
  /// what the options and the log's codes did to it.
  std::vector<std::string> Notes(const LabelSettings& label) const;
  /// The reason of each record left out of the queue, and each problem of the file, with its line.
  std::vector<std::string> LeftOutReasons() const;
  std::vector<std::string> ProblemLines() const;

  /// Whether the run gives no further label: the journal or a mark failed.
  bool Stopped() const { return stopped_; }

 private:
  QueueRun(const LogOptions& options, std::size_t notedAhead, adif::LogFile file);
  // The end of the labels from n on whose contacts the journal notes with one sync.
  std::size_t NotedAheadEnd(std::size_t n) const;

  LogOptions options_;
  std::size_t notedAhead_;
  adif::LogFile file_;
  adif::QslQueue queue_;
  std::unique_ptr<QueueSorting> sorting_;
  std::unique_ptr<adif::LogMarks> marks_;  // bound to file_; none unless the run marks
  adif::EarlierRun earlier_;
  std::vector<std::string> opening_;
  std::string waiting_;
  std::vector<adif::QueueLabel> labels_;  // the queue's contacts as their labels take them
  std::size_t startedUpTo_ = 0;           // the labels the journal has noted as starting
  std::vector<std::size_t> printed_;      // records whose label is out, never queued again
  bool stopped_ = false;
};

}  // namespace torven
