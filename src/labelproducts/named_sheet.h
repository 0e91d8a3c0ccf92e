// What --sheet names beside a built-in sheet: a sheet file or a gLabels product, and the list
// --sheet list shows of them all.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheets/sheet_geometry.h"

namespace torven {

// The value of --sheet that asks for the list.
inline constexpr std::string_view kSheetListValue = "list";

// The sheet for name when it is no built-in one: the sheet file at that path when there is such a
// file, else the gLabels product called so, read from the templates in folders. Null with error
// set, not yet prefixed with the option, when it is neither or its file or name is bad.
std::optional<SheetGeometry> SheetFileOrProduct(const std::string& name,
                                                const std::vector<std::string>& folders,
                                                std::string& error);

// The filter of a --sheet value that asks for the list: "" for "list", TEXT for "list=TEXT";
// null for any other value.
std::optional<std::string_view> SheetListFilter(std::string_view value);

// What --sheet list=filter prints: the built-in sheets, then the products of the templates in
// folders, both narrowed by filter; problems gets one "torven: " line for each template file that
// could not be read.
std::string SheetListWithProducts(std::string_view filter, const std::vector<std::string>& folders,
                                  std::string& problems);

}  // namespace torven
