// The ADIF band table and the cutting of a frequency to the few characters of the band column.
#include "adif/band_figure.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "model/band_units.h"
#include "text/ascii_text.h"
#include "text/number_text.h"

namespace torven::adif {

namespace {

struct Band {
  std::string_view name;  // lower case, as ADIF writes it
  std::string_view lowerEdge;
};

// Where a band's card figure is not its lower edge: on the microwave bands operators give the
// narrow-band part where they meet, in MHz.
struct CardFigure {
  std::string_view name;
  std::string_view mhz;
};
constexpr std::array<CardFigure, 7> kCardFigures = {{
    {"70cm", "432"},
    {"33cm", "903"},
    {"23cm", "1296"},
    {"13cm", "2320"},
    {"9cm", "3400"},
    {"6cm", "5760"},
    {"3cm", "10368"},
}};

// The ADIF bands and their lower edges in MHz.
constexpr std::array<Band, 33> kBands = {{
    {"2190m", "0.1357"}, {"630m", "0.472"},   {"560m", "0.501"},   {"160m", "1.8"},
    {"80m", "3.5"},      {"60m", "5.06"},     {"40m", "7.0"},      {"30m", "10.1"},
    {"20m", "14.0"},     {"17m", "18.068"},   {"15m", "21.0"},     {"12m", "24.89"},
    {"10m", "28.0"},     {"8m", "40"},        {"6m", "50"},        {"5m", "54.000001"},
    {"4m", "70"},        {"2m", "144"},       {"1.25m", "222"},    {"70cm", "420"},
    {"33cm", "902"},     {"23cm", "1240"},    {"13cm", "2300"},    {"9cm", "3300"},
    {"6cm", "5650"},     {"3cm", "10000"},    {"1.25cm", "24000"}, {"6mm", "47000"},
    {"4mm", "75500"},    {"2.5mm", "119980"}, {"2mm", "134000"},   {"1mm", "241000"},
    {"submm", "300000"},
}};

constexpr char kMetreUnit = 'm';  // the unit of the bands' names from 2190m to 1.25m

constexpr std::uint64_t kOneDecimalBelow = 10;          // MHz: below this, one decimal
constexpr std::uint64_t kGigahertzFrom = 10'000;        // MHz: from this, whole GHz
constexpr std::uint64_t kTerahertzFrom = 1'000'000;     // MHz: from this, THz
constexpr std::uint64_t kBeyondTerahertz = 10'000'000;  // MHz: no figure from this on
constexpr std::uint64_t kMegahertzPerGigahertz = 1'000;
constexpr std::uint64_t kMegahertzPerTenthTerahertz = 100'000;
constexpr std::uint64_t kDecimal = 10;
constexpr std::size_t kMaxWholeDigits = 8;  // enough for kBeyondTerahertz

// "whole" or "whole.tenth", the tenth left out when it is 0.
std::string WithTenth(std::uint64_t whole, std::uint64_t tenth) {
  std::string figure = std::to_string(whole);
  if (tenth != 0) figure += "." + std::to_string(tenth);
  return figure;
}

}  // namespace

std::optional<std::string_view> BandLowerEdge(std::string_view band) {
  std::string wanted = UpperCaseAscii(TrimmedAscii(band));
  for (const Band& entry : kBands)
    if (UpperCaseAscii(entry.name) == wanted) return entry.lowerEdge;
  return std::nullopt;
}

std::optional<std::string_view> MetreBandWithoutUnit(std::string_view band) {
  band = TrimmedAscii(band);
  // Digits and a point only, so that "6m" + "m" never finds 6 mm.
  if (band.empty() || band.find_first_not_of("0123456789.") != std::string_view::npos)
    return std::nullopt;
  std::string wanted = std::string(band) + kMetreUnit;
  for (const Band& entry : kBands)
    if (entry.name == wanted) return entry.name;
  return std::nullopt;
}

std::optional<std::string_view> BandOfFrequency(std::string_view mhz) {
  std::string text(TrimmedAscii(mhz));
  std::replace(text.begin(), text.end(), ',', '.');  // a decimal comma is read as a point
  std::optional<double> frequency = NumberFromText<double>(text);
  if (!frequency) return std::nullopt;
  std::optional<std::string_view> found;
  for (const Band& entry : kBands)  // in rising order
    if (NumberFromText<double>(entry.lowerEdge).value_or(0) <= *frequency) found = entry.name;
  return found;
}

std::string BandFigure(std::string_view mhz) {
  mhz = TrimmedAscii(mhz);
  std::size_t point = mhz.find_first_of(".,");  // a decimal comma is read as a point
  std::string_view whole = mhz.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? "" : mhz.substr(point + 1);
  if (whole.empty() && fraction.empty()) return "";
  for (std::string_view part : {whole, fraction})
    if (!AllAsciiDigits(part)) return "";
  while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
  if (whole.size() > kMaxWholeDigits) return "";
  std::uint64_t megahertz = 0;
  for (char digit : whole)
    megahertz = megahertz * kDecimal + static_cast<std::uint64_t>(digit - '0');
  std::uint64_t tenth = fraction.empty() ? 0 : static_cast<std::uint64_t>(fraction.front() - '0');
  if (megahertz == 0 && fraction.find_first_not_of('0') == std::string_view::npos) return "";
  if (megahertz < kOneDecimalBelow) return WithTenth(megahertz, tenth);
  if (megahertz < kGigahertzFrom) return std::to_string(megahertz);
  if (megahertz < kTerahertzFrom)
    return std::to_string(megahertz / kMegahertzPerGigahertz) + kGigahertzLetter;
  if (megahertz < kBeyondTerahertz) {
    std::uint64_t tenths = megahertz / kMegahertzPerTenthTerahertz;
    return WithTenth(tenths / kDecimal, tenths % kDecimal) + kTerahertzLetter;
  }
  return "";
}

std::optional<std::string> BandNameFigure(std::string_view band) {
  std::optional<std::string_view> edge = BandLowerEdge(band);
  if (!edge) return std::nullopt;
  std::string wanted = UpperCaseAscii(TrimmedAscii(band));
  for (const CardFigure& entry : kCardFigures)
    if (UpperCaseAscii(entry.name) == wanted) return BandFigure(entry.mhz);
  return BandFigure(*edge);
}

std::string TypedBandFigure(std::string_view typed) {
  return BandNameFigure(typed).value_or(std::string(typed));
}

}  // namespace torven::adif
