// Reading a PDF back as poppler sees it: every word with its box, the document's page count
// and size, and its first page as pixels, through pdftotext -bbox, pdfinfo and pdftoppm.
#pragma once

#include <string>
#include <vector>

namespace torven::testing {

// One word of a page, its box in millimetres from the page's top left.
struct PdfWord {
  int page = 0;  // 0-based
  std::string text;
  double xMin = 0;
  double yMin = 0;
  double xMax = 0;
  double yMax = 0;
};

// What pdfinfo tells of a document.
struct PdfInfo {
  int pages = 0;
  double widthMm = 0;
  double heightMm = 0;
  std::vector<std::string> fonts;  // pdffonts' lines, one per font
};

// The first page of a document as grey pixels, row by row, 0 black to 255 white.
struct PdfRaster {
  int width = 0;
  int height = 0;
  double pixelsPerMm = 0;
  std::vector<unsigned char> grey;
  // The pixel nearest the point x, y in millimetres from the top left; white outside the page.
  int At(double xMm, double yMm) const;
};

// Why the poppler tools cannot run ("" when they can).
std::string PopplerSkipReason();

// The words of the PDF document pdf, in reading order; empty when pdftotext fails.
std::vector<PdfWord> WordsOf(const std::string& pdf);

// The first page of pdf drawn by pdftoppm at dpi; empty when it fails.
PdfRaster RasterOf(const std::string& pdf, int dpi);

// pdfinfo and pdffonts on the PDF document pdf; pages 0 when pdfinfo fails.
PdfInfo InfoOf(const std::string& pdf);

}  // namespace torven::testing
