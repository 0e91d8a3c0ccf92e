// From template records to sheets: the paper, the grid and the checks that make one printable.
#include "labelproducts/label_products.h"

#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "labelproducts/template_grid.h"
#include "text/ascii_text.h"

namespace torven {

namespace {

// An equivalent may name another equivalent; a longer chain is a loop.
constexpr int kMaxEquivSteps = 8;

struct Paper {
  std::string_view id;
  std::string_view label;  // as the list shows it
  double width;
  double height;
};
constexpr Paper kA4{"A4", "A4", kA4Width, kA4Height};
constexpr Paper kLetter{"US-Letter", "Letter", kLetterWidth, kLetterHeight};

// The key a maker's part is known by, whatever its case.
std::string ProductKey(std::string_view brand, std::string_view part) {
  return UpperCaseAscii(brand) + '\n' + UpperCaseAscii(part);
}

struct Page {
  double width = 0;
  double height = 0;
  std::string label;
};

std::optional<Page> PageOf(const TemplateRecord& t, std::span<const TemplateFile> files) {
  char text[48];
  if (t.size == kOtherPaper) {
    if (!t.pageWidth || !t.pageHeight) return std::nullopt;
    std::snprintf(text, sizeof text, "%.1f x %.1f mm", *t.pageWidth, *t.pageHeight);
    return Page{*t.pageWidth, *t.pageHeight, text};
  }
  for (const Paper& paper : {kA4, kLetter})
    if (t.size == paper.id) return Page{paper.width, paper.height, std::string(paper.label)};
  for (const TemplateFile& file : files)
    for (const TemplatePaper& paper : file.papers)
      if (paper.id == t.size) return Page{paper.width, paper.height, paper.id};
  return std::nullopt;
}

// Whether count labels of size, pitch apart from margin on, lie apart and on a page of length.
bool Fits(int count, double size, double margin, double pitch, double page) {
  if (count > 1 && pitch + kTemplateSlackMm < size) return false;
  return margin > -kTemplateSlackMm &&
         margin + (count - 1) * pitch + size <= page + kTemplateSlackMm;
}

// The sheet of template t, or null when it is none that can be printed on.
std::optional<SheetGeometry> SheetOf(const TemplateRecord& t, std::span<const TemplateFile> files) {
  if (t.unreadable || t.shape != kRectangleShape || t.shapes != 1) return std::nullopt;
  std::optional<Page> page = PageOf(t, files);
  std::optional<PlaceGrid> grid = GridOfLayouts(t.layouts);
  if (!page || !grid) return std::nullopt;
  SheetGeometry sheet;
  sheet.description =
      (t.description.empty() ? std::string() : t.description + " ") + "(" + page->label + ")";
  sheet.pageWidth = page->width;
  sheet.pageHeight = page->height;
  sheet.columns = grid->columns;
  sheet.rows = grid->rows;
  sheet.labelWidth = t.labelWidth;
  sheet.labelHeight = t.labelHeight;
  sheet.left = grid->left;
  sheet.top = grid->top;
  // A single column or row has no pitch of its own; its label's size keeps the figures whole.
  sheet.pitchAcross = grid->columns > 1 ? grid->pitchAcross : t.labelWidth;
  sheet.pitchDown = grid->rows > 1 ? grid->pitchDown : t.labelHeight;
  auto inRange = [](double v) { return v > 2 * kLabelMarginMm && v <= kMaxPageMm; };
  if (!inRange(sheet.labelWidth) || !inRange(sheet.labelHeight) || sheet.pageWidth > kMaxPageMm ||
      sheet.pageHeight > kMaxPageMm ||
      !Fits(sheet.columns, sheet.labelWidth, sheet.left, sheet.pitchAcross, sheet.pageWidth) ||
      !Fits(sheet.rows, sheet.labelHeight, sheet.top, sheet.pitchDown, sheet.pageHeight))
    return std::nullopt;
  return sheet;
}

class Builder {
 public:
  explicit Builder(std::span<const TemplateFile> files) : files_(files) {
    for (const TemplateFile& file : files)
      for (const TemplateRecord& t : file.templates)
        if (t.equiv.empty()) originals_.try_emplace(ProductKey(t.brand, t.part), &t);
  }

  std::vector<LabelProduct> Build() {
    for (const TemplateFile& file : files_) {
      for (const TemplateRecord& t : file.templates) {
        const TemplateRecord* original = Original(t);
        if (original == nullptr) continue;
        std::optional<SheetGeometry> sheet = SheetOf(*original, files_);
        if (!sheet) continue;
        std::string sameAs = original == &t ? "" : ", as " + original->brand + " " + original->part;
        Add(t.brand, t.part, *sheet, sameAs);
        if (original != &t) continue;
        for (const TemplateAlias& alias : t.aliases)
          Add(alias.brand, alias.part, *sheet, ", as " + t.brand + " " + t.part);
      }
    }
    return std::move(products_);
  }

 private:
  // The template whose figures t's product has: itself, or what its equivalents lead to.
  const TemplateRecord* Original(const TemplateRecord& t) const {
    const TemplateRecord* record = &t;
    for (int step = 0; !record->equiv.empty(); ++step) {
      auto found = originals_.find(ProductKey(record->brand, record->equiv));
      if (step == kMaxEquivSteps || found == originals_.end()) return nullptr;
      record = found->second;
    }
    return record;
  }

  void Add(const std::string& maker, const std::string& part, SheetGeometry sheet,
           const std::string& sameAs) {
    if (TrimmedAscii(maker).empty() || TrimmedAscii(part).empty()) return;
    if (!added_.insert(ProductKey(maker, part)).second) return;
    sheet.name = maker + " " + part;
    sheet.description += sameAs;
    products_.push_back({maker, part, std::move(sheet)});
  }

  std::span<const TemplateFile> files_;
  std::map<std::string, const TemplateRecord*> originals_;
  std::set<std::string> added_;
  std::vector<LabelProduct> products_;
};

}  // namespace

std::vector<LabelProduct> ProductsOfTemplates(std::span<const TemplateFile> files) {
  return Builder(files).Build();
}

}  // namespace torven
