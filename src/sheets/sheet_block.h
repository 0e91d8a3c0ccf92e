// A label's text as a sheet draws it: its lines at least a type size apart, the extent of its
// block, and the one extent that every label of its kind is sized by.
#pragma once

#include <span>
#include <utility>
#include <vector>

#include "sheets/escp_text.h"
#include "sheets/sheet_font.h"

namespace torven {

// A label's lines where a sheet draws them. The printer's pitch across is kept, but down, two
// lines of text stand at least the face's ascender and descender apart, more than a type size:
// at eight lines per inch the printer's feed is shorter than the face's type at 10 characters an
// inch, and each line's descenders would reach into the capitals of the next.
struct SheetBlock {
  std::vector<double> tops;  // the top of each line, in millimetres below the first line's top
  double width = 0;          // to the end of the longest line
  double depth = 0;          // to the bottom of the lowest glyph, as the face's extents give it
  double fed = 0;            // to the last printed line's bottom, at its feed
};

// The block of label drawn in font.
SheetBlock BlockOf(const SheetFont& font, const PrintedLabel& label);

// The type size, in millimetres, of characters of pitch in font: its em.
double TypeSizeOf(const SheetFont& font, double pitch);

// The extent a label's block is fitted to its place by.
struct BlockExtent {
  double width = 0;
  double depth = 0;
  double fed = 0;
};

// The extents that labels are fitted by, one for each kind of label: labels that print at the
// same pitch and feed the same lines are of one size, and are all drawn at one type size, the
// one at which the fullest of them fits its place. The fullest may be a label given for the
// purpose, such as one whose every field is full, besides the labels themselves.
class BlockFrames {
 public:
  // The frames of labels, each widened to hold fullest of its kind.
  BlockFrames(const SheetFont& font, std::span<const PrintedLabel> fullest);
  // Widens the frame of label's kind to hold label.
  void Hold(const PrintedLabel& label);
  // The frame of label's kind; label's own extent when none holds it.
  BlockExtent FrameOf(const PrintedLabel& label) const;

 private:
  struct Kind {
    double pitch = 0;  // of its first character; 0 for a label that prints nothing
    std::vector<double> feeds;
    bool operator==(const Kind&) const = default;
  };
  static Kind KindOf(const PrintedLabel& label);

  const SheetFont& font_;
  std::vector<std::pair<Kind, BlockExtent>> frames_;
};

}  // namespace torven
