// The sheet ports: labels gathered from the print job's bytes, pages rendered and delivered.
#include "sheets/sheet_port.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>

#include "sheets/cups_pdf_job.h"
#include "sheets/escp_text.h"
#include "sheets/pdf_file.h"

namespace torven {

namespace {

void PrintMessages(const std::string& messages) {
  if (!messages.empty()) std::fputs(messages.c_str(), stderr);
}

// Keeps pdf in an unsent file; the message saying where, or why it could not be kept.
std::string KeepUnsent(std::string_view pdf, const std::string& what) {
  int err = 0;
  std::string name = WriteUnsent(pdf, err);
  if (name.empty())
    return "torven: " + what + " could not be kept either: " + std::strerror(err) + "\n";
  return "torven: " + what + " is kept in " + name + "\n";
}

}  // namespace

SheetPort::SheetPort(const SheetLayout& layout, std::string_view target)
    : layout_(layout), target_(target) {}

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
  labels_.push_back({SlotOfLabel(layout_, printed_++), InterpretEscp(bytes_)});
  bytes_.clear();
  LabelAdded();
  return 0;
}

SheetFilePort::SheetFilePort(const SheetLayout& layout, std::string_view path)
    : SheetPort(layout, path), path_(path) {}

SheetFilePort::~SheetFilePort() {
  PrintMessages(Finish());
}

std::uint8_t SheetFilePort::Status() {
  if (!Font().Ok()) return kStatusSheetFailed;
  if (behind_) behind_ = !Rewrite().empty();
  if (behind_ || CanReplace(path_) != 0) return kStatusSheetFailed;
  return kStatusReady;
}

void SheetFilePort::LabelAdded() {
  behind_ = !Rewrite().empty();
}

std::string SheetFilePort::Rewrite() {
  const std::vector<PlacedLabel>& labels = Labels();
  std::string pdf;
  if (std::string error = RenderSheetPdf(Layout(), Font(), labels, 0, labels.back().slot.page, pdf);
      !error.empty())
    return error;
  if (int err = ReplaceFile(path_, pdf); err != 0) return std::strerror(err);
  return "";
}

std::string SheetFilePort::Finish() {
  if (finished_ || !behind_) return "";
  finished_ = true;
  std::string error = Rewrite();
  if (error.empty()) return "";
  std::string messages = "torven: " + path_ + " could not be written: " + error + "\n";
  std::string pdf;
  const std::vector<PlacedLabel>& labels = Labels();
  if (std::string failed =
          RenderSheetPdf(Layout(), Font(), labels, 0, labels.back().slot.page, pdf);
      !failed.empty())
    return messages + "torven: the labels could not be drawn: " + failed + "\n";
  return messages + KeepUnsent(pdf, "every label");
}

SheetCupsPort::SheetCupsPort(const SheetLayout& layout, std::string_view queue)
    : SheetPort(layout, std::string(kCupsTargetPrefix) + std::string(queue)),
      queue_(queue),
      state_(queue) {}

SheetCupsPort::~SheetCupsPort() {
  PrintMessages(Finish());
}

std::uint8_t SheetCupsPort::Status() {
  if (!Font().Ok()) return kStatusSheetFailed;
  return state_.Status();
}

void SheetCupsPort::LabelAdded() {
  const PlacedLabel& last = Labels().back();
  if (last.slot.place == PlacesPerPage(Layout().sheet) - 1) HoldPages();
  SendHeld();
}

void SheetCupsPort::HoldPages() {
  std::vector<PlacedLabel>& labels = Labels();
  while (!labels.empty()) {
    // The labels come in the order of their places, so a page's labels lie together.
    int page = labels.front().slot.page;
    auto end = std::find_if(labels.begin(), labels.end(),
                            [page](const PlacedLabel& placed) { return placed.slot.page != page; });
    std::string pdf;
    std::string error =
        RenderSheetPdf(Layout(), Font(), std::span(labels.begin(), end), page, page, pdf);
    if (!error.empty()) {
      // The page cannot be drawn: it and the pages after it keep their labels, to be drawn with
      // the next full page or at the end; the user hears of it at the end.
      renderError_ = error;
      return;
    }
    held_.push_back(std::move(pdf));
    heldNumbers_.push_back(page + 1);
    labels.erase(labels.begin(), end);
  }
  renderError_.clear();  // every label is drawn: an earlier failure lost none
}

void SheetCupsPort::SendHeld() {
  while (!held_.empty() && SubmitPdfJob(queue_, held_.front())) {
    held_.pop_front();
    heldNumbers_.erase(heldNumbers_.begin());
  }
}

std::string SheetCupsPort::Finish() {
  if (finished_) return "";
  finished_ = true;
  HoldPages();
  SendHeld();
  std::string messages;
  if (!renderError_.empty())
    messages += "torven: labels for " + Target() + " could not be drawn: " + renderError_ + "\n";
  for (std::size_t i = 0; i < held_.size(); ++i) {
    messages += KeepUnsent(held_[i], "page " + std::to_string(heldNumbers_[i]) +
                                         ", not accepted by " + Target() + ",");
  }
  return messages;
}

std::unique_ptr<SheetPort> MakeSheetPort(std::string_view target, const SheetLayout& layout) {
  if (target.starts_with(kCupsTargetPrefix))
    return std::make_unique<SheetCupsPort>(layout, target.substr(kCupsTargetPrefix.size()));
  return std::make_unique<SheetFilePort>(layout, target);
}

}  // namespace torven
