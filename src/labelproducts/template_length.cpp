// The units gLabels' templates measure in, each with its length in millimetres.
#include "labelproducts/template_length.h"

#include <array>
#include <cmath>

#include "sheets/length_units.h"
#include "text/ascii_text.h"
#include "text/number_text.h"

namespace torven {

namespace {

constexpr double kPointsPerPica = 12;

struct Unit {
  std::string_view suffix;
  double mm;
};

constexpr std::array<Unit, 5> kUnits = {{
    {"pt", kMmPerInch / kPointsPerInch},
    {"in", kMmPerInch},
    {"mm", 1},
    {"cm", 10},
    {"pc", kMmPerInch / kPointsPerInch* kPointsPerPica},
}};
// A figure with no unit is in points, as in gLabels itself.
constexpr double kBareNumberMm = kMmPerInch / kPointsPerInch;

}  // namespace

std::optional<double> TemplateLengthMm(std::string_view text) {
  text = TrimmedAscii(text);
  double factor = kBareNumberMm;
  for (const Unit& unit : kUnits) {
    if (text.size() > unit.suffix.size() &&
        SameIgnoringAsciiCase(text.substr(text.size() - unit.suffix.size()), unit.suffix)) {
      factor = unit.mm;
      text = TrimmedAscii(text.substr(0, text.size() - unit.suffix.size()));
      break;
    }
  }
  std::optional<double> number = NumberFromText<double>(text);
  // A figure near the largest double would become an infinity in millimetres.
  if (!number || !std::isfinite(*number * factor)) return std::nullopt;
  return *number * factor;
}

}  // namespace torven
