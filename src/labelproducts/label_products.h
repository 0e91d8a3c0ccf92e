// gLabels' templates turned into label sheets: the rectangular products whose places form one
// grid, under their own names and those of their aliases and equivalents.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "labelproducts/template_xml.h"
#include "sheets/sheet_geometry.h"

namespace torven {

// How far a template's labels may run past the page's edge or into the next label: templates
// measured in points miss by a fraction of a millimetre (three labels 198.57 pt wide on A4 end
// 0.15 mm beyond it), which no print shows.
inline constexpr double kTemplateSlackMm = 1;

// One maker's product and its sheet, named "MAKER PART" and described with its paper.
struct LabelProduct {
  std::string maker;
  std::string part;
  SheetGeometry sheet;
};

// The products of files, read in that order: each rectangular template whose layouts form one
// grid that fits its page, then its aliases, and each template that names another of its brand
// as equivalent. Round, CD and other shapes, unknown papers and figures that overlap or leave the
// page are passed over; a maker's part given again keeps its first figures.
std::vector<LabelProduct> ProductsOfTemplates(std::span<const TemplateFile> files);

}  // namespace torven
