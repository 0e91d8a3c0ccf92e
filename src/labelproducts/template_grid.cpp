// Places of all layouts gathered, then checked to be one evenly spaced, complete grid.
#include "labelproducts/template_grid.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "sheets/sheet_geometry.h"

namespace torven {

namespace {

struct Place {
  double x = 0;
  double y = 0;
};

// The distinct values among values, sorted, those within kFitToleranceMm of another counted once.
std::vector<double> Distinct(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::vector<double> distinct;
  for (double v : values)
    if (distinct.empty() || v - distinct.back() > kFitToleranceMm) distinct.push_back(v);
  return distinct;
}

// The even step between the sorted values, 0 for one value; null when the steps differ.
std::optional<double> EvenStep(const std::vector<double>& values) {
  if (values.size() < 2) return 0.0;
  double step = (values.back() - values.front()) / static_cast<double>(values.size() - 1);
  for (std::size_t i = 1; i < values.size(); ++i)
    if (std::abs(values[i] - values[i - 1] - step) > kFitToleranceMm) return std::nullopt;
  return step;
}

// The index of value among the grid's lines; -1 when it lies on none.
int LineOf(const std::vector<double>& lines, double value) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (std::abs(lines[i] - value) <= kFitToleranceMm) return static_cast<int>(i);
  return -1;
}

}  // namespace

std::optional<PlaceGrid> GridOfLayouts(std::span<const TemplateLayout> layouts) {
  std::vector<Place> places;
  for (const TemplateLayout& l : layouts) {
    // Counted before they are gathered, so that a template with absurd counts costs nothing.
    if (l.nx < 1 || l.ny < 1 || l.nx > kMaxPlacesAcross || l.ny > kMaxPlacesAcross)
      return std::nullopt;
    if (places.size() + static_cast<std::size_t>(l.nx * l.ny) >
        static_cast<std::size_t>(kMaxPlacesAcross) * kMaxPlacesAcross)
      return std::nullopt;
    for (int row = 0; row < l.ny; ++row) {
      for (int column = 0; column < l.nx; ++column) {
        Place place{l.x0 + column * l.dx, l.y0 + row * l.dy};
        // Huge figures overflow; an infinity would leave the places without an order.
        if (!std::isfinite(place.x) || !std::isfinite(place.y)) return std::nullopt;
        places.push_back(place);
      }
    }
  }
  if (places.empty()) return std::nullopt;
  std::vector<double> xs, ys;
  for (const Place& p : places) {
    xs.push_back(p.x);
    ys.push_back(p.y);
  }
  xs = Distinct(std::move(xs));
  ys = Distinct(std::move(ys));
  if (xs.size() > static_cast<std::size_t>(kMaxPlacesAcross) ||
      ys.size() > static_cast<std::size_t>(kMaxPlacesAcross) ||
      places.size() != xs.size() * ys.size())
    return std::nullopt;
  std::optional<double> across = EvenStep(xs);
  std::optional<double> down = EvenStep(ys);
  if (!across || !down) return std::nullopt;
  // As many places as the grid has: it is complete only when no two share a spot.
  std::vector<bool> taken(places.size(), false);
  for (const Place& p : places) {
    int row = LineOf(ys, p.y);
    int column = LineOf(xs, p.x);
    // A spot off every line: values that crept apart within the tolerance, one by one.
    if (row < 0 || column < 0) return std::nullopt;
    std::size_t index =
        static_cast<std::size_t>(row) * xs.size() + static_cast<std::size_t>(column);
    if (taken[index]) return std::nullopt;
    taken[index] = true;
  }
  return PlaceGrid{static_cast<int>(xs.size()),
                   static_cast<int>(ys.size()),
                   xs.front(),
                   ys.front(),
                   *across,
                   *down};
}

}  // namespace torven
