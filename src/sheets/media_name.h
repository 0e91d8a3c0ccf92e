// PWG self-describing media names: the name a CUPS job asks for a sheet's page by, and the size
// that a name a queue reports describes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace torven {

// How far a page's side may lie from a paper's and still be that paper: the rounding of the
// paper's own figures and of a sheet file's, well below any two papers' difference.
inline constexpr double kPaperToleranceMm = 0.5;

// A paper's width and height in millimetres.
struct PaperSize {
  double width = 0;
  double height = 0;
};

/// Whether a and b are the same paper, either way up, within kPaperToleranceMm.
bool SamePaper(PaperSize a, PaperSize b);

/// The media name of page, either way up: a standard paper's name ("iso_a4_210x297mm",
/// "na_letter_8.5x11in") within kPaperToleranceMm, else "custom_WxHmm_WxHmm" in hundredths of a
/// millimetre at most.
std::string MediaName(PaperSize page);

/// The size that name spells in its last part ("..._8.5x11in", "..._210x297mm"); nullopt for a
/// name without one, such as the legacy "iso-a4" or "na-letter".
std::optional<PaperSize> MediaNameSize(std::string_view name);

}  // namespace torven
