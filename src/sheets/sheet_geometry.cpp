// The built-in sheets, with the figures that independent templates agree on.
#include "sheets/sheet_geometry.h"

#include <array>
#include <cstdio>

#include "text/ascii_text.h"

namespace torven {

namespace {

// The makers' products each built-in sheet stands for, by the sheet's name, in the list's order.
struct BuiltinProduct {
  std::string_view maker;
  std::string_view part;
  // Must be the name of an entry in Sheets(), because FindBuiltinSheet calls itself with it and
  // relies on the name being found there.
  std::string_view sheet;
};
// For each sheet, products of one maker stand next to each other, since Description leaves a maker
// out only when the product before it had the same one.
constexpr std::array<BuiltinProduct, 9> kBuiltinProducts = {{
    {"Avery", "L7160", "L7160"},
    {"Herma", "4677", "L7160"},
    {"Avery", "L7163", "L7163"},
    {"Herma", "4678", "L7163"},
    {"Avery", "5160", "5160"},
    {"Avery", "8160", "5160"},
    {"Zweckform", "3475", "3475"},
    {"Zweckform", "3490", "3475"},
    {"Herma", "4360", "3475"},
}};

// "Avery 5160, 8160 (Letter)": the products of sheet, a maker named once for its run, and paper.
std::string Description(const SheetGeometry& sheet) {
  std::string text;
  std::string_view maker;
  for (const BuiltinProduct& product : kBuiltinProducts) {
    if (product.sheet != sheet.name) continue;
    if (!text.empty()) text += ", ";
    // For sheet 3475 this yields "Zweckform 3475, 3490, Herma 4360 (A4)".
    if (product.maker != maker) text += std::string(product.maker) + " ";
    maker = product.maker;
    text += product.part;
  }
  // Comparing doubles exactly works here because the built-in figures use the constant itself; any
  // other width is labelled Letter.
  return text + (sheet.pageWidth == kA4Width ? " (A4)" : " (Letter)");
}

const std::array<SheetGeometry, 4>& Sheets() {
  // Built on the first call and then kept until the program exits, so the pointers handed out by
  // the lookups stay valid.
  static const std::array<SheetGeometry, 4> sheets = [] {
    // The figures follow the member order of SheetGeometry: after the label size come top, then
    // left, then the two pitches.
    std::array<SheetGeometry, 4> figures = {{
        {"L7160", "", kA4Width, kA4Height, 3, 7, 63.5, 38.1, 15.15, 7.2, 66.04, 38.1},
        {"L7163", "", kA4Width, kA4Height, 2, 7, 99.06, 38.1, 15.15, 4.67, 101.6, 38.1},
        {"5160", "", kLetterWidth, kLetterHeight, 3, 10, 66.68, 25.4, 12.7, 4.78, 69.85, 25.4},
        {"3475", "", kA4Width, kA4Height, 3, 8, 70, 36, 4.5, 0, 70, 36},
    }};
    // Description reads the name and page width, so it can run only once the figures are filled
    // in.
    for (SheetGeometry& sheet : figures) sheet.description = Description(sheet);
    return figures;
  }();
  return sheets;
}

}  // namespace

const SheetGeometry* FindBuiltinSheet(std::string_view name) {
  // Sheet names are tried before products, which also ends the call made below with a product's
  // sheet name.
  for (const SheetGeometry& sheet : Sheets())
    if (SameIgnoringAsciiCase(sheet.name, name)) return &sheet;
  std::string_view wanted = TrimmedAscii(name);
  for (const BuiltinProduct& product : kBuiltinProducts) {
    // Starts afresh for each product, as only that product's own maker is taken off. "Herma 4677"
    // stays whole against the Avery row, becomes "4677" at the next one and leads to L7160.
    // "Herma4677" has no blank after the maker and is not split.
    std::string_view part = wanted;
    // "Herma 4677" as well as "4677": the maker and blanks, then the part.
    if (part.size() > product.maker.size() &&
        SameIgnoringAsciiCase(part.substr(0, product.maker.size()), product.maker) &&
        IsAsciiSpace(part[product.maker.size()]))
      part = TrimmedAscii(part.substr(product.maker.size()));
    if (SameIgnoringAsciiCase(part, product.part)) return FindBuiltinSheet(product.sheet);
  }
  return nullptr;
}

int PlacesPerPage(const SheetGeometry& sheet) {
  return sheet.columns * sheet.rows;
}

// Place 4 on L7160 is row 1, column 1, with its corner at 7.2 + 66.04 = 73.24 across and 15.15 +
// 38.1 = 53.25 down. The place must already be counted within its page, as SlotOfLabel does.
SheetPoint PlaceCorner(const SheetGeometry& sheet, int place) {
  int row = place / sheet.columns;
  int column = place % sheet.columns;
  return {sheet.left + column * sheet.pitchAcross, sheet.top + row * sheet.pitchDown};
}

// Maker and part must each match in full; unlike FindBuiltinSheet, this neither trims blanks nor
// accepts a part alone.
const SheetGeometry* BuiltinSheetForProduct(std::string_view maker, std::string_view part) {
  for (const BuiltinProduct& product : kBuiltinProducts)
    if (SameIgnoringAsciiCase(product.maker, maker) && SameIgnoringAsciiCase(product.part, part))
      return FindBuiltinSheet(product.sheet);
  return nullptr;
}

std::string SheetFiguresText(const SheetGeometry& s) {
  char text[160];
  // The field widths line up with kSheetFiguresHeading, so the two must be changed together.
  std::snprintf(text, sizeof text,
                "%5.1f x %5.1f  %d x %-3d %6.2f x %5.2f  %5.2f  %5.2f  %6.2f / %5.2f", s.pageWidth,
                s.pageHeight, s.columns, s.rows, s.labelWidth, s.labelHeight, s.top, s.left,
                s.pitchAcross, s.pitchDown);
  return text;
}

std::string SheetListText(std::string_view filter) {
  std::string text = "Sheet  " + std::string(kSheetFiguresHeading) + "  Makers\n";
  for (const SheetGeometry& s : Sheets()) {
    // The description is searched too, so a filter can also pick sheets by maker, part number or
    // paper.
    if (!ContainsIgnoringAsciiCase(s.name, filter) &&
        !ContainsIgnoringAsciiCase(s.description, filter))
      continue;
    char name[16];
    // Six columns and a blank match the seven characters of "Sheet  " in the heading.
    std::snprintf(name, sizeof name, "%-6s ", s.name.c_str());
    text += name + SheetFiguresText(s) + "    " + s.description + "\n";
  }
  return text;
}

const SheetGeometry* SheetForPaper(std::string_view paper) {
  paper = TrimmedAscii(paper);
  // Three built-in sheets are A4; this settles on L7160 with its 21 places, and letter paper gets
  // 5160 with 30.
  if (SameIgnoringAsciiCase(paper, "a4")) return FindBuiltinSheet("L7160");
  if (SameIgnoringAsciiCase(paper, "letter")) return FindBuiltinSheet("5160");
  return nullptr;
}

}  // namespace torven
