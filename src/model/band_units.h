// The units of a band figure: a bare figure is in Mc (MHz); from 10 GHz on the figure ends in the
// letter of its unit ("10G", "7.5T"), which a label writes out.
#pragma once

#include <string_view>

namespace torven {

inline constexpr char kGigahertzLetter = 'G';
inline constexpr char kTerahertzLetter = 'T';

// The units as a label writes them after the figure.
inline constexpr std::string_view kMegacycleUnit = "Mc";
inline constexpr std::string_view kGigahertzUnit = "GHz";
inline constexpr std::string_view kTerahertzUnit = "THz";

}  // namespace torven
