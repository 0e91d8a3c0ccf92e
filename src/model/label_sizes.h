// The label sizes: their codes, and one table of the fixed sizes' dimensions with the texts the
// screens show of them, so that the menu, the SELECTED panel, the preview and the layouts agree.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace torven {

enum LabelSizeCode : std::uint8_t { kSizeA, kSizeB, kSizeC, kSizeD, kSizeE, kSizeF };

// Each size's letter, in code order: its menu item and its hot key.
inline constexpr std::string_view kLabelSizeLetters = "ABCDEF";
static_assert(kLabelSizeLetters.size() == kSizeF + 1);

// Lines to the inch a label is printed at, at which a fixed size's lines fill its height.
inline constexpr int kLabelLinesPerInch = 8;

// The width of the narrow fixed sizes, which print fewer characters a line.
inline constexpr double kNarrowInches = 3.5;

// A fixed size and how the screens write it; the texts are the program's own, blanks included.
struct FixedLabelSize {
  double heightInches;
  double widthInches;
  std::string_view menuItem;  // the label-size list
  std::string_view selected;  // the SELECTED panel's size line
  std::string_view preview;   // the preview window's title
};

// Sizes A to E; F takes its rows and font from the operator.
inline constexpr std::array<FixedLabelSize, kSizeF> kFixedLabelSizes{{
    {1, 3.5, "A.    1 \"   x 3.5 \"", "LABEL : 1 \" x 3.5 \"", " V I E W   1 X 3.5 "},
    {1.5, 3.5, "B.    1.5 \" x 3.5 \"", "LABEL : 1.5\" x 3.5\"", " V I E W   1.5 X 3.5 "},
    {1, 4, "C.    1 \"   x 4 \"", "LABEL : 1 \" x 4 \"", " V I E W  1 X 4 "},
    {1.5, 4, "D.    1.5 \" x 4 \"", "LABEL : 1.5 \" x 4 \"", " V I E W  1.5 X 4 "},
    {2, 4, "E.    2 \"   x 4 \"", "LABEL : 2 \" x 4 \"", " V I E W  2 X 4 "},
}};

// Size F in the label-size list, and the start of its SELECTED line (its rows follow).
inline constexpr std::string_view kUserSizeMenuItem = "F.       ???";
inline constexpr std::string_view kSelectedSizePrefix = "LABEL : ";

/// Whether size is a fixed size of the narrow width; size F never is.
constexpr bool IsNarrowLabel(std::uint8_t size) {
  return size < kSizeF && kFixedLabelSizes[size].widthInches == kNarrowInches;
}

/// The line ends a label of fixed size (below kSizeF) writes: its height in printed lines.
constexpr std::size_t FixedLabelLines(std::uint8_t size) {
  return static_cast<std::size_t>(kFixedLabelSizes[size].heightInches * kLabelLinesPerInch);
}

/// The label-size list's item of size.
constexpr std::string_view LabelSizeMenuItem(std::uint8_t size) {
  return size < kSizeF ? kFixedLabelSizes[size].menuItem : kUserSizeMenuItem;
}

/// The SELECTED panel's line of a fixed size.
constexpr std::string_view SelectedLabelSize(std::uint8_t size) {
  return kFixedLabelSizes[size].selected;
}

/// The preview window's title of a fixed size.
constexpr std::string_view PreviewTitle(std::uint8_t size) {
  return kFixedLabelSizes[size].preview;
}

}  // namespace torven
