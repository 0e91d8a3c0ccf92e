// A sheet of one's own: its geometry read from a small text file of "key = value" lines.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "sheets/sheet_geometry.h"

namespace torven {

// The sheet described by text, the contents of the file at path: "key = value" lines, blank lines
// and "#" comments, after a UTF-8 byte-order mark or none, each line ended by CR, LF or CR LF.
// Null with error set ("PATH:LINE: ...") for an unknown or repeated key, a bad or out-of-range
// value, a missing key, or places that overlap or leave the page.
std::optional<SheetGeometry> ParseSheetText(std::string_view text, std::string_view path,
                                            std::string& error);

// A sheet file holds a dozen short lines; anything larger is no sheet file and is not read whole.
inline constexpr std::size_t kMaxSheetFileBytes = 64 * 1024;

// ParseSheetText on the file at path; null with error set ("PATH: cause") when it cannot be read,
// is no regular file or has more than kMaxSheetFileBytes.
std::optional<SheetGeometry> ReadSheetFile(const std::string& path, std::string& error);

}  // namespace torven
