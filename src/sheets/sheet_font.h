// The one face labels are drawn in, DejaVu Sans Mono, loaded from its file for cairo.
#pragma once

#include <string>

// cairo's own opaque type, named so without its header; the reserved name is cairo's.
using cairo_font_face_t = struct _cairo_font_face;  // NOLINT(bugprone-reserved-identifier)

namespace torven {

// Where Debian's fonts-dejavu-core puts the face.
inline constexpr const char* kSheetFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// The face of the file kSheetFontPath and the metrics the text is placed by.
class SheetFont {
 public:
  // Loads the face from path; Ok() tells whether it could, Error() why not.
  explicit SheetFont(const std::string& path = kSheetFontPath);
  ~SheetFont();
  SheetFont(const SheetFont&) = delete;
  SheetFont& operator=(const SheetFont&) = delete;

  // Whether the face was loaded.
  bool Ok() const { return face_ != nullptr; }
  // Why the face could not be loaded; "" when it was.
  const std::string& Error() const { return error_; }
  // The cairo face; null when not loaded.
  cairo_font_face_t* Face() const { return face_; }
  // The advance of every glyph, in em.
  double Advance() const { return advance_; }
  // The ascender above the baseline, in em.
  double Ascent() const { return ascent_; }
  // The descender below the baseline, in em, as a positive figure.
  double Descent() const { return descent_; }
  // The glyph index of character c; 0 (the missing glyph) when the face has none.
  unsigned long GlyphOf(char32_t c) const;

 private:
  cairo_font_face_t* face_ = nullptr;
  void* ftFace_ = nullptr;  // the FreeType face, owned by face_
  double advance_ = 0;
  double ascent_ = 0;
  double descent_ = 0;
  std::string error_;
};

}  // namespace torven
