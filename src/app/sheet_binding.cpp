// Which ports print on sheets, and the sheet options checked against the sheet chosen.
#include "app/sheet_binding.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "app/state.h"
#include "devices/devices.h"
#include "labelproducts/named_sheet.h"
#include "labels/fullest_label.h"
#include "printers/port_binding.h"
#include "process/voice.h"
#include "sheets/pdf_file.h"
#include "sheets/sheet_geometry.h"
#include "sheets/sheet_port.h"
#include "text/ascii_text.h"
#include "text/number_text.h"

namespace torven {

namespace {

// Turns the command line's sheet options into one SheetLayout and then decides, target by target,
// whether a port lays its labels on sheets. SheetLayoutFor settles the sheet first, because the
// start place is checked against the number of places on that sheet. MakeBoundPort takes the
// layout that results, and a nullopt layout sends the target to MakePrinterPort. The other public
// functions work on ports already made: they pick out the sheet ports by dynamic_cast and pass
// over the rest.
constexpr double kMaxOffsetMm = 50;  // beyond this no printer feeds a sheet that far off
constexpr std::string_view kCupsPrefix = "cups:";

// What a sheet port's target names, so that two spellings of one file compare equal.
std::string SheetTargetKey(const std::string& target) {
  // A cups: target is no file path; making it absolute would only put the current folder in front
  // of it.
  if (target.starts_with(kCupsPrefix)) return target;
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(target, error);
  // The weak form accepts a file that does not exist yet, as a PDF still to be written may not.
  // From /home/op, both "out.pdf" and "./out.pdf" become /home/op/out.pdf.
  if (!error) path = std::filesystem::weakly_canonical(path, error);
  return error ? target : path.string();
}
// libpaper's default when no paper is configured anywhere.
constexpr std::string_view kFallbackPaper = "a4";

bool EndsWithPdf(std::string_view target) {
  // The length is tested first: for a target shorter than the suffix the subtraction would wrap
  // round and substr would throw.
  return target.size() >= kPdfSuffix.size() &&
         SameIgnoringAsciiCase(target.substr(target.size() - kPdfSuffix.size()), kPdfSuffix);
}

bool AnyPdfTarget(const Options& options) {
  for (const std::string& target : options.ports)
    if (EndsWithPdf(target)) return true;
  return false;
}

// The paper libpaper would use: $PAPERSIZE, else the first line of paperFile that is not a
// comment, else A4.
std::string SystemPaper(const std::string& paperFile) {
  // A PAPERSIZE that is set but empty counts as not set, and the file decides.
  if (const char* paper = std::getenv("PAPERSIZE"); paper != nullptr && *paper != '\0')
    return paper;
  // A file that cannot be opened needs no check of its own: the first getline fails and the
  // fallback paper is returned.
  std::ifstream in(paperFile);
  std::string line;
  while (std::getline(in, line)) {
    std::size_t start = line.find_first_not_of(" \t");
    // Blank lines give npos and are passed over, as are lines whose first non-blank character is
    // #. Of the lines "# paper", "" and "  letter" the result is "letter".
    if (start != std::string::npos && line[start] != '#') return line.substr(start);
  }
  return std::string(kFallbackPaper);
}

// Needs layout.sheet to be set already. An empty --start leaves layout.start at its default.
bool ParseStart(const Options& options, SheetLayout& layout, std::string& error) {
  if (options.sheetStart.empty()) return true;
  int perPage = PlacesPerPage(layout.sheet);
  std::optional<int> start = NumberFromText<int>(options.sheetStart);
  // The test for a number comes first, so *start is read only when there is one. On a sheet of 24
  // places 1 and 24 pass, while 0 and 25 are refused.
  if (!start || *start < 1 || *start > perPage) {
    error = "--start " + options.sheetStart + ": a place from 1 to " + std::to_string(perPage) +
            " of sheet " + layout.sheet.name;
    return false;
  }
  layout.start = *start;
  return true;
}

bool ParseOffset(const Options& options, SheetLayout& layout, std::string& error) {
  if (options.sheetOffset.empty()) return true;
  std::string_view text = options.sheetOffset;
  std::size_t comma = text.find(',');
  std::optional<double> x, y;
  // Without a comma x and y both stay empty, so the check below refuses the text with the same
  // message as a part that is no number.
  if (comma != std::string_view::npos) {
    x = NumberFromText<double>(text.substr(0, comma));
    y = NumberFromText<double>(text.substr(comma + 1));
  }
  // The limit itself is allowed: 50 passes and 50.1 does not. The message spells the range out, so
  // it has to change together with kMaxOffsetMm.
  if (!x || !y || std::abs(*x) > kMaxOffsetMm || std::abs(*y) > kMaxOffsetMm) {
    error = "--offset " + options.sheetOffset +
            ": X,Y in millimetres, each from -50 to 50 (such as 0.5,-1.2)";
    return false;
  }
  layout.offset = {*x, *y};
  return true;
}

// The fullest label of the settings each label of the run is printed with: the batch's own, or
// the form's as the operator sets them.
FullestLabelBytes FullestOfRun(const Options& options) {
  const LogOptions& log = options.log;
  LabelRoom room{log.adifPath.empty() ? 1 : log.qsosPerLabel, !log.adifPath.empty(), log.pseTnx};
  if (log.printQueue) {
    LabelSettings batch{log.labelSize, log.userRows, log.userFont, options.lineSpacing};
    return [batch, room] { return FullestLabel(batch, room); };
  }
  return [room] { return FullestLabel(State.Label, room); };
}

}  // namespace

std::optional<SheetLayout> SheetLayoutFor(const Options& options, std::string& error,
                                          const std::string& paperFile,
                                          const std::vector<std::string>& templateFolders) {
  SheetLayout layout;
  if (!options.sheet.empty()) {
    // Built-in sheets are tried first, so a file or product of the same name is not reached.
    if (const SheetGeometry* builtin = FindBuiltinSheet(options.sheet)) {
      layout.sheet = *builtin;
    } else if (std::optional<SheetGeometry> named =
                   SheetFileOrProduct(options.sheet, templateFolders, error)) {
      layout.sheet = *named;
    } else {
      // SheetFileOrProduct is handed the same error string; its text is kept and the option put in
      // front.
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
    // Here nullopt has two meanings: with error set the options are refused, without it no port
    // prints on sheets. This function does not clear error, so the caller must pass it in empty to
    // tell the two apart.
    if (!options.sheetStart.empty() || !options.sheetOffset.empty() || options.sheetOutline ||
        options.sheetScaleGiven)
      error = "--start, --offset, --sheet-outline and --sheet-scale need --sheet or a .pdf target";
    return std::nullopt;
  }
  layout.outline = options.sheetOutline;
  layout.scale = options.sheetScale;
  // Checked in this order, and a bad --start ends the check, so only one of the two errors is
  // reported.
  if (!ParseStart(options, layout, error) || !ParseOffset(options, layout, error))
    return std::nullopt;
  return layout;
}

std::string FinishSheetPorts(std::span<const std::unique_ptr<PrinterPort>> ports) {
  std::string messages;
  // Each sheet port is finished even when an earlier one had something to report; the messages are
  // joined in port order.
  for (const std::unique_ptr<PrinterPort>& port : ports)
    if (auto* sheets = dynamic_cast<SheetPort*>(port.get())) messages += sheets->Finish();
  return messages;
}

void CatchUpSheetPorts() {
  // The cast gives null both for a port of another kind and for a null pointer, so neither is
  // touched.
  for (int port = 0; port < kPrinterPorts; ++port)
    if (auto* sheets = dynamic_cast<SheetPort*>(BoundPort(port))) sheets->CatchUp();
}

std::string SheetPortProblems(std::span<const std::unique_ptr<PrinterPort>> ports) {
  std::string problems;
  std::vector<std::string> targets;
  for (const std::unique_ptr<PrinterPort>& port : ports) {
    auto* sheets = dynamic_cast<SheetPort*>(port.get());
    if (sheets == nullptr) continue;
    if (!sheets->Problem().empty()) problems += VoicedLine(sheets->Problem());
    // Each port would lay its own labels into the file, and the last to write it keep only its.
    std::string key = SheetTargetKey(sheets->Target());
    if (std::find(targets.begin(), targets.end(), key) != targets.end())
      problems +=
          VoicedLine(sheets->Target() +
                     ": both printer ports lay their labels into it; bind it to one of them");
    targets.push_back(key);
  }
  return problems;
}

std::unique_ptr<PrinterPort> MakeBoundPort(std::string_view target, const Options& options,
                                           const std::optional<SheetLayout>& layout,
                                           CaptureOrigin origin) {
  if (layout && (!options.sheet.empty() || EndsWithPdf(target))) {
    std::unique_ptr<SheetPort> port = MakeSheetPort(target, *layout, options.sheetReplace);
    // A .QSL file's labels are printed as they were made, by no settings of this run.
    if (options.log.printFile.empty()) port->SizeBy(FullestOfRun(options));
    return port;
  }
  return MakePrinterPort(target, origin);
}

}  // namespace torven
