// gLabels' template files read with expat into plain records: each template's names, paper,
// label shape and layouts, and the paper sizes a file defines, all lengths in millimetres.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torven {

// One Layout: nx by ny labels, the first at x0, y0, the next ones dx across and dy down.
struct TemplateLayout {
  int nx = 0;
  int ny = 0;
  double x0 = 0;
  double y0 = 0;
  double dx = 0;
  double dy = 0;
};

// Another maker's name for a template's product (an Alias element).
struct TemplateAlias {
  std::string brand;
  std::string part;
};

// The element of the one label shape a sheet can be made of: a plain rectangle.
inline constexpr std::string_view kRectangleShape = "Label-rectangle";

// The paper id of a template that gives its own width and height.
inline constexpr std::string_view kOtherPaper = "Other";

// One Template element as written; lengths already in millimetres.
struct TemplateRecord {
  std::string brand;
  std::string part;
  std::string equiv;                 // the part, of the same brand, this one is the same product as
  std::string size;                  // the paper's id ("A4", "US-Letter") or "Other"
  std::string description;           // "_description" or "description"
  std::optional<double> pageWidth;   // only with size "Other"
  std::optional<double> pageHeight;  // only with size "Other"
  std::string shape;  // the first label element's name (kRectangleShape); "" when none
  int shapes = 0;     // how many label elements it holds
  double labelWidth = 0;
  double labelHeight = 0;
  std::vector<TemplateLayout> layouts;  // of the first label element
  std::vector<TemplateAlias> aliases;
  bool unreadable = false;  // a figure it needs is missing or no length
};

// A Paper-size element: an id a template's size may name.
struct TemplatePaper {
  std::string id;
  double width = 0;
  double height = 0;
};

// What one file holds.
struct TemplateFile {
  std::vector<TemplateRecord> templates;
  std::vector<TemplatePaper> papers;
};

// The templates and paper sizes in text, the contents of the file at path; elements other than
// gLabels' are passed over. False, with error "PATH:LINE: what expat says" or why expat cannot be
// loaded, when the text is not well-formed XML; file then holds what came before.
bool ParseTemplateXml(std::string_view text, std::string_view path, TemplateFile& file,
                      std::string& error);

}  // namespace torven
