// The queue run's steps: the journal taken or only read, the queue labelled, each label noted
// before it goes out and marked once it is out, the marks written at the end.
#include "run/queue_run.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "adif/journal_registry.h"
#include "labels/label_layout.h"
#include "run/label_extras.h"
#include "run/queue_notes.h"

namespace torven {

namespace {

bool Holds(const std::vector<std::size_t>& records, std::size_t record) {
  return std::find(records.begin(), records.end(), record) != records.end();
}

}  // namespace

QueueRun::QueueRun(const LogOptions& options, std::size_t notedAhead, adif::LogFile file)
    : options_(options),
      notedAhead_(notedAhead),
      file_(std::move(file)),
      sorting_(std::make_unique<QueueSorting>(options)) {}

std::unique_ptr<QueueRun> QueueRun::Open(const LogOptions& options, std::size_t notedAhead,
                                         std::string& error) {
  adif::LogLoad load = adif::LoadLogFile(options.adifPath);
  if (!load.file) {
    error = load.error;
    return nullptr;
  }
  return std::unique_ptr<QueueRun>(new QueueRun(options, notedAhead, std::move(*load.file)));
}

std::string QueueRun::Begin() {
  std::string error;
  if (options_.mark && !options_.dryRun) {
    marks_ = adif::LogMarks::Begin(file_, options_.via, error);
    if (!marks_) return error;
    earlier_ = marks_->Earlier();
    if (const adif::WriteResult& write = marks_->EarlierWrite(); write.NeedsTelling())
      opening_.push_back(write.message);
    if (std::string problem = marks_->RegistryProblem(); !problem.empty())
      opening_.push_back(problem);
    return "";
  }
  // A dry run changes nothing, so another run on the log is no reason to refuse it.
  if (!options_.dryRun)
    if (std::string inUse = adif::LogInUse(file_); !inUse.empty()) return inUse;
  std::optional<adif::EarlierRun> earlier =
      adif::PeekEarlierRun(file_, adif::EarlierJournalOf(file_.path), error);
  if (!earlier) return error;
  earlier_ = std::move(*earlier);
  // Nothing is written: the journal's marks stay for a run that marks.
  if (earlier_.marksApplied > 0)
    waiting_ = "cards printed by an earlier run that wait in " + earlier_.journal +
               " for a run that marks: " + std::to_string(earlier_.marksApplied);
  earlier_.marksApplied = 0;
  // A dry run lists what a run that marks would print; with marking off the log still has them
  // queued.
  if (!options_.dryRun) earlier_.applied.clear();
  return "";
}

void QueueRun::BuildQueue(const std::string& ownCall) {
  queue_ = adif::BuildQslQueue(
      file_.text, file_.log,
      adif::QueueOptions{options_.all, ownCall, options_.filter, options_.pseTnx});
}

void QueueRun::LabelQueue(const LabelSettings& label) {
  // A mark that went to the unmarked file, or none with marking off, leaves the log with these
  // queued.
  std::erase_if(queue_.contacts, [&](const adif::QueuedContact& contact) {
    return Holds(printed_, contact.record) || Holds(earlier_.applied, contact.record);
  });
  sorting_->Order(queue_);
  labels_ = adif::QueueLabels(queue_, ContactsPerLabel(label));
  startedUpTo_ = 0;
}

void QueueRun::FitLabel(std::size_t at, const LabelSettings& label) {
  std::vector<adif::QueueLabel> parts = adif::SplitLabel(labels_[at], ContactsPerLabel(label));
  if (parts.size() < 2) return;
  labels_[at] = std::move(parts.front());
  labels_.insert(labels_.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                 std::make_move_iterator(parts.begin() + 1), std::make_move_iterator(parts.end()));
}

std::size_t QueueRun::ContactsPerLabel(const LabelSettings& label) const {
  return std::min(options_.qsosPerLabel, LabelCapacity(LabelShapeOf(label)));
}

std::size_t QueueRun::NotedAheadEnd(std::size_t n) const {
  std::size_t end = n + 1;
  std::size_t noted = labels_[n].size();
  while (end < labels_.size() && noted < notedAhead_) noted += labels_[end++].size();
  return end;
}

bool QueueRun::Start(std::size_t n, std::string& why) {
  if (!marks_) return true;
  if (n >= startedUpTo_) {
    // After a kill only the first unmarked label can have been printed; after a power cut any
    // of those noted may have been, and the next run says so.
    std::size_t end = NotedAheadEnd(n);
    std::vector<adif::QueuedContact> ahead;
    for (std::size_t label = n; label < end; ++label) {
      std::vector<adif::QueuedContact> contacts = ContactsOf(label);
      ahead.insert(ahead.end(), contacts.begin(), contacts.end());
    }
    if (!marks_->Starting(ahead, why)) {
      stopped_ = true;
      return false;
    }
    startedUpTo_ = end;
  }
  marks_->Printing(ContactsOf(n));
  return true;
}

LabelMarks QueueRun::Printed(std::size_t n) {
  LabelMarks marked;
  for (std::size_t index : labels_[n]) {
    const adif::QueuedContact& contact = queue_.contacts[index];
    printed_.push_back(contact.record);
    if (!marks_) continue;
    adif::MarkResult result = marks_->Mark(contact);
    marked.lost = marked.lost || !result.kept;
    marked.cards.push_back(ContactMark{contact, std::move(result)});
  }
  stopped_ = stopped_ || marked.lost;
  return marked;
}

std::optional<FinishedMarks> QueueRun::Finish(bool stopping) {
  if (!marks_) return std::nullopt;
  adif::MarkResult result = marks_->Finish(stopping);
  return FinishedMarks{result.write.NeedsTelling() ? result.write.message : "", result.kept,
                       marks_->Place()};
}

std::vector<adif::QueuedContact> QueueRun::ContactsOf(std::size_t n) const {
  std::vector<adif::QueuedContact> contacts;
  contacts.reserve(labels_[n].size());
  for (std::size_t index : labels_[n]) contacts.push_back(queue_.contacts[index]);
  return contacts;
}

LabelExtras QueueRun::ExtrasOf(std::size_t n) const {
  return ExtrasOfLabel(ContactsOf(n), options_.pseTnx);
}

std::string QueueRun::Bundles(std::size_t labels) const {
  std::vector<const adif::QueuedContact*> firsts;
  for (std::size_t n = 0; n < labels && n < labels_.size(); ++n)
    firsts.push_back(&queue_.contacts[labels_[n].front()]);
  return sorting_->Bundles(firsts);
}

std::vector<std::string> QueueRun::Notes(const LabelSettings& label) const {
  std::vector<std::string> notes = QueueNotes(options_, queue_);
  if (std::string cut = CapacityNote(options_, label); !cut.empty())
    notes.insert(notes.begin(), cut);
  return notes;
}

std::vector<std::string> QueueRun::LeftOutReasons() const {
  std::vector<std::string> lines;
  for (const adif::LeftOutRecord& left : queue_.leftOut)
    lines.push_back(adif::LeftOutLine(file_.text, file_.log, left));
  return lines;
}

std::vector<std::string> QueueRun::ProblemLines() const {
  std::vector<std::string> lines;
  for (const adif::AdifProblem& problem : file_.log.problems)
    lines.push_back(adif::ProblemLine(problem));
  return lines;
}

}  // namespace torven
