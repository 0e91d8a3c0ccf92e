// Loading the face through FreeType and handing it to cairo-ft, which embeds a subset of it.
#include "sheets/sheet_font.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

namespace torven {

namespace {

// One FreeType library for the whole run: cairo may keep faces alive until it is torn down.
FT_Library Library() {
  static FT_Library library = [] {
    FT_Library made = nullptr;
    return FT_Init_FreeType(&made) == 0 ? made : nullptr;
  }();
  return library;
}

const cairo_user_data_key_t kFaceKey{};

void DoneFace(void* face) {
  FT_Done_Face(static_cast<FT_Face>(face));
}

}  // namespace

SheetFont::SheetFont(const std::string& path) {
  FT_Library library = Library();
  if (library == nullptr) {
    error_ = "FreeType could not be started";
    return;
  }
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
    error_ = "cannot load the font " + path + " (install fonts-dejavu-core)";
    return;
  }
  FT_Fixed advance = 0;
  FT_UInt space = FT_Get_Char_Index(face, ' ');
  if (!FT_IS_FIXED_WIDTH(face) || FT_Get_Advance(face, space, FT_LOAD_NO_SCALE, &advance) != 0) {
    FT_Done_Face(face);
    error_ = "the font " + path + " is not a fixed-pitch face";
    return;
  }
  advance_ = static_cast<double>(advance) / face->units_per_EM;
  ascent_ = static_cast<double>(face->ascender) / face->units_per_EM;
  cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
  if (cairo_font_face_status(cairoFace) != CAIRO_STATUS_SUCCESS ||
      cairo_font_face_set_user_data(cairoFace, &kFaceKey, face, DoneFace) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(cairoFace);
    FT_Done_Face(face);
    error_ = "cairo cannot use the font " + path;
    return;
  }
  face_ = cairoFace;
  ftFace_ = face;
}

SheetFont::~SheetFont() {
  if (face_ != nullptr) cairo_font_face_destroy(face_);
}

unsigned long SheetFont::GlyphOf(char32_t c) const {
  return FT_Get_Char_Index(static_cast<FT_Face>(ftFace_), c);
}

}  // namespace torven
