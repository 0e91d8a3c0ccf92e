// The standard papers a sheet is printed on, by their PWG names, and the reading of the size
// that closes every self-describing name.
#include "sheets/media_name.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "sheets/length_units.h"
#include "text/number_text.h"

namespace torven {

namespace {

constexpr char kSizeSeparator = '_';  // before the size, the last part of every name
constexpr char kTimes = 'x';          // between the two sides
constexpr std::string_view kMillimetres = "mm";
constexpr std::string_view kInches = "in";
constexpr std::string_view kCustomClass = "custom_";

struct StandardPaper {
  const char* name;
  PaperSize size;
};

// The papers label sheets come on, and the few other office papers a sheet file may name.
constexpr std::array kStandardPapers = {
    StandardPaper{"iso_a3_297x420mm", {297, 420}},
    StandardPaper{"iso_a4_210x297mm", {210, 297}},
    StandardPaper{"iso_a5_148x210mm", {148, 210}},
    StandardPaper{"iso_a6_105x148mm", {105, 148}},
    StandardPaper{"iso_b5_176x250mm", {176, 250}},
    StandardPaper{"jis_b5_182x257mm", {182, 257}},
    StandardPaper{"na_letter_8.5x11in", {8.5 * kMmPerInch, 11 * kMmPerInch}},
    StandardPaper{"na_legal_8.5x14in", {8.5 * kMmPerInch, 14 * kMmPerInch}},
    StandardPaper{"na_executive_7.25x10.5in", {7.25 * kMmPerInch, 10.5 * kMmPerInch}},
    StandardPaper{"na_invoice_5.5x8.5in", {5.5 * kMmPerInch, 8.5 * kMmPerInch}},
    StandardPaper{"na_ledger_11x17in", {11 * kMmPerInch, 17 * kMmPerInch}},
};

bool Near(double a, double b) {
  return std::abs(a - b) <= kPaperToleranceMm;
}

// A length in millimetres as a name writes it: at most two decimals, no trailing zeros.
std::string MillimetreText(double mm) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", mm);
  std::string written = text;
  written.erase(written.find_last_not_of('0') + 1);
  if (written.back() == '.') written.pop_back();
  return written;
}

}  // namespace

bool SamePaper(PaperSize a, PaperSize b) {
  return (Near(a.width, b.width) && Near(a.height, b.height)) ||
         (Near(a.width, b.height) && Near(a.height, b.width));
}

std::string MediaName(PaperSize page) {
  for (const StandardPaper& paper : kStandardPapers)
    if (SamePaper(page, paper.size)) return paper.name;
  // A name of the size itself, as libcups names the custom sizes it makes.
  std::string size = MillimetreText(std::min(page.width, page.height)) + kTimes +
                     MillimetreText(std::max(page.width, page.height)) + std::string(kMillimetres);
  return std::string(kCustomClass) + size + kSizeSeparator + size;
}

std::optional<PaperSize> MediaNameSize(std::string_view name) {
  std::size_t separator = name.rfind(kSizeSeparator);
  if (separator == std::string_view::npos) return std::nullopt;
  std::string_view size = name.substr(separator + 1);
  double perUnit = 0;
  if (size.ends_with(kMillimetres)) {
    perUnit = 1;
    size.remove_suffix(kMillimetres.size());
  } else if (size.ends_with(kInches)) {
    perUnit = kMmPerInch;
    size.remove_suffix(kInches.size());
  } else {
    return std::nullopt;
  }
  std::size_t times = size.find(kTimes);
  if (times == std::string_view::npos) return std::nullopt;
  std::optional<double> width = NumberFromText<double>(size.substr(0, times));
  std::optional<double> height = NumberFromText<double>(size.substr(times + 1));
  if (!width || !height || *width <= 0 || *height <= 0) return std::nullopt;
  return PaperSize{*width * perUnit, *height * perUnit};
}

}  // namespace torven
