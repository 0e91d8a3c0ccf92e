// cairo and FreeType loaded at run time, the first time a label sheet is drawn, so that a
// program printing without sheets never maps them or the many libraries they pull in.
#pragma once

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <string>

#include "process/shared_library.h"

namespace torven {

// The shared libraries that are loaded: the ABIs libcairo2 and libfreetype6 provide.
inline constexpr const char* kCairoLibraryName = "libcairo.so.2";
inline constexpr const char* kFreeTypeLibraryName = "libfreetype.so.6";

// The cairo functions the sheets call, each under its own name and type.
// clang-format off
#define TORVEN_CAIRO_FUNCTIONS(X) \
  X(cairo_create) \
  X(cairo_destroy) \
  X(cairo_font_face_destroy) \
  X(cairo_font_face_set_user_data) \
  X(cairo_font_face_status) \
  X(cairo_ft_font_face_create_for_ft_face) \
  X(cairo_pdf_surface_create_for_stream) \
  X(cairo_pdf_surface_set_metadata) \
  X(cairo_rectangle) \
  X(cairo_restore) \
  X(cairo_save) \
  X(cairo_scale) \
  X(cairo_set_font_face) \
  X(cairo_set_font_size) \
  X(cairo_set_line_width) \
  X(cairo_set_source_rgb) \
  X(cairo_show_page) \
  X(cairo_show_text_glyphs) \
  X(cairo_status) \
  X(cairo_status_to_string) \
  X(cairo_stroke) \
  X(cairo_surface_destroy) \
  X(cairo_surface_finish) \
  X(cairo_surface_status) \
  X(cairo_translate)
// The FreeType functions, likewise.
#define TORVEN_FREETYPE_FUNCTIONS(X) \
  X(FT_Done_Face) \
  X(FT_Get_Advance) \
  X(FT_Get_Char_Index) \
  X(FT_Init_FreeType) \
  X(FT_New_Face)
// clang-format on

// One loaded copy of cairo and FreeType: every function found, or none and the reason.
class DrawingLibraries {
 public:
  // Loads both libraries by name and looks up every function; a library missing or lacking one
  // leaves nothing loaded.
  DrawingLibraries(const char* cairoName, const char* freeTypeName);
  // Keeps the libraries mapped: cairo keeps caches that outlive any caller.
  ~DrawingLibraries() = default;
  DrawingLibraries(const DrawingLibraries&) = delete;
  DrawingLibraries& operator=(const DrawingLibraries&) = delete;

  // Whether every function is there to be called.
  bool Loaded() const { return problem_.empty(); }
  // Why the libraries cannot be used, for the operator; "" when they are loaded.
  const std::string& Problem() const { return problem_; }

  TORVEN_CAIRO_FUNCTIONS(TORVEN_FUNCTION_POINTER)
  TORVEN_FREETYPE_FUNCTIONS(TORVEN_FUNCTION_POINTER)

 private:
  std::string problem_;
};

// The process's cairo and FreeType, loaded at the first call (thread-safe) and kept to the end.
const DrawingLibraries& Drawing();

}  // namespace torven
