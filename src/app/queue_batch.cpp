// The batch print of the queue: operator file, settings and target from the command line, the
// printer check with a prompt on the terminal, the labels, the marks and the progress line.
#include "app/queue_batch.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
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
    if (!FitsDosName(log.user) || log.user.find(kExtensionDot) != std::string::npos ||
        FileLookup(UserFileNameOf(log.user)).empty()) {
      error = "no operator file " + UserFileNameOf(log.user) + " in this folder";
      return "";
    }
    return log.user;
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

std::string NotReadyReason(std::uint8_t status) {
  if ((status & kStatusPaperOut) != 0) return "out of paper";
  if ((status & kStatusIoError) != 0) return "in error";
  if ((status & kStatusSelected) == 0) return "off line or switched off";
  if ((status & kStatusTimeOut) != 0) return "not answering";
  return "busy";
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
                 NotReadyReason(status).c_str());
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

void ListQueue(const adif::LogFile& file, const adif::QslQueue& queue) {
  std::printf("%s\n", adif::QueueSummary(file.path, queue).c_str());
  std::size_t n = 0;
  for (const adif::QueuedContact& queued : queue.contacts) {
    const ContactEntry& c = queued.entry;
    std::printf("%4zu  %-13s  %-8s  %-4s  %-4s  %-4s  %s\n", ++n, Cp437ToUtf8(c.HisCall).c_str(),
                DashedDate(c.Date).c_str(), c.Time.c_str(), Cp437ToUtf8(c.Band).c_str(),
                Cp437ToUtf8(c.Mode).c_str(), Cp437ToUtf8(c.Rst).c_str());
  }
  for (const adif::LeftOutRecord& left : queue.leftOut)
    std::printf("left out, %s\n", Cp437ToUtf8(adif::LeftOutLine(file.log, left)).c_str());
  for (const adif::AdifProblem& problem : file.log.problems)
    std::printf("%s\n", Cp437ToUtf8(adif::ProblemLine(problem)).c_str());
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

  adif::QslQueue queue =
      adif::BuildQslQueue(file.log, adif::QueueOptions{log.all, users.Profile.OwnCall.str()});
  if (log.dryRun) {
    ListQueue(file, queue);
    return kAllDone;
  }

  LabelSettings label{log.labelSize, log.userRows, log.userFont, {}};
  label.PrinterInit = PrinterInitFor(log.labelSize, log.userFont);
  OutputTarget output;
  SelectPort(output, log.target == QueueTarget::kLpt2 ? 1 : 0);
  output.OutputKind = log.target == QueueTarget::kQslFile ? kToFile : kToPrinter;
  PrinterPort* port = BoundPort(output.BiosPort);
  if (output.OutputKind == kToPrinter && port == nullptr) {
    std::fprintf(stderr, "torven: %s is not bound: give --lpt2 TARGET\n",
                 output.PrinterDevice.str().c_str());
    return kBadSetting;
  }
  if (output.OutputKind == kToFile) EnsureQslFile(users.QslFileName);

  adif::LogMarks marks(file, log.via);
  BoundedString<8> labelDate;
  PrintedCalls printed;
  Progress progress;
  std::string lastMessage;
  bool toUnmarkedFile = false;  // some marks went beside the log, which is as it was for them
  std::size_t done = 0;
  int status = kAllDone;
  try {
    for (const adif::QueuedContact& queued : queue.contacts) {
      if (StopRequested()) break;
      if (output.OutputKind == kToPrinter && !WaitForPrinter(*port, output.PrinterDevice.str())) {
        status = kStopped;
        break;
      }
      PrintLabel(PrintSource{queued.entry, users.Profile, label, output, users.QslFileName},
                 PrintRecord{labelDate, printed});
      ++done;
      if (log.mark) {
        adif::WriteResult result = marks.Mark(queued.record);
        toUnmarkedFile = toUnmarkedFile || result.outcome == adif::WriteOutcome::kUnmarkedFile;
        if (result.NeedsTelling() && result.message != lastMessage) {
          progress.EndLine();
          std::fprintf(stderr, "torven: %s\n", result.message.c_str());
          lastMessage = result.message;
        }
      }
      progress.Show(done, queue.contacts.size(), queued.entry.HisCall);
    }
  } catch (...) {
    progress.EndLine();
    throw;
  }
  progress.EndLine();
  std::string marked = !log.mark || done == 0 ? ", the log is left as it is"
                       : !marks.AllWritten()  ? ", not all marked sent (see above)"
                       : toUnmarkedFile
                           ? ", marked sent in " + adif::UnmarkedPathOf(file.path) + " (see above)"
                           : ", marked sent in the log";
  std::fprintf(stderr, "%zu of %zu labels printed%s\n", done, queue.contacts.size(),
               marked.c_str());
  HaltIfStopRequested();
  return status;
}

}  // namespace

int RunPrintQueue(const Options& options, const std::array<PrinterPort*, kPrinterPorts>& ports) {
  adif::LogLoad load = adif::LoadLogFile(options.log.adifPath);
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
