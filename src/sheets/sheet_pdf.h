// Drawing labels onto the pages of a sheet as a PDF document, through cairo.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sheets/escp_text.h"
#include "sheets/sheet_block.h"
#include "sheets/sheet_font.h"
#include "sheets/sheet_layout.h"

namespace torven {

// A printed label and the slot it goes to.
struct PlacedLabel {
  SheetSlot slot;
  PrintedLabel label;
  std::vector<std::uint8_t> escp;  // the bytes it was read from, kept for a queue's held file
};

// Where a label's print starts on its page and how much it is enlarged or shrunk for its place.
struct LabelPlacement {
  SheetPoint origin;  // the top left of the first line, in millimetres on the page
  double scale = 1;   // the one factor for width and height; 1 is the printer's size
};

// The placement in place (0-based) of layout of a label whose kind is fitted by frame: top left
// inside the margin. For SheetScale::kFit at the largest size (up to kMaxLabelEnlargement) at
// which frame's characters, as the face draws them, stay inside the margin; for kPrinter at the
// printer's size, shrunk as a whole when frame's lines would not fit.
LabelPlacement PlaceLabel(const SheetLayout& layout, const BlockExtent& frame, int place);

// The placement of label in place of layout, fitted by its own extent.
LabelPlacement PlaceLabel(const SheetLayout& layout, const SheetFont& font,
                          const PrintedLabel& label, int place);

// Draws pages firstPage to lastPage (inclusive, 0-based) of layout with those of labels that lie
// on them into pdf, replacing its contents; "" or what failed. Every label of one kind is drawn
// at one type size, the one at which the fullest of them, and of fullest, fits its place.
std::string RenderSheetPdf(const SheetLayout& layout, const SheetFont& font,
                           std::span<const PlacedLabel> labels, int firstPage, int lastPage,
                           std::string& pdf, std::span<const PrintedLabel> fullest = {});

}  // namespace torven
