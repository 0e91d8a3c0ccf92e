// The control codes of a ".QSL" record checked against those TORVEN writes.
#include "records/qsl_controls.h"

#include <array>
#include <cstdio>

#include "escp/escp_codes.h"

namespace torven {

namespace {

constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kLastAsciiPrintable = 0x7E;

// The ASCII names of the C0 control bytes, by value.
constexpr std::array<std::string_view, kFirstPrintable> kControlNames = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
    "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

bool IsControl(char byte) {
  return static_cast<unsigned char>(byte) < kFirstPrintable;
}

std::string Hex(char byte) {
  std::array<char, 4> text{};
  std::snprintf(text.data(), text.size(), "%02X", static_cast<unsigned char>(byte));
  return std::string(text.data()) + "h";
}

// "ESC C (1Bh 43h)" for ESC and the byte after it, "FF (0Ch)" for a control byte alone.
std::string CodeName(std::string_view code) {
  std::string name(kControlNames[static_cast<unsigned char>(code[0])]);
  if (code.size() > 1) {
    auto command = static_cast<unsigned char>(code[1]);
    if (command > kFirstPrintable && command <= kLastAsciiPrintable)
      name += std::string(" ") + code[1];
    return name + " (" + Hex(code[0]) + " " + Hex(code[1]) + ")";
  }
  return name + " (" + Hex(code[0]) + ")";
}

// A code's place in a record's part and its bytes: ESC with its command, or a control alone.
struct CodeAt {
  std::size_t at;
  std::size_t length;
};

bool IsOwnInitCommand(char command) {
  return command == escp::kReset || command == escp::kEighthInchLines ||
         command == escp::kSixthInchLines;
}

// The first code in init that TORVEN never writes there.
std::optional<CodeAt> ForeignInInit(std::string_view init) {
  for (std::size_t at = 0; at < init.size(); ++at) {
    char byte = init[at];
    if (byte == escp::kEsc) {
      if (at + 1 >= init.size()) return CodeAt{at, 1};
      if (!IsOwnInitCommand(init[at + 1])) return CodeAt{at, 2};
      ++at;
    } else if (byte != escp::kCondensedOn && byte != escp::kCondensedOff) {
      return CodeAt{at, 1};
    }
  }
  return std::nullopt;
}

// The first code in label that TORVEN never writes there: only the line ends steer the printer.
std::optional<CodeAt> ForeignInLabel(std::string_view label) {
  for (std::size_t at = 0; at < label.size(); ++at) {
    char byte = label[at];
    if (!IsControl(byte) || byte == escp::kCarriageReturn || byte == escp::kLineFeed) continue;
    bool withCommand = byte == escp::kEsc && at + 1 < label.size();
    return CodeAt{at, withCommand ? 2u : 1u};
  }
  return std::nullopt;
}

}  // namespace

std::optional<ForeignControl> FirstForeignControl(const QslRecords& split, std::string_view text) {
  for (std::size_t i = 0; i < split.records.size(); ++i) {
    const QslRecord& record = split.records[i];
    std::string_view part = record.init;
    std::optional<CodeAt> found = ForeignInInit(part);
    if (!found) {
      part = record.label;
      found = ForeignInLabel(part);
    }
    if (!found) continue;
    std::size_t offset = static_cast<std::size_t>(part.data() - text.data()) + found->at;
    return ForeignControl{i + 1, offset + 1, CodeName(part.substr(found->at, found->length))};
  }
  return std::nullopt;
}

}  // namespace torven
