// The log's queue in the program: the report before the first contact, each label of the run put
// into the form, and what its journal and its marks had to say shown in a box.
#include "app/log_queue.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "adif/qsl_queue.h"
#include "adif/text_decoding.h"
#include "app/contact_form.h"
#include "app/main_screen.h"
#include "app/state.h"
#include "console/colours.h"
#include "console/console.h"
#include "labels/print_job.h"
#include "model/screen_panels.h"
#include "screen/key_reading.h"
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

std::vector<std::string> ReportLines(const QueueRun& run) {
  std::vector<std::string> lines;
  lines.push_back(adif::QueueSummary(Shown(run.File().path), run.Queue()));
  for (const std::string& line : run.Earlier().Report()) lines.push_back(Shown(line));
  for (const std::string& line : run.Opening()) lines.push_back(Shown(line));
  if (!run.Sorting().Note().empty()) lines.push_back(Shown(run.Sorting().Note()));
  for (std::string& note : run.Notes(State.Label)) lines.push_back(std::move(note));
  std::vector<std::string> leftOut = run.LeftOutReasons();
  std::vector<std::string> problems = run.ProblemLines();
  if (leftOut.empty() && problems.empty()) return lines;
  lines.emplace_back("Left out:");
  for (const std::vector<std::string>* part : {&leftOut, &problems})
    for (const std::string& line : *part) lines.push_back("  " + line);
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

// The form's label notes only itself ahead: the operator may stop, pass by or correct the next.
constexpr std::size_t kNotedAhead = 1;

}  // namespace

std::string OpenLog(const LogOptions& options) {
  std::string error;
  auto log = std::make_unique<LogQueue>();
  log->run = QueueRun::Open(options, kNotedAhead, error);
  if (!log->run) return error;
  if (!log->run->Sorting().Refusal().empty()) return log->run->Sorting().Refusal();
  if (error = log->run->Begin(); !error.empty()) return error;
  State.Log = std::move(log);
  return "";
}

bool HasLog() {
  return State.Log != nullptr;
}

void BuildLogQueue() {
  LogQueue& log = *State.Log;
  log.run->BuildQueue(State.Users.Profile.OwnCall.str());
  log.run->LabelQueue(State.Label);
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
  std::vector<std::string> lines = ReportLines(*State.Log->run);
  // Each queued contact comes up with the print question, whose keys differ from the form's.
  lines.emplace_back(State.Log->run->Queue().contacts.empty() ? kAnyKey : kQueueKeys);
  ShowBox(kReportTitle, kReportTop, kReportRowsMax, lines);
}

void TakeNextQueued() {
  LogQueue& log = *State.Log;
  QueueRun& run = *log.run;
  log.correcting = false;
  if (!run.Stopped() && log.next < run.Labels().size()) {
    run.FitLabel(log.next, State.Label);
    log.inForm = log.next++;
    State.Contact = run.Queue().contacts[run.Labels()[*log.inForm].front()].Entry();
    State.QueuedExtras = run.ExtrasOf(*log.inForm);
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
  log.run->FitLabel(*log.inForm, State.Label);
  // The form's contact, corrected or not, stays; the others follow the label.
  State.QueuedExtras.others = log.run->ExtrasOf(*log.inForm).others;
  DrawSelectedPanel();
}

bool NoteQueuedStarting() {
  LogQueue& log = *State.Log;
  if (!log.inForm) return true;
  std::string why;
  if (log.run->Start(*log.inForm, why)) return true;
  ShowLogMessage(why + ". The label is not printed, nor any further contact of the queue.");
  return false;
}

void MarkQueuedPrinted() {
  LogQueue& log = *State.Log;
  if (!log.inForm) return;
  std::string unkept, told;
  for (const ContactMark& card : log.run->Printed(*log.inForm).cards) {
    if (!card.result.kept) {
      unkept = card.contact.Entry().HisCall;
      told = card.result.write.message;
    } else if (card.result.write.NeedsTelling() && told.empty()) {
      told = card.result.write.message;
    }
  }
  if (!unkept.empty()) {
    ShowLogMessage("The card of " + unkept +
                   " is printed, but its mark could be kept nowhere: " + told +
                   ". Mark it sent in your logger; no further contact of the queue is printed.");
  } else if (!told.empty()) {
    ShowLogMessage(told);
  }
}

std::string FinishLog(bool stopping) {
  if (State.Log == nullptr) return "";
  std::optional<FinishedMarks> finished = State.Log->run->Finish(stopping);
  if (!finished) return "";
  std::string note = finished->told;
  if (!finished->kept) note += (note.empty() ? "" : "; ") + finished->place.WaitingNote();
  return note;
}

std::string QueueLine() {
  const LogQueue& log = *State.Log;
  std::string total = std::to_string(log.run->Labels().size());
  if (log.next == 0) return " QUEUE : " + total + " to print";
  if (!log.inForm) return " QUEUE : done (" + total + ")";
  return " QUEUE : " + std::to_string(*log.inForm + 1) + " of " + total;
}

}  // namespace torven
