// gLabels' templates turned into label sheets: the rectangular products whose places form one
// grid, under their own names and those of their aliases and equivalents.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "labelproducts/template_xml.h"
#include "sheets/sheet_geometry.h"

namespace torven {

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
