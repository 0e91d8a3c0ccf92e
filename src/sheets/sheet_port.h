// Printer ports that lay each label's ESC/P bytes into the next place of a sheet of labels.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cups_port.h"
#include "platform/printer_port.h"
#include "sheets/sheet_font.h"
#include "sheets/sheet_layout.h"
#include "sheets/sheet_pdf.h"

namespace torven {

// A port not ready for sheets: busy-free but not selected, with an I/O error.
inline constexpr std::uint8_t kStatusSheetFailed = kStatusNotBusy | kStatusIoError;

// The part every sheet port shares: one label is every byte handed over since the last Close,
// the initialisation by PrintByte included, and it is laid out at that Close. A label that cannot
// go out yet is kept, never reported as a failed Close, and tried again later: the file port
// reports itself not ready meanwhile, the queue port its queue's state (a queue that takes jobs
// gets the page again with the next label).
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
  // Lays the label out and sends what is due; EBADF when the port is not open, else 0.
  int Close() override;
  // The target as bound.
  std::string Target() const override { return target_; }

  // Sends what is still held, partly filled page included, and puts what cannot go out into
  // torven-unsent-N.pdf; returns the messages for the user, "" when everything went out. Later
  // calls do nothing.
  virtual std::string Finish() = 0;

 protected:
  // Called at each Close after the label was added to the end of Labels().
  virtual void LabelAdded() = 0;

  // Every label so far, or those the subclass has not taken away.
  std::vector<PlacedLabel>& Labels() { return labels_; }
  const SheetLayout& Layout() const { return layout_; }
  const SheetFont& Font() const { return font_; }

 private:
  SheetLayout layout_;
  SheetFont font_;
  std::string target_;
  bool open_ = false;
  int printed_ = 0;  // labels laid out so far
  std::vector<std::uint8_t> bytes_;
  std::vector<PlacedLabel> labels_;
};

// A PDF file holding every page so far, rewritten whole and atomically after every label.
class SheetFilePort : public SheetPort {
 public:
  // A port writing to path; nothing is written before the first label.
  SheetFilePort(const SheetLayout& layout, std::string_view path);
  // Finishes, printing its messages on stderr.
  ~SheetFilePort() override;

  // Ready when the file can be written and no rewrite is outstanding (tried again here), else
  // kStatusSheetFailed.
  std::uint8_t Status() override;
  std::string Finish() override;

 protected:
  void LabelAdded() override;

 private:
  // Renders every label into pdf and replaces the file with it; "" or what failed, pdf left empty
  // when the drawing failed.
  std::string Rewrite(std::string& pdf);

  std::string path_;
  bool behind_ = false;  // the file lacks a label that the last rewrite could not add
  bool finished_ = false;
};

// A CUPS queue taking each full page as one application/pdf job, and the last, partly filled
// page at Finish.
class SheetCupsPort : public SheetPort {
 public:
  // A port on queue ("" the default destination); nothing is asked of the server yet.
  SheetCupsPort(const SheetLayout& layout, std::string_view queue);
  // Finishes, printing its messages on stderr.
  ~SheetCupsPort() override;

  // The queue's state, as the raw CUPS port reports it.
  std::uint8_t Status() override;
  std::string Finish() override;

 protected:
  void LabelAdded() override;

 private:
  // Submits held pages in order until one is refused.
  void SendHeld();
  // Renders each page of the labels held, in order, and holds it for sending, its labels taken
  // away; a page that cannot be drawn keeps its labels and those of the pages after it, and its
  // error is reported at Finish unless they are all drawn by then.
  void HoldPages();

  std::string queue_;
  CupsPort state_;                // asked only for the queue's status
  std::deque<std::string> held_;  // rendered pages not yet accepted, oldest first
  std::vector<int> heldNumbers_;  // their page numbers, 1-based, for the messages
  std::string renderError_;
  bool finished_ = false;
};

// The sheet port for target: "cups:QUEUE" a queue, anything else a PDF file path.
std::unique_ptr<SheetPort> MakeSheetPort(std::string_view target, const SheetLayout& layout);

}  // namespace torven
