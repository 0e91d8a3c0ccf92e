// Which printer ports print on label sheets, and the layout the command line asks for.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "binding/binding_options.h"
#include "labelproducts/product_catalogue.h"
#include "sheets/sheet_layout.h"

namespace torven {

// How far --offset may move the print, in millimetres each way: beyond this no printer feeds a
// sheet that far off.
inline constexpr int kMaxOffsetMm = 50;

// The layout for the sheet options of options: the --sheet (a built-in sheet, a sheet file or a
// gLabels product of the templates in templateFolders), or for a .pdf target without it the
// sheet of the paper size in paperFile; nullopt when no port prints on sheets. Sets error (and
// gives nullopt) for an unknown sheet, a bad sheet file, --start or --offset out of range, or
// sheet options with no port printing on sheets.
std::optional<SheetLayout> SheetLayoutFor(
    const BindingOptions& options, std::string& error,
    const std::string& paperFile = "/etc/papersize",
    const std::vector<std::string>& templateFolders = TemplateFolders());

// Whether target prints on the sheets of layout: every target with --sheet, a .pdf path without
// it; none without a layout.
bool PrintsOnSheets(std::string_view target, const BindingOptions& options,
                    const std::optional<SheetLayout>& layout);

// What a sheet port's target names, so that two spellings of one file compare equal.
std::string SheetTargetKey(const std::string& target);

}  // namespace torven
