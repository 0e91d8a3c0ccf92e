// The label products of every gLabels template installed: the folders they are read from, a
// product found by its name, and the list --sheet list shows of them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "labelproducts/label_products.h"

namespace torven {

// Every product read, and what could not be.
struct ProductCatalogue {
  std::vector<LabelProduct> products;
  std::vector<std::string> problems;  // a file unreadable, too big or no XML, expat missing
  int filesRead = 0;                  // template files found and read
};

// Where gLabels keeps templates, the user's own first so that theirs win: the Template
// Designer's $XDG_CONFIG_HOME/libglabels/templates (~/.config when unset), ~/.glabels, then the
// system's under /usr/local/share and /usr/share.
std::vector<std::string> TemplateFolders();

// The products of the template files (*.template, *-templates.xml) and paper sizes
// (paper-sizes.xml) in folders, each folder's files in the order of their names; a folder that
// does not exist is passed over, and so is a file too big to be a template, unread, with a problem.
ProductCatalogue ReadProductCatalogue(const std::vector<std::string>& folders);

// The sheet of the product name calls: "MAKER PART" or PART alone, ignoring case and runs of
// blanks; a built-in sheet's figures for a product it stands for. Null when no product is called
// so, or (error set) when makers share the part number with different figures: error then names
// them.
std::optional<SheetGeometry> FindProductSheet(const ProductCatalogue& catalogue,
                                              std::string_view name, std::string& error);

// The part of --sheet list after the built-in sheets: a heading and one line per product whose
// name or description holds filter (ignoring case), those a built-in sheet stands for left out;
// without any template file, how to install gLabels' products.
std::string ProductListText(const ProductCatalogue& catalogue, std::string_view filter);

}  // namespace torven
