// Reading every template folder, and finding and listing the products read.
#include "labelproducts/product_catalogue.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "files/whole_file.h"
#include "labelproducts/expat_library.h"
#include "text/ascii_text.h"

namespace torven {

namespace {

constexpr std::string_view kTemplateSuffix = ".template";
constexpr std::string_view kTemplatesSuffix = "-templates.xml";
constexpr std::string_view kPaperSizesFile = "paper-sizes.xml";
constexpr std::string_view kDesignerFolder = "/libglabels/templates";
constexpr std::string_view kDefaultConfigFolder = "/.config";
constexpr std::string_view kManualFolder = "/.glabels";
constexpr std::array<std::string_view, 2> kSystemFolders = {
    "/usr/local/share/libglabels-3.0/templates", "/usr/share/libglabels-3.0/templates"};
// A template file is read whole, so a bigger one is passed over unread rather than let a file in
// the user's folder set the memory a run takes; glabels-data's largest is under 100 KiB.
constexpr std::size_t kMibShift = 20;
constexpr std::size_t kTemplateFileLimitMib = 4;
constexpr std::size_t kTemplateFileLimit = kTemplateFileLimitMib << kMibShift;
constexpr std::string_view kInstallHint =
    "gLabels' label products, sheets of many makers, come with glabels-data "
    "(sudo apt-get install glabels-data)";

// Why a template file could not be read, for the problems.
std::string ReadProblem(int err, const struct stat& info) {
  if (err != EFBIG) return WholeFileErrorText(err);
  return std::to_string(info.st_size) + " bytes, more than the " +
         std::to_string(kTemplateFileLimitMib) + " MiB a template file may hold: passed over";
}

// Matching is by exact case. The size checks want something before the suffix, so "a.template"
// passes and a file called just ".template" does not.
bool IsTemplateFile(std::string_view name) {
  return (name.size() > kTemplateSuffix.size() && name.ends_with(kTemplateSuffix)) ||
         (name.size() > kTemplatesSuffix.size() && name.ends_with(kTemplatesSuffix)) ||
         name == kPaperSizesFile;
}

// The template files of folder, sorted; a problem noted when the folder exists but cannot be read.
std::vector<std::string> FilesOf(const std::string& folder, std::vector<std::string>& problems) {
  std::vector<std::string> files;
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) {
    // A missing folder is normal, since few systems have all of them; other errors, such as denied
    // permission, are reported.
    if (error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory)
      problems.push_back(folder + ": " + error.message());
    return files;
  }
  // Stepped with an error code: a folder that fails half-way keeps the files listed before.
  for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    std::string name = entries->path().filename().string();
    if (IsTemplateFile(name)) files.push_back(entries->path().string());
  }
  if (error) problems.push_back(folder + ": " + error.message());
  // Directory entries come in no fixed order. Sorting keeps the order of the files the same on
  // every run, and full paths sort like names here because they share the folder.
  std::sort(files.begin(), files.end());
  return files;
}

// name with its ends trimmed and every run of blanks inside made one space.
std::string Spaced(std::string_view name) {
  std::string spaced;
  for (char ch : TrimmedAscii(name)) {
    if (IsAsciiSpace(ch)) {
      // back() needs a non-empty string: the trim has taken leading blanks away, so a character
      // has been added before the first blank is met.
      if (spaced.back() != ' ') spaced += ' ';
    } else {
      spaced += ch;
    }
  }
  return spaced;
}

// Compares what decides where labels land, not name or description. Counts must be equal, while
// lengths may differ by up to kFitToleranceMm.
bool SameFigures(const SheetGeometry& a, const SheetGeometry& b) {
  auto same = [](double x, double y) { return std::abs(x - y) <= kFitToleranceMm; };
  return a.columns == b.columns && a.rows == b.rows && same(a.pageWidth, b.pageWidth) &&
         same(a.pageHeight, b.pageHeight) && same(a.labelWidth, b.labelWidth) &&
         same(a.labelHeight, b.labelHeight) && same(a.top, b.top) && same(a.left, b.left) &&
         same(a.pitchAcross, b.pitchAcross) && same(a.pitchDown, b.pitchDown);
}

// The sheet to print product on: a built-in one's own figures where it stands for the product.
SheetGeometry SheetToUse(const LabelProduct& product) {
  const SheetGeometry* builtin = BuiltinSheetForProduct(product.maker, product.part);
  return builtin != nullptr ? *builtin : product.sheet;
}

}  // namespace

std::vector<std::string> TemplateFolders() {
  std::vector<std::string> folders;
  const char* home = std::getenv("HOME");
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // Only an absolute XDG_CONFIG_HOME counts; an unset, empty or relative one falls back to HOME.
  // With "/x" the folder is "/x/libglabels/templates". Without a usable HOME either, the user's
  // folders are left out and the system's remain.
  if (config != nullptr && *config == '/')
    folders.push_back(config + std::string(kDesignerFolder));
  else if (home != nullptr && *home != '\0')
    folders.push_back(home + std::string(kDefaultConfigFolder) + std::string(kDesignerFolder));
  if (home != nullptr && *home != '\0') folders.push_back(home + std::string(kManualFolder));
  for (std::string_view folder : kSystemFolders) folders.emplace_back(folder);
  return folders;
}

ProductCatalogue ReadProductCatalogue(const std::vector<std::string>& folders) {
  ProductCatalogue catalogue;
  std::vector<std::string> paths;
  for (const std::string& folder : folders)
    for (std::string& path : FilesOf(folder, catalogue.problems)) paths.push_back(std::move(path));
  if (paths.empty()) return catalogue;
  // Without expat no file can be read: one problem says so, not one for each file.
  if (!Expat().Loaded()) {
    catalogue.problems.push_back(Expat().Problem());
    return catalogue;
  }
  std::vector<TemplateFile> files;
  for (const std::string& path : paths) {
    std::string text;
    struct stat info {};
    if (int err = ReadWholeFile(path, text, info, kTemplateFileLimit); err != 0) {
      catalogue.problems.push_back(path + ": " + ReadProblem(err, info));
      continue;
    }
    TemplateFile file;
    std::string error;
    // A damaged file still gives the templates before the damage.
    if (!ParseTemplateXml(text, path, file, error)) catalogue.problems.push_back(error);
    files.push_back(std::move(file));
    ++catalogue.filesRead;
  }
  catalogue.products = ProductsOfTemplates(files);
  return catalogue;
}

std::optional<SheetGeometry> FindProductSheet(const ProductCatalogue& catalogue,
                                              std::string_view name, std::string& error) {
  // Both sides of each comparison go through Spaced, so " Maker   100 " finds "Maker 100".
  std::string wanted = Spaced(name);
  std::vector<const LabelProduct*> sharing;
  for (const LabelProduct& product : catalogue.products) {
    // A full name wins at once, even over part numbers already gathered, and among equal full
    // names the first in the catalogue wins. Part matches have to wait for the end of the loop,
    // because a full name may still follow.
    if (SameIgnoringAsciiCase(Spaced(product.sheet.name), wanted)) return SheetToUse(product);
    if (SameIgnoringAsciiCase(Spaced(product.part), wanted)) sharing.push_back(&product);
  }
  if (sharing.empty()) return std::nullopt;
  SheetGeometry first = SheetToUse(*sharing.front());
  // Compares the sheets that would really be printed on, after built-in ones have stepped in. Each
  // is held against the first, not against its neighbour, so small differences cannot add up along
  // the row.
  bool alike = std::all_of(sharing.begin(), sharing.end(), [&](const LabelProduct* product) {
    return SameFigures(SheetToUse(*product), first);
  });
  if (alike) return first;
  error = "makers' products of different figures share the part number " + wanted + ": ";
  // Quotes each full name, giving for instance "X 100", "Y 100", which are the names that settle
  // the choice when typed instead of the bare part.
  for (const LabelProduct* product : sharing)
    error += (product == sharing.front() ? "\"" : ", \"") + product->sheet.name + "\"";
  error += "; name the maker too";
  return std::nullopt;
}

std::string ProductListText(const ProductCatalogue& catalogue, std::string_view filter) {
  // Tests files read, not products: templates that yield no product still get the heading below.
  // The hint also appears when files exist but none could be read or expat is missing.
  if (catalogue.filesRead == 0) return "\n" + std::string(kInstallHint) + ".\n";
  std::string text = "\ngLabels' label products (--sheet \"MAKER PART\", or PART alone):\n" +
                     std::string(kSheetFiguresHeading) + "  Product\n";
  for (const LabelProduct& product : catalogue.products) {
    // The built-in sheets are listed before this text, so a product one of them stands for would
    // show up twice.
    if (BuiltinSheetForProduct(product.maker, product.part) != nullptr) continue;
    if (!ContainsIgnoringAsciiCase(product.sheet.name, filter) &&
        !ContainsIgnoringAsciiCase(product.sheet.description, filter))
      continue;
    text += SheetFiguresText(product.sheet) + "    " + product.sheet.name + ": " +
            product.sheet.description + "\n";
  }
  return text;
}

}  // namespace torven
