// The batch print of the queue: operator file, settings and target from the command line, the
// printer check with a prompt on the terminal, the labels, the marks and the progress line.
#include "batch/queue_batch.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "adif/journal_registry.h"
#include "adif/log_file.h"
#include "adif/log_marks.h"
#include "adif/qsl_queue.h"
#include "adif/queue_labels.h"
#include "batch/batch_console.h"
#include "batch/sheet_sizing.h"
#include "console/console.h"
#include "files/dir_search.h"
#include "labels/fullest_label.h"
#include "labels/label_layout.h"
#include "labels/print_job.h"
#include "model/contact_entry.h"
#include "model/file_names.h"
#include "model/printed_calls.h"
#include "process/exit_codes.h"
#include "process/halt.h"
#include "process/signals.h"
#include "process/voice.h"
#include "records/qsl_file.h"
#include "records/user_file.h"
#include "records/user_file_choice.h"
#include "run/label_extras.h"
#include "run/queue_notes.h"
#include "run/queue_sorting.h"
#include "text/cp437.h"

namespace torven {

namespace {

// Cards the journal notes as started with one sync, in whole labels.
constexpr std::size_t kStartedAhead = 16;

// The base name of the operator file: --user NAME, else the only ".USR" file of the folder; ""
// with error set when there is none to take.
std::string OperatorBase(const LogOptions& log, std::string& error) {
  if (log.userGiven) {
    error = NamedUserFileProblem(log.user);
    return error.empty() ? log.user : "";
  }
  UserFiles users;
  ScanUserFiles(users);
  if (users.List.Count == 1) return users.List.Names[0].str();
  if (users.List.Count == 0) {
    error = "no operator file (.USR) in this folder: make one in the program first";
  } else {
    std::string names;
    for (int i = 0; i < users.List.Count; ++i) names += (i ? ", " : "") + users.List.Names[i].str();
    error = "several operator files here (" + names + "): choose one with --user NAME";
  }
  return "";
}

void PrintLines(std::FILE* to, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) std::fprintf(to, "%s\n", Cp437ToUtf8(line).c_str());
}

// The labels per entity, one bundle each for the bureau; nothing for no bundles.
void PrintBundles(std::FILE* to, const std::string& bundles) {
  if (!bundles.empty()) std::fprintf(to, "bundles for the bureau: %s\n", bundles.c_str());
}

// The records left out of the queue and the problems of the file, each with its line.
std::vector<std::string> LeftOutLines(const adif::LogFile& file, const adif::QslQueue& queue) {
  std::vector<std::string> lines;
  for (const adif::LeftOutRecord& left : queue.leftOut)
    lines.push_back("left out, " + adif::LeftOutLine(file.text, file.log, left));
  for (const adif::AdifProblem& problem : file.log.problems)
    lines.push_back(adif::ProblemLine(problem));
  return lines;
}

// The queue's contacts label by label, each label in its own contiguous run.
struct LabelledQueue {
  std::vector<adif::QueuedContact> contacts;
  std::vector<std::size_t> starts;  // where each label's contacts begin, and the end at the back

  std::size_t Labels() const { return starts.size() - 1; }
  std::span<const adif::QueuedContact> Label(std::size_t n) const {
    return std::span(contacts).subspan(starts[n], starts[n + 1] - starts[n]);
  }
  // The first contact of each of the first n labels: the one that names its destination.
  std::vector<const adif::QueuedContact*> FirstContacts(std::size_t n) const {
    std::vector<const adif::QueuedContact*> firsts;
    for (std::size_t label = 0; label < n && label < Labels(); ++label)
      firsts.push_back(&contacts[starts[label]]);
    return firsts;
  }
};

LabelledQueue LabelQueue(const adif::QslQueue& queue, std::size_t perLabel) {
  LabelledQueue labelled;
  labelled.contacts.reserve(queue.contacts.size());
  for (const adif::QueueLabel& label : adif::QueueLabels(queue, perLabel)) {
    labelled.starts.push_back(labelled.contacts.size());
    for (std::size_t index : label) labelled.contacts.push_back(queue.contacts[index]);
  }
  labelled.starts.push_back(labelled.contacts.size());
  return labelled;
}

// What the first line of a label adds in a listing: its manager and its request.
std::string ListedExtras(const LabelExtras& extras) {
  std::string text;
  if (!extras.manager.empty()) text += "  via " + Cp437ToUtf8(extras.manager);
  if (extras.request == CardRequest::kPlease) text += "  PSE QSL";
  if (extras.request == CardRequest::kThanks) text += "  TNX QSL";
  return text;
}

void ListQueue(const adif::LogFile& file, const adif::QslQueue& queue,
               const LabelledQueue& labelled, const adif::EarlierRun& earlier, bool pseTnx,
               const QueueSorting& sorting) {
  std::string summary = adif::QueueSummary(file.path, queue);
  if (labelled.Labels() != queue.contacts.size())
    summary += " on " + std::to_string(labelled.Labels()) + " labels";
  std::printf("%s\n", summary.c_str());
  for (const std::string& line : earlier.Report()) std::printf("%s\n", line.c_str());
  for (std::size_t n = 0; n < labelled.Labels(); ++n) {
    std::span<const adif::QueuedContact> label = labelled.Label(n);
    std::string extras = ListedExtras(ExtrasOfLabel(label, pseTnx)) + sorting.RouteMark(label[0]);
    for (std::size_t i = 0; i < label.size(); ++i) {
      const ContactEntry c = label[i].Entry();
      std::string number = i == 0 ? std::to_string(n + 1) : "";
      std::printf("%4s  %-13s  %-8s  %-4s  %-4s  %-*s  %s%s\n", number.c_str(),
                  Cp437ToUtf8(c.HisCall).c_str(), DashedDate(c.Date).c_str(), c.Time.c_str(),
                  Cp437ToUtf8(c.Band).c_str(), static_cast<int>(kLogModeMax),
                  Cp437ToUtf8(c.Mode).c_str(), Cp437ToUtf8(c.Rst).c_str(),
                  i == 0 ? extras.c_str() : "");
    }
  }
  PrintLines(stdout, LeftOutLines(file, queue));
}

// Takes out of the queue the records an earlier run's journal marks.
void DropEarlier(adif::QslQueue& queue, const adif::EarlierRun& earlier) {
  std::erase_if(queue.contacts, [&](const adif::QueuedContact& contact) {
    return std::find(earlier.applied.begin(), earlier.applied.end(), contact.record) !=
           earlier.applied.end();
  });
}

// What is known of the log before the labels: from a dry run on stdout, else on stderr; the
// marks of an earlier run are applied unless marking is off. nullopt when the run cannot go on,
// with the reason already printed.
struct Prepared {
  std::unique_ptr<adif::LogMarks> marks;
  adif::EarlierRun earlier;
};

std::optional<Prepared> PrepareMarks(const LogOptions& log, adif::LogFile& file) {
  Prepared prepared;
  std::string error;
  if (log.mark && !log.dryRun) {
    prepared.marks = adif::LogMarks::Begin(file, log.via, error);
    if (prepared.marks) {
      prepared.earlier = prepared.marks->Earlier();
      if (const adif::WriteResult& write = prepared.marks->EarlierWrite(); write.NeedsTelling())
        Say(write.message);
      if (std::string problem = prepared.marks->RegistryProblem(); !problem.empty()) Say(problem);
      return prepared;
    }
  } else if (std::string inUse = log.dryRun ? "" : adif::LogInUse(file); !inUse.empty()) {
    error = inUse;
  } else if (std::optional<adif::EarlierRun> earlier =
                 adif::PeekEarlierRun(file, adif::EarlierJournalOf(file.path), error)) {
    prepared.earlier = std::move(*earlier);
    // Nothing is written: the journal's marks stay for a run that marks.
    if (prepared.earlier.marksApplied > 0)
      Say("cards printed by an earlier run that wait in " + prepared.earlier.journal +
          " for a run that marks: " + std::to_string(prepared.earlier.marksApplied));
    prepared.earlier.marksApplied = 0;
    if (!log.dryRun) prepared.earlier.applied.clear();
    return prepared;
  }
  Say(error);
  return std::nullopt;
}

// What the operator must read of the marks, once each, on its own line after the progress.
class Teller {
 public:
  explicit Teller(Progress& progress) : progress_(progress) {}
  void operator()(const std::string& message) {
    if (message.empty() || message == last_) return;
    progress_.EndLine();
    Say(message);
    last_ = message;
  }

 private:
  Progress& progress_;
  std::string last_;
};

// Writes the marks into the log at the end of the batch; where they are then.
adif::MarksPlace FinishMarks(adif::LogMarks& marks, bool stopping, Teller& tell) {
  adif::MarkResult result = marks.Finish(stopping);
  if (result.write.NeedsTelling()) tell(result.write.message);
  return marks.Place();
}

// Where and how the labels go.
struct LabelRun {
  const UserFiles& users;
  LabelSettings label;
  OutputTarget output;
  PrinterPort* port;
};

struct RunOutcome {
  std::size_t done = 0;      // labels
  std::size_t contacts = 0;  // on them
  int status = kAllDone;
  std::vector<std::string> unkept;  // contacts printed whose marks no file could keep
};

// Labels from label n on whose contacts the journal notes with one sync: about kStartedAhead
// contacts, in whole labels. After a kill only the first unmarked label can have been printed;
// after a power cut any of them may have been, and the next run says so.
std::size_t NotedAheadEnd(const LabelledQueue& queue, std::size_t n) {
  std::size_t end = n + 1;
  while (end < queue.Labels() && queue.starts[end] - queue.starts[n] < kStartedAhead) ++end;
  return end;
}

// Prints the queue's labels in turn, their contacts noted in the journal before the label goes
// out and marked once it is out, until the end, a stop, the printer or a mark that nothing could
// keep. outcome counts them as they go, so that a stop in the middle of a label finds the count.
void PrintLabels(const adif::LogFile& file, const LabelledQueue& queue, const LabelRun& run,
                 adif::LogMarks* marks, bool pseTnx, Progress& progress, Teller& tell,
                 RunOutcome& outcome) {
  BoundedString<8> labelDate;
  PrintedCalls printed;
  std::size_t startedUpTo = 0;  // labels
  std::string error;
  for (std::size_t n = 0; n < queue.Labels(); ++n) {
    std::span<const adif::QueuedContact> label = queue.Label(n);
    if (StopRequested()) break;
    if (run.output.OutputKind == kToPrinter &&
        !WaitForPrinter(*run.port, run.output.PrinterDevice.str())) {
      outcome.status = kStopped;
      break;
    }
    if (marks != nullptr && n >= startedUpTo) {
      std::size_t end = NotedAheadEnd(queue, n);
      std::span<const adif::QueuedContact> ahead =
          std::span(queue.contacts).subspan(queue.starts[n], queue.starts[end] - queue.starts[n]);
      if (!marks->Starting(ahead, error)) {
        tell(error + "; no further label is printed");
        outcome.status = kStopped;
        break;
      }
      startedUpTo = end;
    }
    const ContactEntry entry = label.front().Entry();
    const LabelExtras extras = ExtrasOfLabel(label, pseTnx);
    if (marks != nullptr) marks->Printing(label);
    PrintLabel(PrintSource{entry, run.users.Profile, run.label, run.output, run.users.QslFileName,
                           &extras},
               PrintRecord{labelDate, printed});
    ++outcome.done;
    outcome.contacts += label.size();
    if (marks != nullptr) {
      for (const adif::QueuedContact& queued : label) {
        adif::MarkResult result = marks->Mark(queued);
        if (result.write.NeedsTelling()) tell(result.write.message);
        if (!result.kept) {
          outcome.unkept.push_back("line " + std::to_string(file.log.records[queued.record].line) +
                                   "  " + queued.Entry().HisCall);
          outcome.status = kStopped;
        }
      }
      if (outcome.status == kStopped) break;
    }
    progress.Show(outcome.done, queue.Labels(), entry.HisCall, label.size());
  }
}

// The batch's closing lines on stderr: the labels printed and where their marks are (place, none
// without marks), the cards whose marks no file could keep, and the bundles of those printed.
void CloseRun(const adif::QslQueue& queue, const LabelledQueue& labelled, const RunOutcome& outcome,
              const adif::MarksPlace* place, const QueueSorting& sorting) {
  std::string marked = place == nullptr || outcome.done == 0 ? ", the log is left as it is"
                       : !outcome.unkept.empty()             ? ", not all marked sent (see above)"
                                                             : place->ClosingNote();
  std::string counted =
      std::to_string(outcome.done) + " of " + std::to_string(labelled.Labels()) + " labels printed";
  if (labelled.Labels() != queue.contacts.size())
    counted += " (" + std::to_string(outcome.contacts) + " of " +
               std::to_string(queue.contacts.size()) + " contacts)";
  std::fprintf(stderr, "%s%s%s\n", counted.c_str(), adif::NarrowedNote(queue).c_str(),
               marked.c_str());
  if (!outcome.unkept.empty()) {
    Say("these cards are printed but could not be marked sent:");
    PrintLines(stderr, outcome.unkept);
  }
  PrintBundles(stderr, sorting.Bundles(labelled.FirstContacts(outcome.done)));
}

// What the labels of the run hold at most, so that a sheet's type is the size at which the
// fullest of them fits, not the fullest any run could print.
LabelRoom RoomOfRun(const LabelledQueue& labelled, const UserProfile& profile, bool pseTnx) {
  LabelRoom room(1, true, pseTnx);
  room.call = room.manager = room.mode = 0;
  room.profile = profile;
  for (std::size_t n = 0; n < labelled.Labels(); ++n) {
    std::span<const adif::QueuedContact> label = labelled.Label(n);
    room.contacts = std::max(room.contacts, label.size());
    room.manager = std::max(*room.manager, ExtrasOfLabel(label, false).manager.size());
    for (const adif::QueuedContact& contact : label) {
      const ContactEntry entry = contact.Entry();
      room.call = std::max(*room.call, entry.HisCall.size());
      room.mode = std::max(*room.mode, entry.Mode.size());
    }
  }
  return room;
}

int PrintQueue(const Options& options, adif::LogFile& file) {
  const LogOptions& log = options.log;
  std::string error;
  std::string base = OperatorBase(log, error);
  if (base.empty()) {
    Say(error);
    return kBadSetting;
  }
  UserFiles users;
  users.UserFileName = UserFileNameOf(base);
  users.QslFileName = QslFileNameOf(base);
  LoadUserFile(users);

  QueueSorting sorting(log);
  for (const std::string* said : {&sorting.Refusal(), &sorting.Note()})
    if (!said->empty()) Say(*said);
  if (!sorting.Refusal().empty()) return kBadSetting;

  // Reading and queueing a large log take a while: a stop ends the batch between the steps.
  HaltIfStopRequested();
  adif::QslQueue queue = adif::BuildQslQueue(
      file.text, file.log,
      adif::QueueOptions{log.all, users.Profile.OwnCall.str(), log.filter, log.pseTnx});
  HaltIfStopRequested();
  // Everything that can refuse the run is asked before the journal is made, which it would leave.
  std::optional<OutputTarget> output = log.dryRun ? std::nullopt : OutputOf(log);
  if (!log.dryRun && !output) return kBadSetting;
  std::optional<Prepared> prepared = PrepareMarks(log, file);
  if (!prepared) return kBadSetting;
  HaltIfStopRequested();
  DropEarlier(queue, prepared->earlier);
  sorting.Order(queue);
  const LabelSettings label{log.labelSize, log.userRows, log.userFont, options.lineSpacing};
  const LabelledQueue labelled =
      LabelQueue(queue, std::min(log.qsosPerLabel, LabelCapacity(LabelShapeOf(label))));
  std::vector<std::string> notes = QueueNotes(log, queue);
  if (std::string cut = CapacityNote(log, label); !cut.empty()) notes.insert(notes.begin(), cut);
  for (const std::string& note : notes) Say(Cp437ToUtf8(note));
  if (log.dryRun) {
    ListQueue(file, queue, labelled, prepared->earlier, log.pseTnx, sorting);
    PrintBundles(stdout, sorting.Bundles(labelled.FirstContacts(labelled.Labels())));
    return kAllDone;
  }
  PrintLines(stderr, prepared->earlier.Report());
  PrintLines(stderr, LeftOutLines(file, queue));
  if (output->OutputKind == kToPrinter)
    SizeSheetsBy(output->BiosPort, label,
                 [&] { return RoomOfRun(labelled, users.Profile, log.pseTnx); });

  adif::LogMarks* marks = prepared->marks.get();
  Progress progress;
  Teller tell(progress);
  RunOutcome outcome;
  std::optional<adif::MarksPlace> place;
  try {
    // A .QSL file is made for a label, never left empty by a run that had none for it. Its
    // refusal (a link, say) ends the run as a failed label does, with the journal closed.
    if (output->OutputKind == kToFile && labelled.Labels() > 0) EnsureQslFile(users.QslFileName);
    PrintLabels(file, labelled, LabelRun{users, label, *output, BoundPort(output->BiosPort)}, marks,
                log.pseTnx, progress, tell, outcome);
  } catch (const ProgramHalt& halt) {
    progress.EndLine();
    bool stop = IsStopExit(halt.code);
    if (marks != nullptr) place = FinishMarks(*marks, stop, tell);
    // After a stop the operator still learns how far the batch came and where its marks are.
    if (stop) CloseRun(queue, labelled, outcome, place ? &*place : nullptr, sorting);
    throw;
  }
  progress.EndLine();
  if (marks != nullptr) place = FinishMarks(*marks, StopRequested(), tell);
  CloseRun(queue, labelled, outcome, place ? &*place : nullptr, sorting);
  HaltIfStopRequested();
  return outcome.status;
}

}  // namespace

int RunPrintQueue(const Options& options, const std::array<PrinterPort*, kPrinterPorts>& ports) {
  adif::LogLoad load = adif::LoadLogFile(options.log.adifPath);
  HaltIfStopRequested();
  if (!load.file) {
    Say(load.error);
    return kBadSetting;
  }
  NoScreen nobody;
  InstallDevices(Devices{&nobody, &nobody, &nobody, ports});
  InitConsole();
  return PrintQueue(options, *load.file);
}

}  // namespace torven
