// The geometry of a sheet of labels: page, grid of places and where each place lies.
#pragma once

#include <string>
#include <string_view>

namespace torven {

// The blank kept between a place's edge and the text it holds.
inline constexpr double kLabelMarginMm = 2;
// The bounds a sheet's figures are held to: larger than any sheet a desk printer takes.
inline constexpr int kMaxPageMm = 1000;
inline constexpr int kMaxPlacesAcross = 50;  // columns or rows
// How far figures may disagree and still meet: templates round them to 0.01 mm.
inline constexpr double kFitToleranceMm = 0.05;

// The two papers label sheets come on.
inline constexpr double kA4Width = 210;
inline constexpr double kA4Height = 297;
inline constexpr double kLetterWidth = 215.9;
inline constexpr double kLetterHeight = 279.4;

// One kind of label sheet; every length in millimetres, corners measured from the page's top
// left.
struct SheetGeometry {
  std::string name;         // what --sheet takes ("L7160"), or the sheet file's path
  std::string description;  // makers and paper, for the list
  double pageWidth = 0;
  double pageHeight = 0;
  int columns = 0;
  int rows = 0;
  double labelWidth = 0;
  double labelHeight = 0;
  double top = 0;          // page top to the first row's top edge
  double left = 0;         // page left to the first column's left edge
  double pitchAcross = 0;  // left edge to left edge of neighbouring columns
  double pitchDown = 0;    // top edge to top edge of neighbouring rows
};

// A position on a page in millimetres from its top left.
struct SheetPoint {
  double x = 0;
  double y = 0;
};

// The built-in sheet called name, or standing for the product name calls ("Herma 4677" or
// "4677"), ignoring case; null when there is none.
const SheetGeometry* FindBuiltinSheet(std::string_view name);

// How many places one page of sheet holds.
int PlacesPerPage(const SheetGeometry& sheet);

// The top left corner of place (0-based, counted row by row) on a page of sheet.
SheetPoint PlaceCorner(const SheetGeometry& sheet, int place);

// The built-in sheet that stands for maker's product part ("Herma", "4677"), ignoring case; null
// when none does. Its figures come from the makers' own data sheets.
const SheetGeometry* BuiltinSheetForProduct(std::string_view maker, std::string_view part);

// The heading of the columns SheetFiguresText fills.
inline constexpr std::string_view kSheetFiguresHeading =
    "Page (mm)      Places  Label (mm)     Top    Left   Pitch across/down";

// One sheet's figures, page to pitches, in the columns of the lists.
std::string SheetFiguresText(const SheetGeometry& sheet);

// The text --sheet list prints: a heading and one line per built-in sheet with its geometry,
// only those whose name or makers contain filter (ignoring case) when it is not empty.
std::string SheetListText(std::string_view filter = "");

// The built-in sheet for a paper size as /etc/papersize names it ("a4", "letter"; case and
// surrounding blanks ignored); null for any other paper.
const SheetGeometry* SheetForPaper(std::string_view paper);

}  // namespace torven
