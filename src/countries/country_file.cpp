// Reading cty.dat: each entity's line of eight fields, then its prefixes and whole calls up to a
// ';', each perhaps followed by the overrides the file gives for it, which the entity's name and
// prefix do not need.
#include "countries/country_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>

#include "files/whole_file.h"
#include "text/ascii_text.h"

namespace torven::countries {

namespace {

// Name, CQ zone, ITU zone, continent, latitude, longitude, UTC offset, primary prefix.
constexpr std::size_t kEntityFields = 8;
constexpr std::size_t kCqZoneField = 1;
constexpr std::size_t kItuZoneField = 2;
constexpr std::size_t kPrefixField = 7;
constexpr char kFieldEnd = ':';
constexpr char kListSeparator = ',';
constexpr char kListEnd = ';';
constexpr char kWholeCallMark = '=';
constexpr char kNotDxccMark = '*';
// The overrides after a prefix or call: CQ zone, ITU zone, latitude/longitude, continent, UTC
// offset, each opened and closed by its own pair of characters.
constexpr std::array<std::pair<char, char>, 5> kOverrides = {
    {{'(', ')'}, {'[', ']'}, {'<', '>'}, {'{', '}'}, {'~', '~'}}};

bool IsCallChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsAsciiDigit(c) || c == '/';
}

// Walks the text keeping the line it is on, for the messages.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}
  bool AtEnd() const { return at_ >= text_.size(); }
  char Peek() const { return text_[at_]; }
  std::size_t Line() const { return line_; }
  char Take() {
    char c = text_[at_++];
    if (c == '\n') ++line_;
    return c;
  }
  void SkipSpace() {
    while (!AtEnd() && IsAsciiSpace(Peek())) Take();
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t line_ = 1;
};

std::string At(std::size_t line, std::string_view what) {
  return "line " + std::to_string(line) + ": " + std::string(what);
}

}  // namespace

// Fills a CountryFile as the parse finds its parts.
struct CountryFileBuilder {
  CountryFile file;

  void AddEntity(std::string name, std::string_view prefix) {
    bool dxcc = prefix.front() != kNotDxccMark;
    if (!dxcc) prefix.remove_prefix(1);
    file.entities_.push_back({std::move(name), UpperCaseAscii(prefix), dxcc});
  }
  // A later listing of the same prefix or call keeps the first.
  void AddAlias(std::string_view alias, bool wholeCall) {
    auto index = static_cast<std::uint32_t>(file.entities_.size() - 1);
    std::string upper = UpperCaseAscii(alias);
    if (!wholeCall) file.longestPrefix_ = std::max(file.longestPrefix_, upper.size());
    (wholeCall ? file.calls_ : file.prefixes_).emplace(std::move(upper), index);
  }
};

const CountryEntity* CountryFile::WholeCall(std::string_view call) const {
  auto found = calls_.find(std::string(call));
  return found == calls_.end() ? nullptr : &entities_[found->second];
}

const CountryEntity* CountryFile::LongestPrefix(std::string_view text, bool dxccOnly) const {
  for (std::size_t size = std::min(text.size(), longestPrefix_); size > 0; --size) {
    auto found = prefixes_.find(std::string(text.substr(0, size)));
    if (found != prefixes_.end() && (!dxccOnly || entities_[found->second].dxcc))
      return &entities_[found->second];
  }
  return nullptr;
}

namespace {

// The eight fields of an entity's line, each ended by ':'; "" or what is wrong.
std::string ReadEntityLine(Reader& in, std::array<std::string, kEntityFields>& fields) {
  std::size_t line = in.Line();
  for (std::string& field : fields) {
    field.clear();
    while (!in.AtEnd() && in.Peek() != kFieldEnd && in.Peek() != '\n' && in.Peek() != kListEnd)
      field += in.Take();
    if (in.AtEnd() || in.Peek() != kFieldEnd)
      return At(line, "an entity's line needs eight fields, each ended by ':'");
    in.Take();
    field = std::string(TrimmedAscii(field));
  }
  if (fields[0].empty()) return At(line, "an entity without a name");
  for (std::size_t zone : {kCqZoneField, kItuZoneField})
    if (fields[zone].empty() || !AllAsciiDigits(fields[zone]))
      return At(line, "the zones of " + fields[0] + " are no numbers");
  std::string_view prefix = fields[kPrefixField];
  if (!prefix.empty() && prefix.front() == kNotDxccMark) prefix.remove_prefix(1);
  if (prefix.empty() || !std::all_of(prefix.begin(), prefix.end(), IsCallChar))
    return At(line, "the primary prefix of " + fields[0] + " is no prefix");
  return "";
}

// Skips the overrides after a prefix or call; "" or what is wrong.
std::string SkipOverrides(Reader& in) {
  for (;;) {
    if (in.AtEnd()) return "";
    const auto* opener = std::find_if(kOverrides.begin(), kOverrides.end(),
                                      [&](const auto& pair) { return pair.first == in.Peek(); });
    if (opener == kOverrides.end()) return "";
    std::size_t line = in.Line();
    in.Take();
    std::size_t inside = 0;
    while (!in.AtEnd() && in.Peek() != opener->second && in.Peek() != kListSeparator &&
           in.Peek() != kListEnd && in.Peek() != '\n') {
      in.Take();
      ++inside;
    }
    if (in.AtEnd() || in.Peek() != opener->second || inside == 0)
      return At(line, std::string("an override opened by '") + opener->first +
                          "' is empty or not closed by '" + opener->second + "'");
    in.Take();
  }
}

// The prefixes and whole calls of the entity just read, up to its ';'; "" or what is wrong.
std::string ReadAliases(Reader& in, const std::string& name, CountryFileBuilder& builder) {
  std::size_t started = in.Line();
  for (;;) {
    in.SkipSpace();
    if (in.AtEnd()) return At(started, "the prefixes of " + name + " are not ended by ';'");
    std::size_t line = in.Line();
    bool wholeCall = in.Peek() == kWholeCallMark;
    if (wholeCall) in.Take();
    std::string alias;
    while (!in.AtEnd() && IsCallChar(in.Peek())) alias += in.Take();
    if (alias.empty()) return At(line, "a prefix or call of " + name + " is empty or not one");
    if (std::string error = SkipOverrides(in); !error.empty()) return error;
    builder.AddAlias(alias, wholeCall);
    in.SkipSpace();
    if (in.AtEnd()) return At(started, "the prefixes of " + name + " are not ended by ';'");
    char c = in.Take();
    if (c == kListEnd) return "";
    if (c != kListSeparator)
      return At(line, "after a prefix or call of " + name + " comes '" + std::string(1, c) +
                          "', not ',' or ';'");
  }
}

}  // namespace

CountryParse ParseCountryFile(std::string_view text) {
  CountryParse parse;
  CountryFileBuilder builder;
  Reader in(text);
  std::array<std::string, kEntityFields> fields;
  for (;;) {
    in.SkipSpace();
    if (in.AtEnd()) break;
    if (std::string error = ReadEntityLine(in, fields); !error.empty()) {
      parse.error = error;
      return parse;
    }
    builder.AddEntity(fields[0], fields[kPrefixField]);
    if (std::string error = ReadAliases(in, fields[0], builder); !error.empty()) {
      parse.error = error;
      return parse;
    }
  }
  if (builder.file.Entities().empty()) {
    parse.error = "no entity in it";
    return parse;
  }
  parse.file = std::move(builder.file);
  return parse;
}

CountryLoad LoadCountryFile(const std::string& path) {
  CountryLoad load;
  std::string text;
  struct stat info {};
  if (int err = ReadWholeFile(path, text, info); err != 0) {
    load.error = path + ": " + WholeFileErrorText(err);
    return load;
  }
  CountryParse parse = ParseCountryFile(text);
  if (!parse.file) {
    load.error = path + " is no country file: " + parse.error;
    load.refused = true;
    return load;
  }
  load.file = std::move(parse.file);
  return load;
}

}  // namespace torven::countries
