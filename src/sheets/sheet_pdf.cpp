// The cairo PDF surface in millimetres: outlines, then each label's runs as positioned glyphs.
#include "sheets/sheet_pdf.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "sheets/drawing_libraries.h"
#include "sheets/length_units.h"
#include "text/utf8.h"

namespace torven {

namespace {

// Converts millimetres to PDF points: at 72 points to the inch, an A4 page of 210 x 297 mm becomes
// about 595.3 x 841.9 points.
constexpr double kPointsPerMm = kPointsPerInch / kMmPerInch;
constexpr double kOutlineWidthMm = 0.1;
constexpr const char* kCreator = "TORVEN";

struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { Drawing().cairo_surface_destroy(surface); }
};
struct ContextDeleter {
  void operator()(cairo_t* cr) const { Drawing().cairo_destroy(cr); }
};

// Cairo calls this with successive chunks of the document, so each is appended; closure is the
// std::string given when the surface was created, which must outlive the surface.
cairo_status_t AppendTo(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Gathers the places into one path and strokes it once, which also clears the path. The offset
// moves the outlines along with the labels.
void DrawOutlines(cairo_t* cr, const SheetLayout& layout) {
  const SheetGeometry& sheet = layout.sheet;
  Drawing().cairo_set_line_width(cr, kOutlineWidthMm);
  for (int place = 0; place < PlacesPerPage(sheet); ++place) {
    SheetPoint corner = PlaceCorner(sheet, place);
    Drawing().cairo_rectangle(cr, corner.x + layout.offset.x, corner.y + layout.offset.y,
                              sheet.labelWidth, sheet.labelHeight);
  }
  Drawing().cairo_stroke(cr);
}

// One run's non-blank characters as glyphs at their positions across, on its line's top as the
// sheet spaces the lines, with their text so that the PDF maps every glyph back to its character.
void DrawRun(cairo_t* cr, const SheetFont& font, const TextRun& run, double top) {
  double size = TypeSizeOf(font, run.pitch);
  Drawing().cairo_set_font_size(cr, size);
  // Cairo positions glyphs by their baseline, while callers give the line's top, so the ascent,
  // scaled from em to the type size, is added.
  double baseline = top + font.Ascent() * size;
  std::vector<cairo_glyph_t> glyphs;
  std::vector<cairo_text_cluster_t> clusters;
  std::string utf8;
  for (std::size_t i = 0; i < run.text.size(); ++i) {
    char32_t c = run.text[i];
    // A blank yields no glyph but still advances i, so in "A B" at a pitch of 2 mm the B stays 4
    // mm from the run's start.
    if (c == U' ') continue;
    std::size_t before = utf8.size();
    AppendUtf8(utf8, c);
    glyphs.push_back({font.GlyphOf(c), run.x + static_cast<double>(i) * run.pitch, baseline});
    // Cluster lengths count UTF-8 bytes, not characters: "é" is 2 bytes for 1 glyph. Together the
    // clusters must cover the whole text and every glyph, or cairo rejects the call.
    clusters.push_back({static_cast<int>(utf8.size() - before), 1});
  }
  Drawing().cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), glyphs.data(),
                                   static_cast<int>(glyphs.size()), clusters.data(),
                                   static_cast<int>(clusters.size()), cairo_text_cluster_flags_t{});
}

void DrawLabel(cairo_t* cr, const SheetLayout& layout, const SheetFont& font,
               const BlockFrames& frames, const PlacedLabel& placed) {
  // The scale comes from the frame of the label's kind, but the line tops below come from the
  // label itself.
  LabelPlacement at = PlaceLabel(layout, frames.FrameOf(placed.label), placed.slot.place);
  SheetBlock block = BlockOf(font, placed.label);
  Drawing().cairo_save(cr);
  // Translating before scaling keeps the origin in page millimetres; the other way round, the
  // origin would be multiplied by the label's scale.
  Drawing().cairo_translate(cr, at.origin.x, at.origin.y);
  Drawing().cairo_scale(cr, at.scale, at.scale);
  for (const TextRun& run : placed.label.runs)
    DrawRun(cr, font, run, block.tops[static_cast<std::size_t>(run.line)]);
  Drawing().cairo_restore(cr);
}

}  // namespace

// The tightest limit wins. A 63.5 x 38.1 mm place leaves 59.5 x 34.1 mm inside the margins; a
// fitted frame 40 wide and 10 deep allows 1.49 across and 3.41 down, so the scale is 1.49, under
// the cap of 2.
LabelPlacement PlaceLabel(const SheetLayout& layout, const BlockExtent& frame, int place) {
  const SheetGeometry& sheet = layout.sheet;
  SheetPoint corner = PlaceCorner(sheet, place);
  double roomAcross = sheet.labelWidth - 2 * kLabelMarginMm;
  double roomDown = sheet.labelHeight - 2 * kLabelMarginMm;
  bool fit = layout.scale == SheetScale::kFit;
  // At the printer's size a label takes the room its lines feed, as on continuous stock; a fitted
  // one is measured by its characters, whose descenders reach below their line's feed and would
  // grow into the margin as the label is enlarged.
  double down = fit ? frame.depth : frame.fed;
  double scale = fit ? kMaxLabelEnlargement : 1;
  // A label that prints nothing has no extent to fit; it keeps the largest factor.
  if (frame.width > 0) scale = std::min(scale, roomAcross / frame.width);
  if (down > 0) scale = std::min(scale, roomDown / down);
  return {
      {corner.x + layout.offset.x + kLabelMarginMm, corner.y + layout.offset.y + kLabelMarginMm},
      std::max(scale, 0.0)};
}

LabelPlacement PlaceLabel(const SheetLayout& layout, const SheetFont& font,
                          const PrintedLabel& label, int place) {
  return PlaceLabel(layout, BlockFrames(font, std::span(&label, 1)).FrameOf(label), place);
}

std::string RenderSheetPdf(const SheetLayout& layout, const SheetFont& font,
                           std::span<const PlacedLabel> labels, int firstPage, int lastPage,
                           std::string& pdf, std::span<const PrintedLabel> fullest) {
  if (!font.Ok()) return font.Error();
  BlockFrames frames(font, fullest);
  // Every label is measured before the first is drawn, including those outside the requested
  // pages, so that a later, fuller label still affects the size of earlier ones.
  for (const PlacedLabel& placed : labels) frames.Hold(placed.label);
  pdf.clear();
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
      Drawing().cairo_pdf_surface_create_for_stream(AppendTo, &pdf,
                                                    layout.sheet.pageWidth * kPointsPerMm,
                                                    layout.sheet.pageHeight * kPointsPerMm));
  Drawing().cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, kCreator);
  std::unique_ptr<cairo_t, ContextDeleter> cr(Drawing().cairo_create(surface.get()));
  Drawing().cairo_scale(cr.get(), kPointsPerMm, kPointsPerMm);
  Drawing().cairo_set_font_face(cr.get(), font.Face());
  Drawing().cairo_set_source_rgb(cr.get(), 0, 0, 0);
  // A page without labels is still emitted, so the document has one page for each number in the
  // range.
  for (int page = firstPage; page <= lastPage; ++page) {
    if (layout.outline) DrawOutlines(cr.get(), layout);
    for (const PlacedLabel& placed : labels)
      if (placed.slot.page == page) DrawLabel(cr.get(), layout, font, frames, placed);
    Drawing().cairo_show_page(cr.get());
  }
  // An error sticks to the context, so one check after the loop covers all drawing; it must be
  // read before the context is released.
  cairo_status_t drawn = Drawing().cairo_status(cr.get());
  cr.reset();
  // Finishing writes the remaining output through AppendTo, so pdf is complete only after this
  // call. When an error is returned below, pdf may hold a partial document.
  Drawing().cairo_surface_finish(surface.get());
  cairo_status_t finished = Drawing().cairo_surface_status(surface.get());
  if (drawn != CAIRO_STATUS_SUCCESS) return Drawing().cairo_status_to_string(drawn);
  if (finished != CAIRO_STATUS_SUCCESS) return Drawing().cairo_status_to_string(finished);
  return "";
}

}  // namespace torven
