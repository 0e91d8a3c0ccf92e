// How labels fill the sheets: the sheet, the first place used, the feed offset, the outlines and
// how large each label is laid.
#pragma once

#include <cstdint>

#include "sheets/sheet_geometry.h"

namespace torven {

// How large a label is laid on its place (--sheet-scale).
enum class SheetScale : std::uint8_t {
  kFit,      // as large as its place takes, up to kMaxLabelEnlargement times the printer's size
  kPrinter,  // the printer's size, shrunk only when it would not fit
};

// The most a label is enlarged beyond the printer's size: enough for a label of few lines to fill
// a large place, and no more, so that a short label does not dwarf the writing on the card.
inline constexpr double kMaxLabelEnlargement = 2;

// Everything --sheet, --start, --offset, --sheet-outline and --sheet-scale choose.
struct SheetLayout {
  SheetGeometry sheet;
  int start = 1;         // the place of the first page the first label takes, 1-based
  SheetPoint offset;     // added to every position, for a printer that feeds askew
  bool outline = false;  // also draw each place's outline
  SheetScale scale = SheetScale::kFit;
};

// Where one label goes: its page (0-based) and its place on that page (0-based, row by row).
struct SheetSlot {
  int page = 0;
  int place = 0;
  bool operator==(const SheetSlot&) const = default;
};

}  // namespace torven
