// Reads arbitrary bytes as a gLabels template file: the reader must never fail but with an
// error, and every product it makes of them must be a sheet that can be printed on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "labelproducts/label_products.h"
#include "labelproducts/template_xml.h"

namespace {

void Require(bool holds) {
  if (!holds) std::abort();
}

// Whether count labels of size, pitch apart from margin on, lie on a page of length.
bool Fits(int count, double size, double margin, double pitch, double page) {
  double slack = torven::kTemplateSlackMm + 1e-6;
  return count >= 1 && count <= torven::kMaxPlacesAcross && margin > -slack &&
         (count == 1 || pitch + slack >= size) &&
         margin + (count - 1) * pitch + size <= page + slack;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<torven::TemplateFile> files(1);
  std::string error;
  if (!torven::ParseTemplateXml(text, "fuzz.template", files[0], error)) Require(!error.empty());
  for (const torven::LabelProduct& product : torven::ProductsOfTemplates(files)) {
    const torven::SheetGeometry& s = product.sheet;
    Require(!product.maker.empty() && !product.part.empty());
    Require(s.pageWidth > 0 && s.pageWidth <= torven::kMaxPageMm);
    Require(s.pageHeight > 0 && s.pageHeight <= torven::kMaxPageMm);
    Require(s.labelWidth > 2 * torven::kLabelMarginMm &&
            s.labelHeight > 2 * torven::kLabelMarginMm);
    Require(Fits(s.columns, s.labelWidth, s.left, s.pitchAcross, s.pageWidth));
    Require(Fits(s.rows, s.labelHeight, s.top, s.pitchDown, s.pageHeight));
  }
  return 0;
}
