// Splits arbitrary bytes as a ".QSL" file: a text refused gives no record, one accepted is its
// records end to end, each an initialisation that starts with ESC @, its line end and its label,
// up to the text's end or a Ctrl+Z; a control code found foreign is a control byte of a record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "records/qsl_controls.h"
#include "records/qsl_records.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr char kCtrlZ = 0x1A;
constexpr unsigned char kFirstPrintable = 0x20;

void Require(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  torven::QslRecords split = torven::SplitQslRecords(text);
  if (!split.error.empty()) {
    Require(split.records.empty());
    return 0;
  }
  Require(!split.records.empty());
  std::size_t at = 0;
  bool cutInInit = false;  // the last record ends before its initialisation's line end
  for (std::size_t i = 0; i < split.records.size(); ++i) {
    const torven::QslRecord& record = split.records[i];
    bool last = i + 1 == split.records.size();
    Require(record.init.data() == text.data() + at && record.init.starts_with("\x1B@"));
    at += record.init.size();
    if (last && !text.substr(at).starts_with(kCrLf)) {
      Require(split.lastCutShort && record.label.empty());
      cutInInit = true;
      break;
    }
    Require(text.substr(at).starts_with(kCrLf));
    at += kCrLf.size();
    Require(record.label.empty() || record.label.data() == text.data() + at);
    at += record.label.size();
    if (!last) Require(record.label.ends_with(kCrLf) || record.label.empty());
  }
  // What is left is a Ctrl+Z and what follows it, or the CR of a line end cut short.
  std::string_view rest = text.substr(at);
  if (cutInInit && rest.starts_with('\r')) rest.remove_prefix(1);
  Require(rest.empty() || rest.front() == kCtrlZ);
  Require(split.lastCutShort == !split.records.back().label.ends_with(kCrLf));

  if (std::optional<torven::ForeignControl> foreign = torven::FirstForeignControl(split, text)) {
    Require(foreign->record >= 1 && foreign->record <= split.records.size());
    Require(foreign->byte >= 1 && foreign->byte <= text.size());
    auto byte = static_cast<unsigned char>(text[foreign->byte - 1]);
    Require(byte < kFirstPrintable && byte != '\r' && byte != '\n' && !foreign->code.empty());
  }
  return 0;
}
