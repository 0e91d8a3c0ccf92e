// A sheet of one's own: its geometry read from a small text file of "key = value" lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sheets/sheet_geometry.h"

namespace torven {

// The sheet described by text, the contents of the file at path: "key = value" lines, blank lines
// and "#" comments. Null with error set ("PATH:LINE: ...") for an unknown or repeated key, a bad
// or out-of-range value, a missing key, or places that overlap or leave the page.
std::optional<SheetGeometry> ParseSheetText(std::string_view text, std::string_view path,
                                            std::string& error);

// ParseSheetText on the file at path; null with error set ("PATH: cause") when it cannot be read
// or is no regular file.
std::optional<SheetGeometry> ReadSheetFile(const std::string& path, std::string& error);

}  // namespace torven
