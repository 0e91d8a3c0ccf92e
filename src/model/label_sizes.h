// The label sizes: their codes, the fixed sizes' dimensions, and the texts the screens build of
// them, so that the menu, the SELECTED panel, the preview and the layouts agree on every figure.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace torven {

enum LabelSizeCode : std::uint8_t { kSizeA, kSizeB, kSizeC, kSizeD, kSizeE, kSizeF };

// Each size's letter, in code order: its menu item and its hot key.
inline constexpr std::string_view kLabelSizeLetters = "ABCDEF";
static_assert(kLabelSizeLetters.size() == kSizeF + 1);

// The fixed sizes' two widths, in inches.
inline constexpr double kNarrowInches = 3.5;
inline constexpr double kWideInches = 4;

// Lines to the inch a label is printed at, at which a fixed size's lines fill its height.
inline constexpr int kLabelLinesPerInch = 8;

// A fixed size: height and width in inches, height first as the screens write it.
struct LabelDimensions {
  double heightInches;
  double widthInches;
};

// Sizes A to E; F takes its rows and font from the operator.
inline constexpr std::array<LabelDimensions, kSizeF> kFixedLabelSizes{{
    /* A */ {1, kNarrowInches},
    /* B */ {1.5, kNarrowInches},
    /* C */ {1, kWideInches},
    /* D */ {1.5, kWideInches},
    /* E */ {2, kWideInches},
}};

/// Whether size is a fixed size of the narrow width; size F never is.
constexpr bool IsNarrowLabel(std::uint8_t size) {
  return size < kSizeF && kFixedLabelSizes[size].widthInches == kNarrowInches;
}

/// The line ends a label of fixed size (below kSizeF) writes: its height in printed lines.
constexpr std::size_t FixedLabelLines(std::uint8_t size) {
  return static_cast<std::size_t>(kFixedLabelSizes[size].heightInches * kLabelLinesPerInch);
}

// The SELECTED panel's size line begins so, size F's rows too.
inline constexpr std::string_view kSelectedSizePrefix = "LABEL : ";

namespace label_size_text {

inline constexpr char kInchMark = '"';
inline constexpr std::string_view kMarkGap = " ";  // between a figure and its inch mark
inline constexpr int kTenths = 10;
inline constexpr char kDecimalPoint = '.';
// The menu's heights with their marks padded to the longest ("1.5 \""), so the x's line up.
inline constexpr std::size_t kMenuHeightRoom = 5;
inline constexpr char kMenuDot = '.';                            // after the letter
inline constexpr std::string_view kMenuGap = "    ";             // after the letter's dot
inline constexpr std::string_view kMenuUserSize = "       ???";  // size F's item after its dot
inline constexpr std::string_view kBy = " x ";                   // between height and width
// The SELECTED panel gives a size this many characters; a longer text closes up its marks.
inline constexpr std::size_t kSelectedRoom = 19;
inline constexpr std::string_view kPreviewPrefix = " V I E W ";
// The narrow sizes' preview titles set their figures a blank further off than the wide ones'.
inline constexpr std::string_view kPreviewGapNarrow = "  ";
inline constexpr std::string_view kPreviewGapWide = " ";
inline constexpr std::string_view kPreviewBy = " X ";
inline constexpr std::string_view kPreviewEnd = " ";

/// A figure in inches as the screens write it: whole inches bare, else to one decimal.
inline std::string InchFigure(double inches) {
  auto tenths = static_cast<int>(std::lround(inches * kTenths));
  std::string figure = std::to_string(tenths / kTenths);
  if (tenths % kTenths != 0) figure += kDecimalPoint + std::to_string(tenths % kTenths);
  return figure;
}

/// A fixed size's height and width, each figure followed by gap and the inch mark, the height
/// with its mark padded to heightRoom.
inline std::string Dimensions(std::uint8_t size, std::string_view gap, std::size_t heightRoom) {
  const LabelDimensions& d = kFixedLabelSizes[size];
  std::string height = InchFigure(d.heightInches) + std::string(gap) + kInchMark;
  if (height.size() < heightRoom) height.append(heightRoom - height.size(), ' ');
  return height + std::string(kBy) + InchFigure(d.widthInches) + std::string(gap) + kInchMark;
}

}  // namespace label_size_text

/// The label-size menu's item of size, as "A.    1 \"   x 3.5 \"" or "F.       ???".
inline std::string LabelSizeMenuItem(std::uint8_t size) {
  using namespace label_size_text;
  std::string item = std::string{kLabelSizeLetters[size], kMenuDot};
  if (size >= kSizeF) return item + std::string(kMenuUserSize);
  return item + std::string(kMenuGap) + Dimensions(size, kMarkGap, kMenuHeightRoom);
}

/// The SELECTED panel's line of a fixed size, as "LABEL : 1 \" x 3.5 \"".
inline std::string SelectedLabelSize(std::uint8_t size) {
  using namespace label_size_text;
  std::string text = std::string(kSelectedSizePrefix) + Dimensions(size, kMarkGap, 0);
  if (text.size() <= kSelectedRoom) return text;
  return std::string(kSelectedSizePrefix) + Dimensions(size, "", 0);
}

/// The label preview's title of a fixed size, as " V I E W   1 X 3.5 ".
inline std::string PreviewTitle(std::uint8_t size) {
  using namespace label_size_text;
  const LabelDimensions& d = kFixedLabelSizes[size];
  return std::string(kPreviewPrefix) +
         std::string(IsNarrowLabel(size) ? kPreviewGapNarrow : kPreviewGapWide) +
         InchFigure(d.heightInches) + std::string(kPreviewBy) + InchFigure(d.widthInches) +
         std::string(kPreviewEnd);
}

}  // namespace torven
