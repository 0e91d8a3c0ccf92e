// The element handlers that turn gLabels' XML into template records, driven by expat.
#include "labelproducts/template_xml.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "labelproducts/expat_library.h"
#include "labelproducts/template_length.h"
#include "text/number_text.h"

namespace torven {

namespace {

// Expat calls StartElement and EndElement for the tags it meets, and they append records to the
// caller's TemplateFile. A ParseState, passed through expat's user data pointer, remembers where
// in the document they are. Outside a template a start tag opens one or adds a paper; inside,
// StartInTemplate adds to the newest record. A bad figure does not stop the parse: it marks the
// template's record unreadable or drops the paper. ParseTemplateXml feeds expat the text and turns
// a failure into a message.
constexpr std::string_view kTemplateElement = "Template";
constexpr std::string_view kLabelPrefix = "Label-";
constexpr std::string_view kLayoutElement = "Layout";
constexpr std::string_view kAliasElement = "Alias";
constexpr std::string_view kPaperElement = "Paper-size";
// expat takes the text in pieces no longer than an int can count.
constexpr std::size_t kMaxPiece = INT_MAX / 2;

// While inTemplate is true, the last entry of file->templates is the open template.
struct ParseState {
  TemplateFile* file = nullptr;
  bool inTemplate = false;
  int labelDepth = 0;  // nesting inside the template's first label element; 0 outside it
};

// The attribute called name among expat's name/value pairs; null when absent.
const char* Attribute(const XML_Char** attributes, std::string_view name) {
  // Names and values alternate up to a null name, hence the step of two.
  for (const XML_Char** a = attributes; *a != nullptr; a += 2)
    if (name == *a) return a[1];
  return nullptr;
}

// An absent attribute and an empty one both give "".
std::string Text(const XML_Char** attributes, std::string_view name) {
  const char* value = Attribute(attributes, name);
  return value != nullptr ? value : "";
}

// The length attribute name in millimetres; sets unreadable when it is missing or no length.
double Length(const XML_Char** attributes, std::string_view name, bool& unreadable) {
  const char* value = Attribute(attributes, name);
  std::optional<double> mm = value != nullptr ? TemplateLengthMm(value) : std::nullopt;
  // The flag is set but not cleared here, so one flag can gather the outcome of several calls.
  if (!mm) unreadable = true;
  return mm.value_or(0);
}

// As Length does for lengths, gives 0 and sets unreadable when the attribute is missing or no
// number; the range is not checked.
int Count(const XML_Char** attributes, std::string_view name, bool& unreadable) {
  const char* value = Attribute(attributes, name);
  std::optional<int> count = value != nullptr ? NumberFromText<int>(value) : std::nullopt;
  if (!count) unreadable = true;
  return count.value_or(0);
}

void StartTemplate(ParseState& state, const XML_Char** attributes) {
  TemplateRecord record;
  record.brand = Text(attributes, "brand");
  record.part = Text(attributes, "part");
  record.equiv = Text(attributes, "equiv");
  record.size = Text(attributes, "size");
  record.description = Text(attributes, "_description");
  if (record.description.empty()) record.description = Text(attributes, "description");
  // A width or height that fails is stored as 0, not left empty, so unreadable has to be looked at
  // before the page size is used.
  if (record.size == kOtherPaper) {
    record.pageWidth = Length(attributes, "width", record.unreadable);
    record.pageHeight = Length(attributes, "height", record.unreadable);
  }
  state.file->templates.push_back(std::move(record));
  state.inTemplate = true;
}

void StartInTemplate(ParseState& state, std::string_view name, const XML_Char** attributes) {
  TemplateRecord& record = state.file->templates.back();
  if (state.labelDepth > 0) {
    ++state.labelDepth;
    // A Layout directly inside the label element raises the depth from 1 to 2; one nested deeper
    // arrives at 3 or more and is passed over.
    if (state.labelDepth == 2 && name == kLayoutElement) {
      TemplateLayout layout;
      layout.nx = Count(attributes, "nx", record.unreadable);
      layout.ny = Count(attributes, "ny", record.unreadable);
      layout.x0 = Length(attributes, "x0", record.unreadable);
      layout.y0 = Length(attributes, "y0", record.unreadable);
      layout.dx = Length(attributes, "dx", record.unreadable);
      layout.dy = Length(attributes, "dy", record.unreadable);
      record.layouts.push_back(layout);
    }
    return;
  }
  if (name.starts_with(kLabelPrefix)) {
    // Later label elements are only counted. labelDepth stays 0, so a Layout inside them matches
    // neither branch and adds nothing to the first label's layouts.
    if (++record.shapes > 1) return;
    record.shape = std::string(name);
    // Other shapes keep a width and height of 0 without being marked unreadable.
    if (name == kRectangleShape) {
      record.labelWidth = Length(attributes, "width", record.unreadable);
      record.labelHeight = Length(attributes, "height", record.unreadable);
    }
    state.labelDepth = 1;
  } else if (name == kAliasElement) {
    record.aliases.push_back({Text(attributes, "brand"), Text(attributes, "part")});
  }
}

void XMLCALL StartElement(void* data, const XML_Char* element, const XML_Char** attributes) {
  auto& state = *static_cast<ParseState*>(data);
  std::string_view name = element;
  if (state.inTemplate) {
    StartInTemplate(state, name, attributes);
  } else if (name == kTemplateElement) {
    StartTemplate(state, attributes);
  } else if (name == kPaperElement) {
    bool unreadable = false;
    TemplatePaper paper{Text(attributes, "id"), Length(attributes, "width", unreadable),
                        Length(attributes, "height", unreadable)};
    if (!unreadable && !paper.id.empty()) state.file->papers.push_back(std::move(paper));
  }
}

void XMLCALL EndElement(void* data, const XML_Char* element) {
  auto& state = *static_cast<ParseState*>(data);
  if (!state.inTemplate) return;
  // Each end tag inside the label undoes one start tag, the label's own taking the depth from 1 to
  // 0; only then can a Template end tag close the record.
  if (state.labelDepth > 0) {
    --state.labelDepth;
  } else if (element == kTemplateElement) {
    state.inTemplate = false;
  }
}

}  // namespace

bool ParseTemplateXml(std::string_view text, std::string_view path, TemplateFile& file,
                      std::string& error) {
  const ExpatLibrary& expat = Expat();
  if (!expat.Loaded()) {
    error = expat.Problem();
    return false;
  }
  XML_Parser parser = expat.XML_ParserCreate(nullptr);
  if (parser == nullptr) {
    error = std::string(path) + ": " + std::strerror(ENOMEM);
    return false;
  }
  ParseState state;
  state.file = &file;
  expat.XML_SetUserData(parser, &state);
  expat.XML_SetElementHandler(parser, StartElement, EndElement);
  bool parsed = true;
  // The body runs once even for empty text, so expat still gets a final piece and reports that
  // there is no element.
  do {
    std::size_t piece = std::min(text.size(), kMaxPiece);
    bool last = piece == text.size();
    parsed = expat.XML_Parse(parser, text.data(), static_cast<int>(piece), last) == XML_STATUS_OK;
    text.remove_prefix(piece);
  } while (parsed && !text.empty());
  if (!parsed) {
    // The line number and error code belong to the parser, so they are read before it is freed.
    error = std::string(path) + ":" + std::to_string(expat.XML_GetCurrentLineNumber(parser)) +
            ": " + expat.XML_ErrorString(expat.XML_GetErrorCode(parser));
  }
  expat.XML_ParserFree(parser);
  return parsed;
}

}  // namespace torven
