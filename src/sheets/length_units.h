// The lengths of the units sheets and templates are measured in, in the millimetres the sheets
// are laid out in.
#pragma once

namespace torven {

inline constexpr double kMmPerInch = 25.4;
inline constexpr double kPointsPerInch = 72;  // the PostScript point of PDF and gLabels

}  // namespace torven
