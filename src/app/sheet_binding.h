// Binding printer ports to label sheets: the layout the command line asks for and the ports.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batch/command_options.h"
#include "devices/printer_port.h"
#include "labelproducts/product_catalogue.h"
#include "printers/capture_port.h"
#include "sheets/sheet_layout.h"

namespace torven {

// The layout for the sheet options of options: the --sheet (a built-in sheet, a sheet file or a
// gLabels product of the templates in templateFolders), or for a .pdf target without it the
// sheet of the paper size in paperFile; nullopt when no port prints on sheets. Sets error (and
// gives nullopt) for an unknown sheet, a bad sheet file, --start or --offset out of range, or
// sheet options with no port printing on sheets.
std::optional<SheetLayout> SheetLayoutFor(
    const Options& options, std::string& error, const std::string& paperFile = "/etc/papersize",
    const std::vector<std::string>& templateFolders = TemplateFolders());

// The port for target: a sheet port when layout is set and target prints on sheets (every
// target with --sheet, a .pdf path without it), else the port MakePrinterPort gives for origin.
std::unique_ptr<PrinterPort> MakeBoundPort(std::string_view target, const Options& options,
                                           const std::optional<SheetLayout>& layout,
                                           CaptureOrigin origin = CaptureOrigin::kOperator);

// Sends what the sheet ports among ports still hold, partly filled pages included; the messages
// for the user about what could not go out (and where it was kept), "" when everything went out.
std::string FinishSheetPorts(std::span<const std::unique_ptr<PrinterPort>> ports);

// Brings the sheets of the bound ports up to date with every label out, for the operator who
// may look at them while the program waits.
void CatchUpSheetPorts();

// Why the sheet ports among ports refuse to print, one "torven: " line each; "" when none does.
std::string SheetPortProblems(std::span<const std::unique_ptr<PrinterPort>> ports);

}  // namespace torven
