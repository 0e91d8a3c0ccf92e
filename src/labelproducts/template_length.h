// A length as gLabels' templates write it ("63.5mm", "2.625in", "189pt", "200"), in millimetres.
#pragma once

#include <optional>
#include <string_view>

namespace torven {

// The length text spells in millimetres: a number followed by pt, in, mm, cm or pc, or by nothing
// for points; surrounding blanks ignored. Null for any other text or unit, or a length too
// large for a double.
std::optional<double> TemplateLengthMm(std::string_view text);

}  // namespace torven
