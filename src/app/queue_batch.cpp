// The batch print of the queue: operator file, settings and target from the command line, the
// printer check with a prompt on the terminal, the labels, the marks and the progress line.
#include "app/queue_batch.h"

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

#include "adif/log_file.h"
#include "adif/log_marks.h"
#include "adif/qsl_queue.h"
#include "labels/label_layout.h"
#include "labels/print_job.h"
#include "model/file_names.h"
#include "model/printed_calls.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/dir_search.h"
#include "platform/halt.h"
#include "platform/signals.h"
#include "records/qsl_file.h"
#include "records/user_file.h"
#include "records/user_file_choice.h"

namespace torven {

namespace {

constexpr int kAllDone = 0;
constexpr int kStopped = 1;
constexpr int kBadSetting = 2;
constexpr char kStopAnswer = 'q';
constexpr std::size_t kProgressWidth = 40;  // clears what a longer line before left
// Cards the journal notes as started with one sync. After a kill only the first unmarked one can
// have been printed; after a power cut any of them may have been, and the next run says so.
constexpr std::size_t kStartedAhead = 16;

// Nobody sees or hears a batch: the screen, the tones and the pauses of the print job go nowhere.
class NoScreen : public Terminal, public Clock, public Speaker {
 public:
  void Show(const CellGrid&, const CursorState&) override {}
  KeyEvent ReadKey() override { return {}; }
  bool KeyReady() override { return false; }
  void Sleep(std::uint32_t) override {}
  void Tone(std::uint16_t) override {}
  void ToneOff() override {}
};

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

// Waits for one byte of the operator's answer, or for a stop signal: the wake pipe holds the
// signal even when it came before the wait began, which a plain read of the input would miss.
// False at the end of the input, on a failed read and on a stop.
bool ReadAnswerByte(char& ch) {
  for (;;) {
    if (StopRequested()) return false;
    std::array<pollfd, 2> fds{{{STDIN_FILENO, POLLIN, 0}, {WakeFd(), POLLIN, 0}}};
    nfds_t watched = WakeFd() >= 0 ? 2 : 1;
    if (poll(fds.data(), watched, -1) < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if ((fds[1].revents & POLLIN) != 0) {
      // The signals it names are acted on through StopRequested; the rest end no wait.
      std::array<char, 16> woken{};
      while (read(WakeFd(), woken.data(), woken.size()) > 0) {
      }
    }
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) == 0) continue;
    ssize_t got = read(STDIN_FILENO, &ch, 1);
    if (got < 0 && errno == EINTR) continue;
    return got == 1;
  }
}

// Reads the operator's answer at the printer prompt: true to try again, false to stop (q, the end
// of the input or a stop signal).
bool AskToTryAgain() {
  char ch = 0;
  bool first = true, stop = false;
  for (;;) {
    if (!ReadAnswerByte(ch)) {
      std::fputc('\n', stderr);  // no Enter ended the prompt's line
      return false;
    }
    if (ch == '\n') return !stop;
    if (first) stop = ch == kStopAnswer || ch == 'Q';
    first = false;
  }
}

// The printer check before a label: waits, asking the operator, until the printer is ready.
bool WaitForPrinter(PrinterPort& port, std::string_view device) {
  for (;;) {
    std::uint8_t status = port.Status();
    if (status == kStatusReady) return true;
    std::fprintf(stderr, "\ntorven: the printer on %.*s (%s) is %s. Enter tries again, q stops: ",
                 static_cast<int>(device.size()), device.data(), port.Target().c_str(),
                 std::string(NotReadyText(status)).c_str());
    std::fflush(stderr);
    if (!AskToTryAgain()) return false;
  }
}

class Progress {
 public:
  Progress() : inPlace_(isatty(STDERR_FILENO) == 1) {}
  void Show(std::size_t n, std::size_t total, std::string_view call) {
    std::string line =
        "label " + std::to_string(n) + " of " + std::to_string(total) + "  " + Cp437ToUtf8(call);
    if (inPlace_ && line.size() < kProgressWidth) line.resize(kProgressWidth, ' ');
    std::fprintf(stderr, inPlace_ ? "\r%s" : "%s\n", line.c_str());
    std::fflush(stderr);
    open_ = inPlace_;
  }
  // Ends a line left open in place, so that what follows starts on a line of its own.
  void EndLine() {
    if (open_) std::fputc('\n', stderr);
    open_ = false;
  }

 private:
  bool inPlace_;
  bool open_ = false;
};

void PrintLines(std::FILE* to, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) std::fprintf(to, "%s\n", Cp437ToUtf8(line).c_str());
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

void ListQueue(const adif::LogFile& file, const adif::QslQueue& queue,
               const adif::EarlierRun& earlier) {
  std::printf("%s\n", adif::QueueSummary(file.path, queue).c_str());
  for (const std::string& line : earlier.Report()) std::printf("%s\n", line.c_str());
  std::size_t n = 0;
  for (const adif::QueuedContact& queued : queue.contacts) {
    const ContactEntry c = queued.Entry();
    std::printf("%4zu  %-13s  %-8s  %-4s  %-4s  %-4s  %s\n", ++n, Cp437ToUtf8(c.HisCall).c_str(),
                DashedDate(c.Date).c_str(), c.Time.c_str(), Cp437ToUtf8(c.Band).c_str(),
                Cp437ToUtf8(c.Mode).c_str(), Cp437ToUtf8(c.Rst).c_str());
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
        std::fprintf(stderr, "torven: %s\n", write.message.c_str());
      return prepared;
    }
  } else if (std::string inUse = log.dryRun ? "" : adif::LogInUse(file); !inUse.empty()) {
    error = inUse;
  } else if (std::optional<adif::EarlierRun> earlier =
                 adif::PeekEarlierRun(file, adif::JournalPathOf(file.path), error)) {
    prepared.earlier = std::move(*earlier);
    // Nothing is written: the journal's marks stay for a run that marks.
    if (prepared.earlier.marksApplied > 0)
      std::fprintf(stderr,
                   "torven: cards printed by an earlier run that wait in %s for a run that "
                   "marks: %zu\n",
                   prepared.earlier.journal.c_str(), prepared.earlier.marksApplied);
    prepared.earlier.marksApplied = 0;
    if (!log.dryRun) prepared.earlier.applied.clear();
    return prepared;
  }
  std::fprintf(stderr, "torven: %s\n", error.c_str());
  return std::nullopt;
}

// What the operator must read of the marks, once each, on its own line after the progress.
class Teller {
 public:
  explicit Teller(Progress& progress) : progress_(progress) {}
  void operator()(const std::string& message) {
    if (message.empty() || message == last_) return;
    progress_.EndLine();
    std::fprintf(stderr, "torven: %s\n", message.c_str());
    last_ = message;
  }

 private:
  Progress& progress_;
  std::string last_;
};

// Writes the marks into the log at the end of the batch; false when they stay in the journal.
bool FinishMarks(adif::LogMarks& marks, bool stopping, Teller& tell) {
  adif::MarkResult result = marks.Finish(stopping);
  if (result.write.NeedsTelling()) tell(result.write.message);
  return result.kept;
}

// Where and how the labels go.
struct LabelRun {
  const UserFiles& users;
  LabelSettings label;
  OutputTarget output;
  PrinterPort* port;
};

struct RunOutcome {
  std::size_t done = 0;
  int status = kAllDone;
  std::vector<std::string> unkept;  // contacts printed whose marks no file could keep
};

// Prints the queue's labels in turn, each noted in the journal before it goes out and marked
// once it is out, until the end, a stop, the printer or a mark that nothing could keep.
RunOutcome PrintLabels(const adif::LogFile& file, const adif::QslQueue& queue, const LabelRun& run,
                       adif::LogMarks* marks, Progress& progress, Teller& tell) {
  RunOutcome outcome;
  BoundedString<8> labelDate;
  PrintedCalls printed;
  std::size_t startedUpTo = 0;
  std::string error;
  for (std::size_t i = 0; i < queue.contacts.size(); ++i) {
    const adif::QueuedContact& queued = queue.contacts[i];
    if (StopRequested()) break;
    if (run.output.OutputKind == kToPrinter &&
        !WaitForPrinter(*run.port, run.output.PrinterDevice.str())) {
      outcome.status = kStopped;
      break;
    }
    // The journal knows of a few cards ahead before their labels go out: one sync for them.
    if (marks != nullptr && i >= startedUpTo) {
      std::size_t ahead = std::min(queue.contacts.size() - i, kStartedAhead);
      if (!marks->Starting(std::span(queue.contacts).subspan(i, ahead), error)) {
        tell(error + "; no further label is printed");
        outcome.status = kStopped;
        break;
      }
      startedUpTo = i + ahead;
    }
    const ContactEntry entry = queued.Entry();
    PrintLabel(PrintSource{entry, run.users.Profile, run.label, run.output, run.users.QslFileName},
               PrintRecord{labelDate, printed});
    ++outcome.done;
    if (marks != nullptr) {
      adif::MarkResult result = marks->Mark(queued);
      if (result.write.NeedsTelling()) tell(result.write.message);
      if (!result.kept) {
        outcome.unkept.push_back("line " + std::to_string(file.log.records[queued.record].line) +
                                 "  " + entry.HisCall);
        outcome.status = kStopped;
        break;
      }
    }
    progress.Show(outcome.done, queue.contacts.size(), entry.HisCall);
  }
  return outcome;
}

// The target of the labels from the options; nullopt when its port is not bound (said why).
std::optional<OutputTarget> OutputOf(const LogOptions& log) {
  OutputTarget output;
  SelectPort(output, log.target == QueueTarget::kLpt2 ? 1 : 0);
  output.OutputKind = log.target == QueueTarget::kQslFile ? kToFile : kToPrinter;
  if (output.OutputKind == kToPrinter && BoundPort(output.BiosPort) == nullptr) {
    std::fprintf(stderr, "torven: %s is not bound: give --lpt2 TARGET\n",
                 output.PrinterDevice.str().c_str());
    return std::nullopt;
  }
  return output;
}

int PrintQueue(const Options& options, adif::LogFile& file) {
  const LogOptions& log = options.log;
  std::string error;
  std::string base = OperatorBase(log, error);
  if (base.empty()) {
    std::fprintf(stderr, "torven: %s\n", error.c_str());
    return kBadSetting;
  }
  UserFiles users;
  users.UserFileName = UserFileNameOf(base);
  users.QslFileName = QslFileNameOf(base);
  LoadUserFile(users);

  // Reading and queueing a large log take a while: a stop ends the batch between the steps.
  HaltIfStopRequested();
  adif::QslQueue queue = adif::BuildQslQueue(
      file.text, file.log, adif::QueueOptions{log.all, users.Profile.OwnCall.str()});
  HaltIfStopRequested();
  std::optional<Prepared> prepared = PrepareMarks(log, file);
  if (!prepared) return kBadSetting;
  HaltIfStopRequested();
  DropEarlier(queue, prepared->earlier);
  if (log.dryRun) {
    ListQueue(file, queue, prepared->earlier);
    return kAllDone;
  }
  PrintLines(stderr, prepared->earlier.Report());
  PrintLines(stderr, LeftOutLines(file, queue));

  LabelSettings label{log.labelSize, log.userRows, log.userFont, {}};
  label.PrinterInit = PrinterInitFor(log.labelSize, log.userFont);
  std::optional<OutputTarget> output = OutputOf(log);
  if (!output) return kBadSetting;
  if (output->OutputKind == kToFile) EnsureQslFile(users.QslFileName);

  adif::LogMarks* marks = prepared->marks.get();
  Progress progress;
  Teller tell(progress);
  RunOutcome outcome;
  try {
    outcome = PrintLabels(file, queue, LabelRun{users, label, *output, BoundPort(output->BiosPort)},
                          marks, progress, tell);
  } catch (const ProgramHalt& halt) {
    progress.EndLine();
    if (marks != nullptr) FinishMarks(*marks, halt.code > kSignalExitBase, tell);
    throw;
  }
  progress.EndLine();
  bool inLog = marks == nullptr || FinishMarks(*marks, StopRequested(), tell);
  std::string marked = !log.mark || outcome.done == 0 ? ", the log is left as it is"
                       : !outcome.unkept.empty()      ? ", not all marked sent (see above)"
                       : !inLog ? ", the marks kept in the journal (see above)"
                                : ", marked sent in the log";
  std::fprintf(stderr, "%zu of %zu labels printed%s\n", outcome.done, queue.contacts.size(),
               marked.c_str());
  if (!outcome.unkept.empty()) {
    std::fprintf(stderr, "torven: these cards are printed but could not be marked sent:\n");
    PrintLines(stderr, outcome.unkept);
  }
  HaltIfStopRequested();
  return outcome.status;
}

}  // namespace

int RunPrintQueue(const Options& options, const std::array<PrinterPort*, kPrinterPorts>& ports) {
  adif::LogLoad load = adif::LoadLogFile(options.log.adifPath);
  HaltIfStopRequested();
  if (!load.file) {
    std::fprintf(stderr, "torven: %s\n", load.error.c_str());
    return kBadSetting;
  }
  NoScreen nobody;
  InstallDevices(Devices{&nobody, &nobody, &nobody, ports});
  InitConsole();
  return PrintQueue(options, *load.file);
}

}  // namespace torven
