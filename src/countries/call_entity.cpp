// Taking a call apart for its entity: the slashed forms operators use away from home and the
// longest-prefix lookup of the country file.
#include "countries/call_entity.h"

#include <algorithm>
#include <array>
#include <vector>

#include "text/ascii_text.h"

namespace torven::countries {

namespace {

constexpr char kCallSlash = '/';
// Suffixes that say how a station works, not where: portable, mobile, maritime and aeronautical
// mobile, low power, alternative address, and a lighthouse activation, whose LH would otherwise
// read as Norway's prefix.
constexpr std::array<std::string_view, 7> kPortableSuffixes = {"P",   "M", "MM", "AM",
                                                               "QRP", "A", "LH"};

bool IsPortableSuffix(std::string_view part) {
  return std::find(kPortableSuffixes.begin(), kPortableSuffixes.end(), part) !=
         kPortableSuffixes.end();
}

// The parts of the upper-case call between its slashes, the portable suffixes after the first
// part and empty parts left out.
std::vector<std::string> CallParts(std::string_view call) {
  std::vector<std::string> parts;
  std::string upper = UpperCaseAscii(TrimmedAscii(call));
  std::size_t at = 0;
  while (at <= upper.size()) {
    std::size_t slash = std::min(upper.find(kCallSlash, at), upper.size());
    std::string part = upper.substr(at, slash - at);
    if (!part.empty() && (parts.empty() || !IsPortableSuffix(part))) parts.push_back(part);
    at = slash + 1;
  }
  return parts;
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string call;
  for (const std::string& part : parts) call += (call.empty() ? "" : "/") + part;
  return call;
}

// The letters (and a leading digit) before the first digit that follows the first character.
std::string BeforeDigit(std::string_view part) {
  std::size_t end = 1;
  while (end < part.size() && !IsAsciiDigit(part[end])) ++end;
  return std::string(part.substr(0, std::min(end, part.size())));
}

}  // namespace

std::string PrefixPart(std::string_view call) {
  std::vector<std::string> parts = CallParts(call);
  if (parts.empty()) return "";
  if (parts.size() == 1) return parts.front();
  if (parts.size() == 2 && parts[1].size() == 1 && IsAsciiDigit(parts[1][0]))
    return BeforeDigit(parts[0]) + parts[1];
  // The prefix of the place is the shorter part; of two as long, the first.
  return *std::min_element(
      parts.begin(), parts.end(),
      [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
}

const CountryEntity* EntityOfCall(const CountryFile& file, std::string_view call) {
  std::string whole = UpperCaseAscii(TrimmedAscii(call));
  for (const std::string& listed : {whole, Joined(CallParts(call))})
    if (const CountryEntity* entity = file.WholeCall(listed); entity != nullptr && entity->dxcc)
      return entity;
  return file.LongestPrefix(PrefixPart(call), true);
}

std::string PrefixRuleEntity(std::string_view call) {
  std::string part = PrefixPart(call);
  return part.empty() ? part : BeforeDigit(part);
}

std::string EntityName(const CountryFile* file, std::string_view call) {
  if (file != nullptr)
    if (const CountryEntity* entity = EntityOfCall(*file, call); entity != nullptr)
      return entity->prefix;
  return PrefixRuleEntity(call);
}

}  // namespace torven::countries
