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
#include <string>
#include <string_view>
#include <vector>

#include "adif/log_marks.h"
#include "adif/qsl_queue.h"
#include "batch/batch_console.h"
#include "files/dir_search.h"
#include "labels/fullest_label.h"
#include "labels/label_layout.h"
#include "labels/print_job.h"
#include "labels/target_output.h"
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
#include "run/queue_run.h"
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
std::vector<std::string> LeftOutLines(const QueueRun& run) {
  std::vector<std::string> lines;
  for (const std::string& reason : run.LeftOutReasons()) lines.push_back("left out, " + reason);
  for (std::string& problem : run.ProblemLines()) lines.push_back(std::move(problem));
  return lines;
}

// Whether the run's labels confirm more than one contact each, somewhere.
bool Grouped(const QueueRun& run) {
  return run.Labels().size() != run.Queue().contacts.size();
}

// What the first line of a label adds in a listing: its manager and its request.
std::string ListedExtras(const LabelExtras& extras) {
  std::string text;
  if (!extras.manager.empty()) text += "  via " + Cp437ToUtf8(extras.manager);
  if (extras.request == CardRequest::kPlease) text += "  PSE QSL";
  if (extras.request == CardRequest::kThanks) text += "  TNX QSL";
  return text;
}

void ListQueue(const QueueRun& run) {
  std::string summary = adif::QueueSummary(run.File().path, run.Queue());
  if (Grouped(run)) summary += " on " + std::to_string(run.Labels().size()) + " labels";
  std::printf("%s\n", summary.c_str());
  for (const std::string& line : run.Earlier().Report()) std::printf("%s\n", line.c_str());
  for (std::size_t n = 0; n < run.Labels().size(); ++n) {
    std::vector<adif::QueuedContact> label = run.ContactsOf(n);
    std::string extras = ListedExtras(run.ExtrasOf(n)) + run.Sorting().RouteMark(label[0]);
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
  PrintLines(stdout, LeftOutLines(run));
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

// Writes the marks into the log at the end of the batch; where they are then, none without marks.
std::optional<adif::MarksPlace> FinishMarks(QueueRun& run, bool stopping, Teller& tell) {
  std::optional<FinishedMarks> finished = run.Finish(stopping);
  if (!finished) return std::nullopt;
  tell(finished->told);
  return finished->place;
}

// Where and how the labels go.
struct LabelRun {
  const UserFiles& users;
  LabelSettings label;
  OutputTarget output;
  PrinterPort* port;
  LabelOutput& out;
};

struct RunOutcome {
  std::size_t done = 0;      // labels
  std::size_t contacts = 0;  // on them
  int status = kAllDone;
  std::vector<std::string> unkept;  // contacts printed whose marks no file could keep
};

// Prints the queue's labels in turn, each noted in the journal before it goes out and marked once
// it is out, until the end, a stop, the printer or a mark that nothing could keep. outcome counts
// them as they go, so that a stop in the middle of a label finds the count.
void PrintLabels(QueueRun& queue, const LabelRun& run, Progress& progress, Teller& tell,
                 RunOutcome& outcome) {
  BoundedString<8> labelDate;
  PrintedCalls printed;
  std::string error;
  for (std::size_t n = 0; n < queue.Labels().size(); ++n) {
    if (StopRequested()) break;
    if (run.output.OutputKind == kToPrinter &&
        !WaitForPrinter(*run.port, run.output.PrinterDevice.str())) {
      outcome.status = kStopped;
      break;
    }
    if (!queue.Start(n, error)) {
      tell(error + "; no further label is printed");
      outcome.status = kStopped;
      break;
    }
    const std::vector<adif::QueuedContact> label = queue.ContactsOf(n);
    const ContactEntry entry = label.front().Entry();
    const LabelExtras extras = queue.ExtrasOf(n);
    PrintLabelOn(run.out, PrintSource{entry, run.users.Profile, run.label, &extras},
                 PrintRecord{labelDate, printed});
    ++outcome.done;
    outcome.contacts += label.size();
    LabelMarks marked = queue.Printed(n);
    for (const ContactMark& card : marked.cards) {
      if (card.result.write.NeedsTelling()) tell(card.result.write.message);
      if (!card.result.kept)
        outcome.unkept.push_back(
            "line " + std::to_string(queue.File().log.records[card.contact.record].line) + "  " +
            card.contact.Entry().HisCall);
    }
    if (marked.lost) {
      outcome.status = kStopped;
      break;
    }
    progress.Show(outcome.done, queue.Labels().size(), entry.HisCall, label.size());
  }
}

// The batch's closing lines on stderr: the labels printed and where their marks are (place, none
// without marks), the cards whose marks no file could keep, and the bundles of those printed.
void CloseRun(const QueueRun& run, const RunOutcome& outcome, const adif::MarksPlace* place) {
  std::string marked = place == nullptr || outcome.done == 0 ? ", the log is left as it is"
                       : !outcome.unkept.empty()             ? ", not all marked sent (see above)"
                                                             : place->ClosingNote();
  std::string counted = std::to_string(outcome.done) + " of " +
                        std::to_string(run.Labels().size()) + " labels printed";
  if (Grouped(run))
    counted += " (" + std::to_string(outcome.contacts) + " of " +
               std::to_string(run.Queue().contacts.size()) + " contacts)";
  std::fprintf(stderr, "%s%s%s\n", counted.c_str(), adif::NarrowedNote(run.Queue()).c_str(),
               marked.c_str());
  if (!outcome.unkept.empty()) {
    Say("these cards are printed but could not be marked sent:");
    PrintLines(stderr, outcome.unkept);
  }
  PrintBundles(stderr, run.Bundles(outcome.done));
}

// What the labels of the run hold at most, so that a sheet's type is the size at which the
// fullest of them fits, not the fullest any run could print.
LabelRoom RoomOfRun(const QueueRun& run, const UserProfile& profile, bool pseTnx) {
  LabelRoom room(1, true, pseTnx);
  room.call = room.manager = room.mode = 0;
  room.profile = profile;
  for (std::size_t n = 0; n < run.Labels().size(); ++n) {
    std::vector<adif::QueuedContact> label = run.ContactsOf(n);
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

int PrintQueue(const Options& options, PortBindings& ports, QueueRun& run) {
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

  const QueueSorting& sorting = run.Sorting();
  for (const std::string* said : {&sorting.Refusal(), &sorting.Note()})
    if (!said->empty()) Say(*said);
  if (!sorting.Refusal().empty()) return kBadSetting;

  // Reading and queueing a large log take a while: a stop ends the batch between the steps.
  HaltIfStopRequested();
  run.BuildQueue(users.Profile.OwnCall.str());
  HaltIfStopRequested();
  // Everything that can refuse the run is asked before the journal is made, which it would leave.
  std::optional<OutputTarget> output = log.dryRun ? std::nullopt : OutputOf(log, ports);
  if (!log.dryRun && !output) return kBadSetting;
  if (error = run.Begin(); !error.empty()) {
    Say(error);
    return kBadSetting;
  }
  for (const std::string& line : run.Opening()) Say(line);
  if (!run.Waiting().empty()) Say(run.Waiting());
  HaltIfStopRequested();
  const LabelSettings label{log.labelSize, log.userRows, log.userFont, options.lineSpacing};
  run.LabelQueue(label);
  for (const std::string& note : run.Notes(label)) Say(Cp437ToUtf8(note));
  if (log.dryRun) {
    ListQueue(run);
    PrintBundles(stdout, run.Bundles(run.Labels().size()));
    return kAllDone;
  }
  PrintLines(stderr, run.Earlier().Report());
  PrintLines(stderr, LeftOutLines(run));
  if (output->OutputKind == kToPrinter)
    ports.SizeSheetsBy(output->BiosPort, label,
                       [&] { return RoomOfRun(run, users.Profile, log.pseTnx); });

  Progress progress;
  Teller tell(progress);
  RunOutcome outcome;
  std::optional<adif::MarksPlace> place;
  try {
    // A .QSL file is made for a label, never left empty by a run that had none for it. Its
    // refusal (a link, say) ends the run as a failed label does, with the journal closed.
    if (output->OutputKind == kToFile && !run.Labels().empty()) EnsureQslFile(users.QslFileName);
    PrinterPort* port = ports.Port(output->BiosPort);
    std::unique_ptr<LabelOutput> out = OutputOfTarget(*output, port, users.QslFileName);
    PrintLabels(run, LabelRun{users, label, *output, port, *out}, progress, tell, outcome);
  } catch (const ProgramHalt& halt) {
    progress.EndLine();
    bool stop = IsStopExit(halt.code);
    place = FinishMarks(run, stop, tell);
    // After a stop the operator still learns how far the batch came and where its marks are.
    if (stop) CloseRun(run, outcome, place ? &*place : nullptr);
    throw;
  }
  progress.EndLine();
  place = FinishMarks(run, StopRequested(), tell);
  CloseRun(run, outcome, place ? &*place : nullptr);
  HaltIfStopRequested();
  return outcome.status;
}

}  // namespace

int RunPrintQueue(const Options& options, PortBindings& ports) {
  std::string error;
  std::unique_ptr<QueueRun> run = QueueRun::Open(options.log, kStartedAhead, error);
  HaltIfStopRequested();
  if (!run) {
    Say(error);
    return kBadSetting;
  }
  return PrintQueue(options, ports, *run);
}

}  // namespace torven
