// Which ports print on sheets, and the sheet options checked against the sheet chosen.
#include "binding/sheet_binding.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "labelproducts/named_sheet.h"
#include "printers/port_binding.h"
#include "sheets/pdf_file.h"
#include "sheets/sheet_geometry.h"
#include "text/ascii_text.h"
#include "text/number_text.h"

namespace torven {

namespace {

// libpaper's default when no paper is configured anywhere.
constexpr std::string_view kFallbackPaper = "a4";

bool EndsWithPdf(std::string_view target) {
  // The length is tested first: for a shorter target the unsigned subtraction would wrap and
  // substr would throw.
  return target.size() >= kPdfSuffix.size() &&
         SameIgnoringAsciiCase(target.substr(target.size() - kPdfSuffix.size()), kPdfSuffix);
}

bool AnyPdfTarget(const BindingOptions& options) {
  for (const std::string& target : options.ports)
    if (EndsWithPdf(target)) return true;
  return false;
}

// The paper libpaper would use: $PAPERSIZE, else the first line of paperFile that is not a
// comment, else A4.
std::string SystemPaper(const std::string& paperFile) {
  // A PAPERSIZE that is set but empty counts as not set, and the file is read.
  if (const char* paper = std::getenv("PAPERSIZE"); paper != nullptr && *paper != '\0')
    return paper;
  // A file that cannot be opened fails the first getline, so the result is the fallback paper.
  std::ifstream in(paperFile);
  std::string line;
  while (std::getline(in, line)) {
    std::size_t start = line.find_first_not_of(" \t");
    // Blank lines and those whose first visible character is # are passed over; leading blanks are
    // dropped, so "  letter" gives "letter".
    if (start != std::string::npos && line[start] != '#') return line.substr(start);
  }
  return std::string(kFallbackPaper);
}

bool ParseStart(const BindingOptions& options, SheetLayout& layout, std::string& error) {
  if (options.sheetStart.empty()) return true;
  // Places count from 1, so on a sheet of 24 both 0 and 25 are refused while 1 and 24 pass. The
  // layout's sheet must be set before this.
  int perPage = PlacesPerPage(layout.sheet);
  std::optional<int> start = NumberFromText<int>(options.sheetStart);
  if (!start || *start < 1 || *start > perPage) {
    error = "--start " + options.sheetStart + ": a place from 1 to " + std::to_string(perPage) +
            " of sheet " + layout.sheet.name;
    return false;
  }
  layout.start = *start;
  return true;
}

bool ParseOffset(const BindingOptions& options, SheetLayout& layout, std::string& error) {
  if (options.sheetOffset.empty()) return true;
  std::string_view text = options.sheetOffset;
  std::size_t comma = text.find(',');
  std::optional<double> x, y;
  // "0.5,-1.2" gives x 0.5 and y -1.2. Without a comma both stay empty and fall into the same
  // refusal as a bad number. A value of exactly kMaxOffsetMm either way is accepted.
  if (comma != std::string_view::npos) {
    x = NumberFromText<double>(text.substr(0, comma));
    y = NumberFromText<double>(text.substr(comma + 1));
  }
  if (!x || !y || std::abs(*x) > kMaxOffsetMm || std::abs(*y) > kMaxOffsetMm) {
    error = "--offset " + options.sheetOffset + ": X,Y in millimetres, each from -" +
            std::to_string(kMaxOffsetMm) + " to " + std::to_string(kMaxOffsetMm) +
            " (such as 0.5,-1.2)";
    return false;
  }
  layout.offset = {*x, *y};
  return true;
}

}  // namespace

// Gives two spellings of one file the same key: run in /tmp, "a.pdf" and "/tmp/a.pdf" compare
// equal. A CUPS queue name is no path and stays as it is.
std::string SheetTargetKey(const std::string& target) {
  if (KindOfTarget(target) == TargetKind::kCupsQueue) return target;
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(target, error);
  // The weak form accepts a path whose last parts do not exist yet, as with a PDF still to be
  // written. If either step fails, the target as typed serves as key.
  if (!error) path = std::filesystem::weakly_canonical(path, error);
  return error ? target : path.string();
}

// An empty result has two meanings: with error set the options are refused, with error empty no
// sheets are wanted. error is not cleared here, so pass it in empty to tell them apart.
std::optional<SheetLayout> SheetLayoutFor(const BindingOptions& options, std::string& error,
                                          const std::string& paperFile,
                                          const std::vector<std::string>& templateFolders) {
  SheetLayout layout;
  if (!options.sheet.empty()) {
    // Built-in names are tried first, so a sheet file with the same name is not reached by that
    // name.
    if (const SheetGeometry* builtin = FindBuiltinSheet(options.sheet)) {
      layout.sheet = *builtin;
    } else if (std::optional<SheetGeometry> named =
                   SheetFileOrProduct(options.sheet, templateFolders, error)) {
      layout.sheet = *named;
    } else {
      error = "--sheet " + options.sheet + ": " + error;
      return std::nullopt;
    }
  } else if (AnyPdfTarget(options)) {
    std::string paper = SystemPaper(paperFile);
    const SheetGeometry* sheet = SheetForPaper(paper);
    if (sheet == nullptr) {
      error = "no built-in sheet for the paper size \"" + paper + "\"; choose one with --sheet";
      return std::nullopt;
    }
    layout.sheet = *sheet;
  } else {
    // Without a sheet these options would have no effect, so they are refused rather than dropped
    // silently. The scale needs its own flag because its default looks the same as a typed "fit".
    if (!options.sheetStart.empty() || !options.sheetOffset.empty() || options.sheetOutline ||
        options.sheetScaleGiven)
      error = "--start, --offset, --sheet-outline and --sheet-scale need --sheet or a .pdf target";
    return std::nullopt;
  }
  layout.outline = options.sheetOutline;
  layout.scale = options.sheetScale;
  // Runs once the sheet is known, as the range of --start depends on it. With both options bad,
  // only the --start error is told.
  if (!ParseStart(options, layout, error) || !ParseOffset(options, layout, error))
    return std::nullopt;
  return layout;
}

bool PrintsOnSheets(std::string_view target, const BindingOptions& options,
                    const std::optional<SheetLayout>& layout) {
  // With --sheet, any target prints on sheets; without it, only PDF targets do, even when the
  // other port's PDF caused the layout to be made.
  return layout && (!options.sheet.empty() || EndsWithPdf(target));
}

}  // namespace torven
