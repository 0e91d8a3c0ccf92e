// Parsing the command line.
#include "app/options.h"

#include <string>
#include <string_view>

#include "app/log_options.h"
#include "app/option_value.h"
#include "binding/sheet_binding.h"
#include "escp/escp_codes.h"

namespace torven {

namespace {

// The values of --sheet-scale.
constexpr std::string_view kScaleFit = "fit";
constexpr std::string_view kScalePrinter = "printer";

// The value of --line-spacing, in lines per inch; false with error set for any other.
bool ParseLineSpacing(std::string_view value, LineSpacing& spacing, std::string& error) {
  // The value is compared as text with the constant's decimal form, so only the exact spelling
  // passes: a leading zero, a plus sign or a blank makes it an error. The message below is built
  // from the same two constants and so names what is accepted here.
  if (value == std::to_string(escp::kEighthInchLinesPerInch)) {
    spacing = LineSpacing::kEighthInch;
  } else if (value == std::to_string(escp::kSixthInchLinesPerInch)) {
    spacing = LineSpacing::kSixthInch;
  } else {
    error = "--line-spacing takes " + std::to_string(escp::kEighthInchLinesPerInch) + " or " +
            std::to_string(escp::kSixthInchLinesPerInch) + " (lines per inch)";
    // spacing is left as it was when the value is refused.
    return false;
  }
  return true;
}

// The value of --sheet-scale; false with error set for any other.
bool ParseSheetScale(std::string_view value, SheetScale& scale, std::string& error) {
  if (value == kScaleFit) {
    scale = SheetScale::kFit;
  } else if (value == kScalePrinter) {
    scale = SheetScale::kPrinter;
  } else {
    error = "--sheet-scale takes " + std::string(kScaleFit) + " or " + std::string(kScalePrinter);
    return false;
  }
  return true;
}

}  // namespace

// Reads the arguments from left to right; a repeated option that takes a value overwrites the
// earlier one. --help and --version only set a flag and reading goes on, so "--help --bogus" is
// refused as a bad command line instead of showing the usage.
std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "-C") {
      // TakeValue moves i onto the value, so the loop's ++i steps past it. It refuses only a
      // missing or empty value: in "-C --help" the folder becomes "--help".
      const char* folder = TakeValue(argc, argv, i, error, "a folder");
      if (folder == nullptr) return std::nullopt;
      options.folder = folder;
    } else if (arg == "--lpt1" || arg == "--lpt2") {
      int port = arg == "--lpt1" ? 0 : 1;
      const char* target = TakeValue(argc, argv, i, error, "a target");
      if (target == nullptr) return std::nullopt;
      options.binding.ports[port] = target;
      // Kept apart from the target because ports[0] gets a default below; Run reads this flag to
      // tell whether the operator named a port.
      options.binding.portGiven[port] = true;
    } else if (std::string* value = arg == "--sheet"    ? &options.binding.sheet
                                    : arg == "--start"  ? &options.binding.sheetStart
                                    : arg == "--offset" ? &options.binding.sheetOffset
                                                        : nullptr) {
      // The three options differ only in the field that value points to. Their text is stored
      // unparsed; main makes the sheet layout from it later.
      const char* given = TakeValue(argc, argv, i, error);
      if (given == nullptr) return std::nullopt;
      *value = given;
    } else if (arg == "--sheet-outline") {
      options.binding.sheetOutline = true;
    } else if (arg == "--sheet-scale") {
      const char* given = TakeValue(argc, argv, i, error, "fit or printer");
      // The null test must come first: a string_view cannot be made from a null pointer, and error
      // already holds TakeValue's reason.
      if (given == nullptr || !ParseSheetScale(given, options.binding.sheetScale, error))
        return std::nullopt;
      // Lets a "fit" that was asked for be told from one that was never given.
      options.binding.sheetScaleGiven = true;
    } else if (arg == "--replace") {
      options.binding.sheetReplace = true;
    } else if (arg == "--line-spacing") {
      const char* given = TakeValue(argc, argv, i, error, "a number of lines per inch");
      if (given == nullptr || !ParseLineSpacing(given, options.lineSpacing, error))
        return std::nullopt;
    } else if (ParseLogOption(argc, argv, i, options.log, error)) {
      // A true result means only that the argument was a log option; a bad value shows in error.
      // This relies on error being empty when ParseOptions is called, since a leftover text would
      // refuse a good option.
      if (!error.empty()) return std::nullopt;
    } else {
      error = "unknown option " + std::string(arg);
      return std::nullopt;
    }
  }
  // Combinations are checked after the loop, so the order of the options does not matter. The
  // assignment also leaves error empty on success, which main needs: it passes the same string to
  // SheetLayoutFor and then tests it.
  if (error = CheckLogOptions(options.log); !error.empty()) return std::nullopt;
  // An empty target can only mean that --lpt1 was not given, as TakeValue refuses empty values.
  // portGiven[0] stays false for the default, and LPT2 gets none.
  if (options.binding.ports[0].empty()) options.binding.ports[0] = kDefaultLpt1;
  return options;
}

// The offset limits come from kMaxOffsetMm, so the text follows a change of that constant; the log
// options' lines are put in before the closing ones.
std::string UsageText() {
  return std::string(
             "Usage: torven [-C DIR] [--lpt1 TARGET] [--lpt2 TARGET]\n"
             "              [--adif FILE [--print-queue]] [--user NAME]\n"
             "              [--sheet SHEET [--start N] [--offset X,Y] [--sheet-outline]\n"
             "               [--sheet-scale fit|printer]] [--replace]\n"
             "              [--line-spacing 8|6]\n"
             "Prints QSL confirmation labels on an Epson ESC/P printer, into a .QSL file or\n"
             "onto sheets of labels.\n"
             "\n"
             "  -C DIR         work in the folder DIR, where the .USR and .QSL files are\n"
             "  --lpt1 TARGET  what the printer port LPT1 prints on (default: file LPT1.PRN)\n"
             "  --lpt2 TARGET  what the printer port LPT2 prints on (default: not installed)\n"
             "  --sheet SHEET  print on label sheets: a built-in one, a sheet file or a\n"
             "                 gLabels product such as \"Avery L7165\" (--sheet list[=TEXT])\n"
             "  --start N      begin on place N of the first sheet, row by row from 1\n"
             "  --offset X,Y   move the print on the sheets by X, Y millimetres (" +
             std::to_string(-kMaxOffsetMm) + " to " + std::to_string(kMaxOffsetMm) + ")\n" +
             "  --sheet-outline  also draw each label's outline, for a test print\n"
             "  --sheet-scale fit|printer  lay the labels as large as the fullest one the\n"
             "                 run can hold fits its place, up to twice the printer's size\n"
             "                 (fit, the default), or at the printer's size, shrunk only to\n"
             "                 fit (printer)\n"
             "  --replace      start a PDF file afresh in place of continuing its last sheet\n"
             "  --line-spacing 8|6  set the printer to 8 lines per inch with each label, at\n"
             "                 which every size is its height, or leave it at 6 (default 8)\n") +
         LogUsageText() +
         "  -h, --help     show this text\n"
         "  --version      show the version\n"
         "\n"
         "A TARGET is one of:\n"
         "  cups:QUEUE     a CUPS queue (cups: for the default one), one raw job a label\n"
         "  /dev/...       a printer device node, such as /dev/usb/lp0 or /dev/lp0\n"
         "  any other path a capture file that every byte sent to the port is appended to\n"
         "With --sheet or a .pdf path: a path is a PDF file, a queue takes PDF jobs.\n";
}

}  // namespace torven
