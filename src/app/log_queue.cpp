// The log's queue in the program: reading it, the report before the first contact, filling the
// form and marking the cards printed.
#include "app/log_queue.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "adif/journal_registry.h"
#include "adif/text_decoding.h"
#include "app/contact_form.h"
#include "app/main_screen.h"
#include "app/state.h"
#include "console/colours.h"
#include "console/console.h"
#include "labels/label_layout.h"
#include "labels/print_job.h"
#include "model/panels.h"
#include "run/label_extras.h"
#include "run/queue_notes.h"
#include "screen/keys.h"
#include "screen/paged_list.h"
#include "screen/popup.h"

namespace torven {

namespace {

// The boxes of the log: wide enough for a reason, the report as high as the screen allows, the
// message of a log that could not take a mark lower down, neither below the screen's last row.
constexpr int kBoxLeft = 3;
constexpr int kBoxRight = 78;
constexpr int kBoxWidth = kBoxRight - kBoxLeft - 1;
constexpr std::uint8_t kBoxTitleAttr = kLightRed;
constexpr std::uint8_t kBoxFrameAttr = kYellow;
constexpr int kReportTop = 3;
constexpr int kReportRowsMax = 18;  // inside the frame
constexpr std::string_view kReportTitle = " LOG ";
constexpr int kMessageTop = 9;
constexpr int kMessageRowsMax = kWholeScreen.bottom - kMessageTop - 1;
constexpr std::string_view kMessageTitle = " LOG NOT MARKED ";
constexpr std::string_view kAnyKey = "any key...";
constexpr std::string_view kQueueKeys =
    "Y/Enter prints each label, N passes it by, E/Up corrects it; any key...";
static_assert(kQueueKeys.size() < kBoxWidth, "the keys take one row of the report");

// Text of the file system (UTF-8 as a rule) as the screen shows it.
std::string Shown(std::string_view text) {
  return adif::ShownInReport(text, text.size());
}

// Lines cut to pieces one shorter than the window, so that none wraps or fills its row, which
// would end it twice.
std::vector<std::string> Fitted(const std::vector<std::string>& lines, std::size_t width) {
  std::vector<std::string> pieces;
  for (const std::string& line : lines) {
    std::size_t at = 0;
    do {
      pieces.push_back(line.substr(at, width - 1));
      at += width - 1;
    } while (at < line.size());
  }
  return pieces;
}

std::vector<std::string> ReportLines(const LogQueue& log) {
  const adif::QslQueue& queue = log.queue;
  std::vector<std::string> lines;
  lines.push_back(adif::QueueSummary(Shown(log.file.path), queue));
  for (const std::string& line : log.earlier.Report()) lines.push_back(Shown(line));
  for (const std::string& line : log.opening) lines.push_back(Shown(line));
  if (!log.sorting->Note().empty()) lines.push_back(Shown(log.sorting->Note()));
  if (std::string cut = CapacityNote(log.options, State.Label); !cut.empty()) lines.push_back(cut);
  for (std::string& note : QueueNotes(log.options, queue)) lines.push_back(std::move(note));
  if (queue.leftOut.empty() && log.file.log.problems.empty()) return lines;
  lines.emplace_back("Left out:");
  for (const adif::LeftOutRecord& left : queue.leftOut)
    lines.push_back("  " + adif::LeftOutLine(log.file.text, log.file.log, left));
  for (const adif::AdifProblem& problem : log.file.log.problems)
    lines.push_back("  " + adif::ProblemLine(problem));
  return lines;
}

// Shows lines, fitted to the box, in a framed box from row top with at most rowsMax rows inside,
// a page at a time, until a key is pressed.
void ShowBox(std::string_view title, int top, int rowsMax, const std::vector<std::string>& text) {
  std::vector<std::string> lines = Fitted(text, kBoxWidth);
  int rows = std::min<int>(static_cast<int>(lines.size()), rowsMax);
  SetBackground(kBlack);
  OpenPopup(kBoxLeft, top, kBoxRight, top + rows + 1, title, kBoxTitleAttr, kBoxFrameAttr);
  ClearWindow();
  SetForeground(kWhite);
  WritePagedLines(lines, rowsMax - 1);
  GetKeyCode();
  ClosePopup();
}

void ShowLogMessage(const std::string& text) {
  ShowBox(kMessageTitle, kMessageTop, kMessageRowsMax, {Shown(text), "", std::string(kAnyKey)});
}

// The contacts a label of the current size confirms, and no more than the option allows.
std::size_t ContactsPerLabel(const LogQueue& log) {
  return std::min(log.options.qsosPerLabel, LabelCapacity(LabelShapeOf(State.Label)));
}

// The label at position at keeps what the current size holds; the rest follow it as labels.
void FitLabelAt(LogQueue& log, std::size_t at) {
  std::vector<adif::QueueLabel> parts = adif::SplitLabel(log.labels[at], ContactsPerLabel(log));
  if (parts.size() < 2) return;
  log.labels[at] = std::move(parts.front());
  log.labels.insert(log.labels.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                    std::make_move_iterator(parts.begin() + 1),
                    std::make_move_iterator(parts.end()));
}

// Copies of the contacts of label, as the journal and the label take them.
std::vector<adif::QueuedContact> ContactsOf(const LogQueue& log, const adif::QueueLabel& label) {
  std::vector<adif::QueuedContact> contacts;
  for (std::size_t index : label) contacts.push_back(log.queue.contacts[index]);
  return contacts;
}

LabelExtras ExtrasOf(const LogQueue& log, const adif::QueueLabel& label) {
  return ExtrasOfLabel(ContactsOf(log, label), log.options.pseTnx);
}

}  // namespace

std::string OpenLog(const LogOptions& options) {
  adif::LogLoad load = adif::LoadLogFile(options.adifPath);
  if (!load.file) return load.error;
  auto log = std::make_unique<LogQueue>();
  log->options = options;
  log->sorting = std::make_unique<QueueSorting>(options);
  if (!log->sorting->Refusal().empty()) return log->sorting->Refusal();
  log->file = std::move(*load.file);
  std::string error;
  if (options.mark) {
    log->marks = adif::LogMarks::Begin(log->file, options.via, error);
    if (!log->marks) return error;
    log->earlier = log->marks->Earlier();
    if (const adif::WriteResult& write = log->marks->EarlierWrite(); write.NeedsTelling())
      log->opening.push_back(write.message);
    if (std::string problem = log->marks->RegistryProblem(); !problem.empty())
      log->opening.push_back(problem);
  } else {
    if (std::string inUse = adif::LogInUse(log->file); !inUse.empty()) return inUse;
    std::optional<adif::EarlierRun> earlier =
        adif::PeekEarlierRun(log->file, adif::EarlierJournalOf(log->file.path), error);
    if (!earlier) return error;
    log->earlier = std::move(*earlier);
    log->earlier.marksApplied = 0;  // with marking off they stay in the journal
  }
  State.Log = std::move(log);
  return "";
}

bool HasLog() {
  return State.Log != nullptr;
}

void BuildLogQueue() {
  LogQueue& log = *State.Log;
  log.queue =
      adif::BuildQslQueue(log.file.text, log.file.log,
                          adif::QueueOptions{log.options.all, State.Users.Profile.OwnCall.str(),
                                             log.options.filter, log.options.pseTnx});
  // With marking off, or a mark that went to the unmarked file, the log still has these queued.
  std::erase_if(log.queue.contacts, [&](const adif::QueuedContact& contact) {
    auto in = [&](const std::vector<std::size_t>& records) {
      return std::find(records.begin(), records.end(), contact.record) != records.end();
    };
    return in(log.printed) || (log.options.mark && in(log.earlier.applied));
  });
  log.sorting->Order(log.queue);
  log.labels = adif::QueueLabels(log.queue, ContactsPerLabel(log));
  log.next = 0;
  log.inForm.reset();
  log.correcting = false;
}

void RequeueForOperator() {
  BuildLogQueue();
  ShowLogReport();
  DrawContactForm();  // the old station's contact goes with its queue
  TakeNextQueued();
}

void ShowLogReport() {
  std::vector<std::string> lines = ReportLines(*State.Log);
  // Each queued contact comes up with the print question, whose keys differ from the form's.
  lines.emplace_back(State.Log->queue.contacts.empty() ? kAnyKey : kQueueKeys);
  ShowBox(kReportTitle, kReportTop, kReportRowsMax, lines);
}

void TakeNextQueued() {
  LogQueue& log = *State.Log;
  log.correcting = false;
  if (!log.stopped && log.next < log.labels.size()) {
    FitLabelAt(log, log.next);
    log.inForm = log.next++;
    const adif::QueueLabel& label = log.labels[*log.inForm];
    State.Contact = log.queue.contacts[label.front()].Entry();
    State.QueuedExtras = ExtrasOf(log, label);
    // The preview shows the date as leaving the date field would have made it.
    State.PreviewDate = DashedDate(State.Contact.Date);
    ShowContactValues(State.Contact);
  } else {
    log.inForm.reset();
    State.Contact = ContactEntry{};
    State.QueuedExtras = LabelExtras{};
  }
  DrawSelectedPanel();
}

void FitQueuedLabel() {
  LogQueue& log = *State.Log;
  if (!log.inForm) return;
  FitLabelAt(log, *log.inForm);
  // The form's contact, corrected or not, stays; the others follow the label.
  LabelExtras extras = ExtrasOf(log, log.labels[*log.inForm]);
  State.QueuedExtras.others = std::move(extras.others);
  DrawSelectedPanel();
}

bool NoteQueuedStarting() {
  LogQueue& log = *State.Log;
  if (!log.inForm || !log.marks) return true;
  std::string why;
  std::vector<adif::QueuedContact> label = ContactsOf(log, log.labels[*log.inForm]);
  if (log.marks->Starting(label, why)) {
    log.marks->Printing(label);
    return true;
  }
  log.stopped = true;
  ShowLogMessage(why + ". The label is not printed, nor any further contact of the queue.");
  return false;
}

void MarkQueuedPrinted() {
  LogQueue& log = *State.Log;
  if (!log.inForm) return;
  std::string unkept, told;
  for (std::size_t index : log.labels[*log.inForm]) {
    const adif::QueuedContact& contact = log.queue.contacts[index];
    log.printed.push_back(contact.record);
    if (!log.marks) continue;
    adif::MarkResult result = log.marks->Mark(contact);
    if (!result.kept) {
      unkept = contact.Entry().HisCall;
      told = result.write.message;
    } else if (result.write.NeedsTelling() && told.empty()) {
      told = result.write.message;
    }
  }
  if (!unkept.empty()) {
    log.stopped = true;
    ShowLogMessage("The card of " + unkept +
                   " is printed, but its mark could be kept nowhere: " + told +
                   ". Mark it sent in your logger; no further contact of the queue is printed.");
  } else if (!told.empty()) {
    ShowLogMessage(told);
  }
}

std::string FinishLog(bool stopping) {
  if (State.Log == nullptr || !State.Log->marks) return "";
  adif::MarkResult result = State.Log->marks->Finish(stopping);
  std::string note = result.write.NeedsTelling() ? result.write.message : "";
  if (!result.kept)
    note += (note.empty() ? "" : "; ") + std::string("the marks are kept in ") +
            State.Log->marks->Place().journal + ", and the next run on the log writes them into it";
  return note;
}

std::string QueueLine() {
  const LogQueue& log = *State.Log;
  std::string total = std::to_string(log.labels.size());
  if (log.next == 0) return " QUEUE : " + total + " to print";
  if (!log.inForm) return " QUEUE : done (" + total + ")";
  return " QUEUE : " + std::to_string(*log.inForm + 1) + " of " + total;
}

}  // namespace torven
