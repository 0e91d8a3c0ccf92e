// The one grid of places that a template's layouts make together, when they make one.
#pragma once

#include <optional>
#include <span>

#include "labelproducts/template_xml.h"

namespace torven {

// A regular grid: columns by rows of places, the first at left, top, pitches apart.
struct PlaceGrid {
  int columns = 0;
  int rows = 0;
  double left = 0;
  double top = 0;
  double pitchAcross = 0;  // 0 for a single column
  double pitchDown = 0;    // 0 for a single row
};

// The grid whose places are exactly those of layouts together (each once, within a few
// hundredths of a millimetre, in evenly spaced columns and rows); null when they form none, hold
// more than kMaxPlacesAcross in a direction, or are empty.
std::optional<PlaceGrid> GridOfLayouts(std::span<const TemplateLayout> layouts);

}  // namespace torven
