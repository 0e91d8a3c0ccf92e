// Loading the face through FreeType and handing it to cairo-ft, which embeds a subset of it.
#include "sheets/sheet_font.h"

#include "sheets/drawing_libraries.h"

namespace torven {

namespace {

// One FreeType library for the whole run: cairo may keep faces alive until it is torn down.
FT_Library Library() {
  static FT_Library library = [] {
    FT_Library made = nullptr;
    return Drawing().FT_Init_FreeType(&made) == 0 ? made : nullptr;
  }();
  return library;
}

const cairo_user_data_key_t kFaceKey{};

void DoneFace(void* face) {
  Drawing().FT_Done_Face(static_cast<FT_Face>(face));
}

}  // namespace

SheetFont::SheetFont(const std::string& path) {
  if (!Drawing().Loaded()) {
    error_ = Drawing().Problem();
    return;
  }
  FT_Library library = Library();
  if (library == nullptr) {
    error_ = "FreeType could not be started";
    return;
  }
  FT_Face face = nullptr;
  if (Drawing().FT_New_Face(library, path.c_str(), 0, &face) != 0) {
    error_ = "cannot load the font " + path + " (install fonts-dejavu-core)";
    return;
  }
  FT_Fixed advance = 0;
  FT_UInt space = Drawing().FT_Get_Char_Index(face, ' ');
  if (!FT_IS_FIXED_WIDTH(face) ||
      Drawing().FT_Get_Advance(face, space, FT_LOAD_NO_SCALE, &advance) != 0) {
    Drawing().FT_Done_Face(face);
    error_ = "the font " + path + " is not a fixed-pitch face";
    return;
  }
  advance_ = static_cast<double>(advance) / face->units_per_EM;
  ascent_ = static_cast<double>(face->ascender) / face->units_per_EM;
  // FreeType gives the descender below the baseline as a negative figure.
  descent_ = -static_cast<double>(face->descender) / face->units_per_EM;
  cairo_font_face_t* cairoFace = Drawing().cairo_ft_font_face_create_for_ft_face(face, 0);
  if (Drawing().cairo_font_face_status(cairoFace) != CAIRO_STATUS_SUCCESS ||
      Drawing().cairo_font_face_set_user_data(cairoFace, &kFaceKey, face, DoneFace) !=
          CAIRO_STATUS_SUCCESS) {
    Drawing().cairo_font_face_destroy(cairoFace);
    Drawing().FT_Done_Face(face);
    error_ = "cairo cannot use the font " + path;
    return;
  }
  face_ = cairoFace;
  ftFace_ = face;
}

SheetFont::~SheetFont() {
  if (face_ != nullptr) Drawing().cairo_font_face_destroy(face_);
}

unsigned long SheetFont::GlyphOf(char32_t c) const {
  return Drawing().FT_Get_Char_Index(static_cast<FT_Face>(ftFace_), c);
}

}  // namespace torven
