// Reads arbitrary bytes as a label's ESC/P stream and as a sheet file: the printed runs must keep
// to the head's rules and the extent must hold them, and any sheet accepted must fit its page.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "sheets/escp_text.h"
#include "sheets/sheet_file.h"

namespace {

constexpr double kSlackMm = 1e-6;
using torven::kFitToleranceMm;  // what the sheet file allows for rounded figures

void Require(bool holds) {
  if (!holds) std::abort();
}

void CheckLabel(std::span<const std::uint8_t> bytes) {
  torven::PrintedLabel label = torven::InterpretEscp(bytes);
  double lowestTop = 0;
  for (const torven::TextRun& run : label.runs) {
    Require(!run.text.empty() && run.text.front() != U' ' && run.text.back() != U' ');
    Require(run.x >= 0 && run.y >= 0);
    Require(run.pitch == torven::kStandardPitchMm || run.pitch == torven::kCondensedPitchMm);
    Require(run.x + run.text.size() * run.pitch <= label.width + kSlackMm);
    Require(run.y + torven::kEighthInchLinePitchMm <= label.height + kSlackMm);
    // A run's line is counted by the feeds before it, which moved the paper to its top: a sheet
    // spaces the lines by that count.
    Require(run.line >= 0 && static_cast<std::size_t>(run.line) <= label.feeds.size());
    double fed = 0;
    for (int line = 0; line < run.line; ++line) fed += label.feeds[static_cast<std::size_t>(line)];
    Require(std::abs(fed - run.y) <= kSlackMm);
    lowestTop = std::max(lowestTop, run.y);
  }
  // The height ends one line below the lowest line's top, at the spacing of 6 or 8 lines an inch.
  if (label.runs.empty())
    Require(label.height == 0);
  else
    Require(label.height <= lowestTop + torven::kLinePitchMm + kSlackMm);
}

void CheckSheet(std::string_view text) {
  std::string error;
  std::optional<torven::SheetGeometry> sheet = torven::ParseSheetText(text, "fuzz", error);
  if (!sheet) {
    Require(error.starts_with("fuzz:"));
    return;
  }
  int last = torven::PlacesPerPage(*sheet) - 1;
  torven::SheetPoint corner = torven::PlaceCorner(*sheet, last);
  Require(corner.x + sheet->labelWidth <= sheet->pageWidth + kFitToleranceMm + kSlackMm);
  Require(corner.y + sheet->labelHeight <= sheet->pageHeight + kFitToleranceMm + kSlackMm);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckLabel({data, size});
  CheckSheet({reinterpret_cast<const char*>(data), size});
  return 0;
}
