// The sheet ports: labels gathered from the print job's bytes, pages rendered and delivered.
#include "sheets/sheet_port.h"

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <utility>

#include "files/fd_write.h"
#include "files/file_replace.h"
#include "files/whole_file.h"
#include "process/signals.h"
#include "process/voice.h"
#include "sheets/cups_pdf_job.h"
#include "sheets/escp_text.h"
#include "sheets/media_name.h"
#include "sheets/pdf_file.h"
#include "sheets/queue_paper.h"

namespace torven {

namespace {

// What Close returns while an earlier run's held file or side file is there and cannot be taken.
constexpr int kHeldFileRefused = EEXIST;

// The options that lay labels out as layout does: "L7160 --offset 0.5,0 --sheet-outline
// --sheet-scale printer".
std::string LayoutWords(const SheetLayout& layout) {
  std::string words = layout.sheet.name;
  if (layout.offset.x != 0 || layout.offset.y != 0) {
    std::array<char, 64> offset{};
    std::snprintf(offset.data(), offset.size(), " --offset %g,%g", layout.offset.x,
                  layout.offset.y);
    words += offset.data();
  }
  if (layout.outline) words += " --sheet-outline";
  if (layout.scale == SheetScale::kPrinter) words += " --sheet-scale printer";
  return words;
}

void PrintMessages(const std::string& messages) {
  if (!messages.empty()) std::fputs(messages.c_str(), stderr);
}

}  // namespace

SheetPort::SheetPort(const SheetLayout& layout, std::string_view target)
    : layout_(layout), target_(target), next_(layout.start - 1) {}

int SheetPort::PrintByte(std::uint8_t byte) {
  bytes_.push_back(byte);
  return 0;
}

int SheetPort::Open() {
  open_ = true;
  return 0;
}

int SheetPort::Write(std::span<const std::uint8_t> bytes) {
  if (!open_) return EBADF;
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return 0;
}

int SheetPort::Close() {
  if (!open_) return EBADF;
  open_ = false;
  // Opening and closing the device with nothing sent (the check of the port at start-up and after
  // the device menu) is no label, and takes no place.
  if (bytes_.empty()) return 0;
  static_cast<void>(Fullest());  // the settings of this label, which may change before the next
  SheetSlot slot = NextSlot();
  PrintedLabel label = InterpretEscp(bytes_);
  labels_.push_back({slot, std::move(label), std::move(bytes_)});
  bytes_.clear();
  ++next_;
  // A label that is not safe is not printed later either, so what is printed and what the log
  // counts out agree; one whose page went out keeps its place.
  auto takeBack = [&] {
    if (!labels_.empty() && labels_.back().slot == slot) {
      labels_.pop_back();
      --next_;
    }
  };
  int err = 0;
  try {
    err = LabelAdded();
  } catch (...) {
    takeBack();  // a stop in the middle of it
    throw;
  }
  if (err != 0) takeBack();
  return err;
}

void SheetPort::Abandon() {
  bytes_.clear();
  open_ = false;
}

std::span<const PrintedLabel> SheetPort::Fullest() {
  if (!fullest_) return fullestLabels_;
  std::string fullest = fullest_();
  if (std::find(fullestBytes_.begin(), fullestBytes_.end(), fullest) == fullestBytes_.end()) {
    fullestLabels_.push_back(InterpretEscp(
        std::span(reinterpret_cast<const std::uint8_t*>(fullest.data()), fullest.size())));
    fullestBytes_.push_back(std::move(fullest));
  }
  return fullestLabels_;
}

SheetSlot SheetPort::NextSlot() const {
  int perPage = PlacesPerPage(layout_.sheet);
  return {next_ / perPage, next_ % perPage};
}

std::string SheetPort::NextPlace() const {
  return std::to_string(NextSlot().place + 1) + "/" + std::to_string(PlacesPerPage(layout_.sheet));
}

std::uint8_t SheetPort::NoteStatus(std::uint8_t status, std::string failure) {
  failure_ = status == kStatusReady ? "" : std::move(failure);
  return status;
}

void SheetPort::ContinueAfter(SheetSlot slot) {
  next_ = slot.page * PlacesPerPage(layout_.sheet) + slot.place + 1;
}

SheetFilePort::SheetFilePort(const SheetLayout& layout, std::string_view path, bool replace,
                             SteadyTime now)
    : SheetPort(layout, path), path_(path), sideName_(SideFileName(path_)), pace_(std::move(now)) {
  // Of a run killed while it rewrote the file or started its side file.
  RemoveStaleTemporariesBeside(path_);
  RemoveStaleTemporariesBeside(sideName_);
  if (pid_t holder = SideFileHolder(sideName_); holder != 0) {
    problem_ = InUseBy(holder);
    return;
  }
  if (!replace) TakeOver(layout);
  if (problem_.empty()) HoldSide();
}

std::string SheetFilePort::InUseBy(pid_t holder) const {
  return path_ + ": another TORVEN" +
         (holder != 0 ? " (process " + std::to_string(holder) + ")" : std::string()) +
         " is printing into it";
}

void SheetFilePort::HoldSide() {
  int err = side_.Hold(sideName_);
  if (err == ENOENT) err = side_.Create(sideName_, Layout());
  // Any other failure is the first label's, as the PDF's own would be.
  if (err == EAGAIN) problem_ = InUseBy(SideFileHolder(sideName_));
}

SheetFilePort::~SheetFilePort() {
  PrintMessages(Finish());
}

void SheetFilePort::TakeOver(const SheetLayout& layout) {
  const std::string afresh = "; --replace starts it afresh";
  SideFileContents kept;
  bool exists = false;
  if (std::string why = LoadSideFile(sideName_, kept, exists); !why.empty()) {
    problem_ =
        why + "; it keeps what TORVEN laid in " + path_ + ", which is left as it is" + afresh;
    return;
  }
  std::string pdf;
  int fd = -1;
  int err = OpenOwnFile(path_, O_RDONLY, 0, fd);
  const bool pdfThere = err != ENOENT && err != ENOTDIR;
  if (err == 0) {
    err = ReadRestAt(fd, 0, pdf);
    if (int closed = CloseChecked(fd); err == 0) err = closed;
  }
  if (pdfThere && err != 0) {
    problem_ = path_ + ": " +
               (err == ELOOP        ? "a link"
                : err == kOtherName ? "a file with another name (a hard link)"
                                    : WholeFileErrorText(err)) +
               ", not a PDF TORVEN can continue" + afresh;
    return;
  }
  if (!exists) {
    if (pdfThere)
      problem_ = path_ + ": not made by TORVEN (there is no " + sideName_ + " beside it)" + afresh;
    return;
  }
  // The stamp goes down just before its PDF is put in place: the PDF is the last one stamped, or
  // the one before when a run was killed in between.
  PdfStamp stamp = StampOf(pdf);
  std::size_t stamps = kept.stamps.size();
  bool last = stamps >= 1 && kept.stamps[stamps - 1] == stamp;
  bool beforeLast = stamps >= 2 && kept.stamps[stamps - 2] == stamp;
  if (pdfThere && !last && !beforeLast) {
    problem_ =
        path_ + ": changed since TORVEN last wrote it (" + sideName_ + " says otherwise)" + afresh;
    return;
  }
  // A PDF that was in place and is gone was taken away with its labels: the path starts afresh.
  if (!pdfThere && kept.pdfWasPlaced) return;
  if (!SameSheet(kept.layout, layout)) {
    problem_ = path_ + ": laid out as --sheet " + LayoutWords(kept.layout) + "; give those to " +
               "continue it" + afresh;
    return;
  }
  continueAt_ = kept.wholeLength;
  std::vector<PlacedLabel>& labels = Labels();
  labels = std::move(kept.labels);
  dirty_ = !labels.empty() && (!last || kept.labelsAfterLastStamp > 0);
  if (!labels.empty()) ContinueAfter(labels.back().slot);
}

std::uint8_t SheetFilePort::Status() {
  if (!problem_.empty()) return NoteStatus(kStatusSheetFailed, problem_);
  if (!Font().Ok()) return NoteStatus(kStatusSheetFailed, FailureLine(Font().Error()));
  if (int err = CanReplace(path_); err != 0)
    return NoteStatus(kStatusSheetFailed, FailureLine(PortErrorText(err)));
  return NoteStatus(kStatusReady, "");
}

int SheetFilePort::OpenSide() {
  // Held since the start of the run, the side file is open before its first record, but only
  // this sets where the run's records begin: after the earlier run's, or after a new head.
  if (sideOpened_) return 0;
  int err =
      continueAt_ > 0 ? side_.Continue(sideName_, continueAt_) : side_.Start(sideName_, Layout());
  sideOpened_ = err == 0;
  return err;
}

int SheetFilePort::LabelAdded() {
  if (!problem_.empty()) return kHeldFileRefused;
  if (int err = OpenSide(); err != 0) return err;
  std::size_t before = side_.Length();
  PlacedLabel& placed = Labels().back();
  if (int err = side_.AppendLabel(placed); err != 0) return err;
  placed.escp = {};  // on disk now, and never read again
  dirty_ = true;
  if (!pace_.Due()) return 0;
  int err = 0;
  try {
    err = Rewrite();
  } catch (...) {
    static_cast<void>(side_.CutTo(before));  // a stop: the label is taken back, as below
    throw;
  }
  if (err != 0) {
    // The label is not out, so the next run must not lay it either; if even that fails, it is
    // one label more on the sheet, never one lost.
    static_cast<void>(side_.CutTo(before));
    return err;
  }
  return 0;
}

int SheetFilePort::Rewrite() {
  std::chrono::steady_clock::time_point began = pace_.Now();
  const std::vector<PlacedLabel>& labels = Labels();
  std::string pdf;
  drawError_ = RenderSheetPdf(Layout(), Font(), labels, 0,
                              labels.empty() ? 0 : labels.back().slot.page, pdf, Fullest());
  if (!drawError_.empty()) return kDrawingFailed;
  std::size_t before = side_.Length();
  if (int err = side_.AppendStamp(StampOf(pdf)); err != 0) return err;
  if (int err = ReplaceFile(path_, pdf); err != 0) {
    // A stamp of a PDF never put in place would let the next run take a stranger's file for it.
    static_cast<void>(side_.CutTo(before));
    return err;
  }
  // The PDF holds the label now: a stop must not take it back from the side file, which would then
  // no longer describe the PDF on disk. Without the note, a PDF removed later would be taken for
  // one a kill kept from being put in place, and its labels laid again; that is all a failure
  // here costs.
  StopsDeferred placed;
  static_cast<void>(side_.AppendPlaced());
  dirty_ = false;
  pace_.Rewritten(pace_.Now() - began);
  return 0;
}

void SheetFilePort::CatchUp() {
  if (finished_ || !problem_.empty() || !dirty_ || OpenSide() != 0) return;
  static_cast<void>(Rewrite());
}

std::string SheetFilePort::Finish() {
  if (finished_ || !problem_.empty()) return "";
  finished_ = true;
  std::string messages;
  if (dirty_) {
    int err = OpenSide();
    if (err == 0) err = Rewrite();
    if (err != 0) {
      std::string why = err == kDrawingFailed ? drawError_ : std::strerror(err);
      messages += VoicedLine(path_ + " could not be brought up to date: " + why +
                             "; its labels are kept in " + sideName_ + " for the next run on it");
    }
  }
  // A run that laid nothing leaves no side file of its own behind.
  if (int err = side_.RemoveUnused(sideName_); err != 0)
    messages += VoicedLine(sideName_ + " could not be removed: " + std::strerror(err));
  if (int err = side_.Close(); err != 0)
    messages += VoicedLine(sideName_ + " could not be closed: " + std::strerror(err));
  return messages;
}

SheetCupsPort::SheetCupsPort(const SheetLayout& layout, std::string_view queue)
    : SheetPort(layout, std::string(kCupsTargetPrefix) + std::string(queue)),
      queue_(queue),
      heldName_(HeldFileName(queue)),
      state_(queue) {
  RemoveStaleTemporariesBeside(heldName_);  // of a run killed while it replaced the held file
  std::vector<HeldSheet> loaded;
  if (std::string why = LoadHeldFile(heldName_, loaded); !why.empty()) {
    problem_ = why + "; it holds the labels an earlier run on " + Target() +
               " had not sent, and is left as it is";
    return;
  }
  onDisk_ = true;  // one that holds no label is removed too, at the first label or the end
  problem_ = QueuePaperProblem(queue_, layout.sheet, Target());
  if (!problem_.empty()) return;
  // The held page on the same sheet goes on with this run's labels; the held labels of any other
  // sheet go out first, on their own pages.
  if (!loaded.empty() && SameSheet(loaded.back().layout, layout) && !loaded.back().labels.empty()) {
    std::vector<PlacedLabel>& labels = Labels();
    labels = std::move(loaded.back().labels);
    loaded.pop_back();
    ContinueAfter(labels.back().slot);
  }
  earlier_ = std::move(loaded);
}

SheetCupsPort::~SheetCupsPort() {
  PrintMessages(Finish());
}

std::uint8_t SheetCupsPort::Status() {
  if (!problem_.empty()) return NoteStatus(kStatusSheetFailed, problem_);
  if (!Font().Ok()) return NoteStatus(kStatusSheetFailed, FailureLine(Font().Error()));
  std::uint8_t status = state_.Status();
  return NoteStatus(status, state_.Failure());  // it names the queue as this port does
}

int SheetCupsPort::LabelAdded() {
  if (!problem_.empty()) return kHeldFileRefused;
  static_cast<void>(SendDue(false));  // what is not sent stays held, on disk below
  return KeepHeld();
}

bool SheetCupsPort::SendDue(bool all) {
  while (!earlier_.empty()) {
    HeldSheet& sheet = earlier_.front();
    while (!sheet.labels.empty())
      if (!SendFirstPage(sheet.layout, sheet.labels)) return false;
    earlier_.erase(earlier_.begin());
  }
  std::vector<PlacedLabel>& labels = Labels();
  // The pages before the next label's page are full.
  int open = NextSlot().page;
  while (!labels.empty() && (all || labels.front().slot.page < open))
    if (!SendFirstPage(Layout(), labels)) return false;
  return true;
}

bool SheetCupsPort::SendFirstPage(const SheetLayout& layout, std::vector<PlacedLabel>& labels) {
  // The labels come in the order of their places, so a page's labels lie together.
  int page = labels.front().slot.page;
  auto end = std::find_if(labels.begin(), labels.end(),
                          [page](const PlacedLabel& placed) { return placed.slot.page != page; });
  std::string pdf;
  std::string error =
      RenderSheetPdf(layout, Font(), std::span(labels.begin(), end), page, page, pdf, Fullest());
  if (!error.empty()) {
    // The page and those after it keep their labels, to be drawn with the next full page or at
    // the end; the user hears of it at the end.
    renderError_ = error;
    return false;
  }
  renderError_.clear();
  if (!SubmitPdfJob(queue_, pdf, MediaName({layout.sheet.pageWidth, layout.sheet.pageHeight})))
    return false;
  labels.erase(labels.begin(), end);
  return true;
}

int SheetCupsPort::KeepHeld() {
  if (earlier_.empty() && Labels().empty()) {
    if (!onDisk_) return 0;
    int err = RemoveHeldFile(heldName_);
    onDisk_ = err != 0;
    return err;
  }
  int err = KeepHeldFile(heldName_, HeldFileText(earlier_, Layout(), Labels()));
  // A failed replacement leaves the file as it was, which may be there already.
  onDisk_ = onDisk_ || err == 0;
  return err;
}

std::string SheetCupsPort::KeepUnsentPages() {
  std::string messages;
  auto keepPages = [&](const SheetLayout& layout, std::vector<PlacedLabel>& labels) {
    while (!labels.empty()) {
      int page = labels.front().slot.page;
      auto end = std::find_if(labels.begin(), labels.end(), [page](const PlacedLabel& placed) {
        return placed.slot.page != page;
      });
      std::string pdf;
      if (!RenderSheetPdf(layout, Font(), std::span(labels.begin(), end), page, page, pdf,
                          Fullest())
               .empty())
        return false;
      std::string what = "page " + std::to_string(page + 1) + ", not accepted by " + Target() + ",";
      int err = 0;
      std::string name = WriteUnsent(pdf, err);
      if (name.empty()) {
        messages += VoicedLine(what + " could not be kept either: " + std::strerror(err));
        return false;
      }
      messages += VoicedLine(what + " is kept in " + name);
      labels.erase(labels.begin(), end);
    }
    return true;
  };
  while (!earlier_.empty()) {
    if (!keepPages(earlier_.front().layout, earlier_.front().labels)) return messages;
    earlier_.erase(earlier_.begin());
  }
  static_cast<void>(keepPages(Layout(), Labels()));
  return messages;
}

std::string SheetCupsPort::Finish() {
  if (finished_ || !problem_.empty()) return "";
  finished_ = true;
  std::string messages;
  if (!SendDue(true)) {
    if (!renderError_.empty())
      messages += VoicedLine("labels for " + Target() + " could not be drawn: " + renderError_);
    else
      messages += KeepUnsentPages();
  }
  bool held = !earlier_.empty() || !Labels().empty();
  if (int err = KeepHeld(); err != 0) {
    messages += VoicedLine(heldName_ + " could not be " + (held ? "written" : "removed") + ": " +
                           std::strerror(err));
  } else if (held) {
    messages += VoicedLine("the labels not sent are kept in " + heldName_ +
                           " for the next run on " + Target());
  }
  return messages;
}

std::unique_ptr<SheetPort> MakeSheetPort(std::string_view target, const SheetLayout& layout,
                                         bool replace) {
  if (target.starts_with(kCupsTargetPrefix))
    return std::make_unique<SheetCupsPort>(layout, target.substr(kCupsTargetPrefix.size()));
  return std::make_unique<SheetFilePort>(layout, target, replace);
}

}  // namespace torven
