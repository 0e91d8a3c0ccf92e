// Lines spaced for the face, and the frames that give every label of a kind one type size.
#include "sheets/sheet_block.h"

#include <algorithm>
#include <utility>

namespace torven {

double TypeSizeOf(const SheetFont& font, double pitch) {
  return pitch / font.Advance();
}

SheetBlock BlockOf(const SheetFont& font, const PrintedLabel& label) {
  const std::vector<double>& feeds = label.feeds;
  // What the largest type on each line needs from one baseline to the next: the face's ascender
  // and descender, which hold every letter, digit and sign of code page 437 (the accented
  // capitals reach the ascender), so that no line's descenders touch the next one's tops; only
  // line-drawing glyphs, made to join across lines, reach a little beyond. 0 on a line that
  // prints nothing.
  const double glyphHeight = font.Ascent() + font.Descent();
  std::vector<double> type(feeds.size() + 1, 0);
  for (const TextRun& run : label.runs) {
    auto line = static_cast<std::size_t>(run.line);
    type[line] = std::max(type[line], glyphHeight * TypeSizeOf(font, run.pitch));
  }
  SheetBlock block;
  block.tops.assign(type.size(), 0);
  for (std::size_t line = 0; line < feeds.size(); ++line) {
    // A blank line between two lines of text already parts them by more than any line needs.
    double step = feeds[line];
    if (type[line] > 0 && type[line + 1] > 0) step = std::max({step, type[line], type[line + 1]});
    block.tops[line + 1] = block.tops[line] + step;
  }
  for (const TextRun& run : label.runs) {
    auto line = static_cast<std::size_t>(run.line);
    double size = TypeSizeOf(font, run.pitch);
    block.depth = std::max(block.depth, block.tops[line] + glyphHeight * size);
    double feed = line < feeds.size() ? feeds[line] : label.height - run.y;
    block.fed = std::max(block.fed, block.tops[line] + std::max(feed, glyphHeight * size));
  }
  block.width = label.width;
  return block;
}

BlockFrames::BlockFrames(const SheetFont& font, std::span<const PrintedLabel> fullest)
    : font_(font) {
  for (const PrintedLabel& label : fullest) Hold(label);
}

BlockFrames::Kind BlockFrames::KindOf(const PrintedLabel& label) {
  return {label.runs.empty() ? 0 : label.runs.front().pitch, label.feeds};
}

void BlockFrames::Hold(const PrintedLabel& label) {
  SheetBlock block = BlockOf(font_, label);
  Kind kind = KindOf(label);
  auto frame = std::find_if(frames_.begin(), frames_.end(),
                            [&](const auto& known) { return known.first == kind; });
  if (frame == frames_.end()) {
    frames_.emplace_back(std::move(kind), BlockExtent{block.width, block.depth, block.fed});
    return;
  }
  BlockExtent& extent = frame->second;
  extent.width = std::max(extent.width, block.width);
  extent.depth = std::max(extent.depth, block.depth);
  extent.fed = std::max(extent.fed, block.fed);
}

BlockExtent BlockFrames::FrameOf(const PrintedLabel& label) const {
  Kind kind = KindOf(label);
  for (const auto& [known, extent] : frames_)
    if (known == kind) return extent;
  SheetBlock block = BlockOf(font_, label);
  return {block.width, block.depth, block.fed};
}

}  // namespace torven
