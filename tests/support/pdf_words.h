// Reading a PDF back as poppler sees it: every word with its box, and the document's page count
// and size, through pdftotext -bbox and pdfinfo.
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

// Why the poppler tools cannot run ("" when they can).
std::string PopplerSkipReason();

// The words of the PDF document pdf, in reading order; empty when pdftotext fails.
std::vector<PdfWord> WordsOf(const std::string& pdf);

// pdfinfo and pdffonts on the PDF document pdf; pages 0 when pdfinfo fails.
PdfInfo InfoOf(const std::string& pdf);

}  // namespace torven::testing
