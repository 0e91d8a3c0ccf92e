// Splitting a ".QSL" file into its records, where each line that starts with ESC @ begins one.
#include "records/qsl_records.h"

#include <algorithm>
#include <string>

#include "escp/escp_codes.h"
#include "files/locked_append.h"
#include "text/line_end.h"

namespace torven {

namespace {

constexpr char kRecordStartBytes[] = {escp::kEsc, escp::kReset};  // every record resets first
constexpr std::string_view kRecordStart(kRecordStartBytes, sizeof kRecordStartBytes);
constexpr unsigned char kFirstPrintable = 0x20;

// Whether byte ends a line, so that it can be no part of an initialisation.
bool IsLineByte(char byte) {
  return byte == escp::kCarriageReturn || byte == escp::kLineFeed;
}

// The end of the run of ESC/P control bytes that starts at from: ESC with the byte after it, or
// one other control byte, until a line end or a printable byte.
std::size_t InitEnd(std::string_view text, std::size_t from) {
  std::size_t at = from;
  while (at < text.size() && !IsLineByte(text[at]) &&
         static_cast<unsigned char>(text[at]) < kFirstPrintable) {
    if (text[at] == escp::kEsc) {
      if (at + 1 >= text.size() || IsLineByte(text[at + 1])) return at + 1;
      ++at;
    }
    ++at;
  }
  return at;
}

// The end of the label that starts at from: the start of the next record's line, or the text's end.
std::size_t LabelEnd(std::string_view text, std::size_t from) {
  if (text.substr(from).starts_with(kRecordStart)) return from;  // a record without a label
  for (std::size_t at = text.find(kCrLf, from); at != std::string_view::npos;
       at = text.find(kCrLf, at + kCrLf.size())) {
    std::size_t next = at + kCrLf.size();
    if (text.substr(next).starts_with(kRecordStart)) return next;
  }
  return text.size();
}

// The text before a Ctrl+Z among its last bytes, where every append cuts the file too.
std::string_view BeforeEndMark(std::string_view text) {
  std::size_t tail = text.size() - std::min<std::size_t>(text.size(), kEndOfFileMarkWindow);
  std::size_t mark = text.find(kEndOfFileMark, tail);
  return mark == std::string_view::npos ? text : text.substr(0, mark);
}

}  // namespace

QslRecords SplitQslRecords(std::string_view text) {
  QslRecords split;
  text = BeforeEndMark(text);
  if (text.empty()) {
    split.error = "is empty: it holds no labels";
    return split;
  }
  if (!text.starts_with(kRecordStart)) {
    split.error = "is no .QSL file of labels: it does not start with ESC @";
    return split;
  }
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t initEnd = InitEnd(text, at + kRecordStart.size());
    QslRecord record{text.substr(at, initEnd - at), {}};
    std::string_view after = text.substr(initEnd);
    if (!after.starts_with(kCrLf)) {
      // Only the file's end may come before the line end: the last record was cut short there.
      if (!kCrLf.starts_with(after)) {
        split.records.clear();
        split.error = "is damaged: the printer initialisation at byte " + std::to_string(at + 1) +
                      " is not followed by CR LF";
        return split;
      }
      split.records.push_back(record);
      split.lastCutShort = true;
      return split;
    }
    std::size_t labelStart = initEnd + kCrLf.size();
    std::size_t labelEnd = LabelEnd(text, labelStart);
    record.label = text.substr(labelStart, labelEnd - labelStart);
    split.records.push_back(record);
    at = labelEnd;
  }
  const QslRecord& last = split.records.back();
  split.lastCutShort = last.label.empty() || !last.label.ends_with(kCrLf);
  return split;
}

}  // namespace torven
