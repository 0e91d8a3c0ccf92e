// A sheet named on the command line: a file first, since a path is what the user typed, then
// gLabels' products, whose templates are read only then.
#include "labelproducts/named_sheet.h"

#include <sys/stat.h>

#include <cerrno>

#include "labelproducts/product_catalogue.h"
#include "process/voice.h"
#include "sheets/sheet_file.h"

namespace torven {

namespace {

constexpr char kListFilterSign = '=';

}  // namespace

std::optional<SheetGeometry> SheetFileOrProduct(const std::string& name,
                                                const std::vector<std::string>& folders,
                                                std::string& error) {
  struct stat info {};
  // Only ENOENT and ENOTDIR lead on to the products. Any other stat failure, such as EACCES, still
  // takes the file branch, as does a folder of that name.
  bool noFile = stat(name.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
  if (!noFile) {
    std::optional<SheetGeometry> own = ReadSheetFile(name, error);
    if (!own) error = "not a built-in sheet (see --sheet list), and " + error;
    return own;
  }
  ProductCatalogue catalogue = ReadProductCatalogue(folders);
  std::string ambiguity;
  if (std::optional<SheetGeometry> product = FindProductSheet(catalogue, name, ambiguity))
    return product;
  // Set only when makers share the part number with different figures; an unknown name leaves it
  // empty and falls through to the general message.
  if (!ambiguity.empty()) {
    error = ambiguity;
    return std::nullopt;
  }
  error = "no built-in sheet, sheet file or gLabels label product of that name (see --sheet list)";
  // The count is also zero when expat is missing or every file failed to read, so the first
  // problem, added next, may give the real cause.
  if (catalogue.filesRead == 0) error += "; gLabels' products need glabels-data";
  if (!catalogue.problems.empty()) error += "; " + catalogue.problems.front();
  return std::nullopt;
}

// The result views value's own characters, so these must outlive it. "list=A4" gives "A4", "list="
// gives "", and "listing" gives null.
std::optional<std::string_view> SheetListFilter(std::string_view value) {
  if (!value.starts_with(kSheetListValue)) return std::nullopt;
  value.remove_prefix(kSheetListValue.size());
  // Must come before front(), which is undefined on an empty view.
  if (value.empty()) return value;
  if (value.front() != kListFilterSign) return std::nullopt;
  return value.substr(1);
}

std::string SheetListWithProducts(std::string_view filter, const std::vector<std::string>& folders,
                                  std::string& problems) {
  ProductCatalogue catalogue = ReadProductCatalogue(folders);
  // Appends, so text already in problems stays.
  for (const std::string& problem : catalogue.problems) problems += VoicedLine(problem);
  return SheetListText(filter) + ProductListText(catalogue, filter);
}

}  // namespace torven
