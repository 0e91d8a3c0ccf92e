// Printer ports that lay each label's ESC/P bytes into the next place of a sheet of labels.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "devices/printer_port.h"
#include "printers/cups_port.h"
#include "process/rewrite_pace.h"
#include "process/steady_time.h"
#include "sheets/held_labels.h"
#include "sheets/pdf_side_file.h"
#include "sheets/sheet_font.h"
#include "sheets/sheet_layout.h"
#include "sheets/sheet_pdf.h"

namespace torven {

// The bytes of the fullest label of the settings the next label is printed with, as the print job
// would send them: every field at its room, as many contacts as a label of the run holds.
using FullestLabelBytes = std::function<std::string()>;

// A port not ready for sheets: busy-free but not selected, with an I/O error.
inline constexpr std::uint8_t kStatusSheetFailed = kStatusNotBusy | kStatusIoError;

// The part every sheet port shares: one label is every byte handed over since the last Close,
// the initialisation by PrintByte included, and it is laid out at that Close. Close returns 0
// only once the label is on disk or accepted by the server, so that the print job counts out no
// label a kill could lose; a label whose Close fails is taken back, and its place with it.
class SheetPort : public PrinterPort {
 public:
  // A port laying labels out by layout; target is what Target reports.
  SheetPort(const SheetLayout& layout, std::string_view target);

  // Holds byte for the current label; always 0.
  int PrintByte(std::uint8_t byte) override;
  // Starts taking the label's text; 0, also when open already.
  int Open() override;
  // Holds bytes for the current label; EBADF when the port is not open.
  int Write(std::span<const std::uint8_t> bytes) override;
  // Lays the label out and sends what is due; EBADF when the port is not open, else 0 once the
  // label is safe or the errno that kept it from being so (the label then taken back).
  int Close() override;
  // Drops the label begun without laying it out: a label cut short takes no place.
  void Abandon() override;
  // The target as bound.
  std::string Target() const override { return target_; }
  // Why the last status was not ready.
  std::string Failure() const override { return failure_; }
  // The next label's place on its sheet and the places of a sheet: "5/21".
  std::string NextPlace() const override;

  // Sends what is still held, partly filled page included, and puts what cannot go out into
  // torven-unsent-N.pdf; returns the messages for the user, "" when everything went out. Later
  // calls do nothing.
  virtual std::string Finish() = 0;
  // Why the port refuses to print at all ("" when it does not), to be told before the run.
  virtual std::string Problem() const { return ""; }
  // Brings what the target shows up to date with the labels already safe, for a run that waits
  // for its operator now; nothing to do for most targets.
  virtual void CatchUp() {}
  // From the next label on, sizes the type of every label of a kind by the fullest label of its
  // settings too, so that the labels of one size in a run share one type size however full each
  // is; without it, by the fullest of the labels drawn together.
  void SizeBy(FullestLabelBytes fullest) {
    fullest_ = std::move(fullest);
    fullestBytes_.clear();
    fullestLabels_.clear();
  }

 protected:
  // Called at each Close after the label was added to the end of Labels(); 0 once it is safe,
  // else the errno, and a label still last in Labels() is then taken back.
  virtual int LabelAdded() = 0;

  // Every label so far, or those the subclass has not taken away.
  std::vector<PlacedLabel>& Labels() { return labels_; }
  const SheetLayout& Layout() const { return layout_; }
  const SheetFont& Font() const { return font_; }
  // The fullest labels of the settings this run printed with and prints with now, for
  // RenderSheetPdf: also before its first label, for the labels of an earlier run drawn again.
  std::span<const PrintedLabel> Fullest();
  // The slot the next label takes.
  SheetSlot NextSlot() const;
  // Lets the next label follow slot on its page, in place of the layout's start.
  void ContinueAfter(SheetSlot slot);
  // Gives status, keeping failure (a line that names the target) as why it is not ready.
  std::uint8_t NoteStatus(std::uint8_t status, std::string failure);
  // The line of a failure of the target: the target, then why.
  std::string FailureLine(std::string_view why) const { return target_ + ": " + std::string(why); }

 private:
  SheetLayout layout_;
  SheetFont font_;
  std::string target_;
  bool open_ = false;
  int next_ = 0;  // the place of the next label, counted from the first page's first place
  std::vector<std::uint8_t> bytes_;
  std::vector<PlacedLabel> labels_;
  std::string failure_;
  FullestLabelBytes fullest_;
  std::vector<std::string> fullestBytes_;    // each that fullest_ gave
  std::vector<PrintedLabel> fullestLabels_;  // read from them
};

// A PDF file of every page TORVEN laid in it, across runs. Each label is appended, synced, to the
// side file beside the PDF (SideFileName) before it counts as out; the PDF itself, holding every
// label, is replaced atomically at the run's first label, at a label that comes when the
// RewritePace has it due, and at Finish, so that a label costs the same however many came before.
// A later run on the same path and sheet continues on the next free place (ignoring the layout's
// start); a PDF at the path that is not the one the side file says was written last is refused,
// unless replace starts the file afresh.
class SheetFilePort : public SheetPort {
 public:
  // A port writing to path that loads its side file and takes its lock (making an empty one when
  // there is none, removed again at Finish if no label came); the PDF waits for the first label,
  // and its rewrites are paced by the time now tells.
  SheetFilePort(const SheetLayout& layout, std::string_view path, bool replace = false,
                SteadyTime now = std::chrono::steady_clock::now);
  // Finishes, printing its messages on stderr.
  ~SheetFilePort() override;

  // Ready when the file can be written, else kStatusSheetFailed.
  std::uint8_t Status() override;
  // Brings the PDF up to date when it is not; "" or the message of why it could not be.
  std::string Finish() override;
  // Rewrites the PDF when a label in the side file is not in it yet. A rewrite that fails is
  // left to the next label or to Finish: the labels are safe in the side file meanwhile.
  void CatchUp() override;
  // Why the PDF or its side file cannot be taken: the port then prints nothing.
  std::string Problem() const override { return problem_; }

 protected:
  // Appends the label to the side file and rewrites the PDF when due; 0, the errno of either, or
  // kDrawingFailed.
  int LabelAdded() override;

 private:
  // Checks the PDF at path_ and the side file against layout, taking over an earlier run's labels.
  void TakeOver(const SheetLayout& layout);
  // Takes the side file's lock at the start of the run, making an empty one where there is none,
  // so that a second run on the path is refused at its start (problem_).
  void HoldSide();
  // "PATH: another TORVEN (process 123) is printing into it"; no process for holder 0.
  std::string InUseBy(pid_t holder) const;
  // Opens the side file at the first record of the run: a new one, or the earlier run's one to
  // continue; 0 or the errno.
  int OpenSide();
  // Draws every label and puts the PDF in place, its stamp appended first; 0, the errno, or
  // kDrawingFailed with drawError_ saying why.
  int Rewrite();

  std::string path_;
  std::string sideName_;
  RewritePace pace_;  // of the PDF
  SideFile side_;
  std::size_t continueAt_ = 0;  // the whole records of an earlier run's side file, 0 for none
  bool sideOpened_ = false;     // OpenSide has readied the side file for this run's records
  bool dirty_ = false;          // labels in the side file but not in the PDF
  std::string drawError_;
  std::string problem_;
  bool finished_ = false;
};

// What a sheet port's Close returns for a label that could not be drawn.
inline constexpr int kDrawingFailed = EIO;

// A CUPS queue taking each full page as one application/pdf job, and the last, partly filled
// page at Finish. Until their pages are accepted, the labels are kept in the queue's held file
// (HeldFileName), which the next run on the queue loads and sends first: it continues the held
// page on the same sheet, and sends the pages of another sheet as they were. Each job asks for
// its sheet's paper at actual size.
class SheetCupsPort : public SheetPort {
 public:
  // A port on queue ("" the default destination) that loads the held file of an earlier run and
  // asks the server whether the queue takes the sheet's paper.
  SheetCupsPort(const SheetLayout& layout, std::string_view queue);
  // Finishes, printing its messages on stderr.
  ~SheetCupsPort() override;

  // The queue's state, as the raw CUPS port reports it; kStatusSheetFailed with a Problem.
  std::uint8_t Status() override;
  std::string Finish() override;
  // Why the held file cannot be taken (a link, not a regular file, damaged) or the queue reports
  // it cannot take the sheet's paper: the port then prints nothing and leaves the file as it is.
  std::string Problem() const override { return problem_; }

 protected:
  // Sends the pages due and keeps what is held on disk; 0, or the errno of the held file.
  int LabelAdded() override;

 private:
  // Sends, oldest first, the pages of the earlier sheets and this run's full pages (every page
  // when all) until one is refused or cannot be drawn; true when all of them went.
  bool SendDue(bool all);
  // Draws and submits the first page of labels on layout, taking its labels away once accepted.
  bool SendFirstPage(const SheetLayout& layout, std::vector<PlacedLabel>& labels);
  // Puts what is still held on disk, or removes the file when nothing is; 0 or the errno.
  int KeepHeld();
  // Keeps each page still held in torven-unsent-N.pdf, taking away those kept; the messages.
  std::string KeepUnsentPages();

  std::string queue_;
  std::string heldName_;
  CupsPort state_;                  // asked only for the queue's status
  std::vector<HeldSheet> earlier_;  // an earlier run's labels on other sheets, sent first
  std::string renderError_;
  std::string problem_;
  bool onDisk_ = false;  // the held file may exist
  bool finished_ = false;
};

// The sheet port for target: "cups:QUEUE" a queue, anything else a PDF file path, which replace
// starts afresh.
std::unique_ptr<SheetPort> MakeSheetPort(std::string_view target, const SheetLayout& layout,
                                         bool replace = false);

}  // namespace torven
