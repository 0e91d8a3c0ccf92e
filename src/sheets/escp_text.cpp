// The ESC/P subset that labels use, read the way the printer's head and paper would move.
#include "sheets/escp_text.h"

#include <algorithm>
#include <cmath>

#include "escp/escp_codes.h"
#include "text/cp437.h"

namespace torven {

namespace {

using namespace escp;  // the control bytes the printer acts on

struct Head {
  double y = 0;
  double x = 0;
  double pitch = kStandardPitchMm;
  double linePitch = kLinePitchMm;
  int line = 0;
};

// The line spacing an ESC command sets, or 0 for a command that sets none.
double LinePitchOf(std::uint8_t command) {
  if (command == kEighthInchLines) return kEighthInchLinePitchMm;
  if (command == kSixthInchLines || command == kReset) return kLinePitchMm;
  return 0;
}

bool IsBlank(char32_t c) {
  return c == U' ';
}

}  // namespace

PrintedLabel InterpretEscp(std::span<const std::uint8_t> bytes) {
  PrintedLabel label;
  Head head;
  TextRun* run = nullptr;  // the run the next character extends, if it still can
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::uint8_t byte = bytes[i];
    if (byte == kEsc) {
      std::uint8_t command = i + 1 < bytes.size() ? bytes[i + 1] : 0;
      if (command == kReset) {
        head.x = 0;
        head.pitch = kStandardPitchMm;
      }
      if (double linePitch = LinePitchOf(command); linePitch > 0) head.linePitch = linePitch;
      ++i;
      run = nullptr;
      continue;
    }
    if (byte == kCondensedOn || byte == kCondensedOff) {
      head.pitch = byte == kCondensedOn ? kCondensedPitchMm : kStandardPitchMm;
      run = nullptr;
      continue;
    }
    if (byte == kCarriageReturn) {
      head.x = 0;
      run = nullptr;
      continue;
    }
    if (byte == kLineFeed) {
      head.y += head.linePitch;
      ++head.line;
      label.feeds.push_back(head.linePitch);
      run = nullptr;
      continue;
    }
    char32_t glyph = Cp437Glyph(byte);
    if (!IsBlank(glyph)) {
      if (run == nullptr) {
        label.runs.push_back({head.y, head.x, head.pitch, head.line, {}});
        run = &label.runs.back();
      }
      // Blanks inside a run keep their positions; leading ones only move the head.
      std::size_t gap =
          static_cast<std::size_t>(std::lround((head.x - run->x) / head.pitch)) - run->text.size();
      run->text.append(gap, U' ');
      run->text.push_back(glyph);
      label.height = std::max(label.height, head.y + head.linePitch);
      label.width = std::max(label.width, head.x + head.pitch);
    }
    head.x += head.pitch;
  }
  return label;
}

}  // namespace torven
