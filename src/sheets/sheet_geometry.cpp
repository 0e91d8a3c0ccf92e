// The built-in sheets, with the figures that independent templates agree on.
#include "sheets/sheet_geometry.h"

#include <array>
#include <cstdio>

#include "platform/ascii_text.h"

namespace torven {

namespace {

constexpr double kA4Width = 210;
constexpr double kA4Height = 297;
constexpr double kLetterWidth = 215.9;
constexpr double kLetterHeight = 279.4;

const std::array<SheetGeometry, 4>& Sheets() {
  static const std::array<SheetGeometry, 4> sheets = {{
      {"L7160", "Avery L7160, Herma 4677 (A4)", kA4Width, kA4Height, 3, 7, 63.5, 38.1, 15.15, 7.2,
       66.04, 38.1},
      {"L7163", "Avery L7163, Herma 4678 (A4)", kA4Width, kA4Height, 2, 7, 99.06, 38.1, 15.15, 4.67,
       101.6, 38.1},
      {"5160", "Avery 5160, 8160 (Letter)", kLetterWidth, kLetterHeight, 3, 10, 66.68, 25.4, 12.7,
       4.78, 69.85, 25.4},
      {"3475", "Zweckform 3475, 3490, Herma 4360 (A4)", kA4Width, kA4Height, 3, 8, 70, 36, 4.5, 0,
       70, 36},
  }};
  return sheets;
}

}  // namespace

std::span<const SheetGeometry> BuiltinSheets() {
  return Sheets();
}

const SheetGeometry* FindBuiltinSheet(std::string_view name) {
  for (const SheetGeometry& sheet : Sheets())
    if (SameIgnoringAsciiCase(sheet.name, name)) return &sheet;
  return nullptr;
}

int PlacesPerPage(const SheetGeometry& sheet) {
  return sheet.columns * sheet.rows;
}

SheetPoint PlaceCorner(const SheetGeometry& sheet, int place) {
  int row = place / sheet.columns;
  int column = place % sheet.columns;
  return {sheet.left + column * sheet.pitchAcross, sheet.top + row * sheet.pitchDown};
}

std::string SheetListText() {
  std::string text =
      "Sheet  Page (mm)      Places  Label (mm)     Top    Left   Pitch across/down  Makers\n";
  for (const SheetGeometry& s : Sheets()) {
    char line[200];
    std::snprintf(
        line, sizeof line,
        "%-6s %5.1f x %5.1f  %d x %-3d %6.2f x %5.2f  %5.2f  %5.2f  %6.2f / %5.2f    %s\n",
        s.name.c_str(), s.pageWidth, s.pageHeight, s.columns, s.rows, s.labelWidth, s.labelHeight,
        s.top, s.left, s.pitchAcross, s.pitchDown, s.description.c_str());
    text += line;
  }
  return text;
}

const SheetGeometry* SheetForPaper(std::string_view paper) {
  paper = TrimmedAscii(paper);
  if (SameIgnoringAsciiCase(paper, "a4")) return FindBuiltinSheet("L7160");
  if (SameIgnoringAsciiCase(paper, "letter")) return FindBuiltinSheet("5160");
  return nullptr;
}

}  // namespace torven
